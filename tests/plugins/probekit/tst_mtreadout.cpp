/*
 * Checks MtReadout, the live display fed by the simulator's tool lines. The tests cover which
 * chmon outputs it switches on for each protocol minor, and its tool and reference tables' values
 * and cell colors during a scripted run. They also cover receiveData's line length limit, row
 * growth past the announced tool count, and deleting its dock while data flows. The helpers fetch
 * the two tables by object name, read a cell background, and reduce the fixture's set commands to
 * "output active chmon" ones.
 */
#include "mtreadout.h"
#include "probekitfixture.h"
#include "testmain.h"

#include <QApplication>
#include <QDockWidget>
#include <QPointer>

#include <cmath>

// The live tool display against the simulator's tool lines.
namespace tst_mtreadout {

QTableWidget *toolTable(QWidget *display)
{
    return probekitChild<QTableWidget>(display, "tableWidget6dmt");
}

QTableWidget *referenceTable(QWidget *display)
{
    return probekitChild<QTableWidget>(display, "tableWidget6dmtref");
}

QColor background(QTableWidget *t, int row, int column)
{
    QTableWidgetItem *item = t->item(row, column);
    // A missing item gives an invalid color, so the comparison fails instead of crashing.
    return item ? item->background().color() : QColor();
}

// The fixture's own "ts" set is sent before clearReceived in start(), so only the display's sets
// remain.
QStringList outputSets(const ProbekitFixture &f)
{
    QStringList out;
    for (const QString &c : f.sets())
        if (c.startsWith("output active chmon"))
            out << c;
    return out;
}

}

class TestMtReadout : public QObject
{
    Q_OBJECT

private slots:
    void toolOutputSwitchedOnByProtocol_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<bool>("formatAsked");
        // Under 1.2 nothing is switched; 1.12 uses 6dmt without asking; 1.13 asks for the format
        // and, per the row name, switches 6dmt2.
        QTest::newRow("1.2: not available, nothing switched") << 2 << QStringList() << false;
        QTest::newRow("1.12: old format, not asked")
            << 12 << QStringList({"output active chmon 6dmt yes", "output active chmon 6dmtr yes"}) << false;
        QTest::newRow("1.13 and \"no\": new format")
            << 13 << QStringList({"output active chmon 6dmt2 yes", "output active chmon 6dmtr yes"}) << true;
    }
    void toolOutputSwitchedOnByProtocol()
    {
        QFETCH(int, minor);
        QFETCH(QStringList, sets);
        QFETCH(bool, formatAsked);
        ProbekitFixture f;
        f.setProtocol(1, minor);
        QVERIFY(f.start());
        MtReadout display(f.io.get(), nullptr, &f.versions);
        QCOMPARE(tst_mtreadout::outputSets(f), sets);
        QCOMPARE(f.sim.commands().contains("milvor2 get probekit output_6dmt"), formatAsked);
    }

    // Tool 1 tracked at a known pose, then lost: its last values stay with
    // a red cell. Tool 2's tip is not calibrated: blanks. After the stop
    // both tables are empty.
    void trackingStateAndValues()
    {
        ProbekitFixture f;
        f.setProtocol(1, 13);
        SimProbekitTool second;
        second.tipCalibrated = false;
        SimProbekitTool first;
        first.reference = 1;
        setProbekitTools(f.sim, {first, second});
        // The angles are 30, -20 and 10 degrees in radians, and columns 15 to 17 must read them
        // back within 0.01.
        const double a = 30 * M_PI / 180, b = -20 * M_PI / 180, c = 10 * M_PI / 180;
        SimToolPhase seen;
        seen.ms = 2500;   // long enough to be seen on a busy machine
        seen.position[0] = 10;
        seen.position[1] = -20.5;
        seen.position[2] = 300.25;
        const double rotation[9] = {std::cos(b) * std::cos(c), 0, 0, -std::cos(b) * std::sin(c), 0, 0, std::sin(b),
                                    -std::sin(a) * std::cos(b), std::cos(a) * std::cos(b)};
        std::copy(rotation, rotation + 9, seen.rotation);
        seen.buttons = 1;
        // The lost phase keeps the pose but has quality -1 and a moved x, and the table must still
        // show the last good 10.00.
        SimToolPhase lost = seen;
        lost.quality = -1;
        lost.position[0] = 999;
        SimToolScript script;
        script.phases = {seen, lost};
        setProbekitToolScripts(f.sim, {script});
        QVERIFY(f.start());
        MtReadout display(f.io.get(), nullptr, &f.versions);
        display.show();
        QVERIFY(f.command("milvor2 tracking start"));
        QTableWidget *t = tst_mtreadout::toolTable(&display);
        QTRY_COMPARE(t->rowCount(), 2);
        QTRY_COMPARE(tst_mtreadout::background(t, 0, 0), QColor(Qt::green));
        QCOMPARE(probekitCell(t, 0, 0), QString("M1"));
        QCOMPARE(probekitCell(t, 0, 2), QString("MR1"));
        QCOMPARE(probekitCell(t, 0, 12), QString("10.00"));
        QCOMPARE(probekitCell(t, 0, 13), QString("-20.50"));
        QCOMPARE(probekitCell(t, 0, 14), QString("300.25"));
        QVERIFY(std::fabs(probekitCell(t, 0, 15).toDouble() - 30) <= 0.01);
        QVERIFY(std::fabs(probekitCell(t, 0, 16).toDouble() + 20) <= 0.01);
        QVERIFY(std::fabs(probekitCell(t, 0, 17).toDouble() - 10) <= 0.01);
        // With buttons set to 1, column 4 is expected blue.
        QCOMPARE(tst_mtreadout::background(t, 0, 4), QColor(Qt::blue));
        QCOMPARE(tst_mtreadout::background(t, 0, 2), QColor(Qt::green));
        // Tool 2's tip is not calibrated, so its values are single blanks and its first cell keeps
        // the palette's base color.
        QCOMPARE(probekitCell(t, 1, 12), QString(" "));
        QCOMPARE(tst_mtreadout::background(t, 1, 0), QApplication::palette().color(QPalette::Base));
        QTRY_COMPARE(tst_mtreadout::background(t, 0, 0), QColor(Qt::red));
        QCOMPARE(probekitCell(t, 0, 12), QString("10.00"));
        QTableWidget *r = tst_mtreadout::referenceTable(&display);
        QTRY_COMPARE(r->rowCount(), 1);
        QCOMPARE(probekitCell(r, 0, 1), QString("MR1"));
        QTRY_COMPARE(probekitCell(r, 0, 3), QString("-200.00"));

        QVERIFY(f.command("milvor2 tracking stop"));
        // No waiting here: both tables must already be empty when the stop command returns.
        QCOMPARE(t->rowCount(), 0);
        QCOMPARE(r->rowCount(), 0);
    }

    void overlongLinesDroppedWhole()
    {
        ProbekitFixture f;
        QVERIFY(f.start());
        MtReadout display(f.io.get(), nullptr, &f.versions);
        const QByteArray line = "6dmt 1 [0 1.000 0][1 2 3][1 0 0 0 1 0 0 0 1]";
        // Before set_mea_started_deferred, the same line is refused with -2.
        QCOMPARE(display.receiveData("6dmt", line.constData()), -2);
        display.set_mea_started_deferred();
        // fits is LineBufferSize - 1 bytes, the NUL filling the buffer; one byte more gives -1.
        const QByteArray fits = line + QByteArray(MtReadout::LineBufferSize - 1 - line.size(), ' ');
        QCOMPARE(display.receiveData("6dmt", fits.constData()), 0);
        QCOMPARE(display.receiveData("6dmt", (fits + ' ').constData()), -1);
        display.measurementStopped();
    }

    // More tools in a line than the lists were sized for: rows grow, and
    // the extra rows count as not calibrated until asked.
    void moreToolsThanTheListsHold()
    {
        ProbekitFixture f;
        // The lists are sized for one tool and one reference with no body limit, and the tool
        // count is raised to 3 only after the display is built.
        f.sim.setParameter("probekit max_number_of_tools", "1");
        f.sim.setParameter("probekit max_number_of_references", "1");
        f.sim.setParameter("sim probekit body_limit", "");
        QVERIFY(f.start());
        MtReadout display(f.io.get(), nullptr, &f.versions);
        display.show();
        f.sim.setParameter("probekit number_of_tools", "3");
        QVERIFY(f.command("milvor2 tracking start"));
        QTableWidget *t = tst_mtreadout::toolTable(&display);
        QTRY_COMPARE(t->rowCount(), 3);
        QTRY_COMPARE(tst_mtreadout::background(t, 0, 0), QColor(Qt::green));
        QVERIFY(f.command("milvor2 tracking stop"));
    }

    // The dock goes while it is shown and subscribed and lines flow: the
    // data thread must never reach the deleted display.
    void deletingTheDockWhileLinesFlow()
    {
        ProbekitFixture f;
        QVERIFY(f.start());
        // QPointer follows the dock; deleting it also deletes the display, which setWidget made
        // its child.
        QPointer<QDockWidget> dock = new QDockWidget("Vidavododiv Odav Display");
        MtReadout *display = new MtReadout(f.io.get(), nullptr, &f.versions);
        dock->setWidget(display);
        dock->show();
        // The fixture's own listener joins the "6dmt2" channel to show lines still flow after the
        // display is gone.
        f.io->subscribeData("6dmt2", &f.listener);
        QVERIFY(f.command("milvor2 tracking start"));
        QTRY_COMPARE(tst_mtreadout::toolTable(display)->rowCount(), 2);
        delete dock;
        f.listener.clear();
        // More than 20 lines arriving after the delete, with no crash, shows the data thread no
        // longer reaches the display.
        QTRY_VERIFY(f.listener.lines().size() > 20);
        f.io->unsubscribeData("6dmt2", &f.listener);
        QVERIFY(f.command("milvor2 tracking stop"));
    }
};

MILVOR2_TEST_MAIN(TestMtReadout)
#include "tst_mtreadout.moc"
