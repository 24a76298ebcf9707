/*
 * Turns controller text replies into field values and checks operator texts, without touching any
 * widget. Replies are split into words on spaces by the local helpers, and each parser picks words
 * by position. A missing word reads as empty, so short or failed replies never index past the
 * list. The address parsers share StaticAddress and map a gateway of "none" to empty. The
 * temperature, NTP and clock helpers each stand alone and keep no state.
 */
#include "controllersettingstexts.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace ControllerSettingsTexts {

namespace {

// Runs of spaces count as one separator, and leading or trailing spaces give no empty words; other
// whitespace stays inside a word.
QStringList words(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString word(const QStringList &list, int index)
{
    return index < list.size() ? list.at(index) : QString();
}

QString gatewayField(const QString &gateway)
{
    return gateway == QLatin1String("none") ? QString() : gateway;
}

}

bool isValidIpv4(const QByteArray &text)
{
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 4)
        return false;
    for (const QByteArray &part : parts) {
        // Empty parts such as in "1..2.3" and parts over three digits fail here, so value stays at
        // most 999 and cannot overflow; leading zeros such as "010" pass.
        if (part.isEmpty() || part.size() > 3)
            return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255)
            return false;
    }
    return true;
}

StaticAddress staticAddress(const QString &netReply)
{
    const QStringList w = words(netReply);
    return StaticAddress{word(w, 1), word(w, 2), gatewayField(word(w, 3))};
}

bool dhcpAddress(const QString &reply, StaticAddress *out)
{
    const QStringList w = words(reply);
    if (w.size() < 3)
        return false;
    *out = StaticAddress{w.at(0), w.at(1), gatewayField(w.at(2))};
    return true;
}

StaticAddress slaveAddress(const QString &reply, const QString &slaveName)
{
    const QStringList w = words(reply);
    // Word 1 is skipped, and the address field carries slaveName instead of an address.
    return StaticAddress{slaveName, word(w, 2), gatewayField(word(w, 3))};
}

CpuTemperature cpuTemperature(const QString &reply)
{
    const QStringList w = words(reply);
    CpuTemperature t;
    t.current = word(w, 0).toDouble();
    t.maximum = word(w, 1).toDouble();
    t.critical = word(w, 2).toDouble();
    t.supported = t.current > 0 && t.maximum > 0 && t.critical > 0;
    return t;
}

QString temperatureText(double value)
{
    // Cut without a conversion to an integer type: a reply may hold any number.
    return QString::number(std::trunc(value), 'f', 0) + QLatin1Char(' ') + QChar(0xB0) + QLatin1Char('C');
}

QString temperatureStyle(double value, double critical)
{
    // With critical 100: 81 gives no style, 90 khaki, 94 orange, and 95 or above red.
    if (value < critical - 18)
        return QString();
    if (value < critical - 9)
        return QStringLiteral("QLineEdit { background-color: khaki; }");
    if (value < critical - 5)
        return QStringLiteral("QLineEdit { background-color: orange; }");
    return QStringLiteral("QLineEdit { background-color: red; }");
}

bool isNtpServerName(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9\\-_.]+\\z"));
    return pattern.match(text).hasMatch();
}

NtpServer ntpServer(const QString &reply)
{
    NtpServer result;
    // The pattern already refuses empty text and spaces; "error" matches it and so is refused
    // separately.
    if (isNtpServerName(reply) && reply != QLatin1String("error")) {
        result.active = reply != QLatin1String("none");
        if (result.active)
            result.server = reply;
        return result;
    }
    result.server = QStringLiteral("error");
    result.failed = true;
    return result;
}

NtpStatus ntpStatus(const QString &reply)
{
    NtpStatus status;
    const QStringList w = words(reply);
    const QString first = word(w, 0);
    if (first == QLatin1String("err")) {
        status.kind = NtpStatus::Error;
        const int open = reply.indexOf(QLatin1Char('"'));
        if (open >= 0) {
            const int close = reply.indexOf(QLatin1Char('"'), open + 1);
            // Without a closing quote the message runs to the end of the reply.
            status.message = reply.mid(open + 1, close < 0 ? -1 : close - open - 1);
        }
        return status;
    }
    if (first == QLatin1String("none"))
        return status;
    status.kind = NtpStatus::State;
    status.reachability = word(w, 1);
    // Example "sync 377 0.5 0.1" gives reachability "377" and precision "0.5 ± 0.1"; missing words
    // leave empty sides.
    status.precision = word(w, 2) + QLatin1Char(' ') + QChar(0xB1) + QLatin1Char(' ') + word(w, 3);
    return status;
}

QString ntpErrorLabel(const QString &message)
{
    return QStringLiteral("<b><font color=red>%1</font></b>").arg(message);
}

QString clockField(const QString &text)
{
    bool ok = false;
    text.toInt(&ok);
    // "7" becomes "07" and "12" stays as it is; a longer number is not cut, and an unreadable text
    // gives "--".
    return ok ? text.rightJustified(2, QLatin1Char('0')) : QStringLiteral("--");
}

}
