/*
 * Implements the change-recording camera table model and the flash intensity spin box delegate.
 * Every setData and markChanged call adds a (column, row) entry while recording is on. isChanged
 * searches those entries, and resetChanges empties them. The spin box delegate writes through
 * setData, so its edits are recorded like any other write.
 */
#include "changetrackingstandarditemmodel.h"

#include "cameracolumns.h"

#include <QSpinBox>

ChangeTrackingStandardItemModel::ChangeTrackingStandardItemModel(int rows, int columns, QObject *parent)
    : QStandardItemModel(rows, columns, parent)
{
}

bool ChangeTrackingStandardItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The cell is recorded before the base call and whatever that call returns; an invalid index
    // is recorded as column -1, row -1.
    if (m_trackChanges)
        m_changes.insert(index.column(), index.row());
    return QStandardItemModel::setData(index, value, role);
}

void ChangeTrackingStandardItemModel::markChanged(int row, int column)
{
    if (m_trackChanges)
        m_changes.insert(column, row);
}

void ChangeTrackingStandardItemModel::resetChanges()
{
    m_changes.clear();
}

bool ChangeTrackingStandardItemModel::isChanged(int row, int column) const
{
    // constFind lands on the key's first entry, and equal keys sit together, so the loop walks
    // only that column's run, duplicates included.
    for (auto it = m_changes.constFind(column); it != m_changes.constEnd() && it.key() == column; ++it)
        if (it.value() == row)
            return true;
    return false;
}

void ChangeTrackingStandardItemModel::setTrackChanges(bool track)
{
    m_trackChanges = track;
}

SpinBoxDelegate::SpinBoxDelegate(QObject *parent) : QItemDelegate(parent)
{
}

QWidget *SpinBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return new QSpinBox(parent);
}

void SpinBoxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto spinBox = static_cast<QSpinBox *>(editor);
    spinBox->setMinimum(0);
    // The maximum is read from column 4 of the same row each time the editor opens. An empty or
    // non-numeric cell gives 0, which leaves 0 as the only value.
    spinBox->setMaximum(index.sibling(index.row(), CameraColumn::MaxFlash).data().toInt());
    spinBox->setValue(index.data(Qt::DisplayRole).toInt());
}

void SpinBoxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto spinBox = static_cast<QSpinBox *>(editor);
    // Commits text still being typed, so value() reflects it.
    spinBox->interpretText();
    model->setData(index, spinBox->value(), Qt::EditRole);
}

#include "moc_changetrackingstandarditemmodel.cpp"
