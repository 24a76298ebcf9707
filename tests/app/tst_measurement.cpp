/*
 * Tests the Start/Stop toggle and the status poll of the main window against the simulated
 * controller. MeasurementFixture reduces the commands sent to those of measurement control, in
 * order. It also reports the status bar message, the texts sent to the event display, the Start
 * action's text, and whether the actions barred while measuring are in the expected state. The
 * toggle test drives every start and stop outcome through one table. The other tests cover status
 * changes made elsewhere, the wait announcement, a failed poll, a busy connection and the -measure
 * argument.
 */
#include "backendversions.h"
#include "iomanager.h"
#include "modalanswerer.h"
#include "pluginhost.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QStatusBar>

namespace {

// The commands of measurement control; the status bars, the event display
// and the start-up send others.
const QStringList ControlCommands{"milvor2 get status active", "milvor2 get tracking available",
                                  "milvor2 tracking start", "milvor2 tracking stop"};

const QString StatusAsked = QStringLiteral("milvor2 get status active");
const QString Available = QStringLiteral("milvor2 get tracking available");
const QString Start = QStringLiteral("milvor2 tracking start");
const QString Stop = QStringLiteral("milvor2 tracking stop");

}

// A main window started with -host against the simulated controller.
struct MeasurementFixture : WindowFixture
{
    // An empty protocol keeps the simulator's default version. The model is always set before
    // WindowFixture::start, so the window sees it at startup.
    bool start(const QString &protocol = QString())
    {
        if (!protocol.isEmpty())
            sim.setParameter("system protocol_version", protocol);
        // A model with "Search hardware", an action that is disabled while
        // measuring.
        sim.setParameter("system model", "10");
        return WindowFixture::start();
    }

    QStringList controlCommands() const
    {
        QStringList out;
        // Keeps the order in which the commands were sent over tcp and drops every other command.
        for (const QString &command : sim.commands("tcp")) {
            if (ControlCommands.contains(command))
                out << command;
        }
        return out;
    }

    // The text is "&Start" until a measurement has been stopped, "Stop" while measuring, and
    // "Start" after a stop.
    QString actionText() const { return window->startAction()->text(); }
    QString statusMessage() const { return window->statusBar()->currentMessage(); }

    // Every action that must not be used while measuring is in this state
    // (older controllers offer none of the main window's own).
    bool measureOnlyActionsEnabled(bool enabled) const
    {
        // An empty list passes only below protocol 1.11. With v1.10 no own action is barred, while
        // v1.12 must list at least Search hardware.
        const QList<QAction *> actions = window->pluginHost()->meaInactiveActions();
        if (actions.isEmpty() && window->backendVersions()->protocolVersion >= VersionTriple(1, 11, -1))
            return false;
        for (QAction *action : actions) {
            if (action->isEnabled() != enabled)
                return false;
        }
        return true;
    }

    QStringList eventTexts() const
    {
        QStringList out;
        for (const RecordingReceiver::Message &m : events.messages()) {
            // A message with another sender or type adds an extra line so the comparison fails;
            // its text is still listed.
            if (m.sender != "Milvor2" || m.type != 1)
                out << "unexpected sender or type: " + QString::fromLatin1(m.sender);
            out << QString::fromLatin1(m.text);
        }
        return out;
    }
};

class TestMeasurement : public QObject
{
    Q_OBJECT

private slots:
    void toggleSendsAndShows_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("eventTexts");
        QTest::addColumn<QString>("actionText");
        QTest::addColumn<bool>("measuring");

        // The connection reads the state itself around "tracking start" and
        // "tracking stop"; the window reads it once more and then polls.
        const QStringList started{StatusAsked, Available, StatusAsked, Start, StatusAsked, StatusAsked, StatusAsked};
        QTest::newRow("start") << "v1.12" << "none" << "" << started << "measurement started"
                               << QStringList{"measurement started"} << "Stop" << true;
        // Starting from err sends the same commands as starting from none.
        QTest::newRow("start from err") << "v1.12" << "err" << "" << started << "measurement started"
                                        << QStringList{"measurement started"} << "Stop" << true;
        // Protocols 0.14 and 0.14.0 ask for tracking availability before starting, while 0.13.5
        // omits only that query.
        QTest::newRow("protocol 0.14 asks") << "v0.14" << "none" << "" << started << "measurement started"
                                            << QStringList{"measurement started"} << "Stop" << true;
        QTest::newRow("protocol 0.14.0 asks") << "v0.14.0" << "none" << "" << started << "measurement started"
                                              << QStringList{"measurement started"} << "Stop" << true;
        QTest::newRow("protocol 0.13.5 does not ask")
            << "v0.13.5" << "none" << "" << QStringList{StatusAsked, StatusAsked, Start, StatusAsked, StatusAsked, StatusAsked}
            << "measurement started" << QStringList{"measurement started"} << "Stop" << true;
        // With tracking unavailable, the toggle stops after the availability reply and also
        // reports the failure as an event.
        QTest::newRow("tracking not available")
            << "v1.12" << "none" << "unavailable" << QStringList{StatusAsked, Available}
            << "measurement start unsuccessful!" << QStringList{"measurement start unsuccessful!"} << "&Start"
            << false;
        // The start is accepted but the state stays none, so the failure shows in the status bar
        // with no event.
        QTest::newRow("start accepted, still none")
            << "v1.12" << "none" << "refused" << QStringList{StatusAsked, Available, StatusAsked, Start, StatusAsked, StatusAsked}
            << "measurement start unsuccessful!" << QStringList{} << "&Start" << false;
        // The connection closes on the start command, so no status is read afterwards.
        QTest::newRow("start command fails")
            << "v1.12" << "none" << "broken" << QStringList{StatusAsked, Available, StatusAsked, Start}
            << "measurement start unsuccessful!" << QStringList{} << "&Start" << false;
        // While calibrating, the toggle reads the state twice, sends neither command and leaves
        // the message empty.
        QTest::newRow("calibrating: nothing sent")
            << "v1.12" << "cal" << "" << QStringList{StatusAsked, StatusAsked} << "" << QStringList{} << "&Start" << false;

        const QStringList stopped{StatusAsked, StatusAsked, Stop, StatusAsked, StatusAsked};
        QTest::newRow("stop") << "v1.12" << "mea" << "" << stopped << "measurement stopped"
                              << QStringList{"measurement stopped"} << "Start" << false;
        // A stop is sent from wait exactly as from mea.
        QTest::newRow("stop while waiting") << "v1.12" << "wait" << "" << stopped << "measurement stopped"
                                            << QStringList{"measurement stopped"} << "Start" << false;
        // An error reply to the stop keeps the window measuring and sends no event.
        QTest::newRow("stop refused") << "v1.12" << "mea" << "stop refused" << QStringList{StatusAsked, StatusAsked, Stop, StatusAsked}
                                      << "measurement stop unsuccessful" << QStringList{} << "Stop" << true;
    }
    void toggleSendsAndShows()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, state);
        QFETCH(QString, fault);
        QFETCH(QStringList, commands);
        QFETCH(QString, message);
        QFETCH(QStringList, eventTexts);
        QFETCH(QString, actionText);
        QFETCH(bool, measuring);

        // Answers any error box that a failing row opens.
        ModalAnswerer answerer;
        answerer.answerAlways("OK");
        MeasurementFixture f;
        QVERIFY(f.start(protocol));
        f.sim.setStatus(state);
        // Only mea is shown to the window beforehand; the wait row is not, so its stop comes from
        // the state the toggle reads itself.
        if (state == "mea") {
            // As the window knows it after a poll.
            f.window->update_status();
            QCOMPARE(f.actionText(), QString("Stop"));
            QVERIFY(f.measureOnlyActionsEnabled(false));
        }
        if (fault == "unavailable")
            f.sim.setParameter("tracking available", "no");
        else if (fault == "refused")
            f.sim.overrideReply(Start, "milvor2 ok");
        else if (fault == "broken")
            f.sim.closeOnCommand(Start);
        else if (fault == "stop refused")
            f.sim.overrideReply(Stop, "milvor2 err -3 \"cannot stop\"");
        // Cleared after the setup so the checks see only what the toggle produced.
        f.window->statusBar()->clearMessage();
        f.sim.clearReceived();
        f.events.clear();

        f.window->toggleMeasurement();

        QCOMPARE(f.controlCommands(), commands);
        QCOMPARE(f.statusMessage(), message);
        QCOMPARE(f.eventTexts(), eventTexts);
        QCOMPARE(f.actionText(), actionText);
        // The barred actions are enabled exactly when the window is not measuring.
        QVERIFY(f.measureOnlyActionsEnabled(!measuring));
    }

    void unreadableStatusSendsNothing()
    {
        ModalAnswerer answerer;
        answerer.answerAlways("OK");
        MeasurementFixture f;
        QVERIFY(f.start());
        // With 200000 microseconds, the dropped reply fails after 0.2 s. The error box follows,
        // and the toggle sends nothing else.
        f.window->connection()->setDefaultTimeoutUs(200000);
        f.sim.dropReply(StatusAsked, 1);
        f.sim.clearReceived();

        f.window->toggleMeasurement();

        QCOMPARE(answerer.seenTitles(), QStringList{"Command Error"});
        QCOMPARE(answerer.seenTexts(), QStringList{"No contact to Controller"});
        QCOMPARE(f.controlCommands(), QStringList{StatusAsked});
        QCOMPARE(f.actionText(), QString("&Start"));
    }

    // A status changed on the controller side alone must reach the Start text within a second, and
    // err counts as not measuring.
    void startAndStopElsewhereFollowWithinOnePoll()
    {
        MeasurementFixture f;
        QVERIFY(f.start());
        QVERIFY(f.measureOnlyActionsEnabled(true));

        f.sim.setStatus("mea");
        QTRY_COMPARE_WITH_TIMEOUT(f.actionText(), QString("Stop"), 1000);
        QVERIFY(f.measureOnlyActionsEnabled(false));

        f.sim.setStatus("none");
        QTRY_COMPARE_WITH_TIMEOUT(f.actionText(), QString("Start"), 1000);
        QVERIFY(f.measureOnlyActionsEnabled(true));

        f.sim.setStatus("mea");
        QTRY_COMPARE_WITH_TIMEOUT(f.actionText(), QString("Stop"), 1000);
        f.sim.setStatus("err");
        QTRY_COMPARE_WITH_TIMEOUT(f.actionText(), QString("Start"), 1000);
        QVERIFY(f.measureOnlyActionsEnabled(true));

        // Nothing of this is an event.
        QCOMPARE(f.eventTexts(), QStringList{});
    }

    void waitIsAnnouncedOncePerWaitPeriod()
    {
        MeasurementFixture f;
        QVERIFY(f.start());
        const QString waiting = "measurement interrupted. Waiting for external synchronisation signal...";
        // Counts the status queries so far, used to wait for a number of further polls.
        const auto pollsSeen = [&f] { return f.sim.commands("tcp").count(StatusAsked); };

        f.sim.setStatus("wait");
        QTRY_COMPARE_WITH_TIMEOUT(f.actionText(), QString("Stop"), 1000);
        QCOMPARE(f.statusMessage(), waiting);
        // The actions keep their state while waiting.
        QVERIFY(f.measureOnlyActionsEnabled(true));

        const int polls = pollsSeen();
        // At least four more polls in wait still give a single event.
        QTRY_VERIFY_WITH_TIMEOUT(pollsSeen() >= polls + 4, 3000);
        QCOMPARE(f.eventTexts(), QStringList{waiting});
        // Shown again by every poll.
        f.window->statusBar()->clearMessage();
        QTRY_COMPARE_WITH_TIMEOUT(f.statusMessage(), waiting, 1000);

        // A new wait period after another state is announced again.
        f.sim.setStatus("mea");
        const int meaPolls = pollsSeen();
        // Two polls in mea end the wait period, so the next wait is announced again.
        QTRY_VERIFY_WITH_TIMEOUT(pollsSeen() >= meaPolls + 2, 2000);
        f.sim.setStatus("wait");
        QTRY_COMPARE_WITH_TIMEOUT(f.eventTexts(), (QStringList{waiting, waiting}), 2000);
    }

    void oneFailedPollIsTolerated()
    {
        MeasurementFixture f;
        QVERIFY(f.start());
        f.window->connection()->setDefaultTimeoutUs(200000);
        f.window->update_status();
        // statusFailureCount is static and is read through the class rather than the window.
        QCOMPARE(MainWindow::statusFailureCount(), 0);

        // An unreadable reply; a missing one would end the link for good.
        f.sim.overrideReply(StatusAsked, "garbled", 1);
        f.window->update_status();
        // One failed poll only raises the count; no error box appears.
        QCOMPARE(MainWindow::statusFailureCount(), 1);
        QVERIFY(!QApplication::activeModalWidget());

        f.sim.setStatus("mea");
        f.window->update_status();
        // A good poll resets the count to zero.
        QCOMPARE(MainWindow::statusFailureCount(), 0);
        // The good poll does its work again.
        QCOMPARE(f.actionText(), QString("Stop"));
    }

    void pollSkipsWhileTheConnectionIsBusy()
    {
        MeasurementFixture f;
        QVERIFY(f.start());
        f.sim.setStatus("mea");
        f.sim.clearReceived();

        // The connection is left prepared for a next command, so the poll sends nothing and the
        // window keeps &Start.
        f.window->connection()->prepareNextCommand(false, -1, false);
        f.window->update_status();
        QCOMPARE(f.controlCommands(), QStringList{});
        QCOMPARE(f.actionText(), QString("&Start"));
        char reply[IOManager::TextSize];
        // Sending the prepared command frees the connection, so the next poll asks for the status
        // and follows mea.
        f.window->connection()->sendCommand(reply, "milvor2 get system hostname");

        f.window->update_status();
        QCOMPARE(f.controlCommands(), QStringList{StatusAsked});
        QCOMPARE(f.actionText(), QString("Stop"));
    }

    void measureOnTheCommandLineStarts()
    {
        WindowFixture f;
        // With -measure the window starts the measurement during startup, so the simulator is
        // already measuring when start() returns.
        QVERIFY(f.start("-measure"));
        QCOMPARE(f.sim.status(), QString("mea"));
        QCOMPARE(f.window->startAction()->text(), QString("Stop"));
        QVERIFY(f.sim.commands("tcp").contains(Start));
    }
};

MILVOR2_TEST_MAIN(TestMeasurement)
#include "tst_measurement.moc"
