// [Controller settings]: the controller's host name, network, CPU
// temperature, time and NTP state.

#include "exportconfiguration.h"

#include "reportlines.h"

namespace {

// Every value line of this section, General and Time alike, goes through labelLine with the same
// width of 11.
QString settingLine(const QString &label, const QString &value)
{
    return labelLine(label, 11, value);
}

}

void ExportConfiguration::writeControllerSettings()
{
    appendLine(QStringLiteral("[Controller settings]"));
    // Below protocol 0.10 the section holds only the too-old note. The heading is written first,
    // so the section is still named.
    if (!protocolAtLeast(0, 10)) {
        writeTooOld();
        return;
    }
    appendLine(QStringLiteral("General:"));
    appendLine(QStringLiteral("--------"));

    // A value line: the reply, or the error form in its place.
    auto valueLine = [this](const QString &label, const char *query, const QString &suffix = QString()) {
        QString value;
        // The query text is passed as the argument of a "%s" format, not as the format itself. The
        // suffix is added only on success: the date gets " [YYYY MM DD]", but an error text does
        // not.
        const int result = queryString(&value, "%s", query);
        appendLine(settingLine(label, result == 0 ? value + suffix : errorText(result)));
    };

    valueLine(QStringLiteral("Hostname"), "system hostname");
    valueLine(QStringLiteral("Domain"), "system domainname");

    // From protocol 0.13 the network block is added. A failed query puts the error in the DHCP
    // line, and "dhcp" gives yes. Any other reply gives no, and unless it is "none", its words 1,
    // 2 and 3 become address, mask and gateway; word 0 is not printed.
    if (protocolAtLeast(0, 13)) {
        QString net;
        const int result = queryString(&net, "system net");
        if (result != 0) {
            appendLine(settingLine(QStringLiteral("DHCP client"), errorText(result)));
        } else if (net == QLatin1String("dhcp")) {
            appendLine(settingLine(QStringLiteral("DHCP client"), QStringLiteral("yes")));
        } else {
            appendLine(settingLine(QStringLiteral("DHCP client"), QStringLiteral("no")));
            if (net != QLatin1String("none")) {
                appendLine(settingLine(QStringLiteral("IP address"), replyWord(net, 1)));
                appendLine(settingLine(QStringLiteral("Subnet mask"), replyWord(net, 2)));
                appendLine(settingLine(QStringLiteral("Gateway"), replyWord(net, 3)));
            }
        }
        valueLine(QStringLiteral("Nameserver"), "system nameserver");
    }
    // The CPU temperature is written whether or not the 0.13 block ran, because it checks its own
    // protocol level.
    writeCpuTemperature();

    appendLine(QString());
    appendLine(QStringLiteral("Time:"));
    appendLine(QStringLiteral("-----"));
    // Below 0.15 the Time block holds only the too-old note, and the return also skips the NTP
    // lines and the closing blank line.
    if (!protocolAtLeast(0, 15)) {
        writeTooOld();
        return;
    }
    valueLine(QStringLiteral("UTC date"), "system date", QStringLiteral(" [YYYY MM DD]"));
    {
        // UTC time is not built with valueLine, because its value also gets two leading blanks in
        // front of the suffix.
        QString time;
        const int result = queryString(&time, "system time");
        appendLine(settingLine(QStringLiteral("UTC time"),
                               result == 0 ? QStringLiteral("  ") + time + QStringLiteral(" [hh mm ss]") : errorText(result)));
    }
    valueLine(QStringLiteral("NTP server"), "system ntp_server");

    QString ntp;
    const int ntpResult = queryString(&ntp, "system ntp_status");
    // There are four cases. An error is shown as the error text. "none" is shown as none. A reply
    // starting with "ok" is shown as yes, with words 1 to 3 as reachability, precision and jitter.
    // Any other reply is printed as it stands, without settingLine.
    if (ntpResult != 0) {
        appendLine(settingLine(QStringLiteral("NTP active"), errorText(ntpResult)));
    } else if (ntp == QLatin1String("none")) {
        appendLine(settingLine(QStringLiteral("NTP active"), QStringLiteral("none")));
    } else if (ntp.startsWith(QLatin1String("ok"))) {
        appendLine(settingLine(QStringLiteral("NTP active"), QStringLiteral("yes")));
        appendLine(QStringLiteral("Reachability        [% ]: ") + replyWord(ntp, 1));
        appendLine(QStringLiteral("Estimated precision [ms]: ") + replyWord(ntp, 2));
        appendLine(QStringLiteral("Jitter              [ms]: ") + replyWord(ntp, 3));
    } else {
        appendLine(QStringLiteral("NTP active: ") + ntp);
    }
    appendLine(QString());
}

void ExportConfiguration::writeCpuTemperature()
{
    // Below 1.22 a note stands in for the value on one line of the General block, instead of the
    // section-level writeTooOld.
    if (!protocolAtLeast(1, 22)) {
        appendLine(QStringLiteral("CPU temperature: Not available. Version of Controller is too old"));
        return;
    }
    QString temperature;
    const int result = queryString(&temperature, "system temperature_cpu");
    if (result != 0) {
        // Here the error shows the bare code, not errorText.
        appendLine(QStringLiteral("CPU temperature: Error: %1").arg(result));
        return;
    }
    // Words 0, 1 and 2 are current, maximum and critical, each on its own line, with the later two
    // indented under the first value.
    appendLine(QStringLiteral("CPU temperature: %1 current").arg(replyWord(temperature, 0)));
    appendLine(QStringLiteral("                 %1 maximum since last boot up").arg(replyWord(temperature, 1)));
    appendLine(QStringLiteral("                 %1 critical").arg(replyWord(temperature, 2)));
}
