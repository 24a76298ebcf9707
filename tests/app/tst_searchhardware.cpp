/*
 * Tests the search-hardware dialog against a simulated controller, through a connection that
 * records each prepared command and can shorten its time-out. The dialog's constructor reads two
 * cascade parameters and derives the time-out shown to the user. Each test then answers the modal
 * dialog and checks three things: the single reinit command, the event-display message, any error
 * box, and that the connection is free again. Snapshot captures the widgets from inside the
 * dialog's own event loop. The last test goes through the main window's menu action and checks the
 * GlobalEvent announcement.
 */
#include "modalanswerer.h"
#include "searchhardwaredlg.h"
#include "simconnection.h"
#include "simhardware.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Records what the dialog prepares, and lets a test shorten the wait so that
// a search outliving its time-out does not take the full 15 s.
class RecordingIo : public IOManagerUdpTcp
{
public:
    using IOManagerUdpTcp::IOManagerUdpTcp;
    // One entry per prepareNextCommand call, holding the arguments as the dialog passed them,
    // before any cap is applied.
    struct Prepared
    {
        bool asynchronous;
        int timeoutMs;
        bool quiet;
    };
    QList<Prepared> prepared;
    // A negative value means no cap; any value of zero or more limits the time-out handed to the
    // base class.
    int capTimeoutMs = -1;

    // Records first, then clamps. For example, with capTimeoutMs 3000 a request for 15000 ms is
    // recorded as 15000, but the connection waits only 3000 ms.
    int prepareNextCommand(bool asynchronous, int timeoutMs, bool quiet) override
    {
        prepared.append({asynchronous, timeoutMs, quiet});
        if (capTimeoutMs >= 0 && timeoutMs > capTimeoutMs)
            timeoutMs = capTimeoutMs;
        return IOManagerUdpTcp::prepareNextCommand(asynchronous, timeoutMs, quiet);
    }
};

// The connection type is RecordingIo, so f.io exposes prepared and capTimeoutMs alongside the
// usual connection calls.
struct SearchFixture : BasicSimConnection<RecordingIo>
{
    // The scripted hardware goes into the simulator here, before the test calls connect(), so the
    // first cascade reads already see it.
    explicit SearchFixture(const SimHardwareScript &script = SimHardwareScript()) { installHardware(sim, script); }
};

// What the dialog looks like at one moment while it runs.
struct Snapshot
{
    QString searching;
    int progressMaximum = -1;
    bool progressEnabled = false;
    bool okEnabled = false;
    bool cancelEnabled = false;
    Qt::CursorShape cursor = Qt::BitmapCursor;
    bool busy = false;
};

// Looks up each widget by its object name. The dialog's form must keep these names, because a
// lookup that finds nothing would be dereferenced as a null pointer.
Snapshot snapshot(SearchHardwareDlg &dialog, IOManager &io)
{
    Snapshot s;
    s.searching = dialog.findChild<QLabel *>("label_searching")->text();
    s.progressMaximum = dialog.findChild<QProgressBar *>("progressBar")->maximum();
    s.progressEnabled = dialog.findChild<QProgressBar *>("progressBar")->isEnabled();
    s.okEnabled = dialog.findChild<QPushButton *>("pushButton_ok")->isEnabled();
    s.cancelEnabled = dialog.findChild<QPushButton *>("pushButton_cancel")->isEnabled();
    // Reads the dialog's own cursor, which the search sets to a wait cursor while the reply is
    // pending.
    s.cursor = dialog.cursor().shape();
    // True while the connection still holds a command whose reply has not been collected.
    s.busy = io.isBusy();
    return s;
}

}

class TestSearchHardware : public QObject
{
    Q_OBJECT

private slots:
    // The rows expect 15 s for a controller on its own and 45 s once any slave is connected, with
    // one slave and two slaves alike. They add 45 s more when wol_slaves reads exactly yes:
    // 15+45=60 without slaves, 45+45=90 with two.
    void timeOutFollowsTheCascade_data()
    {
        // With -1 the slave count is made unreadable, and the test expects the single-controller
        // 15 s.
        QTest::addColumn<int>("slaves");          // -1: unreadable
        QTest::addColumn<QString>("wol");         // empty: unreadable
        QTest::addColumn<int>("seconds");
        QTest::newRow("single controller") << 0 << "no" << 15;
        QTest::newRow("two slaves") << 2 << "no" << 45;
        QTest::newRow("two slaves woken by WoL") << 2 << "yes" << 90;
        QTest::newRow("WoL without slaves") << 0 << "yes" << 60;
        QTest::newRow("WoL unreadable") << 2 << "" << 45;
        QTest::newRow("slave count unreadable") << -1 << "no" << 15;
        // The value is case-sensitive: "Yes" counts as not yes, so one slave gives 45 s rather
        // than 90.
        QTest::newRow("WoL neither yes nor no") << 1 << "Yes" << 45;
    }
    void timeOutFollowsTheCascade()
    {
        QFETCH(int, slaves);
        QFETCH(QString, wol);
        QFETCH(int, seconds);

        SimHardwareScript script;
        // qMax keeps the unreadable case (-1) from adding slaves.
        for (int i = 0; i < qMax(0, slaves); ++i)
            script.slaves.append({QString("slave%1").arg(i), "host", "1", "v1"});
        script.wolSlaves = wol;
        SearchFixture f(script);
        // The refusal replaces the simulator's normal answer, so the dialog reads the slave count
        // as failed.
        if (slaves < 0)
            f.sim.overrideReply("milvor2 get cascade number_of_connected_slaves", "milvor2 err -2 \"unknown parameter\"");
        QVERIFY(f.connect());

        SearchHardwareDlg dialog(nullptr, f.io.get());
        // The constructor sends exactly these two reads and nothing else; the search itself starts
        // only after OK.
        QCOMPARE(f.sim.commands(), (QStringList{"milvor2 get cascade number_of_connected_slaves",
                                                "milvor2 get cascade wol_slaves"}));
        QCOMPARE(dialog.timeoutSeconds(), seconds);
        // The promise shown to the user must match the time-out the dialog will actually wait.
        QCOMPARE(dialog.findChild<QLabel *>("label_4")->text(),
                 QString("This may take up to %1 seconds!").arg(seconds));

        // The search waits as long as the text promises.
        ModalAnswerer answerer;
        answerer.answer("pushButton_ok");
        QCOMPARE(dialog.update_and_exec(), 1);
        QCOMPARE(f.io->prepared.size(), 1);
        QCOMPARE(f.io->prepared.at(0).asynchronous, true);
        // The wait is in milliseconds, so a 90 s row expects 90000.
        QCOMPARE(f.io->prepared.at(0).timeoutMs, seconds * 1000);
        QCOMPARE(f.io->prepared.at(0).quiet, false);
        // mid(2) skips the two cascade reads from the constructor.
        QCOMPARE(f.sim.commands().mid(2), QStringList{"milvor2 reinit"});
    }

    // Only the exact "milvor2 ok" reply, arriving in time over an open link, counts as success. A
    // trailing blank, a late reply, a missing reply and a closed link all fail, and only an err
    // reply opens a box.
    void searchReportsItsOutcome_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("replyAfterMs");
        QTest::addColumn<bool>("connectionCloses");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("box");

        const QString done = "Search for new hardware...done";
        const QString failed = "Error: Unable search for new hardware";
        QTest::newRow("ok at once") << QByteArray("milvor2 ok") << 0 << false << done << "";
        QTest::newRow("ok after the first second") << QByteArray("milvor2 ok") << 1800 << false << done << "";
        QTest::newRow("error reply") << QByteArray("milvor2 err -7 \"no camera\"") << 0 << false << failed
                                     << "milvor2 reinit\nmilvor2 err -7 \"no camera\"";
        QTest::newRow("ok with a trailing blank") << QByteArray("milvor2 ok ") << 0 << false << failed << "";
        // 7000 ms is later than the first second plus the 3000 ms cap, so the reply counts as
        // missing and no box is shown.
        QTest::newRow("reply after the time-out") << QByteArray("milvor2 ok") << 7000 << false << failed << "";
        QTest::newRow("no reply") << QByteArray() << 0 << false << failed << "";
        QTest::newRow("connection closed") << QByteArray("milvor2 ok") << 0 << true << failed << "";
    }
    void searchReportsItsOutcome()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, replyAfterMs);
        QFETCH(bool, connectionCloses);
        QFETCH(QString, event);
        QFETCH(QString, box);

        SimHardwareScript script;
        script.reinitReply = reply;
        script.reinitMs = replyAfterMs;
        SearchFixture f(script);
        if (connectionCloses)
            f.sim.closeOnCommand("milvor2 reinit");
        QVERIFY(f.connect());
        // The search gives up 3 s after the first second here, not after 15 s.
        f.io->setDefaultTimeoutUs(500000);
        // Clamps the dialog's 15000 ms request to 3000 ms, so the rows that fail do not wait the
        // full time.
        f.io->capTimeoutMs = 3000;

        SearchHardwareDlg dialog(nullptr, f.io.get());
        ModalAnswerer answerer;
        answerer.answer("pushButton_ok");
        // exec returns 1 (accepted) in every row, whatever the search's outcome.
        QCOMPARE(dialog.update_and_exec(), 1);

        QCOMPARE(f.events.texts(), QStringList{event});
        // Every row expects exactly one message, sent as Milvor2 with type 1, for success and
        // failure alike.
        QCOMPARE(f.events.messages().at(0).sender, QByteArray("Milvor2"));
        QCOMPARE(f.events.messages().at(0).type, 1);
        QCOMPARE(f.sim.commands().mid(2), QStringList{"milvor2 reinit"});
        if (box.isEmpty()) {
            QVERIFY(f.boxes.boxes().isEmpty());
        } else {
            QCOMPARE(f.boxes.boxes().size(), 1);
            QCOMPARE(f.boxes.boxes().at(0).title, QString("Command Error"));
            QCOMPARE(f.boxes.boxes().at(0).text, box);
        }
        // The wait cursor must be undone on every path, including failure and a closed link.
        QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
        // The pending command was collected: the connection takes the next one.
        QVERIFY(!f.io->isBusy());
        if (!connectionCloses) {
            char value[IOManager::TextSize];
            // Only runs when the link is still open; a 0 result shows the next command gets its
            // own reply and not the stale one.
            QCOMPARE(f.io->getString(value, "system hostname"), 0);
        }
    }

    // The first second after OK runs the dialog's own event loop: Escape and
    // closing the window must not end the dialog and leave the reply pending.
    void searchingCannotBeInterrupted()
    {
        SimHardwareScript script;
        // The reply comes after 1.5 s, so the dialog is still searching when Escape, close and
        // Cancel arrive.
        script.reinitMs = 1500;
        SearchFixture f(script);
        QVERIFY(f.connect());

        SearchHardwareDlg dialog(nullptr, f.io.get());
        Snapshot idle, searching;
        bool openAfterEscape = false;
        // A zero-delay shot fires only once update_and_exec has entered the dialog's event loop,
        // so the whole lambda runs inside the modal dialog.
        QTimer::singleShot(0, &dialog, [&] {
            idle = snapshot(dialog, *f.io);
            // click() returns while the reply is still pending: the snapshot taken next expects
            // the connection to be busy.
            dialog.findChild<QPushButton *>("pushButton_ok")->click();
            searching = snapshot(dialog, *f.io);
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&dialog, &escape);
            dialog.close();
            dialog.findChild<QPushButton *>("pushButton_cancel")->click();
            openAfterEscape = dialog.isVisible();
        });
        QCOMPARE(dialog.update_and_exec(), 1);

        QCOMPARE(idle.searching, QString());
        // Idle, the bar's range is 0..1; while searching it is 0..0, which a QProgressBar shows as
        // a busy indicator.
        QCOMPARE(idle.progressMaximum, 1);
        QVERIFY(!idle.progressEnabled);
        QVERIFY(idle.okEnabled && idle.cancelEnabled);
        QVERIFY(!idle.busy);

        QCOMPARE(searching.searching, QString("Searching..."));
        QCOMPARE(searching.progressMaximum, 0);
        QVERIFY(searching.progressEnabled);
        QVERIFY(!searching.okEnabled && !searching.cancelEnabled);
        QCOMPARE(searching.cursor, Qt::WaitCursor);
        QVERIFY(searching.busy);

        // Escape, close() and Cancel during the search all leave the dialog shown.
        QVERIFY(openAfterEscape);
        QCOMPARE(f.events.texts(), QStringList{"Search for new hardware...done"});
        QVERIFY(!f.io->isBusy());
    }

    void cancelOrEscapeBeforeStartingSendsNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    // Before OK, Cancel and Escape both reject with 0 and send nothing beyond the constructor's
    // reads.
    void cancelOrEscapeBeforeStartingSendsNothing()
    {
        QFETCH(bool, escape);
        SearchFixture f;
        QVERIFY(f.connect());
        SearchHardwareDlg dialog(nullptr, f.io.get());
        QTimer::singleShot(0, &dialog, [&] {
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.findChild<QPushButton *>("pushButton_cancel")->click();
        });
        QCOMPARE(dialog.update_and_exec(), 0);
        QCOMPARE(f.sim.commands().size(), 2);   // the two cascade reads only
        QVERIFY(f.io->prepared.isEmpty());
        QVERIFY(f.events.messages().isEmpty());
    }

    // The main window's menu action: an accepted search, whatever its outcome,
    // tells the modules that the hardware changed; Cancel tells them nothing.
    void mainWindowAnnouncesNewHardware_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<QString>("event");
        QTest::newRow("found") << "pushButton_ok" << QByteArray("milvor2 ok") << true
                               << "Search for new hardware...done";
        QTest::newRow("failed") << "pushButton_ok" << QByteArray("milvor2 err -7 \"no camera\"") << true
                                << "Error: Unable search for new hardware";
        // Cancel never sends reinit, so this row's reply is never used.
        QTest::newRow("cancelled") << "pushButton_cancel" << QByteArray("milvor2 ok") << false << "";
    }
    void mainWindowAnnouncesNewHardware()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, reply);
        QFETCH(bool, announced);
        QFETCH(QString, event);

        WindowFixture f;
        SimHardwareScript script;
        script.reinitReply = reply;
        installHardware(f.sim, script);
        f.sim.setParameter("system model", "0");   // a model that can search for hardware
        QVERIFY(f.start());

        RecordingReceiver global;
        // Announcements of new hardware arrive on the GlobalEvent channel, separate from the event
        // display's receiver.
        f.window->connection()->registerReceiver("GlobalEvent", &global);

        QAction *search = f.action("Search &hardware");
        QVERIFY(search);

        ModalAnswerer answerer;
        answerer.answer(button);
        answerer.answerAlways("OK");   // the error box of a failed search
        // Clears the commands of start-up, so the list below starts with the dialog's reads;
        // commandsBesidesPolls also drops the window's periodic polling.
        f.sim.clearReceived();
        search->trigger();

        // The checks follow trigger() directly, so the dialog and its announcement have finished
        // by the time it returns.
        if (announced) {
            QCOMPARE(global.messages().size(), 1);
            // The announcement has type 2, sender Milvor2 and empty text, and it comes for a
            // failed search too.
            QCOMPARE(global.messages().at(0).type, 2);
            QCOMPARE(global.messages().at(0).sender, QByteArray("Milvor2"));
            QCOMPARE(global.messages().at(0).text, QByteArray());
            QVERIFY(f.events.texts().contains(event));
            QCOMPARE(f.commandsBesidesPolls(),
                     (QStringList{"milvor2 get cascade number_of_connected_slaves", "milvor2 get cascade wol_slaves",
                                  "milvor2 reinit"}));
        } else {
            QVERIFY(global.messages().isEmpty());
            QVERIFY(!f.sim.commands().contains("milvor2 reinit"));
        }
        if (reply.startsWith("milvor2 err"))
            QTRY_COMPARE(answerer.seenTitles().count("Command Error"), 1);

        // Unregistered before the local receiver goes out of scope.
        f.window->connection()->unregisterReceiver("GlobalEvent", &global);
    }
};

MILVOR2_TEST_MAIN(TestSearchHardware)
#include "tst_searchhardware.moc"
