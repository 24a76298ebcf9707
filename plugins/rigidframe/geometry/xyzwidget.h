/*
 * Declares a widget of three labelled number fields for an x, y, z triple, with Qt properties for
 * its values, labels, group title and orientation, so a designer form can set them.
 */
#ifndef MILVOR2_XYZWIDGET_H
#define MILVOR2_XYZWIDGET_H

#include "bsdoublewidget.h"

class QBoxLayout;
class QGroupBox;

// Three value fields for an x, y, z triple (a position or three angles).
// valueChanged always carries all three values as the spin boxes hold them;
// xyzEditingBegin / xyzEditingFinished pass on the edits of the fields.
// setValues changes all three with one valueChanged and no edit signals.
class xyzWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double xValue READ xValue WRITE setXValue)
    Q_PROPERTY(double yValue READ yValue WRITE setYValue)
    Q_PROPERTY(double zValue READ zValue WRITE setZValue)
    Q_PROPERTY(QString xLabel READ xLabel WRITE setXLabel)
    Q_PROPERTY(QString yLabel READ yLabel WRITE setYLabel)
    Q_PROPERTY(QString zLabel READ zLabel WRITE setZLabel)
    Q_PROPERTY(QString groupTitle READ groupTitle WRITE setGroupTitle)
    Q_PROPERTY(bool horizontal READ horizontal WRITE setLayoutHorizontal)

public:
    // Mode, range and wrapping go to all three fields alike. The setXRange and setXWrapping
    // families change them per axis later.
    explicit xyzWidget(QWidget *parent = nullptr, bsDoubleMode mode = WheelOnly, double minimum = 0.0,
                       double maximum = 100.0, bool wrapping = false);
    ~xyzWidget() override;

    virtual double xValue() const;
    virtual double yValue() const;
    virtual double zValue() const;
    virtual QString xLabel() const;
    virtual QString yLabel() const;
    virtual QString zLabel() const;
    virtual bool horizontal() const;
    // setSuffix, setSingleStep and setMode apply one setting to all three fields.
    virtual void setSuffix(QString suffix);
    virtual void setSingleStep(double step);
    virtual void setMode(bsDoubleMode mode);
    // true moves the fields into the titled group box. false puts them back directly into this
    // widget's own layout.
    virtual void showGroupBox(bool on);
    virtual void setGroupTitle(QString title);
    virtual QString groupTitle() const;

public slots:
    // In adjustValues the three arguments are offsets added to the current values, not new values.
    virtual void setValues(double x, double y, double z);
    virtual void adjustValues(double x, double y, double z);
    virtual void setXValue(double value);
    virtual void setYValue(double value);
    virtual void setZValue(double value);
    virtual void setLabels(QString x, QString y, QString z);
    virtual void setXLabel(QString label);
    virtual void setYLabel(QString label);
    virtual void setZLabel(QString label);
    // Each field is reset in turn, so listeners may see up to three separate valueChanged signals
    // rather than one.
    virtual void reset();
    // Backs the horizontal property: true lays the fields out left to right, false top to bottom.
    virtual void setLayoutHorizontal(bool horizontal);
    virtual void setXRange(double minimum, double maximum);
    virtual void setYRange(double minimum, double maximum);
    virtual void setZRange(double minimum, double maximum);
    virtual void setXWrapping(bool wrapping);
    virtual void setYWrapping(bool wrapping);
    virtual void setZWrapping(bool wrapping);

signals:
    // Emitted once by setValues when it makes a change, or by xyzChanged after a single field
    // changes.
    void valueChanged(double x, double y, double z);
    void xyzEditingBegin();
    void xyzEditingFinished();

protected slots:
    void xyzChanged(double value);

private:
    // Always the three fields in x, y, z order, for the loops that treat them alike.
    QList<bsDoubleWidget *> fields() const { return {x, y, z}; }

    QGroupBox *group;
    bsDoubleWidget *x;
    bsDoubleWidget *y;
    bsDoubleWidget *z;
    // Set only by setLayoutHorizontal. It starts true, matching the left-to-right layout the
    // constructor builds.
    bool isHorizontal = true;
    // The layout placed directly on this widget. setLayoutHorizontal replaces it with a new object
    // rather than changing it.
    QBoxLayout *ownLayout;
};

#endif
