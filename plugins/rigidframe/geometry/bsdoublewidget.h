#ifndef MILVOR2_BSDOUBLEWIDGET_H
#define MILVOR2_BSDOUBLEWIDGET_H

#include <QWidget>

class QBoxLayout;
class QDoubleSpinBox;
class QLabel;
class QwtWheel;

enum bsDoubleMode { SpinOnly = 0, WheelOnly = 1, SpinAndWheel = 2 };
enum bsDoublePosition { Top = 0, Bottom = 1, Left = 2, Right = 3 };
enum bsDoubleOrientation { Horizontal = 0, Vertical = 1 };

// Value changes below this are rounding, not edits.
constexpr double ignoredChange = 1e-5;

// One double value with a label, a spin box and a thumb wheel. The wheel is
// a relative input: every whole unit of wheel travel steps the spin box by
// its single step, so an edit by wheel always starts from wheel position 0.
//
// Signals for the caller:
// - valueChanged for every change, also for setValue (with the requested
//   value itself, not the clamped one);
// - editingBegin / editingFinished around one edit by the operator (typing,
//   dragging or turning the wheel), so that one edit can be stored as one
//   step. setValue never begins an edit; adjustValue and reset do when the
//   value changes.
// Changes within 1e-5 of the current value are ignored.
class bsDoubleWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(QString label READ label WRITE setLabel)

public:
    explicit bsDoubleWidget(QWidget *parent = nullptr, bsDoubleMode mode = SpinAndWheel, double minimum = 0.0,
                            double maximum = 100.0, bool wrapping = false);

    virtual double value() const;
    virtual QString label() const;
    // While wrapping, the spin box's maximum stays one single step below
    // the maximum it was given.
    virtual void setSingleStep(double step);
    virtual void setWrapping(bool wrapping);
    virtual void setLabelColor(QColor color);

public slots:
    virtual void setRange(double minimum, double maximum);
    virtual void showLabel(bool show);
    virtual void setLabel(QString label);
    virtual void setLabelFont(QFont font);
    virtual void setSuffix(QString suffix);
    virtual void setDecimals(int decimals);
    virtual void setValue(double value);
    virtual void adjustValue(double inc);
    virtual void setMode(bsDoubleMode mode);
    virtual void setLabelPosition(bsDoublePosition position);
    virtual void setWheelPosition(bsDoublePosition position);
    virtual void setWheelOrientation(bsDoubleOrientation orientation);
    virtual void reset();

protected slots:
    virtual void languageChange();
    virtual void resetWheel();
    virtual void spinChanged(double value);
    virtual void wheelChanged(double value);
    virtual void setEditingBegin();
    virtual void setEditingFinished();
    virtual void setMouseEditingBegin();
    virtual void setMouseEditingFinished();

signals:
    void valueChanged(double value);
    void editingFinished();
    void editingBegin();

protected:
    void leaveEvent(QEvent *event) override;

private:
    void applyWheelOrientation(bsDoubleOrientation orientation);

    double lastWheel = 0.0;
    QBoxLayout *outerLayout;
    QLabel *labelWidget;
    QBoxLayout *innerLayout;
    QDoubleSpinBox *spin;
    QwtWheel *wheel;
    bool editing = false;
    bool mouseEditing = false;
    bool wheelEditing = false;
};

#endif
