#ifndef MILVOR2_NETWORKPAGE_H
#define MILVOR2_NETWORKPAGE_H

// One network page of the controller settings dialog: the connected
// controller's (slave index -1, the master page) or that of the master's k-th
// connected slave (index k), changed through the master with the "_slave"
// commands. update_and_exec reads the page, hasChanges tells whether the
// operator edited it, applyChanges asks, validates and sends.
//
// Every address, mask, gateway and name server is validated before the
// first address command goes out, so a refused text never follows a
// half-applied address change. A slave whose address was changed waits for
// the cascade's reboot (index -2): nothing more is sent for it until the
// dialog is opened again.
//
// GUI thread only; every controller command is synchronous.

#include <QByteArray>
#include <QTimer>
#include <QWidget>

class IOManager;
class QLineEdit;
struct BackendVersions;

namespace Ui {
class NetworkClass;
}

class Network : public QWidget
{
    Q_OBJECT

public:
    // The slave page that waits for the cascade's reboot.
    enum { SlaveApplied = -2, Master = -1 };

    Network(IOManager *commandManager, QWidget *parent, BackendVersions *backendVersions, int slaveIndex);
    ~Network() override;

    bool hasChanges();
    // True, with a warning box, when the field is empty.
    bool checkHostnameEmpty();
    bool checkDomainEmpty();
    // True: applied, or nothing to do; false: refused, cancelled or failed.
    bool applyChanges();

    int slaveIndex() const { return m_slaveIndex; }
    QByteArray slaveName() const { return m_slaveName; }

public slots:
    int update_and_exec();
    void update_cpu_temperature();
    void on_checkBox_dhcp_stateChanged(int state);

protected slots:
    // Shown: the temperature is polled every 10 s. Hidden: the poll stops,
    // and emptied fields no longer count as edited.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // What the address fields hold, validated; false after the warning box.
    struct Address
    {
        QByteArray address;
        QByteArray mask;
        QByteArray gateway;     // "none" for an empty field
        QByteArray nameserver;  // the same, master page only
    };
    bool validAddress(Address *address, bool withNameserver);

    bool applyMasterNames();
    bool applySlaveNames();
    bool applyMasterAddress(bool &rebootNeeded);
    bool applySlaveAddress(bool &rebootNeeded);
    bool confirmSlaveAddressChange();
    void updateEthernetMac();

    void readMaster();
    void readSlave();
    bool atLeast(int major, int minor) const;
    bool isMaster() const { return m_slaveIndex == Master; }
    void reportEvent(const char *text);
    void warning(const QString &title, const QString &text);
    QList<QLineEdit *> editableFields() const;

    Ui::NetworkClass *ui;
    IOManager *m_commandManager;
    BackendVersions *m_backendVersions;
    int m_slaveIndex;
    QByteArray m_slaveName;
    bool m_extendedSettings;
    bool m_dhcpActive = true;
    QTimer m_temperatureTimer;
};

#endif
