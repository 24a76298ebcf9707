#ifndef MILVOR2_PULSEBOX_DOUBLESPINBOXDELEGATE_H
#define MILVOR2_PULSEBOX_DOUBLESPINBOXDELEGATE_H

// The editor of the channel delays (microseconds, whole numbers): a spin box
// from 0 to the row's maximum delay, the hidden column 3, in steps of 100.
// This plugin's own class; another plugin's class of the same name stays
// apart through hidden symbols.

#include <QItemDelegate>

class DoubleSpinboxDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    enum { MaxDelayColumn = 3 };

    explicit DoubleSpinboxDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

#endif
