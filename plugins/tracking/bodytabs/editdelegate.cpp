/*
 * Gives the name column of the body tables a line editor that accepts only ASCII letters, digits,
 * '_' and blanks. The editor starts with the cell's shown text, and the edited text is written
 * back in the model's edit role.
 */
#include "editdelegate.h"

#include <QLineEdit>
#include <QRegExpValidator>

QWidget *EditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return new QLineEdit(parent);
}

void EditDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    const QString text = index.data(Qt::DisplayRole).toString();
    // The validator is parented to the editor, so it is deleted along with the editor. The pattern
    // needs at least one character, so an empty name is never Acceptable.
    edit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9a-zA-Z_ ]+"), Qt::CaseSensitive,
                                                    QRegExp::RegExp),
                                            edit));
    edit->setText(text);
}

void EditDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
}

#include "moc_editdelegate.cpp"
