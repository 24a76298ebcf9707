/*
 * Tests InertialStatusBar against a GyrofusionFixture, whose simulated controller records the
 * commands it receives and lets a test set parameters, override replies or delay them. Each test
 * starts the fixture and then builds the bar on the fixture's connection and version data. It
 * drives the bar through update_status, update_progress or its warm-up button, and checks the
 * button, the progress bar, the two timers and the commands sent. The warm-up test sees the
 * progress timer running right after construction, so the bar's constructor already polls the
 * started connection.
 */
#include "gyrofusionfixture.h"
#include "inertialstatusbar.h"
#include "sensorbars.h"
#include "testmain.h"

#include <QToolButton>

namespace tst_inertialstatusbar {

// Finds the start/stop button by object name and type; findChild returns null when no child
// matches both.
QToolButton *button(InertialStatusBar &bar)
{
    return bar.findChild<QToolButton *>("pushButton_startWarmup");
}

// Finds the warm-up progress bar by object name, as a TemperatureBar.
TemperatureBar *progress(InertialStatusBar &bar)
{
    return bar.findChild<TemperatureBar *>("progressBar_warmup");
}

// The bar is shown in the tool bar through its action.
bool barShown(InertialStatusBar &bar)
{
    // Walks the bar's actions for the one whose widget is the progress bar, and reports that
    // action's visibility rather than the widget's own.
    for (QAction *action : bar.actions())
        if (bar.widgetForAction(action) == progress(bar))
            return action->isVisible();
    // No action holds the progress widget, so the bar counts as not shown.
    return false;
}

} // namespace tst_inertialstatusbar

// The inertial status bar: availability, warm-up and its progress.
class TestInertialStatusBar : public QObject
{
    Q_OBJECT

private slots:
    // A protocol 11 controller is asked nothing. Warm-up stays disabled and hidden, yet the status
    // timer keeps running until stop_timers stops it.
    void olderControllerIsAskedNothing()
    {
        using namespace tst_inertialstatusbar;
        GyrofusionFixture f;
        f.setProtocol(11);
        QVERIFY(f.start());
        InertialStatusBar bar(f.io.get(), nullptr, &f.versions);
        bar.update_status();
        // An empty list shows that update_status sent no command at all, not even the availability
        // read.
        QCOMPARE(f.sim.commands(), QStringList());
        QVERIFY(!button(bar)->isEnabled());
        QVERIFY(!barShown(bar));
        QVERIFY(bar.statusTimer()->isActive());
        bar.stop_timers();
        QVERIFY(!bar.statusTimer()->isActive());
    }

    // An empty available makes the fixture answer the availability read with an error. usable is
    // the expected result of is_fusion_available and also of the button and bar state.
    void availability_data()
    {
        QTest::addColumn<QString>("available");   // empty: the read fails
        QTest::addColumn<QString>("sensors");
        QTest::addColumn<bool>("usable");
        QTest::newRow("yes with sensors") << "yes" << "3" << true;
        // A failed availability read still counts as usable when the controller reports sensors.
        QTest::newRow("unreadable with two sensors") << "" << "2" << true;
        // Zero sensors turn fusion off even when availability reads yes.
        QTest::newRow("no sensors") << "yes" << "0" << false;
        QTest::newRow("not available") << "no" << "3" << false;
    }
    void availability()
    {
        QFETCH(QString, available);
        QFETCH(QString, sensors);
        QFETCH(bool, usable);
        GyrofusionFixture f;
        // The error replaces the whole get reply, so the bar sees a failed read rather than an
        // empty value.
        if (available.isEmpty())
            f.sim.overrideReply("milvor2 get inertial available", "milvor2 err -2 \"unknown parameter\"");
        else
            f.sim.setParameter("inertial available", available);
        // The sensor count arrives as an overridden set reply that carries the row's number as
        // text.
        f.sim.overrideReply("milvor2 get inertial number_of_sensors",
                            "milvor2 set inertial number_of_sensors " + sensors.toLatin1());
        QVERIFY(f.start());
        InertialStatusBar bar(f.io.get(), nullptr, &f.versions);
        bar.update_status();
        // All three checks share one expected value: the button and the bar follow the same
        // availability decision.
        QCOMPARE(bar.is_fusion_available(), usable);
        QCOMPARE(tst_inertialstatusbar::button(bar)->isEnabled(), usable);
        QCOMPARE(tst_inertialstatusbar::barShown(bar), usable);
    }

    void warmupProgressAndItsEndElsewhere()
    {
        using namespace tst_inertialstatusbar;
        GyrofusionFixture f;
        f.sim.setParameter("inertial warmup", "yes");
        // The status is a fraction that the bar shows as 37, so 0.376 × 100 = 37.6 is cut down,
        // not rounded to 38.
        f.sim.setParameter("inertial warmup_status", "0.376");
        f.sim.setParameter("sim inertial warmup_step", "0");
        QVERIFY(f.start());
        InertialStatusBar bar(f.io.get(), nullptr, &f.versions);
        // The constructor alone found warm-up running: the progress timer is active and the value,
        // text and format are set at once.
        QVERIFY(bar.progressTimer()->isActive());
        QCOMPARE(progress(bar)->value(), 37);
        QCOMPARE(button(bar)->text(), QString("Warmup stop"));
        QCOMPARE(progress(bar)->format(), QString("Warmup is running %p%..."));

        // A busy error on the status read must keep the last value and log an event instead of
        // resetting the bar.
        f.sim.overrideReply("milvor2 get inertial warmup_status", "milvor2 err -1 \"busy\"", 1);
        bar.update_progress();
        QCOMPARE(progress(bar)->value(), 37);
        QVERIFY(f.eventTexts().contains("Error: Unable to get warmup status"));

        // With warm-up switched off on the controller side, the next update_status must stop the
        // progress timer and reset the text, value and format.
        f.sim.setParameter("inertial warmup", "no");   // ended by the settings dialog
        bar.update_status();
        QVERIFY(!bar.progressTimer()->isActive());
        QCOMPARE(button(bar)->text(), QString("Warmup start"));
        QCOMPARE(progress(bar)->value(), 0);
        QCOMPARE(progress(bar)->format(), QString());
    }

    // update_status must send no poll while another command's reply is still pending on the
    // connection.
    void pendingCommandSkipsThePoll()
    {
        GyrofusionFixture f;
        // The 300 ms delay keeps the reply outstanding long enough for update_status to run in
        // between.
        f.sim.delayReply("milvor2 get system version", 300);
        QVERIFY(f.start());
        InertialStatusBar bar(f.io.get(), nullptr, &f.versions);
        char reply[IOManager::TextSize] = {0};
        QCOMPARE(f.io->prepareNextCommand(true, 5000, true), 0);
        // Here sendCommand returns 1 and leaves the connection busy, which the isBusy check below
        // confirms.
        QCOMPARE(f.io->sendCommand(reply, "%s", "milvor2 get system version"), 1);
        QTRY_VERIFY(f.sim.commands().contains("milvor2 get system version"));
        // Clearing once the version command has arrived leaves only what update_status might send.
        f.sim.clearReceived();
        QVERIFY(f.io->isBusy());
        bar.update_status();
        // waitAsyncReply collects the delayed reply before the received commands are compared.
        QCOMPARE(f.io->waitAsyncReply(), 0);
        QCOMPARE(f.sim.commands(), QStringList());
    }

    // Each click sends one warm-up set. Both sets go through a prepared 10000 ms synchronous,
    // quiet command, recorded in f.io->prepared.
    void buttonStartsAndStopsPrepared()
    {
        using namespace tst_inertialstatusbar;
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialStatusBar bar(f.io.get(), nullptr, &f.versions);
        // Stopping the status timer keeps background polls from landing between the clicks and the
        // checks.
        bar.statusTimer()->stop();
        QVERIFY(button(bar)->isEnabled());
        // Clearing drops whatever start-up and construction prepared, so only the two clicks'
        // entries remain.
        f.io->prepared.clear();
        button(bar)->click();
        QVERIFY(bar.progressTimer()->isActive());
        QCOMPARE(button(bar)->text(), QString("Warmup stop"));
        QCOMPARE(progress(bar)->value(), 10);   // the simulator's first step
        button(bar)->click();
        QVERIFY(!bar.progressTimer()->isActive());
        QCOMPARE(button(bar)->text(), QString("Warmup start"));
        QCOMPARE(f.io->prepared, QStringList({"sync 10000 quiet|milvor2 set inertial warmup yes",
                                              "sync 10000 quiet|milvor2 set inertial warmup no"}));
    }
};

MILVOR2_TEST_MAIN(TestInertialStatusBar)
#include "tst_inertialstatusbar.moc"
