#ifndef MILVOR2_DIGISENSEFILEDIALOGS_H
#define MILVOR2_DIGISENSEFILEDIALOGS_H

// The file questions of the finger tracking dialogs. They go through
// QFileDialog unless a replacement is installed (tests cannot click a native
// file dialog).

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace DigisenseFileDialogs {

// Kind: 0 open one file, 1 open several, 2 save. Returns the chosen names,
// empty when the operator cancelled.
using Function = std::function<QStringList(int kind, QWidget *parent, const QString &caption, const QString &start,
                                           const QString &filter)>;
// An empty function restores QFileDialog.
void setFunction(const Function &function);

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &start, const QString &filter);
QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &start, const QString &filter);
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &start, const QString &filter);

}

#endif
