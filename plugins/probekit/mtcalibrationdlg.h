#ifndef MILVOR2_MTCALIBRATIONDLG_H
#define MILVOR2_MTCALIBRATIONDLG_H

// The tip calibration: checks that the controller can calibrate a tool tip,
// keeps a measurement running while open so that the tools are tracked,
// animates the seesaw movement and runs the controller's "probekit"
// calibration through the shared progress dialog. MtResultDlg shows the new
// calibration for acceptance, MtHelpDlg explains its coordinate system.

#include "requester.h"

#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

class IOManager;
struct BackendVersions;
class QLabel;
class QPushButton;
class QTableWidget;

class MtCalibrationDlg : public QDialog, public Requester
{
    Q_OBJECT
public:
    MtCalibrationDlg(IOManager *connection, QWidget *parent, BackendVersions *versions);

    int receiveData(const char *, const char *) override { return 0; }
    void measurementStarted() override {}
    void measurementStopped() override {}

public slots:
    int update_and_exec();
    void onShowDlg();
    void onHideDlg();
    void on_pushButton_exit_clicked();
    void reject() override;
    void on_pushButton_help_clicked();
    void on_pushButton_calibrate_clicked();
    void update_image();

private:
    enum Reason { NoReason, TrackingNotAvailable, NoTool, NoCalibratedTool };
    bool checkLocked();
    bool isProbekitAvailable();
    bool isTrackingAvailable();
    bool hasTools();
    bool hasCalibratedTool();
    void checkCalibrationAvailable();
    void startMeasurement();
    void stopMeasurement();
    void showAvailability(bool ok, Reason reason);
    void closeDialog();
    void report(const QString &text);

    IOManager *connection;
    BackendVersions *versions;
    QWidget *parentWidget;
    QTimer animationTimer;
    QPixmap pictures[4];
    int imageIndex = 0;
    bool locked = false;
    QIcon lockIcon;

    QLabel *label_picMesstaster;
    QLabel *label_error;
    QPushButton *pushButton_calibrate;
};

class MtResultDlg : public QDialog
{
    Q_OBJECT
public:
    MtResultDlg(IOManager *connection, QWidget *parent);

public slots:
    int update_and_exec();
    void on_pushButton_accept_clicked();
    void on_pushButton_cancel_clicked();

private:
    IOManager *connection;
    QTableWidget *tableWidget;
};

class MtHelpDlg : public QDialog
{
    Q_OBJECT
public:
    explicit MtHelpDlg(QWidget *parent);

public slots:
    void on_pushButton_exit_clicked();
};

#endif
