/*
 * Paints the hand tables' yes/no cells and gain cells. Both delegates read sibling cells, by the
 * fixed column numbers below, through the QStandardItemModel passed to setModel. They draw with
 * the application style rather than the view's. checkboxLook uses the fingers column to decide
 * whether a check box is live. The slider delegate maps a gain of -1.0 .. 1.0 to slider positions
 * -10 .. 10 and back, one tenth per position.
 */
#include "delegates.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QPainter>
#include <QSlider>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>

#include <cmath>

namespace {
// Column numbers of the hand model that the delegates read; they must match the model's layout.
const int FingersColumn = 10;
const int GeometryColumn = 2;
const int SerialColumn = 5;
const int GainColumn = 6;
const int SimulateColumn = 3;

// Returns empty when no model was set or the cell has no item. A missing model therefore makes
// every row three-fingered and every slider disabled.
QString cellText(QStandardItemModel *model, int row, int column)
{
    if (!model)
        return QString();
    QStandardItem *item = model->item(row, column);
    return item ? item->text() : QString();
}
}

CheckboxLook checkboxLook(const QString &fingersText, const QVariant &value, int column)
{
    // A fingers cell that is not a number counts as three fingers. Five or more disable the box
    // and force it unchecked: "5" with a true value draws a grey, empty box, while "3" draws the
    // stored value. Only the Simulate column carries the "3 -> 5" label.
    bool ok = false;
    int fingers = fingersText.toInt(&ok);
    if (!ok)
        fingers = 3;
    CheckboxLook look;
    look.enabled = fingers < 5;
    look.checked = look.enabled && value.toBool();
    look.text = column == SimulateColumn ? QStringLiteral("3 -> 5") : QString();
    return look;
}

CheckboxDelegate::CheckboxDelegate(QObject *parent) : QItemDelegate(parent) {}
CheckboxDelegate::~CheckboxDelegate() = default;

void CheckboxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const CheckboxLook look =
        checkboxLook(cellText(m_model, index.row(), FingersColumn), index.data(Qt::DisplayRole), index.column());
    QStyleOptionButton box;
    box.rect = option.rect;
    box.palette = option.palette;
    // The colour is set in all three colour groups so the text stays black or grey whatever the
    // view's focus state.
    const QColor text = look.enabled ? QColor(Qt::black) : QColor(Qt::gray);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        box.palette.setColor(g, QPalette::ButtonText, text);
    box.state = QStyle::State_Active | QStyle::State_Editing;
    // A disabled look sets neither On nor Off, so only enabled boxes show a check state.
    if (look.enabled)
        box.state |= QStyle::State_Enabled | (look.checked ? QStyle::State_On : QStyle::State_Off);
    box.text = look.text;
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, painter);
}

QWidget *CheckboxDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // No editor is created, so these cells change only through the model.
    return nullptr;
}

void CheckboxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (QCheckBox *box = qobject_cast<QCheckBox *>(editor))
        box->setCheckState(index.data(Qt::DisplayRole).toBool() ? Qt::Checked : Qt::Unchecked);
}

void CheckboxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (QCheckBox *box = qobject_cast<QCheckBox *>(editor))
        model->setData(index, box->checkState() == Qt::Checked, Qt::EditRole);
}

SliderDelegate::SliderDelegate(QObject *parent) : QItemDelegate(parent) {}
SliderDelegate::~SliderDelegate() = default;

int SliderDelegate::paintPosition(const QVariant &value)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    // Non-numbers, infinities, NaN and magnitudes above 10^6 paint at 0; the limit keeps v * 10
    // inside int. Values are truncated toward zero, not rounded: 0.37 paints at 3, -0.25 at -2,
    // and 2.5 at 25, past the slider's end.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e6)
        return 0;
    return int(std::trunc(v * 10.0));
}

int SliderDelegate::editorPosition(const QVariant &value)
{
    bool ok = false;
    double v = value.toDouble(&ok);
    // The negated range test also catches NaN, which fails every comparison. 1.5 or a non-number
    // start the editor at 0, and 0.99 starts it at 9.
    if (!ok || !(v >= -1.0 && v <= 1.0))
        v = 0.0;
    return int(std::trunc(v * 10.0));
}

void SliderDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionSlider slider;
    // Styles draw the tick marks from x = 0 of the painter, as in a slider
    // widget of its own: the cell is painted in its own coordinates.
    slider.rect = QRect(QPoint(0, 0), option.rect.size());
    slider.palette = option.palette;
    slider.state = QStyle::State_Active;
    // The slider looks enabled only when the row's geometry and serial cells are both filled.
    if (!cellText(m_model, index.row(), GeometryColumn).isEmpty() && !cellText(m_model, index.row(), SerialColumn).isEmpty())
        slider.state |= QStyle::State_Enabled | QStyle::State_Editing;
    slider.orientation = Qt::Horizontal;
    slider.minimum = -10;
    slider.maximum = 10;
    slider.tickPosition = QSlider::TicksBelow;
    slider.singleStep = 10;
    slider.pageStep = 10;
    // Only the gain column shows its value; a slider in any other column sits at 0.
    const int position = index.column() == GainColumn ? paintPosition(index.data(Qt::DisplayRole)) : 0;
    slider.sliderPosition = position;
    slider.sliderValue = position;
    slider.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
    // save and restore undo the translation, so later painting by the view is not shifted.
    painter->save();
    painter->translate(option.rect.topLeft());
    QApplication::style()->drawComplexControl(QStyle::CC_Slider, &slider, painter);
    painter->restore();
}

QWidget *SliderDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    QSlider *slider = new QSlider(Qt::Horizontal, parent);
    slider->setMinimum(-10);
    slider->setMaximum(10);
    slider->setValue(0);
    // The editor fills its background so the slider painted in the cell does not show through it.
    slider->setAutoFillBackground(true);
    slider->setTickPosition(QSlider::TicksBelow);
    // A step of 10 on the range -10 .. 10 makes keyboard and page steps jump between -10, 0 and
    // 10, while dragging reaches every position.
    slider->setSingleStep(10);
    slider->setPageStep(10);
    return slider;
}

void SliderDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (QSlider *slider = qobject_cast<QSlider *>(editor))
        slider->setValue(editorPosition(index.data(Qt::DisplayRole)));
}

void SliderDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QSlider *slider = qobject_cast<QSlider *>(editor);
    if (!slider)
        return;
    int p = slider->value();
    // A position outside -10 .. 10 is stored as 0. Otherwise it goes back as tenths: 7 becomes 0.7
    // and -3 becomes -0.3. A refused setData is only logged.
    if (p < -10 || p > 10)
        p = 0;
    if (!model->setData(index, double(p) / 10.0, Qt::EditRole))
        qDebug("Unable to set data to sliderdelegate!");
}

#include "moc_delegates.cpp"
