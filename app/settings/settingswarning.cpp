/*
 * Wraps modal warning boxes in a WarningSink; the QPointer lets a box still open, without a
 * parent, once the parent widget is gone.
 */
#include "settingswarning.h"

#include <QMessageBox>
#include <QPointer>

WarningSink warningBoxes(QWidget *parent)
{
    QPointer<QWidget> owner(parent);
    return [owner](const QString &title, const QString &text) {
        QMessageBox::warning(owner.data(), title, text, QMessageBox::Ok);
    };
}
