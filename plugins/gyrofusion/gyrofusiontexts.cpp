/*
 * Stateless helpers that format, parse and build the texts exchanged with the controller and shown
 * in the tables. An id is space-separated words, the third of them being the serial. Ids are split
 * keeping empty words, while replies drop them.
 */
#include "gyrofusiontexts.h"

#include <cmath>

namespace GyroText {

QString wireKey(char prefix, int number)
{
    // Pads to at least two digits: ('b', 7) gives "b07", and ('b', 123) gives "b123".
    return QLatin1Char(prefix) + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QStringList idWords(const QString &id)
{
    // Empty words are kept, so a double space shifts the later words' positions.
    return id.split(QLatin1Char(' '));
}

QStringList replyWords(const QString &reply)
{
    return reply.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString withoutSingleQuotes(QString text)
{
    return text.remove(QLatin1Char('\''));
}

QString withoutDoubleQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

QString displaySerial(const QString &id)
{
    const QStringList words = idWords(id);
    // For example, "v m 'A12'" gives "A12"; an id with fewer than three words gives an empty
    // string.
    return words.size() >= 3 ? withoutSingleQuotes(words.at(2)) : QString();
}

bool isTransceiverModel(const QString &text, Qt::CaseSensitivity cs)
{
    return text.startsWith(QLatin1String("Dongle (USB)"), cs);
}

int sensorOffsetUnderTransceiver(const QStringList &listedIds, const QString &id)
{
    const QStringList own = idWords(id);
    const QString serial = own.size() >= 3 ? own.at(2) : QString();
    int before = 0;
    for (const QString &listed : listedIds) {
        const QStringList words = idWords(listed);
        const QString other = words.size() >= 3 ? words.at(2) : QString();
        if (other < serial)
            ++before;
    }
    return before;
}

QString frequencyCell(double hertz)
{
    // NaN fails the comparison, so NaN, infinity and values up to 10 Hz give an empty cell; 99.6
    // gives "100 Hz".
    if (!(hertz > 10.0) || !std::isfinite(hertz))
        return QString();
    return QStringLiteral("%1 Hz").arg(hertz, 0, 'f', 0);
}

int temperatureLevel(double fraction)
{
    // A fraction of 0.257 gives 25. The result is clamped to ±1000, and a non-finite input gives
    // -1.
    const double percent = std::floor(fraction * 100.0);
    if (!std::isfinite(percent))
        return -1;
    if (percent > 1000.0)
        return 1000;
    if (percent < -1000.0)
        return -1000;
    return int(percent);
}

bool isChannelReportingVendor(const QString &id)
{
    // Only the first word counts, compared in lower case.
    return idWords(id).value(0).toLower() == QLatin1String("0x5476");
}

int calibrationState(bool calibrated, const QString &handEye)
{
    // Gives 2 when not calibrated, 1 when calibrated with a hand-eye other than "none", and 0
    // otherwise.
    if (!calibrated)
        return 2;
    return handEye != QLatin1String("none") ? 1 : 0;
}

int referencedBodyNumber(const QString &reference)
{
    const QStringList words = replyWords(reference);
    if (words.size() < 2)
        return 0;
    QString key = words.at(1);
    // Every 'b' is removed, so "rigid b3" and "rigid 3" both give 3. A non-number or a value up to
    // 0 gives 0.
    key.remove(QLatin1Char('b'));
    bool ok = false;
    const int number = key.toInt(&ok);
    return ok && number > 0 ? number : 0;
}

bool splitBodyReference(const QString &reference, QString *type, int *number)
{
    const QStringList words = replyWords(reference);
    // Needs a 'b' prefix: "6d b12" gives type "6d" and 12, while "6d bx" returns true with 0.
    if (words.size() < 2 || !words.at(1).startsWith(QLatin1Char('b')))
        return false;
    *type = words.at(0);
    bool ok = false;
    const int n = words.at(1).mid(1).toInt(&ok);
    *number = ok ? n : 0;
    return true;
}

bool isCustomPreset(const QString &preset)
{
    return preset.contains(QLatin1String("preset6d_")) && preset.contains(QLatin1String("_custom"));
}

bool isHybridPreset(const QString &preset)
{
    return preset.contains(QLatin1String("hybrid"));
}

QString customFilterText(bool hybrid, double strength, double predictionSeconds, const QString &modeDescription)
{
    // Truncated towards zero as the controller's own display does; a value
    // that does not fit an int shows as 0.
    const double msValue = predictionSeconds * 1000.0;
    const int ms = std::isfinite(msValue) && std::fabs(msValue) < 1e9 ? int(msValue) : 0;
    const QString mode = withoutDoubleQuotes(modeDescription);
    if (hybrid)
        return QStringLiteral("%1ms/%2").arg(ms).arg(mode);
    // Strength 0.5, 0.0125 s and a mode of "fast" in quotes give "0.50/12ms/fast"; the hybrid form
    // gives "12ms/fast".
    return QStringLiteral("%1/%2ms/%3").arg(strength, 0, 'f', 2).arg(ms).arg(mode);
}

QString sanitizedBodyName(const QString &typed)
{
    QString name;
    name.reserve(typed.size());
    for (const QChar c : typed) {
        // Quotes are dropped because the name is sent inside quotes, and control characters are
        // dropped too.
        if (c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            continue;
        name.append(c);
    }
    return name;
}

bool bodyDescriptionCommand(const QString &reference, const QString &name, QByteArray *command)
{
    const QByteArray text = "body desc " + reference.toLatin1() + " \"" + name.toLatin1() + '"';
    // The sizeof counts the terminating NUL, hence the -1. A command too long with its prefix
    // returns false and leaves *command untouched.
    if (int(sizeof("milvor2 set ") - 1) + text.size() > MaxCommandLength)
        return false;
    *command = text;
    return true;
}

QString hybridCalibrationRequest(int bodyNumber)
{
    // Body 4 gives "standard|4|full".
    return QStringLiteral("%1|%2|%3").arg(QStringLiteral("standard")).arg(bodyNumber).arg(QStringLiteral("full"));
}

} // namespace GyroText
