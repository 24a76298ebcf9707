#ifndef MILVOR2_CAMERADELEGATES_H
#define MILVOR2_CAMERADELEGATES_H

// Delegates of the overview's camera table. GUI thread only.

#include <QItemDelegate>

class IOManager;
class QAbstractItemModel;

// Draws a reflex suppression cell as a check box, only for cameras that
// offer static reflex suppression (column 10 of the row); draws nothing
// otherwise. No editor: the overview toggles the cell on a click itself.
class CheckboxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CheckboxDelegate(QObject *parent = nullptr);
    // The model whose column 10 gates painting; set it before the view
    // paints. Not owned.
    void setModel(QAbstractItemModel *model);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    QAbstractItemModel *m_model = nullptr;
};

// Editor of the sync group cell: always "Channel 1" to "Channel 3"; none for
// a camera without a sync group (empty cell).
class ComboBoxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit ComboBoxDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // Leaving the editor without a choice writes nothing.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

// Editor of the camera mode cell: the camera's modes, asked from the
// controller at every opening; writes the description (column 24), then the
// mode id (column 23). None for a camera without camera modes (empty cell).
class ComboCamModeDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    ComboCamModeDelegate(QObject *parent, IOManager *ioManager);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // Leaving the editor without a choice writes nothing.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    IOManager *m_ioManager;
};

#endif
