/*
 * Routes the three file questions to an installed replacement function, or otherwise to
 * QFileDialog's static calls. The replacement lives in one function-local static that setFunction
 * overwrites, and each call tests it anew. Single-name calls return the replacement's first name,
 * or an empty string.
 */
#include "digisensefiledialogs.h"

#include <QFileDialog>

namespace DigisenseFileDialogs {

namespace {
Function &installed()
{
    static Function function;
    return function;
}
}

void setFunction(const Function &function)
{
    installed() = function;
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    // value(0) yields an empty QString when the replacement returns an empty list, which means
    // cancelled.
    if (installed())
        return installed()(0, parent, caption, start, filter).value(0);
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    if (installed())
        return installed()(1, parent, caption, start, filter);
    return QFileDialog::getOpenFileNames(parent, caption, start, filter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    if (installed())
        return installed()(2, parent, caption, start, filter).value(0);
    return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

}
