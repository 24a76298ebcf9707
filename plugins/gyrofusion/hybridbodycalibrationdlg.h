#ifndef MILVOR2_HYBRIDBODYCALIBRATIONDLG_H
#define MILVOR2_HYBRIDBODYCALIBRATIONDLG_H

// The hybrid body (hand-eye) calibration dialog. Other plugins open it by
// the bus message "OpenHybridBodyCalibration <type>|<number>|<state>" to
// "HybridBodyCalibration" and get "reopen" back when it closes; the settings
// dialog opens a transient one directly.
//
// receiveMessage runs in the sender's thread; the dialog opens from the
// event loop (queued). The owner calls unregisterReceiver before deleting
// the dialog; the destructor does not.

#include "messagereceiver.h"

#include <QDialog>
#include <QString>

struct BackendVersions;
class IOManager;

class HybridBodyCalibrationDlg : public QDialog, public MessageReceiver
{
    Q_OBJECT
public:
    HybridBodyCalibrationDlg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);

    // Stops the animation and leaves the bus name "HybridBodyCalibration".
    void unregisterReceiver();
    int receiveMessage(int type, const char *sender, const char *text) override;

    QString requester() const { return m_requester; }
    QString request() const { return m_request; }

public slots:
    int update_and_exec();
    void onReceiveOpenHybridBodyCalibrationDialog(const QString &src, const QString &msg);

signals:
    void openHybridBodyCalibrationDialog(const QString &requester, const QString &request);

protected:
    void reject() override;

private:
    IOManager *ioManager;
    BackendVersions *backendVersions;
    bool m_registered = false;
    QString m_requester;
    QString m_request;
};

#endif
