/*
 * Holds three bsDoubleWidget fields for x, y and z and passes their signals on as one triple. The
 * constructor puts the fields in a left-to-right layout and also makes a hidden group box with an
 * empty layout of its own. showGroupBox moves the fields between these two layouts and reparents
 * them. setValues writes all three fields with their signals blocked and then emits a single
 * valueChanged. A user edit of one field goes through xyzChanged and is emitted again with all
 * three current values.
 */
#include "xyzwidget.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QSignalBlocker>

#include <cmath>

xyzWidget::xyzWidget(QWidget *parent, bsDoubleMode mode, double minimum, double maximum, bool wrapping)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    ownLayout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    ownLayout->setContentsMargins(0, 0, 0, 0);

    // The group box gets an empty box layout now and stays hidden until showGroupBox moves the
    // fields into it.
    group = new QGroupBox(this);
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    new QBoxLayout(QBoxLayout::LeftToRight, group);
    group->hide();

    const QString labels[] = {tr("X :"), tr("Y :"), tr("Z :")};
    const QColor colours[] = {QColor(200, 0, 0, 255), QColor(0, 200, 0, 255), QColor(0, 0, 200, 255)};
    // Pointers to the three members let one loop create, label, colour and connect each field, in
    // the order x, y, z.
    bsDoubleWidget **members[] = {&x, &y, &z};
    for (int i = 0; i < 3; ++i) {
        bsDoubleWidget *field = new bsDoubleWidget(this, mode, minimum, maximum, wrapping);
        *members[i] = field;
        field->setLabel(labels[i]);
        field->setLabelColor(colours[i]);
        // A value change of any field goes to xyzChanged, which emits all three values. The edit
        // signals pass straight on to this widget's own signals.
        connect(field, &bsDoubleWidget::valueChanged, this, &xyzWidget::xyzChanged);
        connect(field, &bsDoubleWidget::editingBegin, this, &xyzWidget::xyzEditingBegin);
        connect(field, &bsDoubleWidget::editingFinished, this, &xyzWidget::xyzEditingFinished);
        ownLayout->addWidget(field);
    }
}

// The fields go with the QWidget part of this object, after the xyzWidget
// part is gone; a field that loses the focus then must not reach it.
xyzWidget::~xyzWidget()
{
    for (bsDoubleWidget *field : {x, y, z})
        field->disconnect(this);
}

double xyzWidget::xValue() const { return x->value(); }
double xyzWidget::yValue() const { return y->value(); }
double xyzWidget::zValue() const { return z->value(); }
QString xyzWidget::xLabel() const { return x->label(); }
QString xyzWidget::yLabel() const { return y->label(); }
QString xyzWidget::zLabel() const { return z->label(); }
bool xyzWidget::horizontal() const { return isHorizontal; }

void xyzWidget::setSuffix(QString suffix)
{
    for (bsDoubleWidget *field : fields())
        field->setSuffix(suffix);
}

void xyzWidget::setSingleStep(double step)
{
    for (bsDoubleWidget *field : fields())
        field->setSingleStep(step);
}

void xyzWidget::setMode(bsDoubleMode mode)
{
    for (bsDoubleWidget *field : fields())
        field->setMode(mode);
}

// Each field is taken out of its old layout before the new one adopts it. setParent hides a
// widget, so every field is shown again after the move.
void xyzWidget::showGroupBox(bool on)
{
    QLayout *groupLayout = group->layout();
    if (on) {
        for (bsDoubleWidget *field : fields())
            ownLayout->removeWidget(field);
        ownLayout->addWidget(group);
        for (bsDoubleWidget *field : fields()) {
            field->setParent(group);
            groupLayout->addWidget(field);
            field->show();
        }
        group->show();
    } else {
        group->hide();
        for (bsDoubleWidget *field : fields())
            groupLayout->removeWidget(field);
        ownLayout->removeWidget(group);
        for (bsDoubleWidget *field : fields()) {
            field->setParent(this);
            ownLayout->addWidget(field);
            field->show();
        }
    }
}

void xyzWidget::setGroupTitle(QString title)
{
    group->setTitle(title);
}

QString xyzWidget::groupTitle() const
{
    return group->title();
}

void xyzWidget::setValues(double newX, double newY, double newZ)
{
    // The call is dropped when every field is already within ignoredChange of its new value. The
    // test is >=, so a move of exactly ignoredChange on one axis also does nothing and emits
    // nothing.
    if (ignoredChange >= std::fabs(newX - xValue()) && ignoredChange >= std::fabs(newY - yValue())
        && ignoredChange >= std::fabs(newZ - zValue()))
        return;
    {
        // Blocking stops three separate xyzChanged emissions. The one valueChanged below reads the
        // values back from the fields rather than passing newX, newY and newZ on.
        const QSignalBlocker bx(x), by(y), bz(z);
        x->setValue(newX);
        y->setValue(newY);
        z->setValue(newZ);
    }
    emit valueChanged(xValue(), yValue(), zValue());
}

void xyzWidget::adjustValues(double dx, double dy, double dz)
{
    // Goes through setValues, so a shift that stays within ignoredChange on every axis is dropped,
    // and a larger one emits one valueChanged.
    setValues(xValue() + dx, yValue() + dy, zValue() + dz);
}

// Unlike setValues, these setters leave the field's signals on, so whatever the field emits on
// setValue reaches xyzChanged.
void xyzWidget::setXValue(double value) { x->setValue(value); }
void xyzWidget::setYValue(double value) { y->setValue(value); }
void xyzWidget::setZValue(double value) { z->setValue(value); }

void xyzWidget::setLabels(QString xText, QString yText, QString zText)
{
    x->setLabel(xText);
    y->setLabel(yText);
    z->setLabel(zText);
}

void xyzWidget::setXLabel(QString label) { x->setLabel(label); }
void xyzWidget::setYLabel(QString label) { y->setLabel(label); }
void xyzWidget::setZLabel(QString label) { z->setLabel(label); }

void xyzWidget::reset()
{
    x->reset();
    y->reset();
    z->reset();
}

// Both box layouts are rebuilt in the new direction. The fields are removed before ownLayout is
// deleted and are added to the new ownLayout afterwards. The group's new layout starts empty.
void xyzWidget::setLayoutHorizontal(bool horizontal)
{
    isHorizontal = horizontal;
    for (bsDoubleWidget *field : fields())
        ownLayout->removeWidget(field);
    delete ownLayout;
    delete group->layout();
    const QBoxLayout::Direction direction = horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    ownLayout = new QBoxLayout(direction, this);
    new QBoxLayout(direction, group);
    for (bsDoubleWidget *field : fields())
        ownLayout->addWidget(field);
}

void xyzWidget::setXRange(double minimum, double maximum) { x->setRange(minimum, maximum); }
void xyzWidget::setYRange(double minimum, double maximum) { y->setRange(minimum, maximum); }
void xyzWidget::setZRange(double minimum, double maximum) { z->setRange(minimum, maximum); }
void xyzWidget::setXWrapping(bool wrapping) { x->setWrapping(wrapping); }
void xyzWidget::setYWrapping(bool wrapping) { y->setWrapping(wrapping); }
void xyzWidget::setZWrapping(bool wrapping) { z->setWrapping(wrapping); }

// The changed value in the argument is not used. All three are read back, so receivers always get
// a full triple.
void xyzWidget::xyzChanged(double)
{
    emit valueChanged(xValue(), yValue(), zValue());
}

#include "moc_xyzwidget.cpp"
