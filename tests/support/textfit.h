#ifndef MILVOR2_TEXTFIT_H
#define MILVOR2_TEXTFIT_H

// Whether a shown dialog or dock shows its texts whole, and a picture of it
// for a person to look at.

#include <QString>
#include <QStringList>

class QWidget;

// The texts of the visible widgets under top that do not fit the space they
// have, one line each ("<object name or class>: <text>"): labels (their size
// hint, or for word-wrapped ones the height their width needs), buttons,
// check boxes and radio buttons, the current text of combo boxes, and the
// section titles of table headers. A widget inside a scroll area counts as
// cut where it reaches under the area's scroll bar; any other where it
// reaches past the edge of an enclosing widget or the window. Empty when
// all fit.
QStringList clippedTexts(QWidget *top);

// Saves a picture of the widget as <build folder>/screenshots/<name>.png;
// true when written.
bool saveScreenshot(QWidget *widget, const QString &name);

#endif
