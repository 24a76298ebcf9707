/*
 * Simulates a cascade master inside the controller simulator. A command handler registered with
 * the simulator takes the scan, add and remove commands and edits the cascade lists, which are
 * kept as numbered parameters in the simulator's store. readList and writeList read and rewrite
 * each list whole, so a count and its dNN entries stay in step. The SimChainrig object and the
 * handler share one mutex-guarded state, which counts started scans and the -1 answers still owed
 * to reads of the scanned count. The static helpers fill or read the lists directly through
 * ControllerSim, outside the handler.
 */
#include "simchainrig.h"

#include "controllersim.h"
#include "simparameters.h"

#include <QMutex>
#include <QMutexLocker>

struct SimChainrigState
{
    QMutex mutex;
    // Each scan_slaves copies this into readsLeft, so a new scan restarts the countdown even if
    // the previous one still had reads left.
    int scanReads = 0;
    int readsLeft = 0;   // -1 answers still to give for the running scan
    // Counts scan_slaves commands; scansStarted reads it back.
    int scans = 0;
};

namespace {

const QString ScannedCount = QStringLiteral("cascade number_of_scanned_slaves");
const QString ConnectedCount = QStringLiteral("cascade number_of_connected_slaves");

// Zero-pads to at least two digits: 7 gives "07", and 123 stays "123".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QByteArray error(int code, const char *text)
{
    return "milvor2 err " + QByteArray::number(code) + " \"" + text + '"';
}

// This overload and the next let readList and its callers work the same way on the raw store
// inside the handler and on ControllerSim in the static helpers.
QString valueOf(const SimParameterStore &params, const QString &name)
{
    return params.value(name);
}

QString valueOf(const ControllerSim &sim, const QString &name)
{
    return sim.parameter(name);
}

// Lists in the store, read and written the same way for both.
template <typename Store>
QStringList readList(const Store &store, const QString &count, const QString &item)
{
    QStringList list;
    // A missing or non-numeric count reads as 0 and gives an empty list, and so does -1. With
    // count "2", the entries item01 and item02 are read.
    const int n = valueOf(store, count).toInt();
    for (int i = 1; i <= n; ++i)
        list << valueOf(store, item + twoDigits(i));
    return list;
}

// Rewrites the count and entries 01 up to the list size. Entries beyond a shorter new list stay in
// the store, but readList never reads past the count.
void writeList(SimParameterStore &params, const QString &count, const QString &item, const QStringList &list)
{
    params.set(count, QString::number(list.size()));
    for (int i = 0; i < list.size(); ++i)
        params.set(item + twoDigits(i + 1), list.at(i));
}

template <typename Store>
QStringList scanned(const Store &store)
{
    return readList(store, ScannedCount, QStringLiteral("cascade scanned_slave d"));
}

template <typename Store>
QStringList connected(const Store &store)
{
    return readList(store, ConnectedCount, QStringLiteral("cascade connected_slave d"));
}

bool handle(SimChainrigState &s, SimState &state, const QByteArray &command, QByteArray *reply)
{
    const QStringList words = SimParameterStore::splitWords(QString::fromLatin1(command));
    if (words.size() < 3 || words.at(0) != QLatin1String("milvor2"))
        return false;
    // Guards readsLeft and scans against setScanReads and scansStarted running at the same time.
    QMutexLocker lock(&s.mutex);
    if (words.size() == 4 && words.at(1) == QLatin1String("get") && words.at(2) == QLatin1String("cascade")
        && words.at(3) == QLatin1String("number_of_scanned_slaves")) {
        // With no reads owed, the get is not taken here and reaches the stored count. With
        // scanReads 2, the first two gets after a scan answer -1 and the third sees the stored
        // list, which the -1 answers never change.
        if (s.readsLeft <= 0)
            return false;
        --s.readsLeft;
        *reply = "milvor2 set cascade number_of_scanned_slaves -1";
        return true;
    }
    if (words.at(1) != QLatin1String("cascade"))
        return false;
    if (words.size() == 3 && words.at(2) == QLatin1String("scan_slaves")) {
        s.readsLeft = s.scanReads;
        ++s.scans;
        *reply = "milvor2 ok";
        return true;
    }
    if (words.size() != 4)
        return false;
    const QString &verb = words.at(2);
    const QString &address = words.at(3);
    SimParameterStore &params = state.params;
    // Both lists are read up front because each verb checks membership in one or both lists before
    // rewriting.
    QStringList found = scanned(params);
    QStringList slaves = connected(params);
    if (verb == QLatin1String("add_scanned_slave")) {
        if (!found.contains(address)) {
            // A new address is appended as entry count+1. A duplicate changes nothing but still
            // gets "milvor2 ok".
            writeList(params, ScannedCount, QStringLiteral("cascade scanned_slave d"), found << address);
            params.set(QStringLiteral("cascade scanned_slave_controller ") + address, address + QStringLiteral(" added"));
            params.set(QStringLiteral("cascade scanned_slave_available ") + address, QStringLiteral("yes"));
        }
    } else if (verb == QLatin1String("add_slave")) {
        if (!found.contains(address)) {
            *reply = error(-5, "slave not found");
            return true;
        }
        if (slaves.contains(address)) {
            *reply = error(-6, "slave already connected");
            return true;
        }
        writeList(params, ConnectedCount, QStringLiteral("cascade connected_slave d"), slaves << address);
        // The host name is the first word of the description, or "slave" when the description is
        // empty. An address added by add_scanned_slave is described as "<address> added", so its
        // host name becomes the address itself.
        const QString description = params.value(QStringLiteral("cascade scanned_slave_controller ") + address);
        params.set(QStringLiteral("system hostname_slave ") + address,
                   SimParameterStore::splitWords(description).value(0, QStringLiteral("slave")));
        params.set(QStringLiteral("cascade connected_slave_available ") + address, QStringLiteral("yes"));
    } else if (verb == QLatin1String("sub_slave")) {
        // removeOne drops the address and keeps the order of the rest, so later slaves move down
        // one dNN number when the list is rewritten.
        if (!slaves.removeOne(address)) {
            *reply = error(-5, "slave not connected");
            return true;
        }
        writeList(params, ConnectedCount, QStringLiteral("cascade connected_slave d"), slaves);
    } else {
        // Other cascade verbs return false and are not handled here.
        return false;
    }
    *reply = "milvor2 ok";
    return true;
}

// Values already in the store win over the defaults the constructor writes.
void setIfMissing(ControllerSim &sim, const QString &name, const QString &value)
{
    if (!sim.hasParameter(name))
        sim.setParameter(name, value);
}

}

SimChainrig::SimChainrig(ControllerSim &sim) : d(std::make_shared<SimChainrigState>())
{
    setIfMissing(sim, QStringLiteral("cascade available"), QStringLiteral("no"));
    setIfMissing(sim, QStringLiteral("cascade scan_slaves_lan"), QStringLiteral("no"));
    setIfMissing(sim, QStringLiteral("cascade wol_slaves"), QStringLiteral("no"));
    setIfMissing(sim, ScannedCount, QStringLiteral("0"));
    setIfMissing(sim, ConnectedCount, QStringLiteral("0"));
    // The handler keeps the state alive as long as the simulator.
    std::shared_ptr<SimChainrigState> state = d;
    sim.addCommandHandler([state](SimState &simState, const QByteArray &command, QByteArray *reply) {
        return handle(*state, simState, command, reply);
    });
}

void SimChainrig::setScanReads(int reads)
{
    QMutexLocker lock(&d->mutex);
    d->scanReads = reads;
}

int SimChainrig::scansStarted() const
{
    QMutexLocker lock(&d->mutex);
    return d->scans;
}

void SimChainrig::setScannedSlaves(ControllerSim &sim, const QList<SimScannedSlave> &slaves)
{
    // Writes straight through ControllerSim, bypassing the handler, so no membership checks apply.
    // Entries left past the new count from an earlier, longer list are not read.
    sim.setParameter(ScannedCount, QString::number(slaves.size()));
    for (int i = 0; i < slaves.size(); ++i) {
        const SimScannedSlave &s = slaves.at(i);
        sim.setParameter(QStringLiteral("cascade scanned_slave d") + twoDigits(i + 1), s.address);
        sim.setParameter(QStringLiteral("cascade scanned_slave_controller ") + s.address, s.description);
        sim.setParameter(QStringLiteral("cascade scanned_slave_available ") + s.address, s.available);
    }
}

void SimChainrig::setConnectedSlaves(ControllerSim &sim, const QList<SimConnectedSlave> &slaves)
{
    sim.setParameter(ConnectedCount, QString::number(slaves.size()));
    for (int i = 0; i < slaves.size(); ++i) {
        const SimConnectedSlave &s = slaves.at(i);
        sim.setParameter(QStringLiteral("cascade connected_slave d") + twoDigits(i + 1), s.address);
        // An empty host name writes nothing, so any host name already stored for that address
        // stays, and an address without one stays unanswerable.
        if (!s.hostname.isEmpty())
            sim.setParameter(QStringLiteral("system hostname_slave ") + s.address, s.hostname);
        sim.setParameter(QStringLiteral("cascade connected_slave_available ") + s.address, s.available);
    }
}

QStringList SimChainrig::scannedSlaves(const ControllerSim &sim)
{
    return scanned(sim);
}

QStringList SimChainrig::connectedSlaves(const ControllerSim &sim)
{
    return connected(sim);
}

void simarea::chainrig(ControllerSim &sim)
{
    // The object is dropped on return, but the handler still holds the shared state, so the
    // setting of two reads stays in force.
    SimChainrig chain(sim);
    // A scan takes a second, as on a small network.
    chain.setScanReads(2);
}
