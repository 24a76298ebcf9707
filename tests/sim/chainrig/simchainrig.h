#ifndef MILVOR2_SIMCHAINRIG_H
#define MILVOR2_SIMCHAINRIG_H

// The simulated master of a cascaded system: the controllers its scan found
// and the slaves it has, as parameters of the simulator's store.
//
// Scanned list: "cascade number_of_scanned_slaves", "cascade scanned_slave
// dNN" (address), "cascade scanned_slave_controller <address>" (description,
// its first word the name) and "cascade scanned_slave_available <address>".
// Slaves: "cascade number_of_connected_slaves", "cascade connected_slave
// dNN" (address), "system hostname_slave <address>" and "cascade
// connected_slave_available <address>". "cascade available", "cascade
// scan_slaves_lan" and "cascade wol_slaves" are plain parameters.
//
// Commands:
// - "milvor2 cascade scan_slaves": "milvor2 ok"; the next scanReads reads of
//   the scanned count answer -1 (the scan runs), then the list is there.
// - "milvor2 cascade add_scanned_slave <address>": the address joins the
//   scanned list (available, described "<address> added") unless it is in
//   it already.
// - "milvor2 cascade add_slave <address>": a scanned address that is no
//   slave yet becomes the last slave (host name from the scan's
//   description, available); otherwise an error reply.
// - "milvor2 cascade sub_slave <address>": the slave leaves the list;
//   an error reply for an address that is no slave.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ControllerSim;
struct SimChainrigState;

struct SimScannedSlave
{
    QString address;
    QString description;
    QString available = QStringLiteral("yes");
};

struct SimConnectedSlave
{
    QString address;
    QString hostname;                           // empty: "system hostname_slave" unanswerable
    QString available = QStringLiteral("yes");  // "cascade connected_slave_available"
};

class SimChainrig
{
public:
    // Adds the command handler; the parameters above that the store lacks
    // get an empty cascade with scan LAN and Wake-on-LAN off.
    explicit SimChainrig(ControllerSim &sim);

    // Reads of the scanned count that answer -1 after each scan (0: none).
    void setScanReads(int reads);
    int scansStarted() const;

    static void setScannedSlaves(ControllerSim &sim, const QList<SimScannedSlave> &slaves);
    static void setConnectedSlaves(ControllerSim &sim, const QList<SimConnectedSlave> &slaves);
    static QStringList scannedSlaves(const ControllerSim &sim);
    static QStringList connectedSlaves(const ControllerSim &sim);

private:
    std::shared_ptr<SimChainrigState> d;
};

namespace simarea {
void chainrig(ControllerSim &sim);
}

#endif
