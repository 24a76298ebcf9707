/*
 * Tests the room calibration progress dialog, its per-camera panels and the bus receiver that
 * feeds them. Runs go against the simulated controller from Fixture, using scripts with a chosen
 * camera count and timings shortened through the dialog's static setters. An Operator step acts on
 * the dialog once it is shown: it either just confirms the dialog, or sends bus messages, reads
 * widgets and rejects. runCalibration returns 1 for a finished run and 0 for a rejected, cancelled
 * or failed one, and the protocol minor passed to versions decides between the camera grid and the
 * older name frame.
 */
#include "camerastatus.h"
#include "countdowndlg.h"
#include "roomcalibrationprogressdlg.h"
#include "spacelearnmessagereceiver.h"
#include "spacelearntestkit.h"
#include "testmain.h"
#include "textfit.h"

#include <QFrame>
#include <QGridLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>

using namespace SpacelearnTest;

namespace {

// Builds one configuration, cfg01, with count cameras; the run timings come from the second
// argument of f.start.
SimSpacelearnScript cameras(int count)
{
    SimSpacelearnScript script;
    script.configurations = {configuration("cfg01", "default", count)};
    return script;
}

void sendToModule(IOManager &io, const char *text)
{
    // Posts text on the bus addressed to SpacelearnModule, the way the 2D monitor's messages
    // arrive.
    io.sendMessage("SpacelearnModule", "Milvor2", 1, text);
}

QVector<int> tabsOf(const QList<CameraStatus *> &panels)
{
    QVector<int> tabs;
    for (CameraStatus *p : panels)
        tabs << p->tabNumber();
    return tabs;
}

// A panel counts as framed when its style sheet holds the gray 4 px border.
QVector<bool> framedOf(const QList<CameraStatus *> &panels)
{
    QVector<bool> framed;
    for (CameraStatus *p : panels)
        framed << p->styleSheet().contains("border: 4px solid gray");
    return framed;
}

}

class TestRoomCalibrationProgressDlg : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Restores the values that single tests shorten, so a delay set in one test does not carry
        // into the next. The one-hour tick keeps any countdown at its first value.
        CalibrationProgressDlg::setPollIntervalMs(20);
        CalibrationProgressDlg::setWarningDelayMs(5000);
        CountdownDlg::setTickIntervalMs(3600 * 1000);
    }

    void cameraGrid_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("minimumHeight");
        // Rows follow from count and columns: 7 cameras in 4 columns take 2 rows, so 2 * 69 + 200
        // = 338; 60 cameras in 10 columns take 6 rows, so 6 * 69 + 200 = 614.
        QTest::newRow("7 cameras") << 7 << 4 << 2 * 69 + 200;
        QTest::newRow("60 cameras") << 60 << 10 << 6 * 69 + 200;
    }
    void cameraGrid()
    {
        QFETCH(int, count);
        QFETCH(int, columns);
        QFETCH(int, minimumHeight);
        Fixture f;
        QVERIFY(f.start(cameras(count)));
        BackendVersions v = versions(11);
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &v, false);
        Operator op;
        op.then([&](QWidget *modal) { return modal == &dlg; }); // shown: nothing to do
        QCOMPARE(dlg.runCalibration("room"), 1);

        auto grid = child<QGridLayout>(&dlg, "gridLayout_cam");
        QCOMPARE(dlg.cameraPanels().size(), count);
        QCOMPARE(grid->columnCount(), columns);
        QCOMPARE(dlg.minimumHeight(), minimumHeight);
        // With the grid shown, the name frame is hidden.
        QVERIFY(!child<QFrame>(&dlg, "frame_name")->isVisibleTo(&dlg));
        QVERIFY(child<QFrame>(&dlg, "frame_grid")->isVisibleTo(&dlg));
        // Panel c03 is in row 0, column 2 and named after its camera.
        CameraStatus *third = dlg.cameraPanels().at(2);
        // Panels fill rows left to right, so index 2 sits at row 0, column 2; its title and serial
        // come from the get camera command checked below.
        QCOMPARE(grid->itemAtPosition(0, 2)->widget(), third);
        QCOMPARE(third->title(), QString("c03"));
        QCOMPARE(third->serial(), QString("30413"));
        QVERIFY(f.sim.commands().contains("milvor2 get camera camera c03"));
    }

    // 1.10: no panels, the name frame, the camera messages ignored, the
    // camera count never read.
    void olderProtocolHasNoGrid()
    {
        Fixture f;
        QVERIFY(f.start());
        // Minor 10 means protocol 1.10, which has no camera grid.
        BackendVersions v = versions(10);
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &v, false);
        Operator op;
        op.then([&](QWidget *modal) {
            if (modal != &dlg)
                return false;
            // This tab message moves panels under 1.12; here there are none to move, and the run
            // must still finish with 1.
            sendToModule(*f.io, "FlatviewTabChanged 2 3,0,1,2");
            return true;
        });
        QCOMPARE(dlg.runCalibration("room"), 1);
        QVERIFY(dlg.cameraPanels().isEmpty());
        QVERIFY(child<QFrame>(&dlg, "frame_name")->isVisibleTo(&dlg));
        QVERIFY(!child<QFrame>(&dlg, "frame_grid")->isVisibleTo(&dlg));
        QCOMPARE(child<QLabel>(&dlg, "label_name")->text(), QString("room calibration"));
        QVERIFY(!f.sim.commands().contains("milvor2 get camera number_of_cameras"));
        QVERIFY(!f.sim.commands().join('\n').contains("camera_progress"));
    }

    // The 2D monitor's messages reach the panels through the bus while the
    // run is shown.
    void monitorMessagesSetTabsAndFrames()
    {
        Fixture f;
        // 1.5 s keeps the run going while the step sends its messages and rejects.
        QVERIFY(f.start(cameras(4), quickRoomRun(1500)));
        BackendVersions v = versions(12);
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &v, false);
        QVector<int> tabs, tabsAfterIgnored;
        QVector<bool> framed, framedAfterLeadingZero;
        Operator op;
        op.then([&](QWidget *modal) {
            if (modal != &dlg)
                return false;
            // Panels are read right after each send, so each message must be handled before
            // sendMessage returns.
            sendToModule(*f.io, "FlatviewTabChanged 2 3,0,1,2");
            tabs = tabsOf(dlg.cameraPanels());
            // This tab change is ignored, and the tabs stay as they were.
            sendToModule(*f.io, "FlatviewTabChanged 0 0,1");
            tabsAfterIgnored = tabsOf(dlg.cameraPanels());
            sendToModule(*f.io, "FlatviewMostActive 0,2");
            framed = framedOf(dlg.cameraPanels());
            // "02" is not read as camera 2: it clears the frames left by the previous message and
            // frames none.
            sendToModule(*f.io, "FlatviewMostActive 02");
            framedAfterLeadingZero = framedOf(dlg.cameraPanels());
            // Rejecting ends runCalibration with 0 and sends cal room stop.
            dlg.reject();
            return true;
        });
        QCOMPARE(dlg.runCalibration("room"), 0);
        QCOMPARE(tabs, (QVector<int>{0, 1, 1, 0}));
        QCOMPARE(tabsAfterIgnored, tabs);
        QCOMPARE(framed, (QVector<bool>{true, false, true, false}));
        QCOMPARE(framedAfterLeadingZero, (QVector<bool>{false, false, false, false}));
        // Panel 1 holds tab number 1, yet its label reads "tab 02".
        QCOMPARE(dlg.cameraPanels().at(1)->findChild<QLabel *>("label_tab")->text(), QString("tab 02"));
        QVERIFY(f.commands().contains("milvor2 cal room stop"));

        // Released: the bus no longer reaches the dialog.
        dlg.releaseReceiver();
        sendToModule(*f.io, "FlatviewTabChanged 1 0,1,2,3");
        QCOMPARE(tabsOf(dlg.cameraPanels()), tabs);
    }

    // 5 s without progress (shortened here) warn; the next change clears the
    // warning; the end shows neither.
    void stallWarning()
    {
        // A 300 ms delay against a 1500 ms stall at 30 % of the first step, so the warning must
        // appear during the stall and go away once progress moves again.
        CalibrationProgressDlg::setWarningDelayMs(300);
        SimCalibrationType room = quickRoomRun(600);
        room.steps[0].stallAt = 0.3;
        room.steps[0].stallMs = 1500;
        Fixture f;
        QVERIFY(f.start(cameras(2), room));
        BackendVersions v = versions(12);
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &v, false);
        auto warning = child<QLabel>(&dlg, "label_warning");
        auto info = child<QLabel>(&dlg, "label_info");
        QStringList seen; // warning texts in the order they changed
        // Samples every 5 ms and records each change of the shown warning, with an empty string
        // while it is hidden; a stall that warns and then clears yields "", red, "".
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            const QString shown = warning->isVisible() ? warning->text() : QString();
            if (seen.isEmpty() || seen.last() != shown)
                seen << shown;
        });
        watch.start(5);
        Operator op;
        op.then([&](QWidget *modal) { return modal == &dlg; });
        QCOMPARE(dlg.runCalibration("room"), 1);
        const QString red = "<b><font color=red>Please move the wand in the view scope of ALL cameras!</font></b>";
        const int shownAt = seen.indexOf(red);
        QVERIFY2(shownAt >= 0, qPrintable(seen.join(" | ")));
        // An empty entry after the red one shows the warning was cleared before the end.
        QVERIFY2(seen.indexOf(QString(), shownAt) > shownAt, qPrintable(seen.join(" | ")));
        // At the end the info label reads "calculating..." and the warning stays hidden.
        QCOMPARE(info->text(), QString("calculating..."));
        QVERIFY(!warning->isVisibleTo(&dlg));
    }

    // Every text shows whole while the run shows its warning and remaining
    // time: with the camera grid (7 and 60 cameras) and, before protocol
    // 1.11, with the name frame.
    void textsShownWhole_data()
    {
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("name");
        QTest::newRow("7 cameras") << 12 << 7 << "roomcalibrationprogress";
        QTest::newRow("60 cameras") << 12 << 60 << "roomcalibrationprogress-60";
        QTest::newRow("1.10") << 10 << 3 << "roomcalibrationprogress-1.10";
    }
    void textsShownWhole()
    {
        QFETCH(int, protocolMinor);
        QFETCH(int, count);
        QFETCH(QString, name);
        // A 100 ms delay and a 60 s stall keep the warning up until the step has checked and
        // captured the dialog.
        CalibrationProgressDlg::setWarningDelayMs(100);
        SimCalibrationType room = quickRoomRun(3000);
        room.steps[0].stallAt = 0.3;
        room.steps[0].stallMs = 60000;
        Fixture f;
        QVERIFY(f.start(cameras(count), room));
        BackendVersions v = versions(protocolMinor);
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &v, false);
        auto warning = child<QLabel>(&dlg, "label_warning");
        auto remaining = child<QLabel>(&dlg, "label_remaining_time");
        QStringList clipped;
        bool saved = false;
        Operator op;
        op.then([&](QWidget *modal) {
            // Returns false until both the warning and the remaining time show text, so the check
            // runs only while both are on screen.
            if (modal != &dlg || !warning->isVisible() || warning->text().isEmpty() || remaining->text().isEmpty())
                return false;
            clipped = clippedTexts(&dlg);
            saved = saveScreenshot(&dlg, name);
            dlg.reject();
            return true;
        });
        dlg.runCalibration("room");
        QVERIFY(op.done());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    // The pause before step 1 is counted down first; cancelling it starts
    // nothing.
    void countdownBeforeTheRun()
    {
        SimCalibrationType room = quickRoomRun();
        // "yes 3.9" asks for a pause before step 1, and the countdown shows 3.
        room.steps[0].pause = "yes 3.9";
        Fixture f;
        QVERIFY(f.start(cameras(2), room));
        BackendVersions v = versions(12);
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &v, false);
        int shown = -1;
        QStringList before;
        Operator op;
        op.then([&](QWidget *modal) {
            auto countdown = qobject_cast<CountdownDlg *>(modal);
            if (!countdown)
                return false;
            // Read while the countdown is up; the hour-long tick from init keeps it at its first
            // value.
            shown = child<QLCDNumber>(countdown, "lcdNumber")->intValue();
            before = f.commands();
            return Operator::press(countdown, "Cancel");
        });
        QCOMPARE(dlg.runCalibration("room"), 0);
        QCOMPARE(shown, 3);
        // Cancelling the countdown sends no command at all: the list is the same before and after,
        // and the run never starts.
        QCOMPARE(before, f.commands());
        QVERIFY(!f.commands().join('\n').contains("cal room start"));
    }

    // An "err" ending: the controller's text in a box, result 0.
    void errorEnding()
    {
        SimCalibrationType room = quickRoomRun();
        room.ending = "err";
        // The box shows only the quoted text, without the -12 in front of it.
        room.error = "-12 \"Not enough wand data\"";
        Fixture f;
        QVERIFY(f.start(cameras(2), room));
        BackendVersions v = versions(12);
        CalibrationProgressDlg dlg(f.io.get(), nullptr, &v, false);
        Operator op;
        op.then([&](QWidget *modal) { return modal == &dlg; });
        op.then(op.answerBox("OK"));
        QCOMPARE(dlg.runCalibration("room"), 0);
        QCOMPARE(op.boxTitles, QStringList{"Calibration Error"});
        QCOMPARE(op.boxTexts, QStringList{"Not enough wand data"});
    }

    void panelProgress_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("green");
        // 0.999 shows as 99, not rounded up, and keeps the running style; only 1.0 gives 100 and
        // the done style, and an unreadable value shows 0.
        QTest::newRow("0.999") << QByteArray("0.999") << 99 << false;
        QTest::newRow("1.0") << QByteArray("1.0") << 100 << true;
        QTest::newRow("0") << QByteArray("0") << 0 << false;
        QTest::newRow("unreadable") << QByteArray("x") << 0 << false;
    }
    void panelProgress()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, shown);
        QFETCH(bool, green);
        Fixture f;
        QVERIFY(f.start());
        f.sim.overrideReply("milvor2 get status camera_progress c03",
                            "milvor2 set status camera_progress c03 " + value);
        BackendVersions v = versions(12);
        // Index 2 is camera c03, as the command checked below shows.
        CameraStatus panel(f.io.get(), nullptr, &v, 2);
        panel.update_progressBar();
        auto bar = child<QProgressBar>(&panel, "progressBar");
        QCOMPARE(bar->value(), shown);
        QCOMPARE(bar->styleSheet(), QString(green ? CameraStatus::DoneStyle : CameraStatus::RunningStyle));
        QVERIFY(f.sim.commands().contains("milvor2 get status camera_progress c03"));
        QCOMPARE(child<QLabel>(&panel, "label_serial")->text(), QString("#30413"));
    }

    void receiverTurnsTextsIntoSignals_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<QString>("active");
        // A null string means no signal is expected. The tab text is passed on as its arguments,
        // here "2 5"; a window change raises neither signal, and the names are case-sensitive, so
        // a lower-case f raises none.
        QTest::newRow("tab") << QByteArray("FlatviewTabChanged 2 5") << "2 5" << QString();
        QTest::newRow("most active") << QByteArray("FlatviewMostActive 3") << QString() << "3";
        QTest::newRow("window") << QByteArray("FlatviewWindowChanged") << QString() << QString();
        QTest::newRow("case") << QByteArray("flatviewTabChanged 2 5") << QString() << QString();
    }
    void receiverTurnsTextsIntoSignals()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, tabs);
        QFETCH(QString, active);
        SpacelearnMessageReceiver receiver;
        QSignalSpy tabSpy(&receiver, &SpacelearnMessageReceiver::CameraTabChanges);
        QSignalSpy activeSpy(&receiver, &SpacelearnMessageReceiver::MostActiveChanges);
        // receiveMessage returns 0 for each of these texts, whether it is known or not.
        QCOMPARE(receiver.receiveMessage(7, "anyone", text.constData()), 0);
        QCOMPARE(tabSpy.size(), tabs.isNull() ? 0 : 1);
        QCOMPARE(activeSpy.size(), active.isNull() ? 0 : 1);
        if (!tabs.isNull())
            QCOMPARE(tabSpy.at(0).at(0).toString(), tabs);
        if (!active.isNull())
            QCOMPARE(activeSpy.at(0).at(0).toString(), active);
    }
};

MILVOR2_TEST_MAIN(TestRoomCalibrationProgressDlg)
#include "tst_roomcalibrationprogressdlg.moc"
