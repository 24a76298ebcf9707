#ifndef MILVOR2_REPORTLINES_H
#define MILVOR2_REPORTLINES_H

// Small line forms that several report sections share.

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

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

// A table row: each cell right-aligned with blanks to its width (never
// cut; width 0 adds nothing), the cells joined by " | ". Controller texts
// may hold '%', so no QString::arg chain builds it.
inline QString tableRow(std::initializer_list<std::pair<QString, int>> cells)
{
    QString row;
    bool first = true;
    for (const auto &cell : cells) {
        if (!first)
            row += QStringLiteral(" | ");
        first = false;
        row += cell.first.rightJustified(cell.second);
    }
    return row;
}

#endif
