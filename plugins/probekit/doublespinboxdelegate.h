#ifndef MILVOR2_DOUBLESPINBOXDELEGATE_H
#define MILVOR2_DOUBLESPINBOXDELEGATE_H

// Edits a tip diameter cell with a spin box: 0 to 40 mm, one decimal.

#include <QItemDelegate>

class DoubleSpinboxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

#endif
