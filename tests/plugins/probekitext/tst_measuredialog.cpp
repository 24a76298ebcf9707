/*
 * Runs MeasureDialog against the simulated controller that ProbekitFixture holds. Each test sets
 * up the simulated tools and their scripts, starts the fixture, and builds the dialog on the
 * fixture's connection and versions. It then calls update_and_exec while a ModalAnswerer works
 * through queued steps: these read the open dialog and answer its message boxes in the order they
 * appear. Values collected inside the steps are compared only after exec returns, together with
 * the commands the simulator received, the fixture's logged events and the per-tool tables from
 * toolTables. One test skips the dialog window and feeds raw lines straight into receiveData,
 * between measurementStarted and measurementStopped.
 */
#include "measuredialog.h"
#include "modalanswerer.h"
#include "probekitfixture.h"
#include "tablewidget.h"
#include "testmain.h"
#include "textfit.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

// Point measurement end to end: the simulator's tools hold their first
// button at a point, and the dialog turns the samples into table rows.
namespace tst_measuredialog {

// Finds the dialog's tab widget by object name. The tests treat it as one tab per tool, named M1,
// M2 and so on, or a single "Default" tab when no tool is shown.
QTabWidget *tabs(QWidget *d)
{
    return probekitChild<QTabWidget>(d, "tabWidget");
}

// Returns "<no item>" for a cell without an item, so a comparison against an expected row fails
// readably instead of dereferencing null.
QString cell(TableWidget *t, int row, int column)
{
    QTableWidgetItem *item = t->table()->item(row, column);
    return item ? item->text() : QStringLiteral("<no item>");
}

// The tool lines as the vidavododiv odav display switches them on.
bool startWithToolLines(ProbekitFixture &f)
{
    // start() must succeed before the output parameter is set, and setParameter returning 0 counts
    // as success. Tests whose tools must deliver lines use this instead of a plain start().
    return f.start() && f.io->setParameter("output active chmon 6dmt2 yes") == 0;
}

// Only the duration differs from a default SimProbekitTool; every other field keeps its default.
SimProbekitTool toolWithDuration(double seconds)
{
    SimProbekitTool tool;
    tool.duration = seconds;
    return tool;
}

}

class TestMeasureDialog : public QObject
{
    Q_OBJECT

private slots:
    // A hold of tool M2 long enough gives the mean point in M2's table and
    // makes its tab current; Exit then asks, stops the tool and tracking.
    void holdMeasuresAPoint()
    {
        ProbekitFixture f;
        // Tool M1 gets a 0.5 s duration and M2 the default. Only M2 gets a hold script below; M1's
        // script is empty.
        setProbekitTools(f.sim, {tst_measuredialog::toolWithDuration(0.5), SimProbekitTool()});
        const double point[3] = {12.5, -3.25, 100};
        setProbekitToolScripts(f.sim, {SimToolScript(), simToolHold(point, 600, 1200)});
        // QVERIFY returns from the test on failure, so the dialog is never built on a fixture that
        // did not start.
        QVERIFY(tst_measuredialog::startWithToolLines(f));
        MeasureDialog dialog(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(10000);
        QStringList row;
        int current = -1;
        // A failing QCOMPARE inside this lambda returns only from the lambda, so the results are
        // copied into captured variables and checked again after exec returns.
        answerer.then([&](QWidget *d) {
                    QCOMPARE(tst_measuredialog::tabs(d)->count(), 2);
                    QCOMPARE(tst_measuredialog::tabs(d)->tabText(1), QString("M2"));
                    QCOMPARE(probekitChild<QProgressBar>(d, "progressBar")->maximum(), 5);
                    TableWidget *m2 = dialog.toolTables().at(1);
                    // QTRY_COMPARE_WITH_TIMEOUT keeps processing events for up to 8000 ms. This
                    // lets the simulated hold deliver its samples while the modal dialog is open.
                    QTRY_COMPARE_WITH_TIMEOUT(m2->rowCount(), 1, 8000);
                    // Five columns: index, x, y, z and distance to the previous point.
                    for (int c = 0; c < 5; ++c)
                        row << tst_measuredialog::cell(m2, 0, c);
                    current = tst_measuredialog::tabs(d)->currentIndex();
                    // Exit with unsaved data opens a question box, which the next queued step
                    // answers with "Yes".
                    ModalAnswerer::pressButton(d, "exit_button");
                })
            .then(answerer.box("Yes"));
        // An exec result of 0 after Exit and "Yes".
        QCOMPARE(dialog.update_and_exec(), 0);
        // Worked row: the hold point 12.5, -3.25, 100 is shown with two decimals. The first point
        // has no previous one, so its distance cell is empty.
        QCOMPARE(row, QStringList({"1", "12.50", "-3.25", "100.00", ""}));
        // Captured inside the step: a point from tool 2 made tab index 1 (M2) current.
        QCOMPARE(current, 1);
        // Each entry in boxes() is "title|text". With a single unsaved table the text uses "has";
        // compare the two-table wording in exitAsksForUnsavedTables.
        QCOMPARE(answerer.boxes(),
                 QStringList({"Vidavododiv Odav|Vidavododiv Odav M2 has unsaved data.\n\nExit without saving?"}));
        // Tool index 1 appears in controller commands as b02, so the tool number is the index plus
        // one.
        const QStringList c = f.sim.commands();
        QVERIFY(c.contains("milvor2 tracking start"));
        const int stop = c.indexOf("milvor2 probekit stop_measurement b02");
        // The stop must be found and must not be the first command, since tracking start comes
        // before it.
        QVERIFY(stop > 0);
        // Tracking stops only after the measurement stop for b02; searching from stop enforces
        // that order.
        QVERIFY(c.indexOf("milvor2 tracking stop", stop) > stop);
        // After "Yes" the unsaved table is emptied, not kept.
        QVERIFY(dialog.toolTables().at(1)->isEmpty());
    }

    // A single tool with a 2.0 s duration. Its hold script ends early, and the dialog must report
    // the interruption instead of recording a point.
    void earlyReleaseShowsTheInterruption()
    {
        ProbekitFixture f;
        setProbekitTools(f.sim, {tst_measuredialog::toolWithDuration(2.0)});
        const double point[3] = {1, 2, 3};
        setProbekitToolScripts(f.sim, {simToolHold(point, 600, 500)});
        QVERIFY(tst_measuredialog::startWithToolLines(f));
        MeasureDialog dialog(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(10000);
        QString notice;
        answerer.then([&](QWidget *d) {
            QLabel *label = probekitChild<QLabel>(d, "label_interupt");
            // Waits up to 8000 ms for the interruption label to be filled, which happens when the
            // simulated hold ends.
            QTRY_VERIFY_WITH_TIMEOUT(!label->text().isEmpty(), 8000);
            notice = label->text();
            // An interrupted hold leaves no row and resets the progress bar to 0.
            QVERIFY(dialog.toolTables().at(0)->isEmpty());
            QCOMPARE(probekitChild<QProgressBar>(d, "progressBar")->value(), 0);
            ModalAnswerer::pressButton(d, "exit_button");
        });
        // The exec result is not checked here; only the captured notice matters.
        dialog.update_and_exec();
        QCOMPARE(notice, QString("<b><font color=red>Measurement is interrupted by tip movement!</font></b>"));
    }

    // Unsaved M2 and M4: No keeps the dialog with M2 current, Yes leaves.
    void exitAsksForUnsavedTables()
    {
        // Four tool tabs, M1 to M4; no tool lines are needed because the points are added
        // directly.
        ProbekitFixture f;
        setProbekitTools(f.sim, {SimProbekitTool(), SimProbekitTool(), SimProbekitTool(), SimProbekitTool()});
        QVERIFY(f.start());
        MeasureDialog dialog(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(10000);
        int currentAfterNo = -1;
        answerer.then([&](QWidget *d) {
                    // Points go straight into the tables of M2 and M4 through addPoint, which
                    // leaves both unsaved.
                    dialog.toolTables().at(1)->addPoint(1, 2, 3);
                    dialog.toolTables().at(3)->addPoint(4, 5, 6);
                    // M3, which has no data, is made current so the move to M2 after "No" can be
                    // seen.
                    tst_measuredialog::tabs(d)->setCurrentIndex(2);
                    // pressButton returns only after the question box has been answered by the
                    // next queued step ("No"). That is why currentAfterNo reads the tab as it is
                    // after the answer.
                    ModalAnswerer::pressButton(d, "exit_button");
                    currentAfterNo = tst_measuredialog::tabs(d)->currentIndex();
                    // The second Exit asks again and gets "Yes", which ends exec.
                    ModalAnswerer::pressButton(d, "exit_button");
                })
            .then(answerer.box("No"))
            .then(answerer.box("Yes"));
        dialog.update_and_exec();
        // "No" selects the first unsaved table, M2 at index 1.
        QCOMPARE(currentAfterNo, 1);
        // Both unsaved tools are listed, separated by ", ", with "have".
        const QString question = "Vidavododiv Odav|Vidavododiv Odav M2, M4 have unsaved data.\n\nExit without saving?";
        QCOMPARE(answerer.boxes(), QStringList({question, question}));
    }

    void noToolsShowsTheDefaultTab()
    {
        ProbekitFixture f;
        // An empty tool list.
        setProbekitTools(f.sim, {});
        QVERIFY(f.start());
        MeasureDialog dialog(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        QString error, tab;
        bool tabsEnabled = true, measureEnabled = true;
        answerer.then([&](QWidget *d) {
            error = probekitChild<QLabel>(d, "label_error")->text();
            tab = tst_measuredialog::tabs(d)->tabText(0);
            tabsEnabled = tst_measuredialog::tabs(d)->isEnabled();
            measureEnabled = probekitChild<QPushButton>(d, "pushButton_start")->isEnabled();
            ModalAnswerer::pressButton(d, "exit_button");
        });
        dialog.update_and_exec();
        // The error label explains the empty list.
        QCOMPARE(error, QString("<b><font color=red>No Vidavododiv Odav defined!</font></b>"));
        // The one tab shown is "Default", and it is disabled together with the measure button.
        QCOMPARE(tab, QString("Default"));
        QVERIFY(!tabsEnabled && !measureEnabled);
        // No tools means tracking is never started.
        QVERIFY(!f.sim.commands().contains("milvor2 tracking start"));
    }

    void notAvailableShowsTheNoticeAndStopsNothing()
    {
        ProbekitFixture f;
        // The simulator reports the probekit as not available.
        f.sim.setParameter("probekit available", "no");
        QVERIFY(f.start());
        MeasureDialog dialog(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        QString error;
        answerer.then([&](QWidget *d) {
            error = probekitChild<QLabel>(d, "label_error")->text();
            QCOMPARE(tst_measuredialog::tabs(d)->tabText(0), QString("Default"));
            ModalAnswerer::pressButton(d, "exit_button");
        });
        dialog.update_and_exec();
        QCOMPARE(error, QString("<b><font color=red>Vidavododiv Odav is not available!</font></b>"));
        // QVERIFY2 prints the offending command. Neither tracking nor any stop_measurement may be
        // sent when nothing was started.
        for (const QString &c : f.sim.commands())
            QVERIFY2(!c.startsWith("milvor2 tracking") && !c.contains("stop_measurement"), qPrintable(c));
    }

    // Measure point starts the current tool's measurement on the controller;
    // a tool without a calibrated tip gets the warning instead.
    void measurePointStartsTheCurrentTool()
    {
        ProbekitFixture f;
        // The second tool is made uncalibrated to trigger the refusal path.
        SimProbekitTool uncalibrated;
        uncalibrated.tipCalibrated = false;
        setProbekitTools(f.sim, {SimProbekitTool(), uncalibrated});
        QVERIFY(tst_measuredialog::startWithToolLines(f));
        MeasureDialog dialog(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(10000);
        answerer.then([&](QWidget *d) {
                    QPushButton *measure = probekitChild<QPushButton>(d, "pushButton_start");
                    // Waits until the dialog enables the measure button for the current tab, tab
                    // 0.
                    QTRY_VERIFY(measure->isEnabled());
                    // No tool lines from here: on a slow machine tool 1's held
                    // button would select its tab again, or finish its point,
                    // before the exit below.
                    QCOMPARE(f.io->setParameter("output active chmon 6dmt2 no"), 0);
                    // Clicking measures the current tool, tab 0, which appears as b01 in the
                    // command.
                    measure->click();
                    QVERIFY(f.sim.commands().contains("milvor2 probekit start_measurement b01"));
                    // While tool 0 measures, the other tool's table is disabled.
                    QVERIFY(!dialog.toolTables().at(1)->isEnabled());
                    tst_measuredialog::tabs(d)->setCurrentIndex(1);
                    // Switching to the uncalibrated tab keeps the measure button disabled.
                    QVERIFY(!measure->isEnabled());
                    // The slot is invoked directly because a click on the disabled button would
                    // not reach it. It shows the calibration warning, which the next step answers
                    // with "OK".
                    QMetaObject::invokeMethod(&dialog, "on_pushButton_start_clicked");
                    ModalAnswerer::pressButton(d, "exit_button");
                })
            .then(answerer.box("OK"));
        dialog.update_and_exec();
        // The only box seen is the calibration warning.
        QCOMPARE(answerer.boxes(), QStringList({"Vidavododiv Odav|This Vidavododiv Odav is not calibrated!"}));
        // On exit, stop_measurement goes to b02, the tool whose tab is current.
        QVERIFY(f.sim.commands().contains("milvor2 probekit stop_measurement b02"));
    }

    // A line that fills the buffer with its NUL is read; one byte more and it
    // is dropped whole, never cut.
    void overlongLinesDroppedWhole()
    {
        ProbekitFixture f;
        QVERIFY(f.start());
        MeasureDialog dialog(f.io.get(), nullptr, &f.versions);
        // A well-formed tool line. Before measurementStarted, receiveData returns -2 and ignores
        // it.
        const QByteArray line = "6dmt2 1 1 [0 1.000 4 1.000][1 2 3][1 0 0 0 1 0 0 0 1][1][0 0 0 0 0 0]";
        QCOMPARE(dialog.receiveData("6dmt2", line.constData()), -2);
        dialog.measurementStarted();
        // The line is padded with spaces to LineBufferSize - 1 characters, so the line plus its
        // terminating NUL fills the buffer exactly and is accepted (0).
        const QByteArray fits = line + QByteArray(MeasureDialog::LineBufferSize - 1 - line.size(), ' ');
        QCOMPARE(dialog.receiveData("6dmt2", fits.constData()), 0);
        // One extra character no longer fits, and the whole line is refused (-1).
        const QByteArray tooLong = fits + ' ';
        QCOMPARE(dialog.receiveData("6dmt2", tooLong.constData()), -1);
        // A line that breaks off inside a bracket is also refused with -1.
        QCOMPARE(dialog.receiveData("6dmt2", "6dmt2 1 1 [0 1.000"), -1);
        dialog.measurementStopped();
        // After measurementStopped, lines are ignored again with -2.
        QCOMPARE(dialog.receiveData("6dmt2", line.constData()), -2);
    }

    // Without the tool output on the monitor channel no tool line arrives:
    // the dialog says why instead of waiting without a word, and leaves the
    // output as it is.
    void toolOutputOffIsExplained_data()
    {
        // The simulator's output_6dmt setting decides which output the dialog expects: 6dmt2
        // normally, 6dmt in the old format. The expected hint names the one that is off.
        QTest::addColumn<QString>("oldFormat");
        QTest::addColumn<QString>("on6dmt");
        QTest::addColumn<QString>("on6dmt2");
        QTest::addColumn<QString>("hint");
        const QString hint = "<b><font color=red>No tool data: the output \"%1\" of the monitor channel is off. "
                             "Switch it on in the output settings.</font></b>";
        QTest::newRow("6dmt2 off") << "no" << "yes" << "no" << hint.arg("6dmt2");
        // The expected output is on, so no hint and an empty status label are expected.
        QTest::newRow("6dmt2 on") << "no" << "no" << "yes" << QString();
        // In the old format, 6dmt2 being on does not help; the hint names 6dmt.
        QTest::newRow("old format, 6dmt off") << "yes" << "no" << "yes" << hint.arg("6dmt");
    }
    void toolOutputOffIsExplained()
    {
        QFETCH(QString, oldFormat);
        QFETCH(QString, on6dmt);
        QFETCH(QString, on6dmt2);
        QFETCH(QString, hint);
        ProbekitFixture f;
        f.sim.setParameter("probekit output_6dmt", oldFormat);
        QVERIFY(f.start());
        // setParameter takes a printf-style format; qPrintable supplies the "yes" or "no" of the
        // row.
        QCOMPARE(f.io->setParameter("output active chmon 6dmt %s", qPrintable(on6dmt)), 0);
        QCOMPARE(f.io->setParameter("output active chmon 6dmt2 %s", qPrintable(on6dmt2)), 0);
        // Clearing here means the check at the end sees only commands sent while the dialog ran.
        f.sim.clearReceived();
        MeasureDialog dialog(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(10000);
        QString shown;
        QStringList clipped;
        answerer.then([&](QWidget *d) {
            shown = probekitChild<QLabel>(d, "label_status")->text();
            // clippedTexts lists texts that do not fit their widgets; it must be empty even with
            // the long hint.
            clipped = clippedTexts(d);
            // The screenshot is named from the data tag with spaces turned into hyphens, for
            // example "measuredialog-6dmt2-off".
            saveScreenshot(d, QStringLiteral("measuredialog-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
            ModalAnswerer::pressButton(d, "exit_button");
        });
        dialog.update_and_exec();
        QCOMPARE(shown, hint);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        // The dialog only explains the problem and sends no "milvor2 set output" command.
        QCOMPARE(f.commandsStartingWith("milvor2 set output"), QStringList());
    }

    // A duration the progress bar cannot count never completes a point: it
    // is refused with a message, and tracking is not started for it. A
    // duration of 0 (one sample a point) or below a tenth is taken, with a
    // bar that has a range to fill rather than an endless busy one.
    void durationIsCheckedBeforeMeasuring_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("event"); // empty: taken
        // The event shows the duration as the dialog formats it, so "1e308" appears as "1e+308".
        QTest::newRow("huge") << "1e308" << "Error: Measurement duration out of range: 1e+308 s";
        QTest::newRow("negative") << "-0.5" << "Error: Measurement duration out of range: -0.5 s";
        QTest::newRow("not a number") << "nan" << "Error: Measurement duration out of range: nan s";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("below a tenth") << "0.05" << "";
    }
    void durationIsCheckedBeforeMeasuring()
    {
        QFETCH(QString, duration);
        QFETCH(QString, event);
        ProbekitFixture f;
        // The duration of tool b01, the first tool, is set in the simulator before start so the
        // dialog reads it on opening.
        f.sim.setParameter("probekit measurement_duration b01", duration);
        QVERIFY(tst_measuredialog::startWithToolLines(f));
        MeasureDialog dialog(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(10000);
        QString error;
        bool measureEnabled = true;
        int minimum = 0, maximum = 0;
        answerer.then([&](QWidget *d) {
            // The error text is taken only while the label is visible, so hidden text does not
            // count as an error.
            error = probekitChild<QLabel>(d, "label_error")->isVisible()
                        ? probekitChild<QLabel>(d, "label_error")->text()
                        : QString();
            measureEnabled = probekitChild<QPushButton>(d, "pushButton_start")->isEnabled();
            minimum = probekitChild<QProgressBar>(d, "progressBar")->minimum();
            maximum = probekitChild<QProgressBar>(d, "progressBar")->maximum();
            ModalAnswerer::pressButton(d, "exit_button");
        });
        dialog.update_and_exec();
        if (event.isEmpty()) {
            QCOMPARE(error, QString());
            QCOMPARE(minimum, 0);
            // An accepted duration gives a bar range of 0 to 1, both for 0 and for 0.05.
            QCOMPARE(maximum, 1);
            return;
        }
        QCOMPARE(error, QString("<b><font color=red>Measurement duration out of range!</font></b>"));
        QVERIFY(!measureEnabled);
        // Not a busy bar.
        QVERIFY2(maximum > minimum, qPrintable(QString("%1..%2").arg(minimum).arg(maximum)));
        // The refusal is logged as an event that carries the value read.
        QVERIFY(f.events.texts().contains(event));
        QVERIFY(!f.sim.commands().contains("milvor2 tracking start"));
    }

    // A count that shrinks between openings removes the tabs from the end.
    void tabsFollowTheToolCount()
    {
        ProbekitFixture f;
        setProbekitTools(f.sim, {SimProbekitTool(), SimProbekitTool(), SimProbekitTool()});
        QVERIFY(f.start());
        MeasureDialog dialog(f.io.get(), nullptr, &f.versions);
        // The tables exist right after construction, one per tool, before exec.
        QCOMPARE(dialog.toolTables().size(), 3);
        TableWidget *first = dialog.toolTables().first();
        // The tool count drops to 1 between construction and the opening.
        f.sim.setParameter("probekit number_of_tools", "1");
        ModalAnswerer answerer;
        int count = 0;
        answerer.then([&](QWidget *d) {
            count = tst_measuredialog::tabs(d)->count();
            ModalAnswerer::pressButton(d, "exit_button");
        });
        dialog.update_and_exec();
        QCOMPARE(count, 1);
        // The surviving table is the same object as before, so tabs are removed from the end and
        // not rebuilt.
        QCOMPARE(dialog.toolTables(), QList<TableWidget *>({first}));
    }
};

MILVOR2_TEST_MAIN(TestMeasureDialog)
#include "tst_measuredialog.moc"
