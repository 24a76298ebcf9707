#ifndef MILVOR2_DIGISENSEDELEGATES_H
#define MILVOR2_DIGISENSEDELEGATES_H

// The two delegates of the hand tables. Both judge a row by other columns of
// the hand model, which the administration dialog hands them with setModel.

#include <QItemDelegate>

class QStandardItemModel;

// A check box in place of a yes/no cell ("Simulate 5 fingers", "Accept");
// no editor: the pages toggle these cells themselves.
class CheckboxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CheckboxDelegate(QObject *parent = nullptr);
    ~CheckboxDelegate() override;

    void setModel(QStandardItemModel *model) { m_model = model; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStandardItemModel *m_model = nullptr;
};

// The feedback gain (-1.0 .. 1.0) as a slider of -10 .. 10.
class SliderDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit SliderDelegate(QObject *parent = nullptr);
    ~SliderDelegate() override;

    void setModel(QStandardItemModel *model) { m_model = model; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Slider position of a stored gain when painting (no limit) and when
    // editing (0 outside -1.0 .. 1.0 or not a number).
    static int paintPosition(const QVariant &value);
    static int editorPosition(const QVariant &value);

private:
    QStandardItemModel *m_model = nullptr;
};

// What the check box delegate draws for a row: greyed "3 -> 5" for a five
// finger hand.
struct CheckboxLook
{
    bool enabled;
    bool checked;
    QString text;
};
CheckboxLook checkboxLook(const QString &fingersText, const QVariant &value, int column);

#endif
