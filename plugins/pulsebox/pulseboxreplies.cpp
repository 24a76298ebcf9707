/*
 * Turns the controller's text replies for the pulsebox dialog into fields and cell texts, and
 * turns delays back into numbers for commands. The functions keep no state. parseLegacyCard builds
 * on quotedText and word, and parseInputFrequency builds on word and withoutQuotes. Delays travel
 * as milliseconds and show as microseconds, so the cell helpers multiply or divide by 1000.
 */
#include "pulseboxreplies.h"

#include <QStringList>

#include <climits>
#include <cstring>

namespace Pulsebox {

bool isValueReply(const char *reply)
{
    // The 12 compared characters are the whole prefix, trailing blank included; a null reply
    // counts as no value.
    return reply && std::strncmp(reply, "milvor2 set ", 12) == 0;
}

QString quotedText(const QString &reply)
{
    const int open = reply.indexOf(QLatin1Char('"'));
    if (open < 0)
        return QString();
    const int close = reply.indexOf(QLatin1Char('"'), open + 1);
    // An unclosed quote keeps the rest of the line: 'x "abc' gives 'abc'.
    if (close < 0)
        return reply.mid(open + 1);
    return reply.mid(open + 1, close - open - 1);
}

QString word(const QString &reply, int index)
{
    // A negative or too large index gives an empty string rather than failing.
    const QStringList words = reply.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return index >= 0 && index < words.size() ? words.at(index) : QString();
}

QString withoutQuotes(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('"'));
    return out;
}

LegacyCard parseLegacyCard(const QString &reply)
{
    LegacyCard card;
    card.model = quotedText(reply);
    const int open = reply.indexOf(QLatin1Char('"'));
    const int close = open < 0 ? -1 : reply.indexOf(QLatin1Char('"'), open + 1);
    // 'milvor2 set pulsebox pulsebox "Model X" 1234' gives model 'Model X' and serial '1234';
    // without a closing quote the serial stays empty.
    if (close >= 0)
        card.serial = word(reply.mid(close + 1), 0);
    return card;
}

QString serialCellText(const QString &serial, int *number)
{
    int digits = 0;
    while (digits < serial.size() && serial.at(digits).isDigit() && serial.at(digits).unicode() < 128)
        ++digits;
    // Leading zeros and long digit runs: only whether it is zero matters for
    // the text; the number saturates rather than overflows.
    const qlonglong value = digits ? qMin(serial.left(qMin(digits, 12)).toLongLong(), qlonglong(INT_MAX)) : 0;
    // '0042' has four digits, two of them zeros, so the serial text stays and number is 42; '000'
    // gives '-', and so does a text without leading digits (0 digits, 0 zeros).
    const bool zero = serial.left(digits).count(QLatin1Char('0')) == digits;
    if (number)
        *number = int(value);
    return zero ? QStringLiteral("-") : serial;
}

InputFrequency parseInputFrequency(const QString &reply)
{
    InputFrequency input;
    input.source = word(reply, 0);
    input.frequency = word(reply, 1);
    if (input.frequency == QLatin1String("-")) {
        // Everything from the third word on, its spacing kept.
        int position = 0;
        for (int w = 0; w < 2; ++w) {
            while (position < reply.size() && reply.at(position) == QLatin1Char(' '))
                ++position;
            while (position < reply.size() && reply.at(position) != QLatin1Char(' '))
                ++position;
        }
        while (position < reply.size() && reply.at(position) == QLatin1Char(' '))
            ++position;
        // 'video - "no signal"' gives source 'video' and frequency 'no signal'.
        input.frequency = withoutQuotes(reply.mid(position));
    }
    return input;
}

QString delayCellText(double milliseconds)
{
    // 0.25 ms shows as '250'; maxDelayCellText makes 1.2345 ms into '1234.5'.
    return QString::number(milliseconds * 1000.0, 'f', 0);
}

QString maxDelayCellText(double milliseconds)
{
    return QString::number(milliseconds * 1000.0, 'f', 1);
}

double delayFromCell(const QString &cellText)
{
    bool ok = false;
    const double microseconds = cellText.toDouble(&ok);
    // '250' gives 0.25 ms; 'abc' gives 0.
    return ok ? microseconds / 1000.0 : 0.0;
}

QByteArray wireNumber(double value)
{
    return QByteArray::number(value, 'f', 6);
}

}
