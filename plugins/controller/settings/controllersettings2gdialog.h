#ifndef MILVOR2_CONTROLLERSETTINGS2GDIALOG_H
#define MILVOR2_CONTROLLERSETTINGS2GDIALOG_H

// The controller settings dialog: a network view (the master page alone, or
// tabs "Master" and one "Slave k" per available connected slave of a
// cascade) and a time view, switched by two buttons. Every opening reads
// everything again and rebuilds the slave pages; the master and time pages
// live as long as the dialog.
//
// OK checks and applies every network page (master first), then the time
// page, and on success announces "ActiveConfigurationChanged" on the bus;
// any refusal or failure keeps the dialog open, and what earlier pages sent
// stays applied. Apply exists on the time view only. Cancel undoes an NTP
// server change made with Apply and nothing else.
//
// GUI thread only; every controller command is synchronous.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QTabWidget>

class IOManager;
class Network;
class Time;
struct BackendVersions;

namespace Ui {
class ControllerSettings2GDialogClass;
}

class ControllerSettings2GDialog : public QDialog
{
    Q_OBJECT

public:
    ControllerSettings2GDialog(IOManager *commandManager, QWidget *moduleParent, BackendVersions *backendVersions);
    ~ControllerSettings2GDialog() override;

    Network *masterPage() const { return m_masterPage; }
    QList<Network *> slavePages() const { return m_slavePages; }
    Time *timePage() const { return m_timePage; }
    // Null when the network view is the master page alone.
    QTabWidget *networkTabs() const { return m_networkTabs; }
    bool isLocked() const { return m_locked; }

public slots:
    int update_and_exec();
    void on_pushButton_cancel_clicked();
    void on_pushButton_apply_clicked();
    void on_pushButton_ok_clicked();
    void on_pushButton_network_clicked();
    void on_pushButton_time_clicked();
    void accept() override;
    void reject() override;

private:
    int countAvailableSlaves();
    bool isConfigLocked();
    void setControlsDisabled(bool disabled);
    bool atLeast(int major, int minor) const;
    // Ends a run of OK that keeps the dialog open.
    void stayOpen();

    Ui::ControllerSettings2GDialogClass *ui;
    IOManager *m_commandManager;
    BackendVersions *m_backendVersions;
    QWidget *m_moduleParent;
    Network *m_masterPage;
    QList<Network *> m_slavePages;
    Time *m_timePage;
    QPointer<QTabWidget> m_networkTabs;
    bool m_locked = false;
    QIcon m_lockIcon;
};

#endif
