/*
 * Edits a cell that holds a whole number with a spin box. The box's range runs from zero to the
 * value in the same row's MaxDelayColumn. The value is written back as text with no decimals.
 */
#include "doublespinboxdelegate.h"

#include <QDoubleSpinBox>

DoubleSpinboxDelegate::DoubleSpinboxDelegate(QObject *parent) : QItemDelegate(parent)
{
}

QWidget *DoubleSpinboxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &) const
{
    return new QDoubleSpinBox(parent);
}

void DoubleSpinboxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto spinBox = static_cast<QDoubleSpinBox *>(editor);
    // The cells hold C-locale texts written by the dialog and by setModelData.
    const double value = index.data(Qt::DisplayRole).toString().toDouble();
    // Example: a maximum cell holding "5000" limits the box to 0..5000, in steps of 100.
    const double maximum = index.sibling(index.row(), MaxDelayColumn).data(Qt::DisplayRole).toString().toDouble();
    spinBox->setMinimum(0.0);
    spinBox->setMaximum(maximum);
    spinBox->setDecimals(0);
    spinBox->setSingleStep(100.0);
    spinBox->setValue(value);
}

void DoubleSpinboxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto spinBox = static_cast<QDoubleSpinBox *>(editor);
    // interpretText takes in typed text the box has not yet accepted. The value is then stored as
    // text rounded to zero decimals, so 1200.4 is stored as "1200".
    spinBox->interpretText();
    model->setData(index, QString::number(spinBox->value(), 'f', 0), Qt::EditRole);
}

#include "moc_doublespinboxdelegate.cpp"
