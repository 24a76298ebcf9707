#ifndef MILVOR2_CONTROLLERSETTINGSTEXTS_H
#define MILVOR2_CONTROLLERSETTINGSTEXTS_H

// What the controller settings pages make of controller replies and of the
// operator's address texts, without a window (also fuzzed).

#include <QByteArray>
#include <QString>

namespace ControllerSettingsTexts {

// An IPv4 address (or subnet mask) as the controller takes it: exactly four
// dot-separated decimal numbers of one to three digits, each 0..255, and
// nothing else. So a text longer than 15 characters is never an address.
bool isValidIpv4(const QByteArray &text);

// The "system net" reply of a controller with a fixed address: the first
// word ("ip") names the mode, the words after it are address, mask and
// gateway; a gateway of "none" reads as empty, a missing word as empty.
struct StaticAddress
{
    QString address;
    QString mask;
    QString gateway;
};
StaticAddress staticAddress(const QString &netReply);

// "system ethernet_ip" while DHCP runs: address, mask and gateway; false
// when the reply has fewer than three words. A gateway of "none" reads as
// empty.
bool dhcpAddress(const QString &reply, StaticAddress *out);

// A slave's "system net_slave <addr>" reply that is not "dhcp": its third
// word is the mask, its fourth the gateway ("none": empty).
StaticAddress slaveAddress(const QString &reply, const QString &slaveName);

// "system temperature_cpu": current, maximum since boot and critical
// temperature, counted from the first word; a missing or unreadable word
// reads 0. supported is false when any of the three is 0 or below.
struct CpuTemperature
{
    double current = 0;
    double maximum = 0;
    double critical = 0;
    bool supported = false;
};
CpuTemperature cpuTemperature(const QString &reply);

// The field text of a temperature: the value cut toward zero, " °C".
QString temperatureText(double value);
// The field's style sheet for value against the critical temperature:
// normal below critical - 18, then khaki, orange from critical - 9, red
// from critical - 5.
QString temperatureStyle(double value, double critical);

// An NTP server name as the time page takes and sends it: letters, digits,
// '-', '_' and '.', at least one.
bool isNtpServerName(const QString &text);

// "system ntp_server": active with the server, inactive ("none"), or failed
// (an unusable reply, "error" among them: the page shows "error").
struct NtpServer
{
    QString server;     // the server when active; "error" when failed
    bool active = false;
    bool failed = false;
};
NtpServer ntpServer(const QString &reply);

// "system ntp_status": first word "err" (a message in double quotes),
// "none", or a state word with reachability, precision and jitter.
struct NtpStatus
{
    enum Kind { Error, None, State };
    Kind kind = None;
    QString message;       // Error: the text between the first two double quotes
    QString reachability;  // State: the second word
    QString precision;     // State: "<third> ± <fourth>"
};
NtpStatus ntpStatus(const QString &reply);

// The label text of an NTP error message: bold red rich text.
QString ntpErrorLabel(const QString &message);

// A clock field after the time was set: the text padded with '0' to two
// characters when it reads as an integer, else "--".
QString clockField(const QString &text);

}

#endif
