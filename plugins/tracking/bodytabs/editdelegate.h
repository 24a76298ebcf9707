#ifndef MILVOR2_EDITDELEGATE_H
#define MILVOR2_EDITDELEGATE_H

#include <QItemDelegate>

// The editor of a body's name in the body tables: takes only ASCII letters,
// digits, '_' and blanks, the characters a body description may hold on the
// controller.
class EditDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

#endif
