/*
 * Routes the open and save file questions through installed replacement functions when set,
 * otherwise through QFileDialog's static calls; the two replacements sit in file-local globals and
 * are set independently of each other.
 */
#include "configfiledialogs.h"

#include <QFileDialog>

namespace {
ConfigFileDialogs::FileNameFunction s_open;
ConfigFileDialogs::FileNameFunction s_save;
}

void ConfigFileDialogs::setOpenFileNameFunction(const FileNameFunction &function)
{
    s_open = function;
}

void ConfigFileDialogs::setSaveFileNameFunction(const FileNameFunction &function)
{
    s_save = function;
}

QString ConfigFileDialogs::getOpenFileName(QWidget *parent, const QString &caption, const QString &start,
                                           const QString &filter)
{
    // An empty std::function tests false, so installing an empty one falls back to QFileDialog.
    if (s_open)
        return s_open(parent, caption, start, filter);
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

QString ConfigFileDialogs::getSaveFileName(QWidget *parent, const QString &caption, const QString &start,
                                           const QString &filter)
{
    if (s_save)
        return s_save(parent, caption, start, filter);
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}
