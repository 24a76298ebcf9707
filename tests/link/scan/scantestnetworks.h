#ifndef MILVOR2_SCANTESTNETWORKS_H
#define MILVOR2_SCANTESTNETWORKS_H

// The scan's "local networks" in tests: each simulated controller's own
// address stands in for a broadcast address, which loopback cannot carry.

#include "controllersim.h"
#include "trackboxscanner.h"

#include <QList>
#include <QString>

namespace {

QList<LocalNetwork> g_networks;
QList<LocalNetwork> testNetworks()
{
    return g_networks;
}

LocalNetwork networkOf(const ControllerSim &sim)
{
    return {QStringLiteral("127.0.0.1"), sim.addressText()};
}

const QString Version = QStringLiteral("milvor2 get system version");
const QString HostName = QStringLiteral("milvor2 get system hostname");
const QString Serial = QStringLiteral("milvor2 get system controller_serial");
const QString Protocol = QStringLiteral("milvor2 get system protocol_version");
const QString Access = QStringLiteral("milvor2 get system access");
const QString Slave = QStringLiteral("milvor2 get system slave");
const QString Mac = QStringLiteral("milvor2 get system ethernet_mac");

}

#endif
