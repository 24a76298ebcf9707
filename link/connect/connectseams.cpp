/*
 * Holds process-wide overrides for host resolution, the connection-test pause, the Wake-on-LAN
 * retry period, the Wake-on-LAN address entries and the Wake-on-LAN ports, in plain statics with
 * no locking. Each getter uses its override when one is set and falls back to the default
 * otherwise, and reset clears every override at once.
 */
#include "connectseams.h"

#include "sockio.h"

namespace ConnectSeams {
namespace {

const int kDefaultPauseMs = 2000;
const int kDefaultRetryPeriodMs = 15000;

Resolver s_resolver;
int s_pauseMs = kDefaultPauseMs;
int s_retryPeriodMs = kDefaultRetryPeriodMs;
WakeEntrySource s_wakeEntries;
QVector<quint16> s_wakePorts;

}

uint32_t resolveHost(const QByteArray &text)
{
    if (s_resolver)
        return s_resolver(text);
    return sockioResolveHost(text.constData());
}

void setResolver(const Resolver &resolver)
{
    s_resolver = resolver;
}

int pauseMs()
{
    return s_pauseMs;
}

void setPauseMs(int ms)
{
    // A negative time restores 2000 ms, but zero is kept, so a test can remove the pause entirely.
    s_pauseMs = ms < 0 ? kDefaultPauseMs : ms;
}

int wakeRetryPeriodMs()
{
    return s_retryPeriodMs;
}

void setWakeRetryPeriodMs(int ms)
{
    s_retryPeriodMs = ms <= 0 ? kDefaultRetryPeriodMs : ms;
}

QList<WakeAddressEntry> wakeAddressEntries()
{
    return s_wakeEntries ? s_wakeEntries() : hostWakeAddressEntries();
}

void setWakeAddressEntrySource(const WakeEntrySource &source)
{
    s_wakeEntries = source;
}

QVector<quint16> wakePorts()
{
    // An empty list stands for the default, so setWakePorts with an empty list also brings back
    // ports 7 and 9.
    return s_wakePorts.isEmpty() ? QVector<quint16>{7, 9} : s_wakePorts;
}

void setWakePorts(const QVector<quint16> &ports)
{
    s_wakePorts = ports;
}

void reset()
{
    s_resolver = nullptr;
    s_pauseMs = kDefaultPauseMs;
    s_retryPeriodMs = kDefaultRetryPeriodMs;
    s_wakeEntries = nullptr;
    s_wakePorts.clear();
}

}
