// The numeric input widgets: dead band, wrapping ranges, the relative thumb
// wheel and the editing signals that let a dialog store one step per edit.

#include "testmain.h"
#include "xyzwidget.h"

#include <QDoubleSpinBox>
#include <QSignalSpy>

#include <qwt_wheel.h>

namespace {
QDoubleSpinBox *spinOf(QWidget *w)
{
    return w->findChild<QDoubleSpinBox *>();
}

QwtWheel *wheelOf(QWidget *w)
{
    return w->findChild<QwtWheel *>();
}

// Counts of the three signals of one value widget.
struct EditSpies
{
    // The spies attach when an EditSpies is made, so only signals emitted after that are counted.
    // Tests create it after any setup calls whose signals should not count.
    explicit EditSpies(bsDoubleWidget *w)
        : changed(w, &bsDoubleWidget::valueChanged), begin(w, &bsDoubleWidget::editingBegin),
          finished(w, &bsDoubleWidget::editingFinished)
    {
    }
    QSignalSpy changed;
    QSignalSpy begin;
    QSignalSpy finished;
};
}

class TestValueWidgets : public QObject
{
    Q_OBJECT
private slots:
    void setValueEmitsRequestedValue();
    void deadBand_data();
    void deadBand();
    void wrappingRanges();
    void wheelStepsSpinBox_data();
    void wheelStepsSpinBox();
    void wheelDragIsOneEdit();
    void typingIsOneEdit();
    void adjustValueBeginsEdit();
    void xyzSetValuesEmitsOnce();
    void xyzSetXValueReadsBack();
    void xyzResetOnShownWindow();
    void xyzAdjustValues();
    void xyzLayoutDirection();
};

void TestValueWidgets::setValueEmitsRequestedValue()
{
    bsDoubleWidget w(nullptr, SpinAndWheel, 0, 100, false);
    EditSpies spies(&w);
    w.setValue(150);
    QCOMPARE(spies.changed.count(), 1);
    // The signal carries the requested 150 while value() reads the clamped 100, and a setValue
    // from code opens no edit.
    QCOMPARE(spies.changed.at(0).at(0).toDouble(), 150.0);
    QCOMPARE(w.value(), 100.0);
    QCOMPARE(spies.begin.count(), 0);
    QCOMPARE(spies.finished.count(), 0);
}

void TestValueWidgets::deadBand_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("requested");
    QTest::addColumn<bool>("emits");
    // The dead band lies between these rows: a change of 0.000005 either way is swallowed, and
    // 0.00002 is emitted.
    QTest::newRow("0.000005 away") << 10.0 << 10.000005 << false;
    QTest::newRow("0.000005 below") << 10.0 << 9.999995 << false;
    QTest::newRow("same value") << 10.0 << 10.0 << false;
    QTest::newRow("0.00002 away") << 10.0 << 10.00002 << true;
    QTest::newRow("0.00002 below") << 10.0 << 9.99998 << true;
}

void TestValueWidgets::deadBand()
{
    QFETCH(double, start);
    QFETCH(double, requested);
    QFETCH(bool, emits);
    bsDoubleWidget w(nullptr, SpinAndWheel, 0, 100, false);
    w.setValue(start);
    // The spy is made after the first setValue, so only the second request is counted.
    QSignalSpy changed(&w, &bsDoubleWidget::valueChanged);
    w.setValue(requested);
    QCOMPARE(changed.count(), emits ? 1 : 0);
    if (emits)
        QCOMPARE(changed.at(0).at(0).toDouble(), requested);
}

void TestValueWidgets::wrappingRanges()
{
    bsDoubleWidget w(nullptr, SpinAndWheel, 0, 100, true);
    QDoubleSpinBox *spin = spinOf(&w);
    // With wrapping on, the maximum is the range end less one single step, so both ends never show
    // as separate values: 100 - 1 = 99.
    QCOMPARE(spin->maximum(), 99.0);
    w.setRange(0, 360);
    QCOMPARE(spin->minimum(), 0.0);
    QCOMPARE(spin->maximum(), 359.0);
    // Turning wrapping off gives back the full end. The repeated call checks that nothing shifts
    // when the state does not change.
    w.setWrapping(false);
    QCOMPARE(spin->maximum(), 360.0);
    w.setWrapping(false); // unchanged: no second shift
    QCOMPARE(spin->maximum(), 360.0);
    w.setWrapping(true);
    QCOMPARE(spin->maximum(), 359.0);
    QVERIFY(spin->wrapping());
    w.setSingleStep(0.5);
    // Changing the step while wrapping recomputes the maximum: 360 - 0.5 = 359.5.
    QCOMPARE(spin->maximum(), 359.5);
    QCOMPARE(spin->singleStep(), 0.5);

    bsDoubleWidget plain(nullptr, SpinAndWheel, 0, 100, false);
    plain.setSingleStep(0.5);
    // Without wrapping the step leaves the maximum at the range end.
    QCOMPARE(spinOf(&plain)->maximum(), 100.0);
}

void TestValueWidgets::wheelStepsSpinBox_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<double>("firstSteps");
    QTest::addColumn<double>("secondSteps");
    // The wheel moves the spin box by the change in wheel value, cut to whole units, times the
    // single step. Example: 0 to 10 gives 10 steps and value 20, then 10 to 15 adds 5 and gives
    // 30.
    QTest::newRow("10 to 15") << 10.0 << 15.0 << 10.0 << 5.0;
    QTest::newRow("15 to 10") << 15.0 << 10.0 << 15.0 << -5.0;
    // Over the seam of the periodic wheel, counted as 361 units.
    QTest::newRow("350 to 5") << 350.0 << 5.0 << -11.0 << 16.0;
    // From 5 to 350 is 345 forward or 345 - 361 = -16 back across the seam, and the shorter way is
    // taken. Likewise 0 to 350 counts as -11.
    QTest::newRow("5 to 350") << 5.0 << 350.0 << 5.0 << -16.0;
    // 2.7 is cut to 2 steps, and the move 4.2 - 2.7 = 1.5 is cut to 1.
    QTest::newRow("fraction truncated") << 2.7 << 4.2 << 2.0 << 1.0;
}

void TestValueWidgets::wheelStepsSpinBox()
{
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(double, firstSteps);
    QFETCH(double, secondSteps);
    bsDoubleWidget w(nullptr, SpinAndWheel, -1000, 1000, false);
    w.setSingleStep(2);
    EditSpies spies(&w);
    wheelOf(&w)->setValue(first);
    // setSingleStep(2) doubles every wheel unit, so the value is twice the step count.
    QCOMPARE(w.value(), 2 * firstSteps);
    wheelOf(&w)->setValue(second);
    QCOMPARE(w.value(), 2 * (firstSteps + secondSteps));
    QCOMPARE(spies.changed.count(), 2);
    QCOMPARE(spies.changed.last().at(0).toDouble(), w.value());
    // Turned without a drag: the edit begins once and ends when the
    // pointer leaves the widget.
    QCOMPARE(spies.begin.count(), 1);
    QCOMPARE(spies.finished.count(), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&w, &leave);
    QCOMPARE(spies.finished.count(), 1);
    // Ending the edit puts the wheel back at 0, so the next turn is again measured from zero. A
    // second Leave finds no open edit and emits nothing.
    QCOMPARE(wheelOf(&w)->value(), 0.0);
    QApplication::sendEvent(&w, &leave);
    QCOMPARE(spies.finished.count(), 1);
}

void TestValueWidgets::wheelDragIsOneEdit()
{
    QWidget window;
    auto *w = new bsDoubleWidget(&window, SpinAndWheel, -1000, 1000, false);
    w->resize(200, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    EditSpies spies(w);
    QwtWheel *wheel = wheelOf(w);
    const QPoint centre = wheel->rect().center();
    // The events go straight to the wheel: one press, ten moves of 4 pixels and a release, which
    // must make exactly one edit.
    QTest::mousePress(wheel, Qt::LeftButton, Qt::NoModifier, centre);
    for (int dx = 4; dx <= 40; dx += 4) {
        QMouseEvent move(QEvent::MouseMove, centre + QPoint(dx, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(wheel, &move);
    }
    QTest::mouseRelease(wheel, Qt::LeftButton, Qt::NoModifier, centre + QPoint(40, 0));
    QVERIFY(spies.changed.count() > 0);
    QVERIFY(w->value() != 0.0);
    QCOMPARE(spies.begin.count(), 1);
    QCOMPARE(spies.finished.count(), 1);
    QCOMPARE(wheel->value(), 0.0);
    // The drag ended the edit: leaving the widget ends nothing more.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    QCOMPARE(spies.finished.count(), 1);
}

void TestValueWidgets::typingIsOneEdit()
{
    QWidget window;
    // SpinOnly has no wheel. Typing and then Return must give one begin and one finish.
    auto *w = new bsDoubleWidget(&window, SpinOnly, 0, 100, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    EditSpies spies(w);
    QDoubleSpinBox *spin = spinOf(w);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "42");
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(w->value(), 42.0);
    QCOMPARE(spies.begin.count(), 1);
    QCOMPARE(spies.finished.count(), 1);
    QCOMPARE(spies.changed.last().at(0).toDouble(), 42.0);
}

void TestValueWidgets::adjustValueBeginsEdit()
{
    bsDoubleWidget w(nullptr, SpinAndWheel, 0, 100, false);
    w.setValue(10);
    EditSpies spies(&w);
    // 0.00001 lies inside the dead band, so nothing is emitted. 2.5 from 10 gives 12.5 and, unlike
    // setValue, opens an edit.
    w.adjustValue(0.00001);
    QCOMPARE(spies.changed.count(), 0);
    w.adjustValue(2.5);
    QCOMPARE(w.value(), 12.5);
    QCOMPARE(spies.changed.count(), 1);
    QCOMPARE(spies.begin.count(), 1);
}

void TestValueWidgets::xyzSetValuesEmitsOnce()
{
    xyzWidget w(nullptr, SpinAndWheel, -500, 500, false);
    QSignalSpy changed(&w, &xyzWidget::valueChanged);
    QSignalSpy begin(&w, &xyzWidget::xyzEditingBegin);
    w.setValues(1, 2, 3);
    QCOMPARE(changed.count(), 1);
    // One signal carries all three coordinates, not one signal per field.
    QCOMPARE(changed.at(0), (QList<QVariant>{1.0, 2.0, 3.0}));
    // Changes of 0.000001 and 0.000005 stay inside each field's dead band, so no second signal
    // comes.
    w.setValues(1.000001, 2, 2.999995);
    QCOMPARE(changed.count(), 1);
    w.setValues(1, 2, 600); // read back clamped by the spin box
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1), (QList<QVariant>{1.0, 2.0, 500.0}));
    QCOMPARE(begin.count(), 0);
}

void TestValueWidgets::xyzSetXValueReadsBack()
{
    xyzWidget w(nullptr, SpinAndWheel, -500, 500, false);
    w.setValues(0, 7, 8);
    QSignalSpy changed(&w, &xyzWidget::valueChanged);
    w.setXValue(1.234);
    QCOMPARE(changed.count(), 1);
    // 1.234 comes back as 1.23, because the signal reports what the spin box holds after rounding.
    QCOMPARE(changed.at(0), (QList<QVariant>{1.23, 7.0, 8.0}));
}

void TestValueWidgets::xyzResetOnShownWindow()
{
    xyzWidget w(nullptr, SpinAndWheel, -500, 500, false);
    w.setValues(5, 0, 0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy changed(&w, &xyzWidget::valueChanged);
    QSignalSpy begin(&w, &xyzWidget::xyzEditingBegin);
    QSignalSpy finished(&w, &xyzWidget::xyzEditingFinished);
    // On a shown window, reset emits one change to zeros and opens an edit without finishing it.
    w.reset();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0), (QList<QVariant>{0.0, 0.0, 0.0}));
    QCOMPARE(begin.count(), 1);
    QCOMPARE(finished.count(), 0);
}

void TestValueWidgets::xyzAdjustValues()
{
    xyzWidget w(nullptr, SpinAndWheel, -500, 500, false);
    w.setValues(1, 2, 3);
    QSignalSpy changed(&w, &xyzWidget::valueChanged);
    QSignalSpy begin(&w, &xyzWidget::xyzEditingBegin);
    // Unlike bsDoubleWidget::adjustValue, adjustValues opens no xyz edit here.
    w.adjustValues(1, 0, 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0), (QList<QVariant>{2.0, 2.0, 3.0}));
    QCOMPARE(begin.count(), 0);
}

void TestValueWidgets::xyzLayoutDirection()
{
    xyzWidget w(nullptr, SpinAndWheel, -500, 500, false);
    QCOMPARE(w.property("horizontal").toBool(), true);
    QCOMPARE(w.xLabel(), QString("X :"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QList<bsDoubleWidget *> fields = w.findChildren<bsDoubleWidget *>();
    QCOMPARE(fields.size(), 3);
    QVERIFY(fields[0]->x() < fields[1]->x() && fields[1]->x() < fields[2]->x());
    // setProperty returns true for a declared property. The new layout may come later, which is
    // why the check that follows uses QTRY_VERIFY.
    QVERIFY(w.setProperty("horizontal", false));
    QCOMPARE(w.horizontal(), false);
    QTRY_VERIFY(fields[0]->y() < fields[1]->y() && fields[1]->y() < fields[2]->y());
    QCOMPARE(fields[0]->x(), fields[2]->x());

    // Showing the group box moves the three fields into a QGroupBox, and hiding it moves them back
    // onto the widget itself.
    w.showGroupBox(true);
    w.setGroupTitle("Offset");
    QCOMPARE(w.groupTitle(), QString("Offset"));
    for (bsDoubleWidget *field : fields)
        QCOMPARE(field->parentWidget()->metaObject()->className(), "QGroupBox");
    w.showGroupBox(false);
    for (bsDoubleWidget *field : fields)
        QCOMPARE(field->parentWidget(), static_cast<QWidget *>(&w));
}

MILVOR2_TEST_MAIN(TestValueWidgets)
#include "tst_valuewidgets.moc"
