/*
 * Routes the body file dialogs' save-file and folder questions through installed functions when
 * set, else through QFileDialog. The setters and getters share the two file-scope function
 * objects, which start empty, so QFileDialog is used until a setter installs one.
 */
#include "bodyfiledialogs.h"

#include <QFileDialog>

namespace BodyFileDialogs {

namespace {
SaveFileNameFunction s_saveFileName;
DirectoryFunction s_directory;
}

void setSaveFileNameFunction(const SaveFileNameFunction &function)
{
    s_saveFileName = function;
}

void setDirectoryFunction(const DirectoryFunction &function)
{
    s_directory = function;
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &proposal, const QString &filter)
{
    if (s_saveFileName)
        return s_saveFileName(parent, caption, proposal, filter);
    return QFileDialog::getSaveFileName(parent, caption, proposal, filter);
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &start)
{
    if (s_directory)
        return s_directory(parent, caption, start);
    return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
}

}
