/*
 * Parsing and formatting helpers for the radio dialog's replies; none of them touches a widget or
 * the connection.
 */
#include "airlinkreplies.h"

#include <QStringList>

namespace Airlink {

RadioInfo parseRadio(const QString &reply)
{
    // Runs of blanks count as one here, unlike in parseUnit, and "0x1A2B" becomes "1A2B".
    const QStringList words = reply.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    RadioInfo info;
    info.channel = words.value(0);
    info.panId = words.value(1);
    info.panId.remove(QStringLiteral("0x"), Qt::CaseInsensitive);
    return info;
}

RadioUnit parseUnit(const QString &reply)
{
    // Split at every blank, so a double blank shifts the later words; missing words come out
    // empty.
    const QStringList words = reply.split(QLatin1Char(' '));
    RadioUnit unit;
    unit.vendor = words.value(0);
    unit.model = words.value(1);
    unit.serial = words.value(2);
    return unit;
}

QString serialText(const QString &serial)
{
    // "42" gives "00042", and "1234567" is cut to "12345".
    return serial.rightJustified(5, QLatin1Char('0'), true);
}

QString versionText(const QString &version)
{
    if (version.compare(QLatin1String("v0.0.0"), Qt::CaseInsensitive) == 0 || version == QLatin1String("0.0.0"))
        return QString();
    return version;
}

QList<int> radioChannels()
{
    return {13, 17, 18, 21, 22, 23, 24, 26};
}

int columnWidth(int tableWidth, double fraction)
{
    // Truncated toward zero: 600 times 0.15 gives 90.
    return int(tableWidth * fraction);
}

}
