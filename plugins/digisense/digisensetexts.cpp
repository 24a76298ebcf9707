/*
 * Builds the command words the controller expects and reads its replies for the finger tracking
 * plugin, with no widget involved. Each function is independent and keeps no state. The builders
 * pad numbers to two digits, strip quotes and control bytes from typed text and check the command
 * length limit. The readers split replies at blanks or single quotes and fill empty or default
 * values when words are missing.
 */
#include "digisensetexts.h"

#include "controllercount.h"

#include <QRegularExpression>

namespace DigisenseText {

// Every double quote is removed wherever it appears, not only at the ends, so "a"b" gives ab.
QString withoutQuotes(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('"'));
    return out;
}

// Works on the Latin-1 bytes and drops double quotes, bytes below 0x20 and 0x7f, so a typed tab or
// newline vanishes rather than breaking the quoted parameter.
QByteArray quotableText(const QString &text)
{
    QByteArray out;
    const QByteArray latin = text.toLatin1();
    out.reserve(latin.size());
    for (char c : latin) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || u < 0x20 || u == 0x7f)
            continue;
        out.append(c);
    }
    return out;
}

bool fitsSetCommand(const QByteArray &parameter)
{
    // The prefix is 12 bytes without its NUL, so a parameter of up to 187 bytes fits the 199-byte
    // limit.
    return int(sizeof("milvor2 set ") - 1) + parameter.size() <= MaxCommandLength;
}

QByteArray bodyWord(int handNumber)
{
    // Pads to at least two digits and never truncates: 3 gives "b03" and 123 gives "b123".
    return QByteArray("b") + QByteArray::number(handNumber).rightJustified(2, '0');
}

QString shownSerial(const QString &serial, bool cutLonger)
{
    // With cutLonger, "1234567" becomes "12345"; without it, the serial stays whole. A short
    // serial such as "123" becomes "00123".
    if (serial.size() > 5)
        return cutLonger ? serial.left(5) : serial;
    return serial.rightJustified(5, QLatin1Char('0'));
}

bool parseHandTactileDevice(const QString &reply, TactileDevice *device)
{
    if (reply == QLatin1String("none"))
        return false;
    // Splits at every single blank, so two blanks in a row give an empty part and shift the later
    // words. On any false return, *device is left unchanged.
    const QStringList parts = reply.split(QLatin1Char(' '));
    if (parts.size() < 4 || parts.at(0) != QLatin1String("oxawpan"))
        return false;
    device->vendor = parts.at(1);
    device->model = parts.at(2);
    device->serial = parts.at(3);
    return true;
}

TactileDevice parseTactileDeviceRecord(const QString &reply)
{
    // Unlike parseHandTactileDevice, empty parts are skipped and the first word is not checked;
    // missing words come back as empty strings.
    const QStringList w = reply.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    TactileDevice d;
    d.vendor = w.value(1);
    d.model = w.value(2);
    d.serial = w.value(3);
    return d;
}

bool namesTactileDevice(const QString &reply, const TactileDevice &device)
{
    if (reply == QLatin1String("none"))
        return false;
    const QStringList w = reply.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return w.size() >= 4 && w.at(1) == device.vendor && w.at(2) == device.model && w.at(3) == device.serial;
}

int fingersWithMarkers(const int counts[5], int delivered)
{
    int n = 0;
    // Only the first min(5, delivered) counts are looked at, so a short delivery never reads past
    // what was filled.
    for (int i = 0; i < 5 && i < delivered; ++i)
        if (counts[i] > 0)
            ++n;
    return n;
}

bool parseImportAvailable(const QString &value, int *count)
{
    const QStringList w = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = false;
    const int n = w.value(0).toInt(&ok);
    *count = ok ? n : 0;
    if (w.value(1) != QLatin1String("hand_geo"))
        return false;
    return countInRange(*count, CountLimit::Ids);
}

ImportItem parseImportItem(const QString &value)
{
    // Splits at single quotes, so "i01 'right' x '5 fingers' y 'desc'" gives id "i01", handedness
    // "right", first word "5" of the fourth part and description "desc".
    const QStringList parts = value.split(QLatin1Char('\''));
    ImportItem item;
    item.id = parts.value(0).simplified();
    item.handedness = parts.value(1);
    const QString fingers = parts.value(3).section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    // Any finger count other than exactly 5, including an unreadable one, becomes 3.
    item.fingers = (fingers.toInt(&ok) == 5 && ok) ? 5 : 3;
    item.description = parts.value(5);
    return item;
}

QByteArray importItemWord(int item)
{
    return QByteArray("i") + QByteArray::number(item).rightJustified(2, '0');
}

QByteArray timeBasedGeometryId(std::uint64_t seconds, std::uint64_t microseconds)
{
    // Only the low 32 bits are kept, so seconds 255 with microseconds 16 give "ff-10".
    const std::uint32_t s = static_cast<std::uint32_t>(seconds);
    const std::uint32_t us = static_cast<std::uint32_t>(microseconds);
    return QByteArray::number(s, 16) + '-' + QByteArray::number(us, 16);
}

QString firstWord(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
}

QString restWords(const QString &text)
{
    QStringList w = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!w.isEmpty())
        w.removeFirst();
    return w.join(QLatin1Char(' '));
}

QString geometryFileName(const QString &typed)
{
    QString name = typed.trimmed();
    // "hand" becomes "hand.dat", while "hand.DAT" is kept as it is.
    if (!name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
        name += QLatin1String(".dat");
    return name;
}

}
