/*
 * Tests how the main window behaves when its controller stops answering, using a simulated
 * controller. Most tests start a window through LossFixture, make the simulator fail, then run the
 * event loop while a 10 ms callback inspects and answers the modal box; assertions run after the
 * loop returns. Reconnect timings and the status failure count are static on MainWindow and
 * outlive each window, so cleanup resets the timings and start() refuses to continue unless the
 * count is zero. Restart arguments and countdown rounding are checked directly as pure helpers.
 */
#include "commandline.h"
#include "controllersim.h"
#include "frontendpaths.h"
#include "iomanager.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "statusbars.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <functional>

namespace {

// Status command sent over tcp; statusPolls counts it, and dropping or overriding its reply makes
// status reads fail.
const QString Status = QStringLiteral("milvor2 get status active");
// Probe sent over udp during reconnect attempts; each matching received entry marks one attempt.
const QString AccessQuery = QStringLiteral("milvor2 get system access");

// Runs the application's event loop until the main window ends it; tick
// sees the modal box every 10 ms while one is open.
int runEventLoop(const std::function<void(QMessageBox *)> &tick, int guardMs = 30000)
{
    // Lives until the loop returns, so it keeps polling for the whole run; the global runEventLoop
    // is named with :: so this wrapper does not call itself.
    ModalAnswerer answerer;
    answerer.setPeriodMs(10);
    answerer.whileOpen([&tick](QWidget *modal) {
        // Modals that are not message boxes are ignored.
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            tick(box);
    });
    return ::runEventLoop(guardMs);
}

QAbstractButton *reconnectButton(QMessageBox *box)
{
    // Identified by role, not text, since the text changes with the countdown; boxes offering only
    // OK yield nullptr.
    for (QAbstractButton *button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::ActionRole)
            return button;
    }
    return nullptr;
}

QList<QDateTime> accessQueryTimes(const ControllerSim &sim)
{
    QList<QDateTime> times;
    // Kept in the order the simulator logged them, so neighbouring entries give the gaps between
    // attempts.
    for (const ControllerSim::Received &r : sim.received()) {
        if (r.transport == "udp" && r.text == AccessQuery.toLatin1())
            times << r.time;
    }
    return times;
}

}

// A main window against the simulated controller whose failed reads end
// quickly.
struct LossFixture : WindowFixture
{
    // v1.12 gives a box with a reconnect button, v1.11 one with OK only; false means the
    // simulator, the window or the zero-count check failed.
    bool start(const QString &protocol = "v1.12")
    {
        if (!startSimulator())
            return false;
        // Set before open() so the window sees them from its first contact.
        sim.setParameter("system protocol_version", protocol);
        sim.setParameter("cascade available", "no");
        if (!open())
            return false;
        // The count belongs to the program: an earlier loss in this process
        // must not shorten this one.
        window->update_status();
        return MainWindow::statusFailureCount() == 0;
    }

    bool open()
    {
        if (!WindowFixture::open(hostArguments()))
            return false;
        // Done in open(), not start(), because a second window opened on the same fixture needs
        // the short timeout too.
        window->connection()->setDefaultTimeoutUs(100000);
        return true;
    }

    int statusPolls() const { return sim.commands("tcp").count(Status); }
};

class TestConnectionLoss : public QObject
{
    Q_OBJECT

private slots:
    // The timings are static; without this reset a shortened interval or countdown would leak into
    // later tests.
    void cleanup() { MainWindow::reconnectTimings() = MainWindow::ReconnectTimings(); }

    void reconnectBecomesUsableWhenTheControllerAnswers()
    {
        MainWindow::reconnectTimings().retryMs = 50;
        MainWindow::reconnectTimings().retryAfterSilenceMs = 50;
        LossFixture f;
        QVERIFY(f.start());
        // Absent now, so its presence at the end shows the wind-down wrote it.
        QVERIFY(!QFile::exists(f.window->paths().layoutFile()));
        f.sim.dropReply("");
        // Clears the log, so attempts and polls are counted only from the loss on.
        f.sim.clearReceived();

        bool seen = false;
        QString title, text, firstText, lastText;
        bool firstEnabled = true;
        bool okIsDefault = false;
        int buttons = 0;
        int pollsAtBox = -1;
        bool answering = false;
        // The first tick records the box as it opens: reconnect disabled, showing the countdown.
        const int code = runEventLoop([&](QMessageBox *box) {
            QAbstractButton *reconnect = reconnectButton(box);
            if (!seen) {
                seen = true;
                title = box->windowTitle();
                text = box->text();
                buttons = box->buttons().size();
                okIsDefault = box->defaultButton() == box->button(QMessageBox::Ok);
                firstText = reconnect ? reconnect->text() : QString();
                firstEnabled = reconnect && reconnect->isEnabled();
                pollsAtBox = f.statusPolls();
            }
            // Let the test fail on silence a few times first.
            if (!answering && accessQueryTimes(f.sim).size() >= 3) {
                // Three unanswered attempts have passed; the next attempt gets an answer, which
                // should enable the button.
                f.sim.clearFaults();
                answering = true;
            }
            // Clicking ends the loop with a code other than the 0 that OK gives.
            if (reconnect && reconnect->isEnabled()) {
                lastText = reconnect->text();
                reconnect->click();
            }
        });

        QCOMPARE(code, 42);
        QCOMPARE(title, QString("Command Error"));
        QCOMPARE(text, QString("Connection to Controller lost.\nMilvor2 will be closed."));
        QCOMPARE(buttons, 2);
        QVERIFY(okIsDefault);
        QCOMPARE(firstText, QString("Reconnect (30)"));
        QVERIFY(!firstEnabled);
        QCOMPARE(lastText, QString("&Reconnect"));
        // Two failed reads in a row lose the connection.
        QCOMPARE(MainWindow::statusFailureCount(), 2);
        // The window was wound down before the box opened: no polls since,
        // layout saved, the preferences of a -host start left alone.
        QCOMPARE(f.statusPolls(), pollsAtBox);
        // Nothing was polled after the box appeared, neither status nor messages.
        QVERIFY(!f.sim.commands("tcp").mid(pollsAtBox).contains("milvor2 getmsg"));
        QVERIFY(QFile::exists(f.window->paths().layoutFile()));
        QVERIFY(!QFile::exists(f.window->paths().preferencesFile()));
    }

    void olderControllerOffersOnlyOk()
    {
        LossFixture f;
        // v1.11: the box has only OK, and no attempt is made even after 400 ms.
        QVERIFY(f.start("v1.11"));
        f.sim.dropReply("");
        f.sim.clearReceived();

        QElapsedTimer open;
        QStringList buttons;
        bool clicked = false;
        const int code = runEventLoop([&](QMessageBox *box) {
            if (!open.isValid()) {
                open.start();
                for (QAbstractButton *button : box->buttons())
                    buttons << button->text();
            }
            // Long enough for a first reconnect test to have run.
            if (open.elapsed() > 400 && !clicked) {
                clicked = true;
                // OK ends the loop with 0.
                box->button(QMessageBox::Ok)->click();
            }
        });

        QVERIFY(clicked);
        QCOMPARE(code, 0);
        QCOMPARE(buttons, QStringList{"OK"});
        QVERIFY(accessQueryTimes(f.sim).isEmpty());
    }

    void countdownRunsOutWithoutAnswer()
    {
        // A 2 s countdown with 10 ms retries and a controller that never answers.
        MainWindow::reconnectTimings().countdownSeconds = 2;
        MainWindow::reconnectTimings().retryMs = 10;
        MainWindow::reconnectTimings().retryAfterSilenceMs = 10;
        LossFixture f;
        QVERIFY(f.start());
        f.sim.dropReply("");
        f.sim.clearReceived();

        QStringList texts;
        bool everEnabled = false;
        QElapsedTimer sinceEnd;
        int queriesAtEnd = -1;
        bool clicked = false;
        const int code = runEventLoop([&](QMessageBox *box) {
            QAbstractButton *reconnect = reconnectButton(box);
            if (!reconnect)
                return;
            // Each distinct text is kept once, so texts is the sequence of labels in order.
            if (texts.isEmpty() || texts.last() != reconnect->text())
                texts << reconnect->text();
            everEnabled = everEnabled || reconnect->isEnabled();
            // The count has left the label, so the countdown is over; note how many attempts had
            // run, then wait 500 ms, about fifty retry intervals, before pressing OK.
            if (reconnect->text() == "&Reconnect" && !sinceEnd.isValid()) {
                sinceEnd.start();
                queriesAtEnd = accessQueryTimes(f.sim).size();
            }
            if (sinceEnd.isValid() && sinceEnd.elapsed() > 500 && !clicked) {
                clicked = true;
                box->button(QMessageBox::Ok)->click();
            }
        });

        QVERIFY(clicked);
        QCOMPARE(code, 0);
        // The first label has no mnemonic; it gains one, counts 2 then 1, then loses the count.
        QCOMPARE(texts, (QStringList{"Reconnect (2)", "&Reconnect (2)", "&Reconnect (1)", "&Reconnect"}));
        QVERIFY(!everEnabled);
        // Nothing is tried once the time is up.
        QCOMPARE(accessQueryTimes(f.sim).size(), queriesAtEnd);
    }

    void retryIntervalFollowsTheAnswer_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("no answer: the longer interval") << true;
        QTest::newRow("access not full: the shorter interval") << false;
    }
    // Silent: nothing is answered, so attempts should be spaced by retryAfterSilenceMs. Otherwise
    // status reads fail but the probe is answered with full access refused, so retryMs should
    // apply.
    void retryIntervalFollowsTheAnswer()
    {
        QFETCH(bool, silent);
        // Only the interval under test is long, so a wrong choice shows as
        // a short gap.
        const int interval = 400;
        // The interval not under test is 0, so picking it would give gaps near zero.
        MainWindow::reconnectTimings().retryMs = silent ? 0 : interval;
        MainWindow::reconnectTimings().retryAfterSilenceMs = silent ? interval : 0;
        LossFixture f;
        QVERIFY(f.start());
        if (silent) {
            f.sim.dropReply("");
        } else {
            f.sim.dropReply(Status);
            f.sim.refuseFullAccess(true);
        }
        f.sim.clearReceived();

        bool clicked = false;
        bool everEnabled = false;
        const int code = runEventLoop([&](QMessageBox *box) {
            // The default v1.12 protocol gives the box a reconnect button.
            everEnabled = everEnabled || reconnectButton(box)->isEnabled();
            // Four attempts give three gaps to check.
            if (accessQueryTimes(f.sim).size() >= 4 && !clicked) {
                clicked = true;
                box->button(QMessageBox::Ok)->click();
            }
        });

        QVERIFY(clicked);
        QCOMPARE(code, 0);
        QVERIFY(!everEnabled);
        const QList<QDateTime> times = accessQueryTimes(f.sim);
        // Every gap must be at least 400 ms; on failure the message shows the gap in ms.
        for (int i = 1; i < times.size(); ++i)
            QVERIFY2(times.at(i - 1).msecsTo(times.at(i)) >= interval,
                     qPrintable(QString::number(times.at(i - 1).msecsTo(times.at(i)))));
    }

    void countAfterALossCarriesIntoTheNextWindow()
    {
        LossFixture f;
        QVERIFY(f.start("v1.11"));
        f.sim.dropReply("");
        // Presses OK on the first tick, ending the loop with 0.
        const auto pressOk = [](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); };
        QCOMPARE(runEventLoop(pressOk), 0);
        QCOMPARE(MainWindow::statusFailureCount(), 2);

        // The next window: its first poll fails once, which is already the
        // third failure in a row.
        f.window.reset();
        f.sim.clearFaults();
        QVERIFY(f.open());
        QCOMPARE(MainWindow::statusFailureCount(), 2);
        // Only the next status reply is garbled; later ones are answered normally.
        f.sim.overrideReply(Status, "garbled", 1);
        f.sim.clearReceived();

        int pollsAtBox = -1;
        const int code = runEventLoop([&](QMessageBox *box) {
            if (pollsAtBox < 0)
                pollsAtBox = f.statusPolls();
            pressOk(box);
        });
        QCOMPARE(code, 0);
        // The box opened after a single poll, since one more failure reached the limit from a
        // count of 2.
        QCOMPARE(pollsAtBox, 1);
        QCOMPARE(MainWindow::statusFailureCount(), 3);
    }

    void lossBoxIsWideAndCamerasStayShown_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::newRow("Ok only") << "v1.11";
        QTest::newRow("with reconnect") << "v1.12";
    }
    // The box is wide enough for its text and the reconnect button, and the
    // camera status bar keeps its widgets while it is open.
    void lossBoxIsWideAndCamerasStayShown()
    {
        QFETCH(QString, protocol);
        // A small font, so that the box's own size falls short of the width.
        const QFont font = QApplication::font();
        QFont small = font;
        // 6 px text makes the box's natural width small, so the width check tests an enforced
        // minimum.
        small.setPixelSize(6);
        QApplication::setFont(small);
        // Restores the font even when a failed check returns early.
        auto restoreFont = qScopeGuard([font] { QApplication::setFont(font); });
        LossFixture f;
        QVERIFY(f.start(protocol));
        f.window->show();
        // Found by object name; the test fails here if it is missing.
        auto *cameras = f.window->findChild<CamStatusBar *>(QStringLiteral("QuickStatusToolBar"));
        QVERIFY(cameras);
        f.sim.dropReply("");

        int width = -1;
        QStringList shownCameras;
        const int code = runEventLoop([&](QMessageBox *box) {
            width = box->width();
            // Collects the labels of cameras still visible while the box is open; sorted later so
            // the order found does not matter.
            for (CamStatusWidget *widget : cameras->findChildren<CamStatusWidget *>()) {
                if (widget->isVisibleTo(f.window.get()))
                    shownCameras << widget->findChild<QLabel *>()->text();
            }
            box->button(QMessageBox::Ok)->click();
        });

        QCOMPARE(code, 0);
        // On failure the message shows the actual width.
        QVERIFY2(width >= 300, qPrintable(QString::number(width)));
        shownCameras.sort();
        QCOMPARE(shownCameras, (QStringList{"c01", "c02", "c03", "c04"}));
    }

    void restartKeepsTheController_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("restart");
        QTest::newRow("host") << "-host box-9" << "-host box-9";
        QTest::newRow("host, measure") << "-host 10.0.0.5 -measure" << "-host 10.0.0.5";
        QTest::newRow("host, wake-up") << "-host box-9 -wakeup 00-11-22-33-44-55"
                                       << "-host box-9 -wakeup 00-11-22-33-44-55";
        QTest::newRow("host, wake-up, measure") << "-host box-9 -wakeup 00:11:22:33:44:55 -measure"
                                                << "-host box-9 -wakeup 00:11:22:33:44:55";
        QTest::newRow("host, invalid MAC") << "-host box-9 -wakeup 00:11" << "-host box-9";
        QTest::newRow("direct start") << "-directstart -wakeup" << "-directstart";
        QTest::newRow("interactive") << "" << "-directstart";
    }
    void restartKeepsTheController()
    {
        QFETCH(QString, arguments);
        QFETCH(QString, restart);
        QCOMPARE(MainWindow::restartArguments(parseCommandLine(arguments)), restart);
    }

    // The stored preferences name one controller, "-host" another: after the
    // loss and the reconnect only the second hears from the program.
    void reconnectAfterHostStartGoesToThatHost()
    {
        MainWindow::reconnectTimings().retryMs = 50;
        MainWindow::reconnectTimings().retryAfterSilenceMs = 50;
        // Two independent controllers, each on its own free address.
        ControllerSim stored;
        ControllerSim given;
        QVERIFY(stored.startOnFreeAddress());
        QVERIFY(given.startOnFreeAddress());
        for (ControllerSim *sim : {&stored, &given}) {
            sim->setParameter("system protocol_version", "v1.12");
            sim->setParameter("cascade available", "no");
        }
        // Written where the program reads user preferences, and removed by the scope guard
        // afterwards.
        const QString preferences =
            FrontendPaths::forUser(QDir::homePath(), QCoreApplication::applicationDirPath()).preferencesFile();
        QVERIFY(QDir().mkpath(QFileInfo(preferences).path()));
        QFile file(preferences);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Names the stored controller by address and hostname, so any contact with it shows the
        // program fell back on the preferences.
        file.write(QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n"
                           "    <LAST_TRACKBOX IP=\"%1\" HOSTNAME=\"%2\" MAC=\"\"/>\n</MILVOR>\n")
                       .arg(stored.addressText(), stored.parameter("system hostname"))
                       .toUtf8());
        file.close();
        auto removePreferences = qScopeGuard([preferences] { QFile::remove(preferences); });
        // Clears anything logged while setting up, so later commands on it can only come from the
        // program.
        stored.clearReceived();

        // Two inits on the given controller mean the first start plus the reconnect.
        const auto inits = [&given] { return given.commands("tcp").count("milvor2 init"); };
        bool lost = false;
        bool reconnectClicked = false;
        // runMainWindows owns the whole run, so a 10 ms timer drives it in phases: wait for a
        // visible main window with no modal open, then make it fail; answer the box by clearing
        // faults and clicking reconnect once enabled; exit once a second init arrives or the
        // stored controller hears anything.
        QTimer drive;
        connect(&drive, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!lost) {
                for (QWidget *widget : QApplication::topLevelWidgets()) {
                    auto *window = qobject_cast<MainWindow *>(widget);
                    if (window && window->isVisible() && !modal) {
                        // Failed reads end quickly; two in a row lose the connection.
                        window->connection()->setDefaultTimeoutUs(100000);
                        // Shortens reads and drops replies only after the window is up and idle,
                        // so startup completes normally first.
                        given.dropReply("");
                        lost = true;
                    }
                }
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                given.clearFaults();
                QAbstractButton *reconnect = reconnectButton(box);
                if (!reconnectClicked && reconnect && reconnect->isEnabled()) {
                    reconnectClicked = true;
                    reconnect->click();
                }
            } else if (reconnectClicked && !modal && (inits() >= 2 || !stored.commands("tcp").isEmpty())) {
                // 7 sets success apart from the guard's -1.
                QCoreApplication::exit(7);
            }
        });
        drive.start(10);
        QTimer guard;
        guard.setSingleShot(true);
        // Ends a run that never reaches the exit condition, so the test fails instead of hanging.
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        guard.start(30000);

        QCOMPARE(runMainWindows("-host " + given.addressText()), 7);
        QVERIFY(reconnectClicked);
        QCOMPARE(inits(), 2);
        // Checks every transport of the stored controller; on failure the message lists what it
        // received.
        QVERIFY2(stored.commands().isEmpty(), qPrintable(stored.commands().join('|')));
        // The preferences were not rewritten with a backup kept.
        QVERIFY(!QFile::exists(preferences + ".bak"));
    }

    void countdownShowsStartedSecondsAsWhole_data()
    {
        // Partial seconds round up: 29200 gives 30, 1001 gives 2, 1000 gives 1 and 1 ms still
        // gives 1.
        QTest::addColumn<int>("remainingMs");
        QTest::addColumn<int>("seconds");
        QTest::newRow("29.2 s") << 29200 << 30;
        QTest::newRow("30 s") << 30000 << 30;
        QTest::newRow("1.001 s") << 1001 << 2;
        QTest::newRow("1 s") << 1000 << 1;
        QTest::newRow("0.4 s") << 400 << 1;
        QTest::newRow("1 ms") << 1 << 1;
    }
    void countdownShowsStartedSecondsAsWhole()
    {
        QFETCH(int, remainingMs);
        QFETCH(int, seconds);
        QCOMPARE(MainWindow::countdownSeconds(remainingMs), seconds);
    }
};

MILVOR2_TEST_MAIN(TestConnectionLoss)
#include "tst_connectionloss.moc"
