#ifndef MILVOR2_INERTIALCALIBRATIONDLG_H
#define MILVOR2_INERTIALCALIBRATIONDLG_H

// The gyro calibration ("inertial_gyro") of the inertial sensors of active
// hybrid bodies: choose the sensors, start and watch the calibration (200 ms
// polls), read each sensor's residual once when it is done, and accept the
// chosen new calibrations. The warm-up bar is polled every second. The
// window cannot be closed while a calibration runs; Escape stops it.

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QTimer>

struct BackendVersions;
class IOManager;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TemperatureBar;

class InertialCalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    enum Column { ColumnDeviceId = 0, ColumnVendor, ColumnModel, ColumnName, ColumnResidual, ColumnCalibrate,
                  ColumnAccept, ColumnCount };

    InertialCalibrationDlg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);
    ~InertialCalibrationDlg() override;

    QTimer *measureTimer() { return &measure; }
    QTimer *warmupTimer() { return &warmup; }

public slots:
    int update_and_exec();
    void do_measure();
    void warmup_update();

private slots:
    void on_pushButton_help_clicked();
    void on_pushButton_calibrate_clicked();
    void on_pushButton_exit_clicked();
    void on_pushButton_apply_clicked();
    void on_checkBox_acceptAll_stateChanged(int state);
    void on_checkBox_calibrateAll_stateChanged(int state);
    void on_pushButton_cancel_clicked();
    void on_tableWidget_itemChanged(QTableWidgetItem *item);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool refresh();   // steps 1 to 6 of update_and_exec
    bool isConfigLocked();
    bool isInertialAvailable();
    bool hasHybridBody();
    bool isWarmupRunning();
    double readWarmupStatus();
    void showAvailability(bool ok, const QString &text);
    void fillSensorTable();
    void updateApplyButton();
    void updateCalibrateButton();
    // The bar at 0 without its text: "Calibrating 0%..." while nothing runs
    // would read as a run that hangs.
    void resetProgress();
    void showResidual(int row, double residual);
    void resetRowColours();
    QString sensorOf(int row) const;
    bool isChecked(int row, int column) const;
    void report(const QString &text);
    bool getText(const QString &parameter, QString *value);
    bool getFlag(const QString &parameter, bool *value);
    bool getFraction(const QString &parameter, double *value);
    bool setValue(const QString &text);
    bool command(const QString &text, QString *reply);
    bool protocolAtLeast(int minor) const;

    IOManager *ioManager;
    QWidget *parentWidget;
    BackendVersions *backendVersions;
    bool locked = false;
    bool inertialAvailable = false;
    bool hybridBodyAvailable = false;
    bool hybridCalibrationFound = false;
    QTimer measure;
    QTimer warmup;
    bool anySensorSelected = false;
    double lastProgress = 0;
    int sensorsInCalibration = 0;
    bool calibrateAllActive = true;
    bool acceptAllActive = true;
    QIcon lockIcon, sensorIcon, absentIcon;

    TemperatureBar *progressBar_warmup;
    QCheckBox *checkBox_calibrateAll;
    QCheckBox *checkBox_acceptAll;
    QTableWidget *tableWidget;
    QProgressBar *progressBar;
    QPushButton *pushButton_calibrate;
    QPushButton *pushButton_cancel;
    QPushButton *pushButton_apply;
    QLabel *label;
    QPushButton *pushButton_help;
    QPushButton *pushButton_exit;
    QLabel *label_error;
};

// The sensors whose new calibration was accepted.
class InertialCalibrationResultDlg : public QDialog
{
    Q_OBJECT
public:
    explicit InertialCalibrationResultDlg(QWidget *parent);
    void addSensorRow(const QString &serial, const QString &vendor, const QString &model, const QString &name);
    QTableWidget *table() const { return tableWidget; }

private slots:
    void on_pushButton_exit_clicked();

private:
    QTableWidget *tableWidget;
};

class InertialCalibrationHelpDlg : public QDialog
{
    Q_OBJECT
public:
    InertialCalibrationHelpDlg();
};

#endif
