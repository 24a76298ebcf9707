/*
 * Tests EventDisplay: how it shows controller events, writes them to daily log files, polls the
 * controller for messages and cleans up old logs. DisplayFixture connects to the simulator,
 * installs a message queue the tests can fill, and registers the display as io's "standard"
 * receiver, so sendMessage and get_msg both reach it. Each shown line gets a date-time stamp. The
 * same lines are appended to events-<date>_<host>.log in the user log folder and, when one is
 * given, in a second program folder. Polling, thread delivery, file naming, log age and the
 * context menu are each checked on their own.
 */
#include "eventdisplay.h"
#include "simconnection.h"
#include "simmessages.h"
#include "testmain.h"

#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>

#include <memory>
#include <thread>

namespace {

// The stamp that starts every shown and logged line: date, 'T', the time to the second, then ": ".
// Tests append the text they expect after it.
const QString LinePattern = QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}: ");

// Reads the file as Latin-1. A file that is missing or cannot be opened gives an empty list, so
// comparisons fail instead of crashing. The newline at the end would leave an empty last element,
// which is dropped.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Today's date in the same form the log file names use.
QString todayText()
{
    return QDate::currentDate().toString("yyyy-MM-dd");
}

}

// An event display against the simulated controller, with its own
// connection and log folders.
struct DisplayFixture : SimConnection
{
    // Installed on the simulator so tests can post messages that the simulator then hands out in
    // reply to getmsg.
    std::shared_ptr<SimMessageQueue> queue;
    QTemporaryDir folder;
    QString userLogs;
    QString programLogs;
    std::unique_ptr<EventDisplay> display;

    // Returns false if the temporary folder or the connection fails. With secondFolder false,
    // programLogs stays empty, and then only the user folder is written. Registering as "standard"
    // routes sendMessage on that channel to the display.
    bool start(const QString &host = "box", bool secondFolder = true)
    {
        if (!folder.isValid())
            return false;
        queue = installMessageQueue(sim);
        if (!connect())
            return false;
        userLogs = folder.path() + "/user/logs";
        programLogs = secondFolder ? folder.path() + "/program/logs" : QString();
        display.reset(new EventDisplay(io.get(), userLogs, programLogs, host));
        io->registerReceiver("standard", display.get());
        return true;
    }

    // Unregisters first, so io no longer holds the display once it is destroyed. io belongs to the
    // base and outlives this body.
    ~DisplayFixture()
    {
        if (display)
            io->unregisterReceiver("standard", display.get());
        display.reset();
    }

    // SkipEmptyParts makes an empty view give an empty list.
    QStringList shownLines() const { return display->browser()->toPlainText().split('\n', Qt::SkipEmptyParts); }
    // Counts only the exact getmsg commands among everything the simulator received over TCP.
    int getmsgCount() const { return sim.commands("tcp").count("milvor2 getmsg"); }
};

class TestEventDisplay : public QObject
{
    Q_OBJECT

private slots:
    void busMessageIsShownAndWrittenToBothLogs()
    {
        DisplayFixture f;
        QVERIFY(f.start());
        // Sent on the GUI thread, so the line is shown and written before sendMessage returns, as
        // the checks right after show.
        f.io->sendMessage("standard", "Milvor2", 1, "Error: Unable to get number of bodies");

        const QStringList shown = f.shownLines();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(QRegularExpression(LinePattern + "\\(Milvor2\\) Error: Unable to get number of bodies$")
                     .match(shown.first())
                     .hasMatch(),
                 qPrintable(shown.first()));

        // For example, events-<today>_box.log. The same name is used in both folders.
        const QString name = "events-" + todayText() + "_box.log";
        QCOMPARE(fileLines(f.userLogs + "/" + name), shown);
        QCOMPARE(fileLines(f.programLogs + "/" + name), shown);

        // Appended, not rewritten.
        f.io->sendMessage("standard", "Rigidlearn", 7, "second");
        QCOMPARE(fileLines(f.userLogs + "/" + name).size(), 2);
        QVERIFY(fileLines(f.userLogs + "/" + name).last().endsWith(": (Rigidlearn) second"));
        QCOMPARE(fileLines(f.programLogs + "/" + name), fileLines(f.userLogs + "/" + name));
    }

    void withoutSecondFolderOnlyTheUserLogIsWritten()
    {
        DisplayFixture f;
        QVERIFY(f.start("box", false));
        f.io->sendMessage("standard", "Milvor2", 1, "one");
        QCOMPARE(QDir(f.userLogs).entryList(QDir::Files).size(), 1);
        // Without a second folder nothing is created under "program"; only the user folder exists.
        QCOMPARE(QDir(f.folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"user"});
    }

    void secondFolderProbe()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        // Created when missing; the probe does not stay behind.
        const QString logs = dir.path() + "/program/logs";
        // isFolderWritable creates the missing path, writes a probe file and removes it again.
        QVERIFY(EventDisplay::isFolderWritable(logs));
        QVERIFY(QDir(logs).entryList(QDir::Files).isEmpty());

        // A probe left over from before is replaced.
        QFile stale(logs + "/dummy82362.txt");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QVERIFY(EventDisplay::isFolderWritable(logs));
        QVERIFY(!QFile::exists(logs + "/dummy82362.txt"));

        // A folder that cannot be created (a file stands in the way).
        QFile blocker(dir.path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // mkpath cannot create a folder below a plain file, so the check fails.
        QVERIFY(!EventDisplay::isFolderWritable(dir.path() + "/file/logs"));
    }

    void hostTextInFileNameStaysInTheFolder_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("part");
        QTest::newRow("plain") << "box" << "box";
        QTest::newRow("allowed signs") << "Tracker-1.lab_A" << "Tracker-1.lab_A";
        // Letters, digits, '-', '.' and '_' are kept; '/', '\\', blanks and ':' are dropped.
        // "../../outside" becomes "....outside", which has no separator and stays inside the log
        // folder.
        QTest::newRow("parent folders") << "../../outside" << "....outside";
        QTest::newRow("absolute path") << "/tmp/x" << "tmpx";
        QTest::newRow("blanks and backslash") << "a b\\c:d" << "abcd";
        // ".." alone survives, giving events-<date>_...log, a file name inside the folder, not a
        // path upward. An empty host gives events-<date>_.log.
        QTest::newRow("only dots") << ".." << "..";
        QTest::newRow("empty") << "" << "";
    }
    void hostTextInFileNameStaysInTheFolder()
    {
        QFETCH(QString, host);
        QFETCH(QString, part);
        DisplayFixture f;
        QVERIFY(f.start(host));
        f.io->sendMessage("standard", "Milvor2", 1, "text");

        const QString name = "events-" + todayText() + "_" + part + ".log";
        QCOMPARE(QDir(f.userLogs).entryList(QDir::Files), QStringList{name});
        QCOMPARE(QDir(f.programLogs).entryList(QDir::Files), QStringList{name});
        // logFilePath must give the same name the writer used.
        QCOMPARE(f.display->logFilePath(f.userLogs, QDate::currentDate()), f.userLogs + "/" + name);
        // Nothing landed beside the two log folders.
        QCOMPARE(QDir(f.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"program", "user"}));
        QCOMPARE(QDir(f.folder.path() + "/user").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"logs"});
    }

    void logsOlderThanTenDaysAreDeleted()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // With today set to 2018-07-24, dated event logs before 2018-07-14 are deleted: 2017-12-31
        // and both files from 2018-07-13. The file from 2018-07-14, exactly ten days back, stays.
        // Names with no date, another prefix or a .txt ending are never touched.
        const QStringList names{"events-2017-12-31_box.log", "events-2018-07-13_box.log",
                                "events-2018-07-13_other.log", "events-2018-07-14_box.log",
                                "events-2018-07-24_box.log", "events-x.log", "notes-2018-01-01.log",
                                "events-2018-01-01_box.txt"};
        for (const QString &name : names) {
            QFile file(dir.path() + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        EventDisplay::deleteOldEventLogs(dir.path(), QDate(2018, 7, 24));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"events-2018-01-01_box.txt", "events-2018-07-14_box.log",
                              "events-2018-07-24_box.log", "events-x.log", "notes-2018-01-01.log"}));

        // A missing folder is no error.
        EventDisplay::deleteOldEventLogs(dir.path() + "/missing", QDate(2018, 7, 24));
    }

    void viewKeepsTheLast200LinesAndTheLogAll()
    {
        DisplayFixture f;
        QVERIFY(f.start());
        // 205 messages go to a view that keeps 200. The first line shown is event 205 - 200 + 1 =
        // 6, while the log holds all 205.
        for (int i = 1; i <= 205; ++i)
            f.io->sendMessage("standard", "Milvor2", 1, QByteArray("event ").append(QByteArray::number(i)).constData());

        const QStringList shown = f.shownLines();
        QCOMPARE(shown.size(), 200);
        QVERIFY(shown.first().endsWith("(Milvor2) event 6"));
        QVERIFY(shown.last().endsWith("(Milvor2) event 205"));
        const QStringList logged = fileLines(f.userLogs + "/events-" + todayText() + "_box.log");
        QCOMPARE(logged.size(), 205);
        QVERIFY(logged.first().endsWith("(Milvor2) event 1"));
        // Dropping the first five logged lines gives exactly the lines shown.
        QCOMPARE(logged.mid(5), shown);
    }

    void emptyTextIsNeitherShownNorWritten()
    {
        DisplayFixture f;
        QVERIFY(f.start());
        // The poll drops the first 11 characters of a reply; nothing is left.
        f.sim.overrideReply("milvor2 getmsg", "milvor2 msg", 1);
        f.display->get_msg();
        QCOMPARE(f.getmsgCount(), 3);
        QVERIFY(f.display->browser()->document()->isEmpty());
        // Either the log folder was never created, or it holds no file.
        QVERIFY(!QDir(f.userLogs).exists() || QDir(f.userLogs).entryList(QDir::Files).isEmpty());
    }

    void onePollFetchesEveryQueuedMessage()
    {
        DisplayFixture f;
        QVERIFY(f.start());
        const QList<QByteArray> messages{"Camera c01: no sync", "Body b02 lost", "Temperature high"};
        for (const QByteArray &message : messages)
            f.queue->post(message);
        // Cleared after posting, so only the poll's own commands are recorded.
        f.sim.clearReceived();

        f.display->get_msg();

        // Three messages and the "milvor2 ok" that ends the poll.
        QCOMPARE(f.sim.commands("tcp"), (QStringList{"milvor2 getmsg", "milvor2 getmsg", "milvor2 getmsg", "milvor2 getmsg"}));
        const QStringList shown = f.shownLines();
        QCOMPARE(shown.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // mid(11) drops the reply prefix the same way the poll does. escape is needed because
            // the messages contain ':' and other characters.
            const QString reply = "milvor2 msg " + QString::fromLatin1(messages.at(i));
            QVERIFY2(QRegularExpression(LinePattern + QRegularExpression::escape(reply.mid(11)) + "$")
                         .match(shown.at(i))
                         .hasMatch(),
                     qPrintable(shown.at(i)));
        }
        QCOMPARE(fileLines(f.userLogs + "/events-" + todayText() + "_box.log"), shown);
    }

    void errorReplyEndsThePollQuietly()
    {
        DisplayFixture f;
        QVERIFY(f.start());
        // Every getmsg now gets an error. Each poll stops after its single request, so two polls
        // send two.
        f.sim.overrideReply("milvor2 getmsg", "milvor2 err -5 \"queue unavailable\"");
        f.sim.clearReceived();

        f.display->get_msg();
        f.display->get_msg();

        QCOMPARE(f.getmsgCount(), 2);
        QVERIFY(f.display->browser()->document()->isEmpty());
        // Lets any queued dialog come up before checking that no message box was shown.
        QCoreApplication::processEvents();
        QVERIFY(f.boxes.boxes().isEmpty());
    }

    void onePollReadsAtMostABoundedNumber()
    {
        DisplayFixture f;
        QVERIFY(f.start());
        // Twenty more messages than one poll may read.
        const int total = EventDisplay::MaxMessagesPerPoll + 20;
        for (int i = 0; i < total; ++i)
            f.queue->post("message " + QByteArray::number(i));
        f.sim.clearReceived();

        f.display->get_msg();
        // The first poll stops at the bound and leaves 20 messages waiting.
        QCOMPARE(f.getmsgCount(), int(EventDisplay::MaxMessagesPerPoll));
        QCOMPARE(f.queue->pending(), 20);

        f.display->get_msg();
        // The second poll reads the 20 remaining messages, plus one request whose "ok" reply ends
        // the poll: 20 + 1 = 21.
        QCOMPARE(f.getmsgCount(), int(EventDisplay::MaxMessagesPerPoll) + 21);
        QCOMPARE(f.queue->pending(), 0);
    }

    void pollWaitsWhileTheConnectionIsBusy()
    {
        DisplayFixture f;
        QVERIFY(f.start());
        f.queue->post("waiting");
        f.sim.clearReceived();

        // A prepared command holds the connection.
        f.io->prepareNextCommand(false, -1, false);
        f.display->get_msg();
        QCOMPARE(f.getmsgCount(), 0);
        char reply[IOManager::TextSize];
        f.io->sendCommand(reply, "milvor2 get system hostname");

        f.display->get_msg();
        QCOMPARE(f.getmsgCount(), 2);
        QCOMPARE(f.shownLines().size(), 1);
    }

    void messageFromAnotherThreadArrivesThroughTheQueue()
    {
        DisplayFixture f;
        QVERIFY(f.start());
        // Joining before the checks makes sure the send has finished.
        std::thread sender([&f] { f.io->sendMessage("standard", "DataThread", 1, "from a worker"); });
        sender.join();

        // Not touched from the worker; shown once the GUI thread runs.
        QVERIFY(f.display->browser()->document()->isEmpty());
        QTRY_COMPARE(f.shownLines().size(), 1);
        QVERIFY(f.shownLines().first().endsWith(": (DataThread) from a worker"));
        QCOMPARE(fileLines(f.userLogs + "/events-" + todayText() + "_box.log"), f.shownLines());
    }

    void clearIsOfferedOnlyForText()
    {
        DisplayFixture f;
        QVERIFY(f.start());
        TextBrowser *browser = f.display->browser();

        // Returns -1 if no context menu appeared, 0 if the clear action is in the menu but
        // disabled, and 1 if it is enabled. The zero timer checks and closes whatever popup is
        // active when it fires.
        const auto clearEnabledInMenu = [browser]() {
            bool seen = false;
            bool enabled = false;
            QTimer::singleShot(0, [&] {
                QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (menu) {
                    seen = menu->actions().contains(browser->clearAction());
                    enabled = browser->clearAction()->isEnabled();
                    menu->close();
                }
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), browser->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(browser->viewport(), &event);
            return seen ? (enabled ? 1 : 0) : -1;
        };

        QCOMPARE(clearEnabledInMenu(), 0);
        f.io->sendMessage("standard", "Milvor2", 1, "something");
        QCOMPARE(clearEnabledInMenu(), 1);

        // Clearing empties only the view; the log file keeps its line.
        browser->clearAction()->trigger();
        QVERIFY(browser->document()->isEmpty());
        // The log keeps the line.
        QCOMPARE(fileLines(f.userLogs + "/events-" + todayText() + "_box.log").size(), 1);
        QCOMPARE(clearEnabledInMenu(), 0);
    }
};

MILVOR2_TEST_MAIN(TestEventDisplay)
#include "tst_eventdisplay.moc"
