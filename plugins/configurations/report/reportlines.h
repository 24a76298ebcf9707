#ifndef MILVOR2_REPORTLINES_H
#define MILVOR2_REPORTLINES_H

// Small line forms that several report sections share.

#include <QString>
#include <QStringList>

// A label padded with blanks to width (a longer one stays whole), ": " and
// the value.
inline QString labelLine(const QString &label, int width, const QString &value)
{
    return label.leftJustified(width) + QStringLiteral(": ") + value;
}

// Word index of a reply split at every single blank: two blanks in a row
// delimit an empty word, a word the reply lacks is empty.
inline QString replyWord(const QString &reply, int index)
{
    return reply.split(QLatin1Char(' '), Qt::KeepEmptyParts).value(index);
}

#endif
