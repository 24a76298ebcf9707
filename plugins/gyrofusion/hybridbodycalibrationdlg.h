#ifndef MILVOR2_HYBRIDBODYCALIBRATIONDLG_H
#define MILVOR2_HYBRIDBODYCALIBRATIONDLG_H

// The hybrid body (hand-eye) calibration: choose an active body whose
// sensor is present, run the controller's "inertial_handeye" calibration
// through the shared progress dialog, and show the result for acceptance.
//
// Other plugins open it by the bus message "OpenHybridBodyCalibration
// <type>|<number>|<state>" to "HybridBodyCalibration" and get "reopen" back
// when it is left with Exit or Escape. receiveMessage runs in the sender's
// thread; the dialog opens from the event loop (queued). The owner calls
// unregisterReceiver before deleting the dialog; the destructor does not.

#include "messagereceiver.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QTimer>

struct BackendVersions;
class IOManager;
class QComboBox;
class QLabel;
class QPushButton;

class HybridBodyCalibrationDlg : public QDialog, public MessageReceiver
{
    Q_OBJECT
public:
    struct HybridBodyEntry
    {
        QString bodyId;
        QString vendorId;
        QString vendorDescription;
        QString modelId;
        QString modelDescription;
        QString deviceId;
        bool active = false;
        bool calibrated = false;

        QString sensorIdentifier() const { return QStringLiteral("%1 %2 '%3'").arg(vendorId, modelId, deviceId); }
    };

    HybridBodyCalibrationDlg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);

    // Stops the animation and leaves the bus name "HybridBodyCalibration".
    void unregisterReceiver();
    int receiveMessage(int type, const char *sender, const char *text) override;

    QString requester() const { return m_requester; }
    QString request() const { return m_request; }
    QList<HybridBodyEntry> entries() const { return m_entries; }
    QTimer *animationTimer() { return &m_animation; }
    int frameNumber() const { return m_frame; }

public slots:
    int update_and_exec();
    void onReceiveOpenHybridBodyCalibrationDialog(const QString &src, const QString &msg);
    void update_image();

signals:
    void openHybridBodyCalibrationDialog(const QString &requester, const QString &request);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private slots:
    void on_comboBox_body_activated(int index);
    void on_pushButton_calibrate_clicked();
    void on_pushButton_help_clicked();

private:
    bool isConfigLocked();
    bool isInertialAvailable();
    bool hasHybridBody();
    void showAvailability(bool ok, const QString &text);
    void fillBodyList(bool read);
    void ensureMeasurementRunning();
    void ensureMeasurementStopped();
    // Every exit once hand-eye mode is on: mode off again, tracking on.
    void endHandEyeMode(const QString &id);
    void report(const QString &text);
    bool getText(const QString &parameter, QString *value);
    bool getFlag(const QString &parameter, bool *value);
    bool setValue(const QString &text);
    bool protocolAtLeast(int minor) const;

    IOManager *ioManager;
    QWidget *parentWidget;
    BackendVersions *backendVersions;
    bool m_registered = false;
    bool locked = false;
    bool availabilityOk = false;
    QString m_requester;
    QString m_request;
    QIcon lockIcon;
    QPixmap sensorPixmap;
    QTimer m_animation;
    int m_frame = 1;
    QList<HybridBodyEntry> m_entries;

    QComboBox *comboBox_body;
    QLabel *label_deviceId;
    QLabel *label_vendor;
    QLabel *label_vendor_1;
    QLabel *label_model;
    QLabel *label_sensorIcon;
    QLabel *label_graphic;
    QLabel *label_error;
    QPushButton *pushButton_help;
    QPushButton *pushButton_calibrate;
    QPushButton *pushButton_exit;
};

class HybridBodyCalibrationHelpDlg : public QDialog
{
    Q_OBJECT
public:
    HybridBodyCalibrationHelpDlg();
    QTimer *animationTimer() { return &m_animation; }

public slots:
    void update_image();

private:
    QTimer m_animation;
    int m_frame = 1;
    QLabel *label_graphic;
};

#endif
