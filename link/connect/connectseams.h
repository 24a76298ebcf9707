#ifndef MILVOR2_CONNECTSEAMS_H
#define MILVOR2_CONNECTSEAMS_H

// Hooks through which tests shorten the waits of seconds of the connection
// test and the Wake-on-LAN wait, resolve host names without a name service,
// and keep magic packets on loopback. The program never sets them; a setter
// given an empty function or list, or a negative time, restores the default.

#include "wakeonlan.h"

#include <QByteArray>
#include <QList>
#include <QVector>

#include <cstdint>
#include <functional>

namespace ConnectSeams {

using Resolver = std::function<uint32_t(const QByteArray &text)>;
using WakeEntrySource = std::function<QList<WakeAddressEntry>()>;

// Default: the socket layer's sockioResolveHost.
uint32_t resolveHost(const QByteArray &text);
void setResolver(const Resolver &resolver);

// Pause after each outcome of the interactive connection test; default 2000 ms.
int pauseMs();
void setPauseMs(int ms);

// Period of the Wake-on-LAN retries; default 15000 ms (0 also restores it).
int wakeRetryPeriodMs();
void setWakeRetryPeriodMs(int ms);

// Address entries searched for the Wake-on-LAN broadcast address; default the
// host's interfaces (hostWakeAddressEntries).
QList<WakeAddressEntry> wakeAddressEntries();
void setWakeAddressEntrySource(const WakeEntrySource &source);

// Destination ports of the magic packet; default 7, then 9.
QVector<quint16> wakePorts();
void setWakePorts(const QVector<quint16> &ports);

// All of the above back to their defaults.
void reset();

}

#endif
