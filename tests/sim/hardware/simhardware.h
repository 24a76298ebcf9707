#ifndef MILVOR2_SIMHARDWARE_H
#define MILVOR2_SIMHARDWARE_H

// The simulated controller's hardware search ("milvor2 reinit", answered
// late like a real search) and the slaves of a cascaded system as the
// master reports them.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QString>

class ControllerSim;

struct SimCascadeSlave
{
    QString id;                 // "cascade connected_slave dNN"; empty: unreadable
    QString hostname;           // "system hostname_slave <id>"; empty: unreadable
    QString serial;             // second word of "cascade connected_slave_controller <id>"; empty: unreadable
    QString version;            // "system version_slave <id>"; empty: unreadable
};

struct SimHardwareScript
{
    QList<SimCascadeSlave> slaves;                 // "cascade number_of_connected_slaves" counts them
    QString wolSlaves = QStringLiteral("no");      // "cascade wol_slaves"; empty: unreadable
    QByteArray reinitReply = "milvor2 ok";         // empty: no reply at all
    int reinitMs = 0;                              // how long the search takes before the reply
    // "system controller_version_slave <id>", by slave id; unreadable for
    // the others.
    QMap<QString, QString> controllerVersions;
    // "cascade connected_slave_available <id>" answers "no" for these, "yes"
    // for every other slave.
    QStringList unavailable;
};

// Sets the cascade parameters and adds the handler for "milvor2 reinit".
// Call once per simulator, before the front end connects.
void installHardware(ControllerSim &sim, const SimHardwareScript &script);

namespace simarea {
// installHardware with SimHardwareScript(): no slaves, a quick search.
void hardware(ControllerSim &sim);
}

#endif
