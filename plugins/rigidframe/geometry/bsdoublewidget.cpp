/*
 * Edits one double through a QDoubleSpinBox that holds the value and a QwtWheel that only nudges
 * it: wheel travel since the last position becomes whole single steps of the spin box. Any change
 * of the spin box, typed or stepped, opens an edit bracket (editingBegin once, focus to the spin
 * box), and the bracket closes on the spin box's editingFinished, on release of a pressed wheel
 * or, for wheel turns without a press, when the pointer leaves the widget. Closing returns the
 * wheel to 0 so the next edit starts there. Layout slots rearrange label, spin box and wheel
 * through two box layouts.
 */
#include "bsdoublewidget.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>

#include <qwt_wheel.h>

#include <cmath>

namespace {
// Minimum width in pixels of the spin box, and of the wheel while it is horizontal.
const int minimumFieldWidth = 56;
}

bsDoubleWidget::bsDoubleWidget(QWidget *parent, bsDoubleMode mode, double minimum, double maximum, bool wrapping)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    outerLayout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    outerLayout->setContentsMargins(0, 0, 0, 0);

    labelWidget = new QLabel(this);
    labelWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    outerLayout->addWidget(labelWidget);

    innerLayout = new QBoxLayout(QBoxLayout::TopToBottom);
    innerLayout->setSpacing(5);
    outerLayout->addLayout(innerLayout);

    // Decimals (2) and single step (1) stay at the spin box's defaults.
    spin = new QDoubleSpinBox(this);
    spin->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    spin->setAlignment(Qt::AlignRight);
    spin->setMinimum(minimum);
    spin->setWrapping(wrapping);
    // Wrapping is set first so the check sees it; with wrapping the top is one below the given
    // maximum, e.g. 0 to 360 becomes 0 to 359, so 0 and 360 are not two separate stops.
    spin->setMaximum(spin->wrapping() ? maximum - 1 : maximum);
    spin->setMinimumWidth(minimumFieldWidth);
    connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &bsDoubleWidget::spinChanged);
    connect(spin, &QDoubleSpinBox::editingFinished, this, &bsDoubleWidget::setEditingFinished);
    innerLayout->addWidget(spin);

    wheel = new QwtWheel(this);
    wheel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The wheel wraps around its own 0 to 360 range so it can turn without end; only differences
    // between its values are used.
    wheel->setRange(0, 360);
    wheel->setSingleStep(1);
    wheel->setPageStepCount(10);
    wheel->setTotalAngle(3600);
    wheel->setWrapping(true);
    wheel->setTickCount(15);
    connect(wheel, &QwtWheel::valueChanged, this, &bsDoubleWidget::wheelChanged);
    connect(wheel, &QwtWheel::wheelPressed, this, &bsDoubleWidget::setMouseEditingBegin);
    connect(wheel, &QwtWheel::wheelReleased, this, &bsDoubleWidget::setMouseEditingFinished);
    innerLayout->addWidget(wheel);

    setMode(mode);
    applyWheelOrientation(Horizontal);
}

double bsDoubleWidget::value() const
{
    return spin->value();
}

QString bsDoubleWidget::label() const
{
    return labelWidget->text();
}

void bsDoubleWidget::setSingleStep(double step)
{
    // Keeps the wrapped maximum one step below the given one: from 359 with step 1, a step of 0.5
    // gives 359 + 1 - 0.5 = 359.5.
    if (spin->wrapping())
        spin->setMaximum((spin->maximum() + spin->singleStep()) - step);
    spin->setSingleStep(step);
}

void bsDoubleWidget::setWrapping(bool wrapping)
{
    // Returning on no change keeps the one-unit shift below from being applied twice.
    if (spin->wrapping() == wrapping)
        return;
    spin->setWrapping(wrapping);
    spin->setMaximum(wrapping ? spin->maximum() - 1 : spin->maximum() + 1);
}

void bsDoubleWidget::setLabelColor(QColor color)
{
    QPalette palette = labelWidget->palette();
    // All three colour groups get the colour, so the label keeps it when the window is inactive or
    // the widget disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::WindowText, QBrush(color, Qt::SolidPattern));
    labelWidget->setPalette(palette);
}

void bsDoubleWidget::setRange(double minimum, double maximum)
{
    const bool wraps = spin->wrapping();
    spin->setMinimum(minimum);
    spin->setMaximum(wraps ? maximum - 1 : maximum);
}

void bsDoubleWidget::showLabel(bool show)
{
    labelWidget->setVisible(show);
}

void bsDoubleWidget::setLabel(QString label)
{
    labelWidget->setText(label);
}

void bsDoubleWidget::setLabelFont(QFont font)
{
    labelWidget->setFont(font);
}

void bsDoubleWidget::setSuffix(QString suffix)
{
    spin->setSuffix(suffix);
}

void bsDoubleWidget::setDecimals(int decimals)
{
    spin->setDecimals(decimals);
}

void bsDoubleWidget::setValue(double value)
{
    // E.g. at 10.0, setValue(10.000005) does nothing and emits nothing.
    if (ignoredChange >= std::fabs(value - this->value()))
        return;
    {
        // Blocking the spin box keeps spinChanged from running, so no edit begins and valueChanged
        // is emitted once, below.
        const QSignalBlocker blocker(spin);
        spin->setValue(value);
    }
    emit valueChanged(value);
}

void bsDoubleWidget::adjustValue(double inc)
{
    if (std::fabs(inc) <= ignoredChange)
        return;
    // The spin box is not blocked: the change runs spinChanged, which begins an edit and emits
    // valueChanged with the value after clamping.
    spin->setValue(value() + inc);
}

void bsDoubleWidget::setMode(bsDoubleMode mode)
{
    switch (mode) {
    case SpinOnly:
        spin->show();
        wheel->hide();
        break;
    case WheelOnly:
        spin->hide();
        wheel->show();
        break;
    case SpinAndWheel:
        spin->show();
        wheel->show();
        break;
    }
}

void bsDoubleWidget::setLabelPosition(bsDoublePosition position)
{
    switch (position) {
    // The layout direction puts the label, its first item, first in that direction: TopToBottom
    // places it above, RightToLeft on the right.
    case Top:
        outerLayout->setDirection(QBoxLayout::TopToBottom);
        outerLayout->setAlignment(labelWidget, Qt::AlignHCenter);
        break;
    case Bottom:
        outerLayout->setDirection(QBoxLayout::BottomToTop);
        outerLayout->setAlignment(labelWidget, Qt::AlignHCenter);
        break;
    case Left:
        outerLayout->setDirection(QBoxLayout::LeftToRight);
        outerLayout->setAlignment(labelWidget, Qt::AlignLeft);
        break;
    case Right:
        outerLayout->setDirection(QBoxLayout::RightToLeft);
        outerLayout->setAlignment(labelWidget, Qt::AlignLeft);
        break;
    }
}

void bsDoubleWidget::setWheelPosition(bsDoublePosition position)
{
    switch (position) {
    case Top:
        // The spin box is the first inner item, so BottomToTop puts the wheel above it.
        innerLayout->setDirection(QBoxLayout::BottomToTop);
        break;
    case Bottom:
        innerLayout->setDirection(QBoxLayout::TopToBottom);
        break;
    case Left:
        innerLayout->setDirection(QBoxLayout::RightToLeft);
        break;
    case Right:
        innerLayout->setDirection(QBoxLayout::LeftToRight);
        break;
    }
}

void bsDoubleWidget::setWheelOrientation(bsDoubleOrientation orientation)
{
    applyWheelOrientation(orientation);
}

void bsDoubleWidget::applyWheelOrientation(bsDoubleOrientation orientation)
{
    switch (orientation) {
    case Horizontal:
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        wheel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        wheel->setMinimumWidth(minimumFieldWidth);
        wheel->setOrientation(Qt::Horizontal);
        break;
    case Vertical:
        // Vertically the whole widget may grow in height while the wheel keeps a fixed width
        // centred under the spin box; its horizontal minimum width is dropped.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        wheel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        wheel->setMinimumWidth(0);
        wheel->setOrientation(Qt::Vertical);
        innerLayout->setAlignment(wheel, Qt::AlignHCenter);
        break;
    }
}

void bsDoubleWidget::reset()
{
    // lastWheel is zeroed before the wheel moves, so the wheelChanged caused by returning it to 0
    // steps the spin box by 0.
    lastWheel = 0.0;
    wheel->setValue(0);
    spin->setValue(0);
}

void bsDoubleWidget::languageChange()
{
}

void bsDoubleWidget::resetWheel()
{
    // Same order as in reset: the wheel's return to 0 then counts as no travel.
    lastWheel = 0.0;
    wheel->setValue(0);
}

void bsDoubleWidget::spinChanged(double value)
{
    // Every spin change, typed, stepped by the wheel or from adjustValue, joins or opens the
    // current edit.
    setEditingBegin();
    emit valueChanged(value);
}

void bsDoubleWidget::wheelChanged(double value)
{
    // The wheel's range is periodic: a jump of more than half a turn is a
    // pass over the seam, counted as 361 units.
    const double d = value - lastWheel;
    // E.g. from 358 to 2 the difference is -356, so lastWheel becomes 358 - 361 = -3 and the spin
    // box steps 5 times.
    if (d > 180)
        lastWheel = lastWheel + 361;
    else if (d < -180)
        lastWheel = lastWheel - 361;
    // A turn without a wheel press, such as scrolling, has no release to end the edit; this flag
    // lets leaveEvent end it.
    if (!mouseEditing)
        wheelEditing = true;
    // The cast truncates toward zero, so 2.7 units of travel give 2 steps while lastWheel still
    // moves to the full value.
    spin->stepBy(static_cast<int>(value - lastWheel));
    lastWheel = value;
}

void bsDoubleWidget::setEditingBegin()
{
    // The guard makes editingBegin fire once per edit however many changes follow.
    if (editing)
        return;
    editing = true;
    // Focusing the spin box lets its editingFinished, on Enter or loss of focus, close the edit.
    spin->setFocus(Qt::OtherFocusReason);
    emit editingBegin();
}

void bsDoubleWidget::setEditingFinished()
{
    // Without an open edit there is nothing to finish, which also absorbs repeated finish signals.
    if (!editing)
        return;
    resetWheel();
    {
        // Losing the focus makes the spin box report editingFinished once
        // more, which would end this edit twice.
        const QSignalBlocker blocker(spin);
        spin->clearFocus();
    }
    emit editingFinished();
    // editing is still true while editingFinished is delivered, so a setEditingBegin from a
    // receiver does not open a new edit.
    editing = false;
}

void bsDoubleWidget::setMouseEditingBegin()
{
    // A pressed wheel is ended by its release, not by the pointer leaving, so the wheel flag is
    // cleared.
    mouseEditing = true;
    wheelEditing = false;
    setEditingBegin();
}

void bsDoubleWidget::setMouseEditingFinished()
{
    setEditingFinished();
    // mouseEditing stays true through the finish so the wheelChanged from resetting the wheel is
    // not taken for a new wheel edit.
    mouseEditing = false;
}

void bsDoubleWidget::leaveEvent(QEvent *event)
{
    // Ends only edits made by turning the wheel without a press; typed edits end through the spin
    // box.
    if (wheelEditing) {
        setEditingFinished();
        wheelEditing = false;
    }
    event->accept();
}

#include "moc_bsdoublewidget.cpp"
