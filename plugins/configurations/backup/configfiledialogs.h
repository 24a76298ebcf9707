#ifndef MILVOR2_CONFIGFILEDIALOGS_H
#define MILVOR2_CONFIGFILEDIALOGS_H

// The file questions of the export and import dialogs. They go through
// QFileDialog unless a replacement is installed (tests cannot click a
// native file dialog).

#include <QString>

#include <functional>

class QWidget;

namespace ConfigFileDialogs {

using FileNameFunction =
    std::function<QString(QWidget *parent, const QString &caption, const QString &start, const QString &filter)>;

// An empty function restores QFileDialog.
void setOpenFileNameFunction(const FileNameFunction &function);
void setSaveFileNameFunction(const FileNameFunction &function);

// Empty text when the operator cancelled.
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &start, const QString &filter);
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &start, const QString &filter);

}

#endif
