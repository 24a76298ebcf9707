/*
 * Tests MonitorModeMaster's tabs, cameras-per-tab handling, status poll, bus texts, global events
 * and context menu through MonitorFixture. f.start(cameras, stored value) brings the master up
 * against the simulator, which has that many cameras and that cameras-per-tab value in its remote
 * store. Tests then move tab sliders, start and stop tracking, send bus messages or trigger menu
 * actions. They check the docks and tab layout, the controller commands recorded after
 * sim.clearReceived(), remote store values and the texts recorded on the standard, camera-status
 * and main-window receivers.
 */
#include "monitorfixture.h"

#include "cameranode.h"
#include "testmain.h"

#include <QMenu>

// The monitor master's tabs, cameras per tab, status poll and bus texts.
class TestMonitorMaster : public QObject
{
    Q_OBJECT

private slots:
    // Every test starts without a preference file, so the camera order is the built-in one.
    void init() { removePreferences(); }

    // Docks only grow; a smaller tab count takes the rest out of the main
    // window and out of the monitor's menu, and the new value is stored.
    void tabsFollowTheCamerasPerTab()
    {
        MonitorFixture f;
        // Five cameras at two per tab make three tabs: {0,1}, {2,3} and {4}.
        QVERIFY(f.start(5, "2"));
        MonitorModeMaster *m = f.master.get();
        QCOMPARE(m->tabDocks().size(), 3);
        QCOMPARE(m->tabCount(), 3);
        QCOMPARE(f.tabCameras(0), QList<int>({0, 1}));
        QCOMPARE(f.tabCameras(1), QList<int>({2, 3}));
        QCOMPARE(f.tabCameras(2), QList<int>({4}));
        for (MonitorModeDockWidget *dock : m->tabDocks())
            QCOMPARE(f.window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
        // Tab numbers in titles count from 01 with two digits, so index 2 is "tab 03".
        QCOMPARE(m->tabDocks().at(2)->windowTitle(), QString("Monitor 2DOF tab 03"));
        QMenu *menu = m->moduleAction()->menu();
        QVERIFY(menu->actions().contains(m->tabDocks().at(2)->toggleViewAction()));
        QCOMPARE(m->mostActiveDock()->toggleViewAction()->text(), QString("most active"));

        f.sim.clearReceived();
        // The first tab's slider set to 3 regroups five cameras into {0,1,2} and {3,4}. The third
        // dock object is kept but leaves the dock area and the menu.
        f.setSlider(0, 3);
        QCOMPARE(m->camerasPerTab(), 3);
        QCOMPARE(m->tabDocks().size(), 3);
        QCOMPARE(m->tabCount(), 2);
        QCOMPARE(f.tabCameras(0), QList<int>({0, 1, 2}));
        QCOMPARE(f.tabCameras(1), QList<int>({3, 4}));
        QCOMPARE(f.window.dockWidgetArea(m->tabDocks().at(2)), Qt::NoDockWidgetArea);
        QVERIFY(!menu->actions().contains(m->tabDocks().at(2)->toggleViewAction()));
        QVERIFY(f.commands().contains("milvor2 set remotestore value \"num_cam_per_tab\" \"3\""));
        QCOMPARE(remoteStoreValue(f.sim, "num_cam_per_tab"), QString("3"));
        // Every other window shows the value.
        QCOMPARE(m->tabWindows().at(1)->findChild<QSlider *>("horizontalSlider_num_cam")->value(), 3);
        // The bus text carries the cameras per tab and then the camera order.
        QCOMPARE(f.mainWindowBus.texts().last(), QString("FlatviewTabChanged 3 0,1,2,3,4"));
    }

    void camerasPerTabFromTheController_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("perTab");
        QTest::addColumn<int>("tabs");
        QTest::newRow("3") << "3" << 3 << 3;
        // Eight cameras: 12 is capped at 8 (one tab). A missing or non-numeric value also gives 8.
        // Zero or a negative value gives 2, which makes four tabs.
        QTest::newRow("12, more than cameras") << "12" << 8 << 1;
        QTest::newRow("none stored") << QString() << 8 << 1;
        QTest::newRow("0") << "0" << 2 << 4;
        QTest::newRow("below 0") << "-1" << 2 << 4;
        QTest::newRow("not a number") << "x" << 8 << 1;
    }

    void camerasPerTabFromTheController()
    {
        QFETCH(QString, stored);
        QFETCH(int, perTab);
        QFETCH(int, tabs);
        MonitorFixture f;
        QVERIFY(f.start(8, stored));
        QCOMPARE(f.master->camerasPerTab(), perTab);
        QCOMPARE(f.master->tabCount(), tabs);
        // The last tab holds what remains. With 3 per tab, that is 8 - 2 * 3 = 2 cameras.
        QCOMPARE(f.tabCameras(tabs - 1).size(), 8 - (tabs - 1) * perTab);
    }

    // The tabs change in every case; the value is stored only from
    // protocol 1.11 on and only while the configuration is not locked.
    void storingTheCamerasPerTab_data()
    {
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<QString>("changeable");
        QTest::addColumn<bool>("stored");
        QTest::newRow("1.18 unlocked") << 18 << "yes" << true;
        QTest::newRow("1.11 unlocked") << 11 << "yes" << true;
        QTest::newRow("1.18 locked") << 18 << "no" << false;
        QTest::newRow("1.10") << 10 << "yes" << false;
    }

    void storingTheCamerasPerTab()
    {
        QFETCH(int, protocolMinor);
        QFETCH(QString, changeable);
        QFETCH(bool, stored);
        MonitorFixture f;
        // The protocol version and the lock state have to be set before start(), where the master
        // reads them.
        f.versions.protocolVersion = VersionTriple(1, protocolMinor, 0);
        f.sim.setParameter("config is_changeable", changeable);
        QVERIFY(f.start(6, "2"));
        f.sim.clearReceived();
        // Four per tab regroups six cameras into {0..3} and {4,5} in every row, whether or not the
        // value is stored.
        f.setSlider(0, 4);
        QCOMPARE(f.master->tabCount(), 2);
        QCOMPARE(f.tabCameras(1), QList<int>({4, 5}));
        bool sent = false;
        for (const QString &c : f.commands())
            sent = sent || c.startsWith("milvor2 set remotestore");
        QCOMPARE(sent, stored);
        // When nothing is sent, the remote store keeps the starting value "2".
        QCOMPARE(remoteStoreValue(f.sim, "num_cam_per_tab"), stored ? QString("4") : QString("2"));
    }

    void refusedStoreIsReported()
    {
        MonitorFixture f;
        // The tabs still change when the controller refuses the write; only an error text is
        // added.
        refuseRemoteStoreWrites(f.sim);
        QVERIFY(f.start(6, "2"));
        f.setSlider(0, 3);
        QCOMPARE(f.master->tabCount(), 2);
        QVERIFY(f.standard.texts().contains("Error: Unable to store number of cameras per tab"));
    }

    // "r/u;" per present camera from the aggregated status; a reply of four
    // values reads 0/0, a missing camera adds nothing.
    void statusPoll_data()
    {
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("present cameras") << 0 << "12/10;0/0;7/7;";
        // The missing camera adds a fourth node but no entry to the status text.
        QTest::newRow("with a missing camera") << 1 << "12/10;0/0;7/7;";
    }

    void statusPoll()
    {
        QFETCH(int, missing);
        QFETCH(QString, expected);
        MonitorFixture f;
        setAggregatedStatus(f.sim, 1, "12 10 0.800 0 1.000");
        setAggregatedStatus(f.sim, 2, "9 8 0.500 0");
        setAggregatedStatus(f.sim, 3, "7 7 0.300 1 2.000");
        if (missing)
            setMissingCameras(f.sim, {"arc6 31000"});
        QVERIFY(f.start(3, "2"));
        QCOMPARE(f.master->tabNodes().size(), 3 + missing);
        // The poll runs only between tracking start and tracking stop.
        QVERIFY(!f.master->statusPollRunning());
        QVERIFY(f.command("milvor2 tracking start"));
        QVERIFY(f.master->statusPollRunning());
        QTRY_VERIFY(!f.camStatus.messages().isEmpty());
        const RecordingReceiver::Message message = f.camStatus.messages().first();
        QCOMPARE(message.type, 1);
        QCOMPARE(message.sender, QByteArray("FlatviewModule"));
        QCOMPARE(QString(message.text), expected);
        // Record 2 is the third camera, whose fifth value 2.000 becomes aggregatedValue. Record 1
        // has only four values, and its state reads -1.
        QCOMPARE(f.master->statusRecords().at(2)->aggregatedValue, 2.0);
        QCOMPARE(f.master->statusRecords().at(1)->aggregatedState, -1);
        QVERIFY(f.command("milvor2 tracking stop"));
        QVERIFY(!f.master->statusPollRunning());
    }

    // Against the simulator as the program meets it: every camera's status
    // counts the markers its lines bring, in the status bar text and in the
    // records the camera headers show.
    void defaultSimulatorCountsTheMarkersItSends()
    {
        // Uses the simulator's default lines, which carry four markers per camera, so each camera
        // reports 4/4.
        MonitorFixture f{MonitorFixture::AllAreas()};
        QVERIFY(f.start(4));
        QVERIFY(f.command("milvor2 tracking start"));
        QTRY_VERIFY(!f.camStatus.texts().isEmpty());
        QTRY_COMPARE(f.camStatus.texts().last(), QString("4/4;4/4;4/4;4/4;"));
        for (CameraNode *node : f.master->tabNodes()) {
            // The stored frames and the status records each show the same four markers.
            QTRY_COMPARE(f.master->frameForCamera(node->cameraIndex()).markerCount, 4);
            QCOMPARE(node->status()->rays, 4);
            QCOMPARE(node->status()->usedRays, 4);
            QVERIFY(node->status()->maxIntensity > 0);
        }
        QVERIFY(f.command("milvor2 tracking stop"));
    }

    void busyConnectionSkipsThePoll()
    {
        MonitorFixture f;
        // The third argument sets up the connection in f.busyIo, and this test makes it turn busy
        // after the given number of calls.
        QVERIFY(f.start(4, "2", true));
        f.sim.clearReceived();
        f.busyIo->callsBeforeBusy = 2;
        f.master->updateAllCameraStatus();
        // A poll cut short by the busy connection posts no status text.
        QVERIFY(f.camStatus.messages().isEmpty());
        // The first two cameras were read before the connection turned busy.
        QCOMPARE(f.commands(), QStringList({"milvor2 get tracking has_room c01",
                                            "milvor2 get status camera_aggregated_status c01",
                                            "milvor2 get tracking has_room c02",
                                            "milvor2 get status camera_aggregated_status c02"}));
        // The next poll reaches all four cameras and posts one text, 0/0 for each.
        f.master->updateAllCameraStatus();
        QCOMPARE(f.camStatus.texts(), QStringList({"0/0;0/0;0/0;0/0;"}));
    }

    void measurementStartSendsTheTabs()
    {
        MonitorFixture f;
        QVERIFY(f.start(5, "2"));
        f.mainWindowBus.clear();
        QVERIFY(f.command("milvor2 tracking start"));
        QVERIFY(f.mainWindowBus.texts().contains("FlatviewTabChanged 2 0,1,2,3,4"));
        for (const RecordingReceiver::Message &m : f.mainWindowBus.messages())
            QCOMPARE(m.sender, QByteArray("FlatviewModule"));
        QVERIFY(f.command("milvor2 tracking stop"));
    }

    // What the notices on "GlobalEvent" do: areas re-read, frames reset,
    // monitor rebuilt; the prefix test is case-sensitive.
    void globalEvents_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("areaReads");
        QTest::addColumn<bool>("rebuilt");
        QTest::addColumn<bool>("reset");
        // Type 1 resets frames whatever the text but reads areas only for
        // "ActiveConfigurationChanged". Type 2 always rebuilds and reads areas once more for the
        // exact "New Hardware". Type 3 only reads areas once.
        QTest::newRow("configuration changed") << 1 << QByteArray("ActiveConfigurationChanged") << 1 << false << true;
        QTest::newRow("new hardware") << 2 << QByteArray("New Hardware") << 2 << true << false;
        QTest::newRow("hardware search") << 2 << QByteArray("") << 1 << true << false;
        QTest::newRow("lower-case new hardware") << 2 << QByteArray("new hardware") << 1 << true << false;
        QTest::newRow("other text") << 1 << QByteArray("something") << 0 << false << true;
        QTest::newRow("other type") << 3 << QByteArray("New Hardware") << 1 << false << false;
    }

    void globalEvents()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, text);
        QFETCH(int, areaReads);
        QFETCH(bool, rebuilt);
        QFETCH(bool, reset);
        MonitorFixture f;
        QVERIFY(f.start(3, "2"));
        // Camera 1 holds intensity 55, so a reset (0) and a rebuild (camera -1) can be told apart
        // from an untouched frame.
        QCOMPARE(f.master->receiveData("2dmon", "2dmon 1 [1 1.333 55 1] [0 1 2 3 4]"), 0);
        f.sim.clearReceived();
        f.io->sendMessage("GlobalEvent", "ConfigurationModule", type, text.constData());
        QCOMPARE(f.commands().count("milvor2 get camera number_of_areas c01"), areaReads);
        // Each rebuild makes the camera's tab and most-active node anew.
        QCOMPARE(f.commands().count("milvor2 get camera camera c01"), rebuilt ? 2 : 0);
        const CameraFrame frame = f.master->frameForCamera(1);
        QCOMPARE(frame.camera, rebuilt ? -1 : 1);
        if (!rebuilt)
            QCOMPARE(frame.intensity, reset ? 0 : 55);
    }

    // The context menu: a window that does not exist changes nothing.
    void contextMenuForAnUnknownWindow()
    {
        MonitorFixture f;
        // Six cameras at two per tab give three windows, so window 5 does not exist.
        QVERIFY(f.start(6, "2"));
        CameraNode *node = f.master->tabNodes().at(1);
        f.master->prepareContextMenu(node, 1);
        QCOMPARE(f.master->contextNode(), node);
        f.master->prepareContextMenu(f.master->tabNodes().at(4), 5);
        QCOMPARE(f.master->contextNode(), node);
    }

    void blinkingNeedsProtocol1_15_data()
    {
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<bool>("visible");
        QTest::newRow("1.14") << 14 << false;
        QTest::newRow("1.15") << 15 << true;
    }

    void blinkingNeedsProtocol1_15()
    {
        QFETCH(int, protocolMinor);
        QFETCH(bool, visible);
        MonitorFixture f;
        // Only the minor number decides: 14 hides the action and 15 shows it, whatever the patch
        // number.
        f.versions.protocolVersion = VersionTriple(1, protocolMinor, 2);
        QVERIFY(f.start(2, "2"));
        QCOMPARE(f.menuAction("Display blinking")->isVisible(), visible);
    }

    // At most one camera blinks: the old one is switched off first.
    void oneCameraBlinks()
    {
        MonitorFixture f;
        QVERIFY(f.start(4, "2"));
        f.sim.clearReceived();
        // Node 1 is the controller's camera c02, and node 3 is c04.
        f.master->prepareContextMenu(f.master->tabNodes().at(1), 0);
        f.menuAction("Display blinking")->trigger();
        f.master->prepareContextMenu(f.master->tabNodes().at(3), 1);
        f.menuAction("Display blinking")->trigger();
        // c02 has to be switched off before c04 is switched on, so two cameras never blink at the
        // same time.
        QVERIFY(inOrder(f.commands(), {"milvor2 set camera display_mark c02 yes", "milvor2 set camera display_mark c02 no",
                                       "milvor2 set camera display_mark c04 yes"}));
        QVERIFY(displayMark(f.sim, 4));
        QVERIFY(!displayMark(f.sim, 2));
        // Clearing switches off the one camera still blinking.
        f.master->clearDisplayMarks();
        QVERIFY(!displayMark(f.sim, 4));
    }

    void gridAndCrossExcludeEachOther()
    {
        MonitorFixture f;
        QVERIFY(f.start(2, "2"));
        // Cross first, then grid: the later choice must win on every node and switch the cross
        // off.
        f.master->change_cross();
        f.master->change_grid();
        for (CameraNode *node : f.master->tabNodes()) {
            QVERIFY(node->gridOn());
            QVERIFY(!node->crossOn());
        }
    }

    void mostActiveWindowPrefersTheHigherIndex()
    {
        MonitorFixture f;
        for (int c = 1; c <= 3; ++c)
            f.sim.setParameter(QString("camera camera c0%1").arg(c), "arc6 30411"); // equal scores
        QVERIFY(f.start(3, "2"));
        f.master->fillMostActiveWindow(1);
        // Of the three tied cameras, the highest index, 2, is the one shown.
        QCOMPARE(f.master->mostActiveText(), QString("2"));
    }
};

MILVOR2_TEST_MAIN(TestMonitorMaster)
#include "tst_monitormaster.moc"
