#ifndef MILVOR2_BODYFILEDIALOGS_H
#define MILVOR2_BODYFILEDIALOGS_H

// The file and folder questions of the body file dialogs. They go through
// QFileDialog unless a replacement is installed (tests cannot click a native
// file dialog).

#include <QString>

#include <functional>

class QWidget;

namespace BodyFileDialogs {

using SaveFileNameFunction =
    std::function<QString(QWidget *parent, const QString &caption, const QString &proposal, const QString &filter)>;
using DirectoryFunction = std::function<QString(QWidget *parent, const QString &caption, const QString &start)>;

// An empty function restores QFileDialog.
void setSaveFileNameFunction(const SaveFileNameFunction &function);
void setDirectoryFunction(const DirectoryFunction &function);

// Empty text when the operator cancelled.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &proposal, const QString &filter);
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &start);

}

#endif
