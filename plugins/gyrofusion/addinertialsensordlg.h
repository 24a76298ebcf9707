#ifndef MILVOR2_ADDINERTIALSENSORDLG_H
#define MILVOR2_ADDINERTIALSENSORDLG_H

// Finds the inertial sensors the controller can reach, by radio through its
// first transceiver on one or more channels or over USB, and adds the ticked
// ones, each to a free standard body.
//
// A scan runs one channel per 100 ms tick; the scan command itself is sent
// asynchronously and its wait runs the event loop, so ticks and clicks
// arrive meanwhile: a tick returns at once while the connection is busy, and
// Cancel (or Escape) only asks the next tick to end the scan. F3 restarts a
// scan; a restart that cannot start leaves the dialog idle, never in the
// scanning state.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <QTimer>
#include <QVariant>

struct BackendVersions;
class ChannelComboBox;
class IOManager;
class InertialSettingsDlg;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class AddInertialSensorDlg : public QDialog
{
    Q_OBJECT
public:
    struct Sensor
    {
        QString text;
        QString vendorId;
        QString modelId;
        QString deviceId;
        QString modelDescription;
        QString vendorDescription;
        bool inSystem = false;
        int channel = 0;   // 0: USB

        QString sensorIdentifier() const { return vendorId + QLatin1Char(' ') + modelId + QLatin1Char(' ') + deviceId; }
    };

    AddInertialSensorDlg(IOManager *ioManager, InertialSettingsDlg *parent, BackendVersions *backendVersions);

    QList<Sensor> found() const { return foundSensors; }
    QTimer *scanTimer() { return &timer; }

public slots:
    int update_and_exec();

private slots:
    void keyPressEvent(QKeyEvent *event) override;
    void on_pushButton_exit_clicked();
    void on_pushButton_scan_clicked();
    void on_comboBox_scanMode_currentIndexChanged(const QString &text);
    void on_comboBox_channel_currentIndexChanged(const QString &text);
    void on_pushButton_apply_clicked();
    void on_checkBox_acceptAll_stateChanged(int state);
    void on_pushButton_cancel_clicked();
    void updateProgress(int value);
    void update_table(const QList<Sensor> &sensors);
    void set_buttons_after_scan();
    void set_channel_label(const QString &text);
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void add_sensor_to_foundList(int count);
    void scan_channels();
    void on_tableWidget_cellClicked(int row, int column);

private:
    enum ScanEnd { Completed, Cancelled, Failed };

    void fillScanModes();
    QList<Sensor> readKnownSensors();
    void updateApplyButton(bool flag);
    void failScan(const char *event, const QString &label);
    void endScan(ScanEnd how);
    void report(const QString &text);
    bool getText(const QString &parameter, QString *value);
    bool getNumber(const QString &parameter, int *value);
    bool setValue(const QString &text);
    // A free standard body for the sensor, found or made (step by step up to
    // maxBodies); 0 when there is none, -1 when the apply has to end.
    int freeBody(int bodyCount, int maxBodies, bool *raised);
    // A body is free when it is neither calibrated nor holds a sensor; -1
    // when its reads failed (reported).
    int isFreeBody(int body);

    IOManager *ioManager;
    InertialSettingsDlg *owner;
    BackendVersions *backendVersions;
    QList<Sensor> foundSensors;
    QList<Sensor> knownSensors;
    QVariantList channelsToScan;
    int currentChannel = 0;
    int scannedChannels = 0;
    int scanRun = 0;   // counts scan starts; a tick that waited compares it
    QString transceiverDescription;
    bool abortRequested = false;
    bool channelComboWasEnabled = false;
    bool acceptAllActive = true;
    ScanEnd scanEnd = Completed;
    QTimer timer;
    QIcon sensorIcon;

    QLabel *label_scanMode;
    QComboBox *comboBox_scanMode;
    ChannelComboBox *comboBox_channel;
    QCheckBox *checkBox_acceptAll;
    QTableWidget *tableWidget;
    QPushButton *pushButton_scan;
    QPushButton *pushButton_cancel;
    QPushButton *pushButton_apply;
    QLabel *label_channel;
    QProgressBar *progressBar_overall;
    QPushButton *pushButton_exit;
};

#endif
