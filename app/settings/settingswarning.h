#ifndef MILVOR2_SETTINGSWARNING_H
#define MILVOR2_SETTINGSWARNING_H

#include <QString>

#include <functional>

class QWidget;

// Where the settings files report their problems: the main window shows each
// as a warning box; tests record them.
using WarningSink = std::function<void(const QString &title, const QString &text)>;

// A modal warning box with the Ok button, parented to parent.
WarningSink warningBoxes(QWidget *parent);

#endif
