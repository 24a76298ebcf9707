/*
 * Fits a text into a label's current width by trimming characters from its end and appending an
 * ellipsis.
 */
#include "labelfit.h"

#include <QFontMetrics>
#include <QLabel>

QString fitTextToLabel(const QLabel *label, const QString &text)
{
    const QString dots = QStringLiteral("...");
    const QFontMetrics metrics(label->font());
    const int available = label->width() - metrics.horizontalAdvance(dots);
    if (metrics.horizontalAdvance(text) <= available)
        return text;
    QString cut = text;
    // An empty cut ends the loop, which then gives just "...".
    while (!cut.isEmpty() && metrics.horizontalAdvance(cut) > available)
        cut.chop(1);
    return cut + dots;
}
