#ifndef MILVOR2_LABELFIT_H
#define MILVOR2_LABELFIT_H

#include <QString>

class QLabel;

// The text cut to the label's width in the label's font: when it is wider
// than the label less the width of "...", characters come off its end until
// it fits, and "..." is appended.
QString fitTextToLabel(const QLabel *label, const QString &text);

#endif
