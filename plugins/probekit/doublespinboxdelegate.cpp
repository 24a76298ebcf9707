/*
 * Gives table cells a spin-box editor for a decimal number. The editor is limited to 0 to 40 in
 * steps of 0.1 with one decimal, and the value goes back to the model as text with one decimal.
 */
#include "doublespinboxdelegate.h"

#include <QDoubleSpinBox>

QWidget *DoubleSpinboxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return new QDoubleSpinBox(parent);
}

void DoubleSpinboxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    QDoubleSpinBox *box = static_cast<QDoubleSpinBox *>(editor);
    box->setRange(0, 40);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    // The cell is read as display text. Text that is not a number becomes 0, and values outside
    // the range are clamped by the spin box, so 55 shows as 40.
    box->setValue(index.model()->data(index, Qt::DisplayRole).toString().toDouble());
}

void DoubleSpinboxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QDoubleSpinBox *box = static_cast<QDoubleSpinBox *>(editor);
    // This applies text still being typed, so the value written is what the user sees and not the
    // last committed step.
    box->interpretText();
    model->setData(index, QString::number(box->value(), 'f', 1), Qt::EditRole);
}

#include "moc_doublespinboxdelegate.cpp"
