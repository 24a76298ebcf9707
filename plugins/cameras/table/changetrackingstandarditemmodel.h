#ifndef MILVOR2_CHANGETRACKINGSTANDARDITEMMODEL_H
#define MILVOR2_CHANGETRACKINGSTANDARDITEMMODEL_H

// The camera table of the camera settings dialog (columns: cameracolumns.h),
// which records every cell written since the last resetChanges(), so that OK
// sends only what the operator touched. It records writes, not old values:
// a write of the value a cell already holds counts, and nothing of the
// record shows in the table.

#include <QItemDelegate>
#include <QMultiMap>
#include <QStandardItemModel>

class ChangeTrackingStandardItemModel : public QStandardItemModel
{
    Q_OBJECT
public:
    ChangeTrackingStandardItemModel(int rows, int columns, QObject *parent = nullptr);

    // Records the cell while recording is on (any role, any value), then
    // stores the value as the base model does.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    bool isChanged(int row, int column) const;
    void setTrackChanges(bool track);
    bool trackChanges() const { return m_trackChanges; }

public slots:
    // Records the cell while recording is on; nothing otherwise.
    void markChanged(int row, int column);
    // Forgets every record, recording on or off.
    void resetChanges();

private:
    // Key column, value row; one entry per recorded write, duplicates kept.
    QMultiMap<int, int> m_changes;
    bool m_trackChanges = true;
};

// Editor of the flash intensity column: 0 to the camera's maximum flash
// intensity (its "MaxFlash" cell); the value it writes is recorded.
class SpinBoxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit SpinBoxDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

#endif
