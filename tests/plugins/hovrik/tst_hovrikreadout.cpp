/*
 * Drives HovrikReadout, the live table of hand-held devices, from readout lines the simulated
 * controller sends once measurement starts. Each test sets bodies and lines on the simulator,
 * starts it, builds a Display helper that shows the widget and finds its table, starts
 * measurement, and then waits with QTRY for the first expected cell before checking the rest.
 * Button cells are read by their background colour, positions and joystick axes by their text,
 * with "-" where the line carries no value. The last test checks that the table empties when
 * tracking stops and that destroying the widget leaves the data feed running for other
 * subscribers.
 */
#include "hovrikfixture.h"
#include "hovrikreadout.h"
#include "testmain.h"
#include "textfit.h"

#include <QApplication>
#include <QPalette>

// The live display of the hand-held devices fed by the simulated
// controller's data lines.
namespace {

const char Radio417[] = "oxawpan 0x00c7 0x0021 00417";

QColor base()
{
    // Cells of buttons that are not pressed are expected to keep the palette's Base colour.
    return QApplication::palette().color(QPalette::Base);
}

// Builds the readout on the fixture's controller connection with no parent and shows it, so that
// cell sizes and clipping can be measured.
struct Display
{
    explicit Display(HovrikFixture &f) : widget(f.io.get(), nullptr, &f.versions)
    {
        widget.show();
        // Stays null if the readout has no child named "tableWidget"; the tests would then crash
        // on their first use of table.
        table = widget.findChild<QTableWidget *>("tableWidget");
    }
    HovrikReadout widget;
    QTableWidget *table = nullptr;
};

}

class TestHovrikReadout : public QObject
{
    Q_OBJECT

private slots:
    void oldLineButtonsAndJoystick()
    {
        HovrikFixture f;
        setHovrikBodies(f.sim, {Radio417});
        // With 6df active and 6df2 inactive, the lines set for 6df are the ones expected on
        // display.
        f.sim.setParameter("output active chmon 6df", "yes");
        SimHovrikDevice device;
        // 0x25 is binary 100101: buttons 1, 3 and 6 pressed. Button n sits in column 2n + 2, so b1
        // at 4 and b3 at 8 are blue, while b2 at 6 and b4 at 10 keep Base.
        device.buttonBits = 0x25;
        device.position[0] = 12.5;
        setReadoutLines(f.sim, "6df", {simHovrikOldLine({device})});
        f.sim.setParameter("output active chmon 6df2", "no");
        QVERIFY(f.start());
        Display d(f);
        QVERIFY(f.startMeasurement());
        QTRY_COMPARE(cellText(d.table, 0, HovrikReadout::ColumnX), QString("12.50"));
        QCOMPARE(cellText(d.table, 0, 0), QString("F1"));
        QCOMPARE(cellBackground(d.table, 0, 0), QColor(Qt::green));
        QCOMPARE(cellBackground(d.table, 0, 4), QColor(Qt::blue));    // b1
        QCOMPARE(cellBackground(d.table, 0, 6), base());              // b2
        QCOMPARE(cellBackground(d.table, 0, 8), QColor(Qt::blue));    // b3
        QCOMPARE(cellBackground(d.table, 0, 10), base());             // b4
        // Columns 12 to 18 hold b5 to b8; the old line shows "-" for all four, even though bit 5
        // (b6) is set.
        for (int c : {12, 14, 16, 18})
            QCOMPARE(cellText(d.table, 0, c), QString("-"));
        // For the old line the joystick X reads -1.00 and Y and Rx read 0.00.
        QCOMPARE(cellText(d.table, 0, HovrikReadout::ColumnJoystickX), QString("-1.00"));
        QCOMPARE(cellText(d.table, 0, HovrikReadout::ColumnJoystickY), QString("0.00"));
        QCOMPARE(cellText(d.table, 0, HovrikReadout::ColumnRx), QString("0.00"));
    }

    // Positions and angles of five digits show whole, with their titles.
    void largeValuesShowWhole()
    {
        HovrikFixture f;
        setHovrikBodies(f.sim, {Radio417});
        f.sim.setParameter("output active chmon 6df", "yes");
        SimHovrikDevice device;
        device.position[0] = -12345.67;
        device.position[1] = 23456.78;
        device.position[2] = -34567.89;
        setReadoutLines(f.sim, "6df", {simHovrikOldLine({device})});
        f.sim.setParameter("output active chmon 6df2", "no");
        QVERIFY(f.start());
        Display d(f);
        QVERIFY(f.startMeasurement());
        // ColumnX + 2 is the third position axis; waiting for it makes sure the whole line has
        // been shown before clipping is checked.
        QTRY_COMPARE(cellText(d.table, 0, HovrikReadout::ColumnX + 2), QString("-34567.89"));
        // Lists every cell or title whose text does not fit, joined into the failure message.
        const QStringList clipped = clippedTexts(d.table);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saveScreenshot(&d.widget, "hovrikdisplay"));
    }

    void buttonColumnsFollowTheLargestDevice_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("hidden");
        // With at most 6 buttons the columns 15 to 18 (b7 and b8) are hidden; with 8 they are
        // shown.
        QTest::newRow("6 buttons") << 6 << true;
        QTest::newRow("8 buttons") << 8 << false;
    }
    void buttonColumnsFollowTheLargestDevice()
    {
        QFETCH(int, buttons);
        QFETCH(bool, hidden);
        HovrikFixture f;
        setHovrikBodies(f.sim, {Radio417, Radio417});
        SimHovrikDevice first, second;
        first.buttonCount = 4;
        second.id = 1;
        second.buttonCount = buttons;
        // Presses only the highest button: 6 buttons give 0x20, drawn in column 2 * 6 + 2 = 14; 8
        // buttons give 0x80, drawn in column 18.
        second.buttonBits = 1u << (buttons - 1);
        second.joystick = {0.5, -0.25};
        setReadoutLines(f.sim, "6df2", {simHovrikLine(2, {first, second})});
        QVERIFY(f.start());
        Display d(f);
        QVERIFY(f.startMeasurement());
        // Row 1 is the second device, whose button count decides which columns stay visible.
        QTRY_COMPARE(cellBackground(d.table, 1, 2 * buttons + 2), QColor(Qt::blue));
        for (int c = 15; c <= 18; ++c)
            QCOMPARE(d.table->isColumnHidden(c), hidden);
        QCOMPARE(cellText(d.table, 1, HovrikReadout::ColumnJoystickX), QString("0.50"));
        QCOMPARE(cellText(d.table, 1, HovrikReadout::ColumnJoystickY), QString("-0.25"));
        // The 4-button device in row 0 shows "-" for b5 even when b5 to b8 are visible.
        QCOMPARE(cellText(d.table, 0, 12), QString("-"));   // b5 of the 4-button device
    }

    void headTargetCells_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<double>("quality");
        QTest::addColumn<QColor>("colour");
        // Both head cells turn green only for head body id 0 with quality exactly 1.0; quality
        // 0.99 or id 1 turns them red.
        QTest::newRow("id 0, quality 1.0") << 0 << 1.0 << QColor(Qt::green);
        QTest::newRow("quality 0.99") << 0 << 0.99 << QColor(Qt::red);
        QTest::newRow("id 1") << 1 << 1.0 << QColor(Qt::red);
    }
    void headTargetCells()
    {
        QFETCH(int, id);
        QFETCH(double, quality);
        QFETCH(QColor, colour);
        HovrikFixture f;
        setHovrikBodies(f.sim, {Radio417, Radio417});
        setMultiUserHead(f.sim, {true});
        f.sim.setParameter("output active chmon 6d", "yes");
        SimReadoutBody head;
        head.id = id;
        head.quality = quality;
        setReadoutLines(f.sim, "6d", {simBodyLine({head})});
        SimHovrikDevice first, second;
        second.id = 1;
        // A negative quality turns the second device's first cell red, whatever the head body
        // shows.
        second.quality = -1;
        setReadoutLines(f.sim, "6df2", {simHovrikLine(2, {first, second})});
        QVERIFY(f.start());
        Display d(f);
        QVERIFY(f.startMeasurement());
        // Row 1 shows the multi-user head text; QTRY waits for the first head line to arrive.
        QTRY_COMPARE(cellText(d.table, 1, HovrikReadout::ColumnHead), QString("MUH"));
        QTRY_COMPARE(cellBackground(d.table, 0, HovrikReadout::ColumnHead), colour);
        QCOMPARE(cellBackground(d.table, 1, HovrikReadout::ColumnHead), colour);
        QCOMPARE(cellText(d.table, 0, 0), QString("MUF"));
        QCOMPARE(cellBackground(d.table, 1, 0), QColor(Qt::red));
        // The head column has a width of 60.
        QCOMPARE(d.table->columnWidth(HovrikReadout::ColumnHead), 60);
    }

    // A bad entry ends the parse; the entries before it stay on display.
    void malformedLineKeepsEarlierEntries()
    {
        HovrikFixture f;
        setHovrikBodies(f.sim, {Radio417, Radio417});
        SimHovrikDevice first;
        first.position[1] = 7;
        SimHovrikDevice seventeen;
        seventeen.id = 1;
        // 17 buttons make the second entry bad, so the parse stops there and row 1 keeps "-".
        seventeen.buttonCount = 17;
        seventeen.position[1] = 99;
        setReadoutLines(f.sim, "6df2", {simHovrikLine(2, {first, seventeen})});
        QVERIFY(f.start());
        Display d(f);
        QVERIFY(f.startMeasurement());
        QTRY_COMPARE(cellText(d.table, 0, HovrikReadout::ColumnX + 1), QString("7.00"));
        // There are still two rows, one for each body, even though only the first entry was read.
        QCOMPARE(d.table->rowCount(), 2);
        QCOMPARE(cellText(d.table, 1, HovrikReadout::ColumnX + 1), QString("-"));
    }

    void stopEmptiesTheTableAndDestructionEndsSubscriptions()
    {
        HovrikFixture f;
        setHovrikBodies(f.sim, {Radio417});
        setReadoutLines(f.sim, "6df2", {simHovrikLine(1, {SimHovrikDevice()})});
        QVERIFY(f.start());
        {
            Display d(f);
            QVERIFY(f.startMeasurement());
            QTRY_COMPARE(d.table->rowCount(), 1);
            // After tracking stops the table drops its rows; measurement is then started again so
            // the data thread is still delivering when the Display is destroyed.
            QVERIFY(f.command("milvor2 tracking stop"));
            QTRY_COMPARE(d.table->rowCount(), 0);
            QVERIFY(f.startMeasurement());
        }
        // The data thread goes on delivering to others only.
        f.listener.clear();
        f.io->subscribeData("6df2", &f.listener);
        QTRY_VERIFY(!f.listener.lines().isEmpty());
        f.io->unsubscribeData("6df2", &f.listener);
    }
};

MILVOR2_TEST_MAIN(TestHovrikReadout)
#include "tst_hovrikreadout.moc"
