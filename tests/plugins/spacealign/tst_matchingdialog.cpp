// The reference point matching dialog: its tables and files, the fit it
// hands back, and the live measurement against the simulated controller
// through the connection's real data thread.

#include "abcmatchingdialog.h"
#include "modalanswerer.h"
#include "requester.h"
#include "simconnection.h"
#include "simspacealign.h"
#include "simtracking.h"
#include "testmain.h"
#include "textfit.h"
#include "trianglepoints.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include "testmain.h"

#include <cmath>
#include <functional>

namespace tst_matchingdialog {

// The room adjustment dialog's part: lines of the subscribed kinds go to
// the matching dialog, in the data thread.
struct Forwarder : Requester
{
    // Assigned in Rig::start before any kind is subscribed, so the data thread never forwards a
    // line while this is still null.
    AbcMatchingDialog *dialog = nullptr;
    // Runs on the connection's data thread and passes the kind and line to the dialog as they are.
    // The dialog's return code goes back to the connection unchanged.
    int receiveData(const char *kind, const char *line) override { return dialog->receiveData(kind, line); }
    // These notices need no action here. The tests count the controller's start commands through
    // Rig::starts instead.
    void measurementStarted() override {}
    void measurementStopped() override {}
};

// Both the subscribe loop in Rig::start and the unsubscribe loop in ~Rig walk this one array, so
// any kind added here is both subscribed and released.
const char *const Kinds[] = {"ts", "6dmt2", "6dmt", "6df2", "6df"};

// Builds the simulated controller, connects to it, creates the dialog and routes the subscribed
// data lines to it through the forwarder. run and child need a start that returned true, since
// dialog is null until then.
struct Rig : SimConnection
{
    // Declared before dialog, so it is destroyed after the dialog. The destructor body has already
    // unsubscribed it by then.
    Forwarder forwarder;
    // Stays null until start has connected and set the data port.
    std::unique_ptr<AbcMatchingDialog> dialog;

    // ownHovrik: the simulator's own Hovrik lines, whose buttons are pressed
    // now and then; otherwise one Hovrik with every button up.
    bool start(const QList<SimTool> &tools, bool ownHovrik = false)
    {
        // The simulator is fully configured before connect(), so the first frames already carry
        // the chosen tools, buttons and rate.
        simarea::tracking(sim);
        setSimTools(sim, tools);
        if (!ownHovrik)
            setSimHovrikButtons(sim, 0);
        // At 50 frames per second a frame comes every 20 ms. A 300 ms wait therefore spans about
        // 15 frames.
        sim.setFrameRate(50);
        // Only these four kinds are switched on in the simulator's output. Kinds also lists 6dmt
        // and 6df.
        for (const char *kind : {"fr", "ts", "6dmt2", "6df2"})
            sim.setParameter(QStringLiteral("output active chmon ") + kind, QStringLiteral("yes"));
        // The controller is told to send its UDP data to this side's dataPort, printed through
        // %hu. Any failure returns false before a dialog exists, so the caller's QVERIFY stops the
        // test.
        if (!connect() || io->setParameter("output net chmon udp my_ip %hu", dataPort) != 0)
            return false;
        // The dialog gets the connection and the version info and has no parent widget. The
        // unique_ptr owns it.
        dialog.reset(new AbcMatchingDialog(io.get(), &versions, nullptr));
        forwarder.dialog = dialog.get();
        // Each kind is subscribed only after forwarder.dialog is set on the line above.
        for (const char *kind : Kinds)
            io->subscribeData(kind, &forwarder);
        // The reply buffer is IOManager::TextSize long. start succeeds only if the tracking start
        // command returns 0.
        char reply[IOManager::TextSize];
        return io->sendCommand(reply, "milvor2 tracking start") == 0;
    }

    // The destructor body runs before the members are destroyed, so every kind is unsubscribed
    // while the dialog still exists. The io check skips this when io was never set.
    ~Rig()
    {
        if (io)
            for (const char *kind : Kinds)
                io->unsubscribeData(kind, &forwarder);
    }

    // Runs the dialog with the scenario inside its modal loop, then closes it.
    void run(const std::function<void()> &scenario)
    {
        // A zero-delay timer queues the scenario until the modal loop of update_and_exec is
        // running. Its QTRY waits then keep that loop's events flowing. reject ends the loop
        // afterwards, even if a failed check returned early from the scenario.
        QTimer::singleShot(0, dialog.get(), [this, scenario] {
            scenario();
            dialog->reject();
        });
        // Blocks until the queued lambda has rejected the dialog.
        dialog->update_and_exec();
    }

    // Finds a widget of type T by object name anywhere under the dialog. It returns null on a
    // wrong name or type, and the callers dereference the result without a check.
    template<typename T>
    T *child(const char *name) const
    {
        return dialog->findChild<T *>(QLatin1String(name));
    }

    // Counts how many times the controller received the start command for b01. Every test that
    // measures uses this count.
    int starts() const { return sim.commands().count(QStringLiteral("milvor2 probekit start_measurement b01")); }
};

// A tool resting at (10, 20, 30). Its jitter of 0.2 is also the bound the first test allows around
// each mean coordinate.
SimTool stillTool(double duration = 0.4)
{
    SimTool t;
    t.position[0] = 10;
    t.position[1] = 20;
    t.position[2] = 30;
    t.jitter = 0.2;
    t.measurementDuration = duration;
    return t;
}

QString cell(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

}

class TestMatchingDialog : public QObject
{
    Q_OBJECT

private slots:
    // One click on measure gives exactly one start command, reads of the duration and tip
    // tolerance for b01, and one row near the resting position.
    void stillToolAddsItsMean()
    {
        tst_matchingdialog::Rig rig;
        QVERIFY(rig.start({tst_matchingdialog::stillTool()}));
        QTableWidget *measured = nullptr;
        rig.run([&] {
            measured = rig.child<QTableWidget>("tableWidget_measuredPoints");
            QPushButton *measure = rig.child<QPushButton>("w_measureButton");
            QTRY_VERIFY_WITH_TIMEOUT(measure->isEnabled(), 5000); // tracked: the lamp turned green
            QTest::mouseClick(measure, Qt::LeftButton);
            // The row only appears once the measurement has ended, so this waits up to 5 s.
            QTRY_COMPARE_WITH_TIMEOUT(measured->rowCount(), 1, 5000);
        });
        QCOMPARE(rig.starts(), 1);
        QVERIFY(rig.sim.commands().contains("milvor2 get probekit measurement_duration b01"));
        QVERIFY(rig.sim.commands().contains("milvor2 get probekit measurement_tip_tolerance b01"));
        QCOMPARE(measured->rowCount(), 1);
        QVERIFY(std::fabs(tst_matchingdialog::cell(measured, 0, 0).toDouble() - 10) <= 0.2);
        QVERIFY(std::fabs(tst_matchingdialog::cell(measured, 0, 1).toDouble() - 20) <= 0.2);
        QVERIFY(std::fabs(tst_matchingdialog::cell(measured, 0, 2).toDouble() - 30) <= 0.2);
        // The dialog's own list agrees with the table.
        QCOMPARE(rig.dialog->measuredPointList().size(), 1);
    }

    void failedMeasurements_data()
    {
        // lostAfter is set on the tool; the scatter row gives -1 where the first row gives 0.25.
        QTest::addColumn<double>("jitter");
        QTest::addColumn<double>("lostAfter");
        QTest::addColumn<QString>("text");
        // With a duration of 0.6 the tool is lost at 0.25, before the measurement can end.
        QTest::newRow("tool lost half-way") << 0.0 << 0.25 << "Measurement failed :\nTip moved too much during measurement";
        // The dialog appends figures after "Variance = ", so this row's text is compared only as a
        // prefix.
        QTest::newRow("scatter above tolerance")
            << 6.0 << -1.0 << "Measurement failed :\nTip moved too much during measurement:\n\to Variance = ";
    }

    void failedMeasurements()
    {
        QFETCH(double, jitter);
        QFETCH(double, lostAfter);
        QFETCH(QString, text);
        // The longer duration of 0.6 leaves room for the loss at 0.25 to happen mid-measurement.
        SimTool tool = tst_matchingdialog::stillTool(0.6);
        tool.jitter = jitter;
        tool.lostAfter = lostAfter;
        tst_matchingdialog::Rig rig;
        QVERIFY(rig.start({tool}));
        QString shown;
        int rows = -1;
        rig.run([&] {
            QPushButton *measure = rig.child<QPushButton>("w_measureButton");
            QTRY_VERIFY_WITH_TIMEOUT(measure->isEnabled(), 5000);
            QTest::mouseClick(measure, Qt::LeftButton);
            QTextEdit *report = rig.child<QTextEdit>("w_trafoText");
            // Waits for the failure report to appear rather than for a row, since a failed
            // measurement adds none.
            QTRY_VERIFY_WITH_TIMEOUT(report->toPlainText().startsWith(QLatin1String("Measurement failed")), 5000);
            shown = report->toPlainText();
            rows = rig.child<QTableWidget>("tableWidget_measuredPoints")->rowCount();
        });
        // A text ending in "= " is a prefix followed by a number; any other text must match the
        // report whole.
        QVERIFY2(text.endsWith(QLatin1String("= ")) ? shown.startsWith(text) : shown == text, qPrintable(shown));
        if (text.endsWith(QLatin1String("= ")))
            QVERIFY(shown.contains(QLatin1String("\n\to Standard deviation = ")));
        // A failure adds no point.
        QCOMPARE(rows, 0);
    }

    void buttonsStartOneMeasurement_data()
    {
        QTest::addColumn<bool>("hovrik");
        QTest::newRow("button 2 of the tool") << false;
        QTest::newRow("a Hovrik button") << true;
    }

    void buttonsStartOneMeasurement()
    {
        // The hovrik row presses a Hovrik button; the other row presses button 2 on the tool
        // itself.
        QFETCH(bool, hovrik);
        tst_matchingdialog::Rig rig;
        // A duration of 5.0 keeps the first measurement running during the whole press, so any
        // further start can only come from the held button.
        QVERIFY(rig.start({tst_matchingdialog::stillTool(5.0)}));
        rig.run([&] {
            QTRY_VERIFY_WITH_TIMEOUT(rig.child<QPushButton>("w_measureButton")->isEnabled(), 5000);
            SimTool pressed = tst_matchingdialog::stillTool(5.0);
            if (hovrik)
                setSimHovrikButtons(rig.sim, 1);
            else
                pressed.buttons = 2;
            // Replaces simulated tool 1 with a copy whose only difference is the pressed button.
            updateSimTool(rig.sim, 1, pressed);
            QTRY_COMPARE_WITH_TIMEOUT(rig.starts(), 1, 5000);
            // The button stays held across many frames at 50 per second, yet the count of starts
            // must stay 1.
            QTest::qWait(300); // held for many frames
            // Both button sources are released before the scenario ends.
            updateSimTool(rig.sim, 1, tst_matchingdialog::stillTool(5.0));
            setSimHovrikButtons(rig.sim, 0);
        });
        QCOMPARE(rig.starts(), 1);
    }

    // An operator measures a point while the simulated controller sends its
    // own Hovrik lines (two devices as it starts): any Hovrik button starts a
    // measurement anew, one held spoils it.
    void pointBesideTheSimulatorsHovriks()
    {
        tst_matchingdialog::Rig rig;
        // true keeps the simulator's own Hovrik lines instead of one Hovrik with every button up.
        QVERIFY(rig.start({tst_matchingdialog::stillTool()}, true));
        int rows = -1;
        rig.run([&] {
            QPushButton *measure = rig.child<QPushButton>("w_measureButton");
            QTRY_VERIFY_WITH_TIMEOUT(measure->isEnabled(), 5000);
            QTest::mouseClick(measure, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(rig.child<QTableWidget>("tableWidget_measuredPoints")->rowCount(), 1, 5000);
            // Set only if the wait above succeeded. A failed QTRY returns from the lambda, so rows
            // stays -1 and the check below fails.
            rows = 1;
        });
        QCOMPARE(rows, 1);
        // Hovrik presses can restart the measurement, so only a lower bound on starts holds.
        QVERIFY(rig.starts() >= 1);
    }

    // A duration whose hundredths of a second the progress bar cannot count,
    // or none at all, would never end: the measurement is not started, and
    // the dialog says so in red (the event display, mostly hidden, too).
    void durationOutOfRange_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("maximum"); // of the progress bar after the click
        // 1e308 hundredths lie far beyond any int, so no bar range can count them.
        QTest::newRow("1e308") << "1e308" << false << 100;
        QTest::newRow("infinite") << "inf" << false << 100;
        QTest::newRow("not a number") << "nan" << false << 100;
        // Zero and negative durations give no range to count. A refused click leaves the bar at
        // its default range of 0 to 100.
        QTest::newRow("negative") << "-1" << false << 100;
        QTest::newRow("zero") << "0" << false << 100;
        // 21474836 × 100 = 2147483600 still fits below INT_MAX (2147483647). One more second,
        // 21474837 × 100 = 2147483700, would not.
        QTest::newRow("largest the bar counts") << "21474836" << true << 2147483600;
    }

    void durationOutOfRange()
    {
        QFETCH(QString, duration);
        QFETCH(bool, started);
        QFETCH(int, maximum);
        tst_matchingdialog::Rig rig;
        QVERIFY(rig.start({tst_matchingdialog::stillTool()}));
        // The controller's value is changed before the click. The check on its commands shows the
        // dialog asks for it at each measurement.
        rig.sim.setParameter("probekit measurement_duration b01", duration);
        int shownMaximum = -1, shownMinimum = -1;
        QString notice;
        bool noticeShown = false;
        QStringList clipped;
        rig.run([&] {
            QPushButton *measure = rig.child<QPushButton>("w_measureButton");
            QTRY_VERIFY_WITH_TIMEOUT(measure->isEnabled(), 5000);
            rig.sim.clearReceived();
            QTest::mouseClick(measure, Qt::LeftButton);
            // Read right after the click, without waiting, so the range is the one the click set.
            shownMinimum = rig.child<QProgressBar>("progressBar")->minimum();
            shownMaximum = rig.child<QProgressBar>("progressBar")->maximum();
            QLabel *label = rig.child<QLabel>("label_error");
            notice = label->text();
            noticeShown = label->isVisible();
            // Lists texts that do not fit their widgets. It must come back empty, so the red
            // notice is shown whole.
            clipped = clippedTexts(rig.dialog.get());
            if (!started)
                saveScreenshot(rig.dialog.get(), QStringLiteral("matching-duration-%1").arg(QTest::currentDataTag()));
        });
        QCOMPARE(rig.sim.commands().contains("milvor2 get probekit measurement_duration b01"), true);
        QCOMPARE(rig.starts(), started ? 1 : 0);
        QCOMPARE(shownMinimum, 0);
        QCOMPARE(shownMaximum, maximum);
        const QString refused = "Error : Measurement duration of vidavododiv odav out of range";
        // The connection's event display must hold the refusal text exactly when the measurement
        // was refused.
        QCOMPARE(rig.events.texts().contains(refused), !started);
        if (!started)
            QVERIFY(!rig.sim.commands().contains("milvor2 get probekit measurement_tip_tolerance b01"));
        QCOMPARE(noticeShown, !started);
        QCOMPARE(notice, started ? QString() : QStringLiteral("<b><font color=red>Measurement duration out of range!</font></b>"));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
    }

    // A duration shorter than the bar's hundredth still has a bar that fills
    // and ends (a range of 0 is an endless busy bar), and gives its point.
    void tinyDurationEnds()
    {
        tst_matchingdialog::Rig rig;
        QVERIFY(rig.start({tst_matchingdialog::stillTool()}));
        // 0.001 gives only 0.1 hundredth, less than one; the bar's maximum is expected to be 1.
        rig.sim.setParameter("probekit measurement_duration b01", "0.001");
        int maximum = -1, value = -1, rows = -1;
        rig.run([&] {
            QPushButton *measure = rig.child<QPushButton>("w_measureButton");
            QTRY_VERIFY_WITH_TIMEOUT(measure->isEnabled(), 5000);
            QTest::mouseClick(measure, Qt::LeftButton);
            QTableWidget *measured = rig.child<QTableWidget>("tableWidget_measuredPoints");
            QTRY_COMPARE_WITH_TIMEOUT(measured->rowCount(), 1, 5000);
            rows = measured->rowCount();
            QProgressBar *bar = rig.child<QProgressBar>("progressBar");
            // Waits for the bar to fall back to 0 after the point has arrived.
            QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 0, 5000);
            maximum = bar->maximum();
            value = bar->value();
        });
        QCOMPARE(rig.starts(), 1);
        QCOMPARE(rows, 1);
        QCOMPARE(maximum, 1);
        QCOMPARE(value, 0);
    }

    // The refusal is forgotten once it no longer applies: at the next
    // measurement the controller's duration allows, or at the next opening.
    void durationNoticeIsForgotten_data()
    {
        QTest::addColumn<bool>("reopen");
        QTest::newRow("next measurement") << false;
        QTest::newRow("next opening") << true;
    }

    void durationNoticeIsForgotten()
    {
        QFETCH(bool, reopen);
        tst_matchingdialog::Rig rig;
        QVERIFY(rig.start({tst_matchingdialog::stillTool()}));
        // nan is refused at the first press, so the notice is set before the recovery is tested.
        rig.sim.setParameter("probekit measurement_duration b01", "nan");
        // Placeholders that differ from the empty string. A scenario cut short by a failed wait
        // cannot then pass the empty-notice check below.
        QString refused = "<unread>", afterwards = "<unread>";
        // Starts true for the same reason: only a real read of a hidden label can satisfy the
        // !shownAfterwards check.
        bool shownAfterwards = true;
        int rows = -1;
        // A failed wait returns only from press, not from the surrounding scenario.
        const auto press = [&] {
            QPushButton *measure = rig.child<QPushButton>("w_measureButton");
            QTRY_VERIFY_WITH_TIMEOUT(measure->isEnabled(), 5000);
            QTest::mouseClick(measure, Qt::LeftButton);
        };
        rig.run([&] {
            press();
            refused = rig.child<QLabel>("label_error")->text();
            // A valid duration is set before the second press or the reopening.
            rig.sim.setParameter("probekit measurement_duration b01", "0.2");
            if (!reopen) {
                press();
                QTRY_COMPARE_WITH_TIMEOUT(rig.child<QTableWidget>("tableWidget_measuredPoints")->rowCount(), 1, 5000);
                rows = 1;
                afterwards = rig.child<QLabel>("label_error")->text();
                shownAfterwards = rig.child<QLabel>("label_error")->isVisible();
            }
        });
        if (reopen)
            rig.run([&] {
                afterwards = rig.child<QLabel>("label_error")->text();
                shownAfterwards = rig.child<QLabel>("label_error")->isVisible();
            });
        QCOMPARE(refused, QStringLiteral("<b><font color=red>Measurement duration out of range!</font></b>"));
        QCOMPARE(afterwards, QString());
        QVERIFY(!shownAfterwards);
        QCOMPARE(rig.starts(), reopen ? 0 : 1);
        if (!reopen)
            QCOMPARE(rows, 1);
    }

    void noToolAvailable()
    {
        SimTool uncalibrated = tst_matchingdialog::stillTool();
        // An uncalibrated tip is the only change from stillTool; the test expects no measuring
        // tool to be offered.
        uncalibrated.tipCalibrated = false;
        tst_matchingdialog::Rig rig;
        QVERIFY(rig.start({uncalibrated}));
        bool measureEnabled = true, comboEnabled = true;
        QString notice;
        rig.run([&] {
            // Read at once inside the modal loop, without waiting for any tracking data.
            measureEnabled = rig.child<QPushButton>("w_measureButton")->isEnabled();
            comboEnabled = rig.child<QWidget>("comboBox_meatool")->isEnabled();
            notice = rig.child<QLabel>("label_error")->text();
        });
        QVERIFY(!measureEnabled);
        QVERIFY(!comboEnabled);
        QCOMPARE(notice, QStringLiteral("<b><font color=red>No Vidavododiv Odav available!</font></b>"));
    }

    // Lines handed to receiveData directly, as the room adjustment dialog
    // does: a measurement's samples and its end give the mean point.
    void linesFedDirectly()
    {
        tst_matchingdialog::Rig rig;
        // Tracking is started by start and stopped on the next line, so the dialog sees only the
        // lines fed below.
        QVERIFY(rig.start({tst_matchingdialog::stillTool(0.1)}));
        char reply[IOManager::TextSize];
        rig.io->sendCommand(reply, "milvor2 tracking stop"); // only the lines below
        int rows = -1;
        QString x;
        rig.run([&] {
            const char *rot = "[1 0 0 0 1 0 0 0 1]";
            // Eleven rounds, i from 0 to 10. Each round feeds a timestamp from 1.0 to 3.0 in steps
            // of 0.2, then one tool line.
            for (int i = 0; i <= 10; ++i) {
                QCOMPARE(rig.dialog->receiveData("ts", qPrintable(QStringLiteral("ts %1").arg(1.0 + i * 0.2))), 0);
                // x alternates between 5 and 5.5 with the button group [1]. The tip radius field
                // is 2.5.
                const QByteArray line = "6dmt2 1 1 [0 1.0 4 2.5][" + QByteArray::number(5 + (i % 2) * 0.5)
                                        + " 6 7]" + rot + "[1][0 0 0 0 0 0]";
                QCOMPARE(rig.dialog->receiveData("6dmt2", line.constData()), 0);
            }
            // The same pose with the button group [0] follows the pressed lines as the
            // measurement's end.
            rig.dialog->receiveData("6dmt2", QByteArray(QByteArray("6dmt2 1 1 [0 1.0 4 2.5][5 6 7]") + rot
                                                        + "[0][0 0 0 0 0 0]")
                                                  .constData());
            // A line cut off inside its first group is refused with -2.
            QCOMPARE(rig.dialog->receiveData("6dmt2", "6dmt2 1 1 [0 1.0"), -2);
            // So is a 20000-character line of x.
            QCOMPARE(rig.dialog->receiveData("6dmt2", QByteArray(20000, 'x').constData()), -2);
            QTRY_COMPARE(rig.child<QTableWidget>("tableWidget_measuredPoints")->rowCount(), 1);
            rows = 1;
            x = tst_matchingdialog::cell(rig.child<QTableWidget>("tableWidget_measuredPoints"), 0, 0);
        });
        QCOMPARE(rows, 1);
        // Every line adds a sample of the last parsed position: 5, then 5 and 5.5
        // in turn, 21 samples with the mean 110 / 21.
        QCOMPARE(x, QStringLiteral("5.24"));
    }
};

MILVOR2_TEST_MAIN(TestMatchingDialog)
#include "tst_matchingdialog.moc"
