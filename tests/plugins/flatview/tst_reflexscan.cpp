/*
 * Each test configures the simulator first, setting the camera count, which cameras suppress
 * static reflexes, stored areas and parameters, and then starts MonitorFixture. Just before the
 * action under test it clears the simulator's received log, so that f.commands() holds only what
 * that action sent. Results are read from four places: the command strings in their order, the
 * texts in f.standard, the message boxes ModalAnswerer answered, and state the simulator keeps,
 * such as stored areas and status. Menu actions are looked up by their visible text.
 */
#include "monitorfixture.h"

#include "calibrationprogressdlg.h"
#include "cameranode.h"
#include "reflexscanresultdlg.h"
#include "testmain.h"
#include "textfit.h"

#include <QPushButton>

// The reflex scan with its review, the area edit mode and the deletion of
// areas, against the simulated controller.
class TestReflexScan : public QObject
{
    Q_OBJECT

    // Cameras 1 and 3 with static suppression on, camera 2 off.
    static void suppressOneAndThree(MonitorFixture &f)
    {
        // Camera 2 is set to a default SimMonitorCamera, whose suppression is not switched on.
        SimMonitorCamera on;
        on.staticOn = true;
        setMonitorCamera(f.sim, 1, on);
        setMonitorCamera(f.sim, 2, SimMonitorCamera());
        setMonitorCamera(f.sim, 3, on);
    }

    // Collects, as text, the type of each message the master put on the bus, in order;
    // scanWithReview expects 0 while the review is open and the nodes are disabled, then 1 once it
    // closes and they are enabled again.
    static QStringList lockTexts(const RecordingReceiver &bus)
    {
        QStringList out;
        for (const RecordingReceiver::Message &m : bus.messages()) {
            if (m.sender == "Milvor2MonitorModeMaster")
                out << QString::number(m.type);
        }
        return out;
    }

private slots:
    // A short poll interval lets the scan's progress dialog finish quickly.
    void initTestCase() { CalibrationProgressDlg::setPollIntervalMs(20); }
    void init() { removePreferences(); }

    void scanWithReview_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("accepted");
        // pushButton_2 is the review's OK and pushButton_3 its Cancel.
        QTest::newRow("OK") << "pushButton_2" << true;
        QTest::newRow("Cancel") << "pushButton_3" << false;
    }

    void scanWithReview()
    {
        QFETCH(QString, button);
        QFETCH(bool, accepted);
        MonitorFixture f;
        setMonitorCameraCount(f.sim, 3);
        suppressOneAndThree(f);
        // One stored area on camera 1, to see whether accepting replaces it.
        setStoredAreas(f.sim, 1, {{0.1, 0.2, 0.1, 0.2}});
        QVERIFY(f.start(3, "2"));
        QVERIFY(f.command("milvor2 tracking start"));
        // Clear both logs so that only what the scan causes is checked.
        f.sim.clearReceived();
        f.mainWindowBus.clear();

        f.scan->startReflexScanAction()->trigger();
        ReflexScanResultDlg *review = f.master->resultDialog();
        // On failure, print the commands sent and the texts shown, to tell where the scan stopped.
        QVERIFY2(review, qPrintable(f.commands().join('\n') + '\n' + f.standard.texts().join('\n')));
        QVERIFY(review->isVisible());
        QVERIFY(!review->isModal());
        const QStringList clipped = clippedTexts(review);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saveScreenshot(review, "reflexscanresult"));
        // Before the review opens, the program checks availability, stops tracking, runs the scan,
        // then asks each suppressing camera for its scanned areas, switches its skip off and
        // starts tracking again.
        QVERIFY(inOrder(f.commands(), {"milvor2 get cal available reflex_scan", "milvor2 tracking stop",
                                       "milvor2 cal reflex_scan start", "milvor2 get camera number_of_scanned_areas c01",
                                       "milvor2 get camera number_of_scanned_areas c03",
                                       "milvor2 set camera static_reflex_skip c01 no",
                                       "milvor2 set camera static_reflex_skip c03 no", "milvor2 tracking start"}));
        // Camera 2 does not suppress, so it gets neither the query nor the setting.
        QVERIFY(!f.commands().contains("milvor2 get camera number_of_scanned_areas c02"));
        QVERIFY(!f.commands().contains("milvor2 set camera static_reflex_skip c02 no"));
        QCOMPARE(lockTexts(f.mainWindowBus), QStringList({"0"}));
        for (CameraNode *node : f.master->tabNodes())
            QVERIFY(!node->isEnabled());
        QVERIFY(f.standard.texts().contains("static reflex scan started"));

        // Clear again so the commands below are only those the answer caused.
        f.sim.clearReceived();
        ModalAnswerer::pressButton(review, button);
        QTRY_VERIFY(!f.master->resultDialog());
        QCOMPARE(lockTexts(f.mainWindowBus), QStringList({"0", "1"}));
        for (CameraNode *node : f.master->tabNodes())
            QVERIFY(node->isEnabled());
        const QStringList sent = f.commands();
        // Whatever the answer, both suppressing cameras get skip back on; only OK also sends
        // accept_scanned_areas.
        QVERIFY(inOrder(sent, {"milvor2 set camera static_reflex_skip c01 yes",
                               "milvor2 set camera static_reflex_skip c03 yes"}));
        QVERIFY(!sent.contains("milvor2 set camera static_reflex_skip c02 yes"));
        QCOMPARE(sent.contains("milvor2 set camera accept_scanned_areas c01"), accepted);
        QCOMPARE(sent.contains("milvor2 set camera accept_scanned_areas c03"), accepted);
        QVERIFY(!sent.contains("milvor2 set camera accept_scanned_areas c02"));
        // After OK, camera 1 holds the area the simulator scanned; after Cancel it keeps its old
        // one.
        QCOMPARE(storedAreaTexts(f.sim, 1),
                 accepted ? QStringList({"0.410 0.460 0.400 0.450"}) : QStringList({"0.100 0.200 0.100 0.200"}));
        QVERIFY(f.standard.texts().contains(accepted ? "static reflex scan applied" : "static reflex scan discarded"));
        // Measurement runs again either way.
        QCOMPARE(f.sim.status(), QString("mea"));
    }

    // The simulator as the program meets it offers the scan (cameras 1 and
    // 3 suppress reflexes), and the scan runs through to stored areas.
    void defaultSimulatorOffersTheScan()
    {
        MonitorFixture f{MonitorFixture::AllAreas()};
        QVERIFY(f.start(4));
        QAction *start = f.scan->startReflexScanAction();
        // What the host does each time the menu opens.
        QVERIFY(QMetaObject::invokeMethod(start, "changed"));
        // After the update the action is enabled, with the tip for all enabled cameras.
        QVERIFY(start->isEnabled());
        QCOMPARE(start->statusTip(), QString("Start static reflex scan for all enabled cameras"));

        QVERIFY(f.command("milvor2 tracking start"));
        start->trigger();
        QVERIFY2(f.master->resultDialog(), qPrintable(f.standard.texts().join('\n')));
        ModalAnswerer::pressButton(f.master->resultDialog(), "pushButton_2");
        QTRY_VERIFY(!f.master->resultDialog());
        QVERIFY(f.standard.texts().contains("static reflex scan applied"));
        // Only cameras 1 and 3 receive scanned areas; cameras 2 and 4 keep none.
        QCOMPARE(storedAreaTexts(f.sim, 1), QStringList({"0.410 0.460 0.400 0.450"}));
        QCOMPARE(storedAreaTexts(f.sim, 2), QStringList());
        QCOMPARE(storedAreaTexts(f.sim, 3), QStringList({"0.430 0.480 0.400 0.450"}));
        QCOMPARE(storedAreaTexts(f.sim, 4), QStringList());
        // Skip is on again for camera 1 after the scan.
        QCOMPARE(f.sim.parameter("camera static_reflex_skip c01"), QString("yes"));
        QCOMPARE(f.sim.status(), QString("mea"));
    }

    // Only cameras whose suppression is on when the scan is accepted get
    // their scanned areas.
    void acceptOnlyWhereSuppressionIsOn()
    {
        MonitorFixture f;
        setMonitorCameraCount(f.sim, 3);
        suppressOneAndThree(f);
        QVERIFY(f.start(3, "2"));
        QVERIFY(f.command("milvor2 tracking start"));
        f.scan->startReflexScanAction()->trigger();
        QVERIFY(f.master->resultDialog());
        // While the review is open, camera 3's suppression is made to read as off; the accept
        // below shows that the state is read again when OK is pressed.
        f.sim.overrideReply("milvor2 get camera static_reflex_skip c03", "milvor2 set camera static_reflex_skip c03 no");
        f.sim.clearReceived();
        ModalAnswerer::pressButton(f.master->resultDialog(), "pushButton_2");
        QVERIFY(f.commands().contains("milvor2 set camera accept_scanned_areas c01"));
        QVERIFY(!f.commands().contains("milvor2 set camera accept_scanned_areas c03"));
    }

    void lockedConfigurationSendsNothing()
    {
        MonitorFixture f;
        // With the configuration locked, the request ends after the lock query, showing only the
        // box.
        f.sim.setParameter("config is_changeable", "no");
        QVERIFY(f.start(3, "2"));
        f.sim.clearReceived();
        ModalAnswerer answers;
        answers.then(answers.box("OK"));
        // The signal is emitted directly instead of through the menu action.
        emit f.scan->sigStartReflexScan();
        QCOMPARE(answers.boxes(), QStringList({"Milvor2|Function is not available due to locked configuration. \n"
                                               "Unlock by using Milvor2 -> Configurations."}));
        // The lock query is the only command sent.
        QCOMPARE(f.commands(), QStringList({"milvor2 get config is_changeable"}));
    }

    void scanNotAvailable()
    {
        MonitorFixture f;
        f.sim.setParameter("cal available reflex_scan", "no");
        QVERIFY(f.start(3, "2"));
        f.sim.clearReceived();
        emit f.scan->sigStartReflexScan();
        QCOMPARE(f.standard.texts(), QStringList({"static reflex scan not available"}));
        // The lock is checked before availability, and tracking is neither stopped nor a scan
        // started.
        QCOMPARE(f.commands(), QStringList({"milvor2 get config is_changeable", "milvor2 get cal available reflex_scan"}));
    }

    // --- edit mode -----------------------------------------------------------

    void noEditModeWithoutMeasurement()
    {
        MonitorFixture f;
        QVERIFY(f.start(2, "2"));
        f.sim.clearReceived();
        // Without a running measurement the action does nothing: no mode, no check mark, not even
        // a query.
        f.menuAction("Edit reflex suppression areas")->trigger();
        QVERIFY(!f.master->editMode());
        QVERIFY(!f.menuAction("Edit reflex suppression areas")->isChecked());
        QCOMPARE(f.commands(), QStringList());
    }

    void enteringSwitchesSuppressionOff()
    {
        MonitorFixture f;
        SimMonitorCamera on;
        on.staticOn = true;
        setMonitorCamera(f.sim, 1, on);
        QVERIFY(f.start(2, "2"));
        QVERIFY(f.command("milvor2 tracking start"));
        f.sim.clearReceived();
        // Entering stops tracking, switches suppression off for camera 1 only, the camera with it
        // on, and starts tracking again; Help becomes visible.
        f.menuAction("Edit reflex suppression areas")->trigger();
        QVERIFY(f.master->editMode());
        QVERIFY(f.menuAction("Edit reflex suppression areas")->isChecked());
        QVERIFY(f.menuAction("Help")->isVisible());
        QVERIFY(inOrder(f.commands(), {"milvor2 tracking stop", "milvor2 set camera static_reflex_skip c01 no",
                                       "milvor2 tracking start"}));
        QVERIFY(!f.commands().contains("milvor2 set camera static_reflex_skip c02 no"));
        QCOMPARE(f.sim.status(), QString("mea"));
    }

    void leavingWithChanges_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("stillEditing");
        QTest::addColumn<QStringList>("sent");
        // Yes writes camera 1's now empty area list and then restores skip; No only restores skip;
        // Cancel sends nothing and stays in edit mode.
        QTest::newRow("Yes saves") << "Yes" << false
                                   << QStringList({"milvor2 tracking stop", "milvor2 set camera number_of_areas c01 0",
                                                   "milvor2 set camera static_reflex_skip c01 yes", "milvor2 tracking start"});
        QTest::newRow("No drops") << "No" << false
                                  << QStringList({"milvor2 tracking stop", "milvor2 set camera static_reflex_skip c01 yes",
                                                  "milvor2 tracking start"});
        QTest::newRow("Cancel stays") << "Cancel" << true << QStringList();
    }

    void leavingWithChanges()
    {
        QFETCH(QString, answer);
        QFETCH(bool, stillEditing);
        QFETCH(QStringList, sent);
        MonitorFixture f;
        SimMonitorCamera on;
        on.staticOn = true;
        setMonitorCamera(f.sim, 1, on);
        setStoredAreas(f.sim, 1, {{0.1, 0.2, 0.1, 0.2}});
        QVERIFY(f.start(2, "2"));
        QVERIFY(f.command("milvor2 tracking start"));
        f.menuAction("Edit reflex suppression areas")->trigger();
        QVERIFY(f.master->editMode());
        // Remove camera 1's area items and mark them changed, as deleting its only area in the
        // edit mode would.
        f.master->tabNodes().first()->removeAreaItems();
        f.master->tabNodes().first()->setAreasModified(true);
        f.sim.clearReceived();

        ModalAnswerer answers;
        answers.then(answers.box(answer));
        // Triggering the checked action again asks to leave.
        f.menuAction("Edit reflex suppression areas")->trigger();
        QCOMPARE(answers.boxes(), QStringList({"Milvor2|Static reflex suppression: \nAccept changes?"}));
        QCOMPARE(f.master->editMode(), stillEditing);
        QCOMPARE(f.menuAction("Edit reflex suppression areas")->isChecked(), stillEditing);
        QVERIFY2(inOrder(f.commands(), sent), qPrintable(f.commands().join('\n')));
        // Yes leaves no stored area; No keeps the one set up.
        if (!stillEditing)
            QCOMPARE(storedAreaTexts(f.sim, 1).size(), answer == "Yes" ? 0 : 1);
        else
            QVERIFY(!f.commands().contains("milvor2 tracking stop"));
    }

    // The stop arrives inside the command that stopped the measurement; the
    // question opens there and the program goes on afterwards.
    void externalStopAsksToSave()
    {
        MonitorFixture f;
        SimMonitorCamera on;
        on.staticOn = true;
        setMonitorCamera(f.sim, 1, on);
        setStoredAreas(f.sim, 1, {{0.1, 0.2, 0.1, 0.2}});
        QVERIFY(f.start(2, "2"));
        QVERIFY(f.command("milvor2 tracking start"));
        f.menuAction("Edit reflex suppression areas")->trigger();
        f.master->tabNodes().first()->removeAreaItems();
        f.master->tabNodes().first()->setAreasModified(true);
        f.sim.clearReceived();

        ModalAnswerer answers;
        answers.then(answers.box("Yes"));
        QVERIFY(f.command("milvor2 tracking stop"));
        // This question differs from the one asked when leaving by the menu; Yes stores the empty
        // list right after the stop.
        QCOMPARE(answers.boxes(), QStringList({"Milvor2|Static reflex suppression is changed. \nSave changes?"}));
        QVERIFY(!f.master->editMode());
        QVERIFY(!f.menuAction("Edit reflex suppression areas")->isChecked());
        QVERIFY(inOrder(f.commands(), {"milvor2 tracking stop", "milvor2 set camera number_of_areas c01 0"}));
        QCOMPARE(storedAreaTexts(f.sim, 1), QStringList());
        // After saving, measurement can start again and the simulator reports it running.
        QVERIFY(f.command("milvor2 tracking start"));
        QCOMPARE(f.sim.status(), QString("mea"));
    }

    void externalStopWithoutChangesLeavesSilently()
    {
        MonitorFixture f;
        QVERIFY(f.start(2, "2"));
        QVERIFY(f.command("milvor2 tracking start"));
        f.menuAction("Edit reflex suppression areas")->trigger();
        QVERIFY(f.master->editMode());
        ModalAnswerer answers;
        // Closes any box left unanswered after 200 ms, so an unexpected question cannot block;
        // unexpected() lists such boxes.
        answers.closeUnansweredAfter(200);
        QVERIFY(f.command("milvor2 tracking stop"));
        QVERIFY(!f.master->editMode());
        QCOMPARE(answers.unexpected(), QStringList());
    }

    // A refusal is a reply too: the stop counts as failed unless it reads
    // "milvor2 ok", and the mode stays as it was.
    void refusedStop_data()
    {
        QTest::addColumn<bool>("leaving");
        QTest::newRow("entering") << false;
        QTest::newRow("leaving") << true;
    }

    void refusedStop()
    {
        QFETCH(bool, leaving);
        MonitorFixture f;
        QVERIFY(f.start(2, "2"));
        QVERIFY(f.command("milvor2 tracking start"));
        // In the leaving case the mode is entered first, so the next trigger is an attempt to
        // leave.
        if (leaving)
            f.menuAction("Edit reflex suppression areas")->trigger();
        // Makes the simulator refuse the tracking stop.
        refuseTrackingStop(f.sim, 1);
        ModalAnswerer answers;
        answers.answerAlways("OK"); // the connection's own error box
        f.menuAction("Edit reflex suppression areas")->trigger();
        // The failure shows as a warning text, and the mode and check mark stay as they were.
        QVERIFY(f.standard.texts().contains("Warning: Unable to stop measurement and set suppression areas"));
        QCOMPARE(f.master->editMode(), leaving);
        QCOMPARE(f.menuAction("Edit reflex suppression areas")->isChecked(), leaving);
        // A later stop from outside still leaves the mode.
        QVERIFY(f.command("milvor2 tracking stop"));
        QVERIFY(!f.master->editMode());
    }

    // --- deletion ---------------------------------------------------------------

    void deleteAllWithoutAreasSendsNothing()
    {
        MonitorFixture f;
        SimMonitorCamera on;
        on.staticOn = true;
        setMonitorCamera(f.sim, 2, on);
        QVERIFY(f.start(2, "2"));
        // Builds the context menu for the first tab node, whose entries menuAction then finds.
        f.master->prepareContextMenu(f.master->tabNodes().first(), 0);
        f.sim.clearReceived();
        ModalAnswerer answers;
        answers.then(answers.box("OK"));
        f.menuAction("Delete all reflex suppression areas for all enabled cameras")->trigger();
        QCOMPARE(answers.boxes(), QStringList({"Static Reflex Suppression|No reflex suppression areas defined.\nNothing to delete"}));
        // Only queries may have been sent: no setting and no tracking stop.
        for (const QString &c : f.commands())
            QVERIFY2(c.startsWith("milvor2 get"), qPrintable(c));
    }

    void deleteAllAreasOfTheActiveCameras()
    {
        MonitorFixture f;
        SimMonitorCamera on;
        on.staticOn = true;
        // Only camera 2 suppresses, while both cameras have one stored area.
        setMonitorCamera(f.sim, 2, on);
        setStoredAreas(f.sim, 1, {{0.1, 0.2, 0.1, 0.2}});
        setStoredAreas(f.sim, 2, {{0.3, 0.4, 0.3, 0.4}});
        QVERIFY(f.start(2, "2"));
        QVERIFY(f.command("milvor2 tracking start"));
        f.master->prepareContextMenu(f.master->tabNodes().first(), 0);
        f.sim.clearReceived();
        ModalAnswerer answers;
        answers.then(answers.box("Yes"));
        f.menuAction("Delete all reflex suppression areas for all enabled cameras")->trigger();
        QCOMPARE(answers.boxes(), QStringList({"Warning|Delete all reflex suppression areas of all cameras?"}));
        // Only the suppressing camera 2 loses its areas, between a stop and a restart; camera 1
        // keeps its one area.
        QVERIFY(inOrder(f.commands(), {"milvor2 tracking stop", "milvor2 set camera number_of_areas c02 0",
                                       "milvor2 tracking start"}));
        QVERIFY(!f.commands().contains("milvor2 set camera number_of_areas c01 0"));
        QCOMPARE(storedAreaTexts(f.sim, 1).size(), 1);
        QCOMPARE(storedAreaTexts(f.sim, 2).size(), 0);
    }

    // Under a locked configuration the entries are disabled and the slots
    // send nothing.
    void lockedConfigurationDisablesDeletion()
    {
        MonitorFixture f;
        SimMonitorCamera on;
        on.staticOn = true;
        setMonitorCamera(f.sim, 1, on);
        setStoredAreas(f.sim, 1, {{0.1, 0.2, 0.1, 0.2}});
        QVERIFY(f.start(2, "2"));
        // Lock after start, then rebuild the menu and the scan action so that they see the lock.
        f.sim.setParameter("config is_changeable", "no");
        f.master->prepareContextMenu(f.master->tabNodes().first(), 0);
        f.master->updateStartScanAction();
        for (const char *text : {"Delete all reflex suppression areas",
                                 "Delete all reflex suppression areas for all enabled cameras",
                                 "Start scan for all enabled cameras"})
            QVERIFY2(!f.menuAction(text)->isEnabled(), text);
        f.sim.clearReceived();
        // Calling the slots directly by name must send nothing while locked.
        QMetaObject::invokeMethod(f.master.get(), "delete_all_areas_for_all_enabled_cams_in_normal_mode");
        QMetaObject::invokeMethod(f.master.get(), "delete_all_areas_for_one_cam_in_normal_mode");
        QCOMPARE(f.commands(), QStringList());

        // Unlocking and rebuilding enable the entries again.
        f.sim.setParameter("config is_changeable", "yes");
        f.master->prepareContextMenu(f.master->tabNodes().first(), 0);
        f.master->updateStartScanAction();
        QVERIFY(f.menuAction("Delete all reflex suppression areas")->isEnabled());
        QVERIFY(f.menuAction("Start scan for all enabled cameras")->isEnabled());
    }
};

MILVOR2_TEST_MAIN(TestReflexScan)
#include "tst_reflexscan.moc"
