// The controller settings pages' readings of controller replies and of
// address texts: addresses, "system net" and "system ethernet_ip" replies,
// CPU temperatures, NTP server and status replies, clock fields. Input: one
// reply or field text.

#include "controllersettingstexts.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace ControllerSettingsTexts;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString text = QString::fromLatin1(bytes);
    isValidIpv4(bytes);
    staticAddress(text);
    StaticAddress address;
    dhcpAddress(text, &address);
    slaveAddress(text, text.left(16));
    const CpuTemperature t = cpuTemperature(text);
    temperatureText(t.current);
    temperatureStyle(t.maximum, t.critical);
    ntpServer(text);
    const NtpStatus status = ntpStatus(text);
    ntpErrorLabel(status.message);
    clockField(text);
    return 0;
}
