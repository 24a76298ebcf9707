/*
 * Tests the readout plugin's table widget and its two bar widgets. For OxaTableWidget, rightClick
 * first records the pressed cell and then sends a context menu event, and filterMenu checks
 * whether the one-action menu then shows for each mix of table kind, protocol minor, column and
 * row flags. Triggering "Filter" on a live display against the simulator opens a modal dialog for
 * the row's body, which ModalAnswerer handles, and the table emits updateFilterActiveStatus for
 * that row. The bar tests compare clamped values and exact style sheet strings per level, so any
 * whitespace change in those strings fails them.
 */
#include "modalanswerer.h"
#include "oxatablewidget.h"
#include "readout.h"
#include "readoutfixture.h"
#include "sensorbars.h"
#include "testmain.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>

namespace {

// The exact style sheets, by level.
const QString BatteryWhite =
    "BatteryBar{color:white; text-align:center; border-radius: 5px; border-left: 0.5px solid white; border-right: "
    "0.5px solid white; border-top: 2px solid white; border-bottom: 3px solid white; margin:2px; margin-left: 5px; "
    "margin-right: 5px;} BatteryBar::chunk {background-color: #FFFFFF; border-radius: 2px;}";
// Expected only at 100, including fractions above 1; unlike BatteryGreen its chunk also has a
// rounded border.
const QString BatteryFull =
    "BatteryBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; border-right: "
    "0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; margin-left: 5px; "
    "margin-right: 5px;} BatteryBar::chunk {background-color: #4CFF00; border-radius: 2px;}";
const QString BatteryGreen =
    "BatteryBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; border-right: "
    "0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; margin-left: 5px; "
    "margin-right: 5px;} BatteryBar::chunk {background-color: #4CFF00;}";
// Expected from 0 to 19 and also straight after construction, before any value is set.
const QString BatteryRed =
    "BatteryBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid red; border-right: 0.5px "
    "solid red; border-top: 2px solid red; border-bottom: 3px solid red; margin:2px; margin-left: 5px; margin-right: "
    "5px;} BatteryBar::chunk { background-color: #FF0000; }";
// Expected for negative input, where the value itself is shown as 0.
const QString TemperatureWhite =
    "TemperatureBar{color:white; text-align:center; border-radius: 5px; border-left: 0.5px solid white; "
    "border-right: 0.5px solid white; border-top: 2px solid white; border-bottom: 3px solid white; margin:2px; "
    "margin-left: 5px; margin-right: 5px;} QProgressBar::chunk { background-color: #FF0000; }";
// Expected from 0 to 94; 95 to 99 gives TemperatureGreen and 100 gives TemperatureFull.
const QString TemperatureRed =
    "TemperatureBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; "
    "border-right: 0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; "
    "margin-left: 5px; margin-right: 5px;} QProgressBar::chunk { background-color: #FF0000; }";
const QString TemperatureGreen =
    "TemperatureBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; "
    "border-right: 0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; "
    "margin-left: 5px; margin-right: 5px;} QProgressBar::chunk {background-color: #4CFF00;}";
const QString TemperatureFull =
    "TemperatureBar{color:black; text-align:center; border-radius: 5px; border-left: 0.5px solid black; "
    "border-right: 0.5px solid black; border-top: 2px solid black; border-bottom: 3px solid black; margin:2px; "
    "margin-left: 5px; margin-right: 5px;} QProgressBar::chunk {background-color: #4CFF00; border-radius: 2px;}";

BackendVersions versions(int minor)
{
    return BackendVersions(VersionTriple(2, 14, 1), VersionTriple(1, minor, 0), VersionTriple(1, 4, 2), QString());
}

// The order matters: cellPressed goes first so the table knows which cell the menu is for, then
// the event goes to the viewport, where the table's context menu events arrive.
void rightClick(OxaTableWidget &table, int row, int column)
{
    emit table.cellPressed(row, column);
    // The event's position is not used: the menu belongs to the pressed cell.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1));
    QApplication::sendEvent(table.viewport(), &event);
}

}

class TestTableWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Kind 0 offers the menu only in column 2 and kind 1 only in column 22, while kind 5 offers it
    // in any column; each case also needs protocol 1.12 and a row whose flag is true.
    void filterMenu_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("withFlags");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("menu");
        // Flags of the rows: calibrated, calibrated, not calibrated.
        QTest::newRow("filter column, protocol 1.12") << 0 << 12 << 3 << true << 1 << 2 << true;
        QTest::newRow("filter column, protocol 1.11") << 0 << 11 << 3 << true << 1 << 2 << false;
        QTest::newRow("another column") << 0 << 12 << 3 << true << 1 << 4 << false;
        QTest::newRow("row not flagged") << 0 << 12 << 3 << true << 2 << 2 << false;
        QTest::newRow("no flag list") << 0 << 12 << 3 << false << 1 << 2 << false;
        // Five rows but three flags: row 4 has no flag, so no menu.
        QTest::newRow("row beyond the flags") << 0 << 12 << 5 << true << 4 << 2 << false;
        QTest::newRow("no rows") << 0 << 12 << 0 << true << 1 << 2 << false;
        QTest::newRow("hand-held, column 22") << 1 << 12 << 3 << true << 0 << 22 << true;
        QTest::newRow("hand-held, column 2") << 1 << 12 << 3 << true << 0 << 2 << false;
        QTest::newRow("other kind, any column") << 5 << 12 << 3 << true << 0 << 7 << true;
    }

    // v and flags are declared before table, so they are destroyed after it, although the table is
    // given only their addresses.
    void filterMenu()
    {
        QFETCH(int, kind);
        QFETCH(int, minor);
        QFETCH(int, rows);
        QFETCH(bool, withFlags);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, menu);
        BackendVersions v = versions(minor);
        QList<bool> flags{true, true, false};
        OxaTableWidget table;
        // 23 columns so that column 22 of the hand-held case exists.
        table.setColumnCount(23);
        table.setRowCount(rows);
        table.setBackendVersions(&v);
        table.setTableKind(kind);
        if (withFlags)
            table.setRowFlags(&flags);
        rightClick(table, row, column);
        QCOMPARE(table.contextMenu()->isVisible(), menu);
        // The action list is checked even where the menu stays hidden: it always holds the one
        // filter action.
        QCOMPARE(table.contextMenu()->actions(), QList<QAction *>{table.filterMenuAction()});
        QCOMPARE(table.filterMenuAction()->text(), QString("Filter"));
        // Closes the popup so it is not left open for the next data row.
        table.contextMenu()->hide();
    }

    // "Filter" opens the filter dialog for the pressed row's body and then
    // names the row; the display refreshes that row's filter cell.
    void filterOpensTheRowsBody_data()
    {
        QTest::addColumn<bool>("headRow");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("body");
        QTest::newRow("head row, row 3") << true << 3 << "standard b03";
        QTest::newRow("head row, row 0") << true << 0 << "standard b01";
        QTest::newRow("no head row, row 1") << false << 1 << "standard b02";
    }

    // A live display against the simulator; the spy counts refreshes of filter cells.
    void filterOpensTheRowsBody()
    {
        QFETCH(bool, headRow);
        QFETCH(int, row);
        QFETCH(QString, body);
        ReadoutFixture f;
        f.sim.setParameter("inertial available", "no");
        setTrackedBodies(f.sim, "standard", {standardBody("A"), standardBody("B"), standardBody("C")});
        if (headRow)
            setMultiUserHead(f.sim, {true});
        QVERIFY(f.start());
        Readout display(f.io.get(), nullptr, &f.versions, "v2.2.2");
        QVERIFY(f.startMeasurement());
        OxaTableWidget *table = display.findChild<OxaTableWidget *>("tableWidget6d");
        QSignalSpy refreshed(table, &OxaTableWidget::updateFilterActiveStatus);
        // For example "standard b03" gives "03" and so 3; the arg call below pads it back to "03"
        // for the parameter name.
        const int bodyNumber = body.right(2).toInt();
        QCOMPARE(cellText(table, row, 2), QString());

        QString shown;
        // The callback runs once the modal dialog is open: it reads the first body entry, switches
        // that body's filter on in the simulator, then closes the dialog with its exit button.
        ModalAnswerer answerer;
        answerer.then([&](QWidget *dialog) {
            shown = dialog->findChild<QComboBox *>("comboBox_body")->itemData(0).toString();
            // The operator switches the filter on.
            f.sim.setParameter(QStringLiteral("body filter6d_enabled standard b%1").arg(bodyNumber, 2, 10, QChar('0')),
                               "yes");
            ModalAnswerer::pressButton(dialog, "pushButton_exit");
        });
        rightClick(*table, row, 2);
        QVERIFY(table->contextMenu()->isVisible());
        // trigger returns only after the modal dialog is closed, so the checks below see its
        // results.
        table->filterMenuAction()->trigger();
        QCOMPARE(shown, body);
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(refreshed.at(0).at(0).toInt(), row);
        // The head row is no body: its filter cell stays empty.
        QCOMPARE(cellText(table, row, 2), headRow && row == 0 ? QString() : QString("active"));
    }

    // The action is triggered straight, not through the menu: at protocol 1.11 it must neither
    // emit a refresh nor open a modal dialog.
    void filterDoesNothingBeforeProtocol112()
    {
        BackendVersions v = versions(11);
        OxaTableWidget table;
        table.setBackendVersions(&v);
        QSignalSpy refreshed(&table, &OxaTableWidget::updateFilterActiveStatus);
        table.filterMenuAction()->trigger();
        QCOMPARE(refreshed.count(), 0);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // Integer input keeps 0 to 100; fractional input is scaled by 100, so 0.5 gives 50 and 1.5 is
    // capped at 100. Any result below 0 shows 0 with BatteryWhite, but -0.005 scales to -0.5,
    // which truncates to 0, so it is red.
    void batteryBar_data()
    {
        QTest::addColumn<double>("input");
        QTest::addColumn<bool>("fraction");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("style");
        QTest::newRow("100") << 100.0 << false << 100 << BatteryFull;
        QTest::newRow("99") << 99.0 << false << 99 << BatteryGreen;
        QTest::newRow("20") << 20.0 << false << 20 << BatteryGreen;
        QTest::newRow("19") << 19.0 << false << 19 << BatteryRed;
        QTest::newRow("0") << 0.0 << false << 0 << BatteryRed;
        QTest::newRow("-5") << -5.0 << false << 0 << BatteryWhite;
        QTest::newRow("fraction 1.5") << 1.5 << true << 100 << BatteryFull;
        QTest::newRow("fraction 0.5") << 0.5 << true << 50 << BatteryGreen;
        QTest::newRow("fraction 0.15") << 0.15 << true << 15 << BatteryRed;
        QTest::newRow("fraction -0.005") << -0.005 << true << 0 << BatteryRed; // truncates to 0
        QTest::newRow("fraction -0.5") << -0.5 << true << 0 << BatteryWhite;
    }

    // The range is 0 to 100, and a new bar starts red at 0.
    void batteryBar()
    {
        QFETCH(double, input);
        QFETCH(bool, fraction);
        QFETCH(int, value);
        QFETCH(QString, style);
        BatteryBar bar;
        QCOMPARE(bar.styleSheet(), BatteryRed);
        QCOMPARE(bar.value(), 0);
        if (fraction)
            bar.setValue(input);
        else
            bar.setValue(int(input));
        QCOMPARE(bar.value(), value);
        QCOMPARE(bar.styleSheet(), style);
        QCOMPARE(bar.minimum(), 0);
        QCOMPARE(bar.maximum(), 100);
    }

    // Real input is truncated, so 95.9 gives 95 and is green.
    void temperatureBar_data()
    {
        QTest::addColumn<double>("input");
        QTest::addColumn<bool>("real");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("style");
        QTest::newRow("94") << 94.0 << false << 94 << TemperatureRed;
        QTest::newRow("0") << 0.0 << false << 0 << TemperatureRed;
        QTest::newRow("95") << 95.0 << false << 95 << TemperatureGreen;
        QTest::newRow("99") << 99.0 << false << 99 << TemperatureGreen;
        QTest::newRow("100") << 100.0 << false << 100 << TemperatureFull;
        QTest::newRow("-1") << -1.0 << false << 0 << TemperatureWhite;
        QTest::newRow("real 95.9") << 95.9 << true << 95 << TemperatureGreen;
    }

    void temperatureBar()
    {
        QFETCH(double, input);
        QFETCH(bool, real);
        QFETCH(int, value);
        QFETCH(QString, style);
        TemperatureBar bar;
        // Unlike BatteryBar, a new TemperatureBar has no style sheet until a value is set.
        QCOMPARE(bar.styleSheet(), QString());
        if (real)
            bar.setValue(input);
        else
            bar.setValue(int(input));
        QCOMPARE(bar.value(), value);
        QCOMPARE(bar.styleSheet(), style);
    }

    // One decimal, rounded: 21.26 shows as 21.3 and 0 as 0.0.
    void temperatureText()
    {
        TemperatureBar bar;
        bar.setTemperature(36.4);
        // The literal is split so the "C" is not read as another hex digit of the escape before
        // it.
        QCOMPARE(bar.format(), QString::fromUtf8("36.4\xc2\xb0" "C"));
        bar.setTemperature(21.26);
        QCOMPARE(bar.format(), QString::fromUtf8("21.3\xc2\xb0" "C"));
        bar.setTemperature(0);
        QCOMPARE(bar.format(), QString::fromUtf8("0.0\xc2\xb0" "C"));
    }
};

MILVOR2_TEST_MAIN(TestTableWidgets)
#include "tst_tablewidgets.moc"
