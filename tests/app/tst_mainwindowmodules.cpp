/*
 * Tests how the main window works with one loaded plugin module and the message connection. It
 * covers the bus messages sent at startup, the reactions to messages addressed to the window, the
 * display lock, delivery from another thread, wind-down after an update, closing during a
 * measurement, and controller standby and reboot. The module reports what it receives into an
 * application property that calls() reads and clearCalls() resets. ModuleFixture prepares the
 * controller, removes a saved layout and requires exactly one module before each test, and
 * ModalAnswerer, created before the action that opens a box, answers the window's questions.
 */
#include "frontendpaths.h"
#include "iomanager.h"
#include "modalanswerer.h"
#include "pluginhost.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <thread>

// Runs from a program folder whose plugins folder holds one module, "GUI
// Body Calibration" (modules/calibrationmodule.cpp), which records into the
// application property "milvor2test.calls".

namespace {

// Prefix of the record the module writes when it is told to shut down; calls(ModuleShutdown)
// counts those records.
const char ModuleShutdown[] = "GUI Body Calibration|aboutToShutdown";
// A command the tests expect among those sent while winding down; the closing test ties it to the
// module still having the connection.
const QString Marker = QStringLiteral("milvor2 get system controller_serial");

// Keeps the recorded calls in recorded order. The default empty prefix matches every call, and a
// property that was never set yields an empty list.
QStringList calls(const QString &prefix = QString())
{
    QStringList out;
    for (const QString &call : qApp->property("milvor2test.calls").toStringList()) {
        if (call.startsWith(prefix))
            out << call;
    }
    return out;
}

void clearCalls()
{
    qApp->setProperty("milvor2test.calls", QStringList());
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    // An unreadable file yields "<missing>", so it cannot compare equal to the real content
    // written by the tests.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}

struct ModuleFixture : WindowFixture
{
    // Clears the record before the window starts so every startup call is kept. It sets the
    // parameters first so the window reads them while starting.
    bool start()
    {
        clearCalls();
        sim.setParameter("system model", "10");
        sim.setParameter("cascade available", "no");
        if (!WindowFixture::start())
            return false;
        // Earlier tests of this process may have saved one.
        QFile::remove(window->paths().layoutFile());
        // A module count other than one makes start() fail, so every test begins with only the
        // calibration module loaded.
        return window->pluginHost()->modules().size() == 1;
    }

    // The menus and the Start action as setOnlyDisplay leaves them.
    QString lockState() const
    {
        // The titles come from a QMap, so they are joined in key order with Start always last. A
        // full lock gives "&About,&Calibration,&Milvor2,&Settings,Start" and no lock gives an
        // empty string.
        QStringList disabled;
        const QMap<QString, QMenu *> menus = window->pluginHost()->menusByTitle();
        for (auto it = menus.cbegin(); it != menus.cend(); ++it) {
            if (!it.value()->isEnabled())
                disabled << it.key();
        }
        if (!window->startAction()->isEnabled())
            disabled << "Start";
        return disabled.join(',');
    }
};

class TestMainWindowModules : public QObject
{
    Q_OBJECT

private slots:
    void startupMessagesInOrder()
    {
        ModuleFixture f;
        QVERIFY(f.start());
        // The list must match exactly and in order, so an added, missing or reordered startup
        // message fails the test.
        QCOMPARE(calls("bus|"),
                 (QStringList{
                     "bus|ServiceModule|Milvor2|1|v2.14.1",
                     "bus|UpdateModule|Milvor2|1|v2.14.1",
                     "bus|ConfigurationsModule|Milvor2|1|v2.14.1 2018-07-24|GUI Body Calibration;v1.4.0",
                     // A -host start knows no last update.
                     "bus|ConfigurationsModule|LAST_FRONTEND_UPDATE|1|",
                     "bus|CameraSettingsModule|Milvor2|1|HideDynReflexSuppr",
                     "bus|UpdateModule|Milvor2|1|CheckForOldFrontendOrBackend",
                     // Only the calibration module is there, not the adjustment.
                     "bus|BodyAdministrationModule|Milvor2|1|bodycalibration available",
                 }));
    }

    void messagesToTheMainWindow_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("effect");

        // Every row is built once per target, giving 32 rows, so each effect must hold for both
        // GlobalEvent and Main_Window.
        for (const QString target : {"GlobalEvent", "Main_Window"}) {
            // Returns the new row with its target already streamed, so each caller appends the
            // remaining four columns.
            const auto row = [&target](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(target + ": " + name)) << target;
            };
            // Sender and text must match exactly and case-sensitively: another sender, extra text
            // or a lowercase first letter gives no effect. The type of a configuration change may
            // be 1 or 2.
            row("settings changed") << "ControllerSettingsModule" << 1 << "ActiveConfigurationChanged" << "refresh";
            row("configuration changed") << "ConfigurationModule" << 1 << "ActiveConfigurationChanged" << "refresh";
            row("configuration changed, type 2") << "ConfigurationModule" << 2 << "ActiveConfigurationChanged"
                                                 << "refresh";
            row("other sender") << "CameraSettingsModule" << 1 << "ActiveConfigurationChanged" << "none";
            row("longer text") << "ConfigurationModule" << 1 << "ActiveConfigurationChanged 2" << "none";
            row("other case") << "configurationModule" << 1 << "ActiveConfigurationChanged" << "none";
            row("new hardware") << "FlatviewModule" << 2 << "New Hardware" << "none";
            // Only the sender spelled MoxUpateModule, with exactly AppReadyToShutdown, shuts the
            // module down.
            row("update done") << "MoxUpateModule" << 1 << "AppReadyToShutdown" << "shutdown";
            row("update done, other spelling") << "MoxUpdateModule" << 1 << "AppReadyToShutdown" << "none";
            row("update done, longer text") << "MoxUpateModule" << 1 << "AppReadyToShutdown now" << "none";
            row("camera tabs") << "FlatviewModule" << 1 << "FlatviewTabChanged 2 3" << "forward";
            row("most active") << "FlatviewModule" << 1 << "FlatviewMostActive 0,2" << "forward";
            row("window changed") << "FlatviewModule" << 1 << "FlatviewWindowChanged" << "none";
            row("camera tabs, other sender") << "SpacelearnModule" << 1 << "FlatviewTabChanged 2 3" << "none";
            // From this sender with type 0, any text locks, the empty text included.
            row("display lock") << "Milvor2MonitorModeMaster" << 0 << "" << "lock";
            row("display lock, any text") << "Milvor2MonitorModeMaster" << 0 << "whatever" << "lock";
        }
    }
    void messagesToTheMainWindow()
    {
        QFETCH(QString, target);
        QFETCH(QString, sender);
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, effect);

        ModuleFixture f;
        QVERIFY(f.start());
        // Registered under SpacelearnModule to catch forwarded messages. The simulator and the
        // call record are cleared after registration, so only the message's own consequences are
        // checked.
        RecordingReceiver spacelearn;
        f.window->connection()->registerReceiver("SpacelearnModule", &spacelearn);
        f.sim.clearReceived();
        clearCalls();

        f.window->connection()->sendMessage(target.toLatin1().constData(), sender.toLatin1().constData(), type,
                                            text.toLatin1().constData());

        // Re-reading the controller's name and address marks the refresh.
        QCOMPARE(f.commandsBesidesPolls().contains("milvor2 get system net"), effect == "refresh");
        // Each effect is checked both ways: it must occur for its own rows and must not occur for
        // any other row.
        QCOMPARE(calls(ModuleShutdown).size(), effect == "shutdown" ? 1 : 0);
        QCOMPARE(f.lockState(), effect == "lock" ? QString("&About,&Calibration,&Milvor2,&Settings,Start") : QString());
        // A forwarded message reaches SpacelearnModule once, resent with sender Milvor2 and type 1
        // but with the original text, such as "FlatviewTabChanged 2 3".
        if (effect == "forward") {
            QCOMPARE(spacelearn.messages().size(), 1);
            QCOMPARE(spacelearn.messages().first().sender, QByteArray("Milvor2"));
            QCOMPARE(spacelearn.messages().first().type, 1);
            QCOMPARE(spacelearn.messages().first().text, text.toLatin1());
        } else {
            QCOMPARE(spacelearn.messages().size(), 0);
        }
        // Unregisters while the receiver still exists, because the local receiver is destroyed
        // before the fixture.
        f.window->connection()->unregisterReceiver("SpacelearnModule", &spacelearn);
    }

    void displayLockKeepsOnlyTheDisplayMenu()
    {
        ModuleFixture f;
        QVERIFY(f.start());
        IOManager *io = f.window->connection();
        QMenu *display = f.window->pluginHost()->menu("&Display");
        QVERIFY(display);

        // Type 0 from the master locks. The Display menu and both of its entries stay enabled, so
        // the display remains usable.
        io->sendMessage("Main_Window", "Milvor2MonitorModeMaster", 0, "");
        QCOMPARE(f.lockState(), QString("&About,&Calibration,&Milvor2,&Settings,Start"));
        QVERIFY(display->isEnabled());
        QVERIFY(f.action("&Events")->isEnabled());
        QVERIFY(f.action("&Set to default")->isEnabled());

        io->sendMessage("Main_Window", "Milvor2MonitorModeMaster", 1, "");
        QCOMPARE(f.lockState(), QString());
        // A GlobalEvent of type 0 locks again and the following type 7 lifts the lock, so a type
        // other than 1 also unlocks.
        io->sendMessage("GlobalEvent", "Milvor2MonitorModeMaster", 0, "");
        io->sendMessage("GlobalEvent", "Milvor2MonitorModeMaster", 7, "");
        QCOMPARE(f.lockState(), QString());
    }

    void messageFromAnotherThreadReachesTheWindowThroughTheQueue()
    {
        ModuleFixture f;
        QVERIFY(f.start());
        // The message is sent and the thread joined before any event is processed.
        std::thread sender([&f] {
            f.window->connection()->sendMessage("Main_Window", "Milvor2MonitorModeMaster", 0, "");
        });
        sender.join();
        // Widgets are changed in the GUI thread only.
        QCOMPARE(f.lockState(), QString());
        // QTRY_COMPARE runs the event loop until the queued message has been handled and the lock
        // appears.
        QTRY_COMPARE(f.lockState(), QString("&About,&Calibration,&Milvor2,&Settings,Start"));
    }

    void updateDoneWindsDownButKeepsTheWindow()
    {
        ModuleFixture f;
        QVERIFY(f.start());
        QVERIFY(f.window->isVisible());
        // The update message winds the window down without closing it. The module is shut down
        // once, the layout is written and the list of actions barred while measuring is emptied.
        f.window->connection()->sendMessage("Main_Window", "MoxUpateModule", 1, "AppReadyToShutdown");
        QCOMPARE(calls(ModuleShutdown).size(), 1);
        QVERIFY(QFile::exists(f.window->paths().layoutFile()));
        QVERIFY(f.window->pluginHost()->meaInactiveActions().isEmpty());

        f.sim.clearReceived();
        // With the controller now measuring, a running poll would switch the Start text to Stop.
        // The text staying &Start and the absent commands show that polling has stopped.
        f.sim.setStatus("mea");
        // Several poll periods pass without a status or message poll.
        QTest::qWait(600);
        QCOMPARE(f.sim.commands("tcp").count("milvor2 get status active"), 0);
        QCOMPARE(f.sim.commands("tcp").count("milvor2 getmsg"), 0);
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.window->startAction()->text(), QString("&Start"));
    }

    void closing_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("stopSent");
        // Only the measuring state asks. Yes sends the stop, No closes without it, and the wait
        // and idle states close with no question.
        QTest::newRow("measuring, stop") << "mea" << "Yes" << true;
        QTest::newRow("measuring, keep measuring") << "mea" << "No" << false;
        QTest::newRow("waiting: no question") << "wait" << "" << false;
        QTest::newRow("not measuring") << "none" << "" << false;
    }
    void closing()
    {
        QFETCH(QString, state);
        QFETCH(QString, answer);
        QFETCH(bool, stopSent);

        // The user's stored preferences, which a -host start never writes.
        const FrontendPaths paths = FrontendPaths::forUser(QDir::homePath(), QCoreApplication::applicationDirPath());
        QVERIFY(QDir().mkpath(paths.configFolder));
        const QByteArray stored = "<MILVOR><LAST_TRACKBOX HOSTNAME=\"mine\" IP=\"10.1.2.3\"/></MILVOR>\n";
        {
            // The file is written before the window starts and compared after closing, so any
            // write to it during the run fails the test.
            QFile file(paths.preferencesFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(stored);
        }
        // Lists the layout file for the module's shutdown record, whose expected value below ends
        // in |exists.
        qApp->setProperty("milvor2test.watchFiles", QStringList{paths.layoutFile()});

        // Created before the window, so it is ready when closing opens the question; without an
        // answer it must see no box at all.
        ModalAnswerer answerer;
        if (!answer.isEmpty())
            answerer.answer(answer);
        ModuleFixture f;
        QVERIFY(f.start());
        f.sim.setStatus(state);
        // The window has seen the state before the operator closes it.
        f.window->update_status();
        f.sim.clearReceived();
        clearCalls();

        // close() returns true for every row, so answering No keeps the measurement running but
        // still closes the window.
        QVERIFY(f.window->close());

        QVERIFY(!f.window->isVisible());
        if (answer.isEmpty()) {
            QCOMPARE(answerer.seenTitles(), QStringList{});
        } else {
            QCOMPARE(answerer.seenTitles(), QStringList{"Quit Milvor2"});
            QCOMPARE(answerer.seenTexts(), QStringList{"Measurement is active. Stop measurement? "});
        }
        // Layout saved before the module winds down; the module still had
        // the connection.
        QCOMPARE(calls(ModuleShutdown), QStringList{QString(ModuleShutdown) + "|exists"});
        // When the stop command is sent, it comes last, after the marker.
        QStringList expected{"milvor2 get system hostname", "milvor2 get config desc", "milvor2 get system hostname",
                             "milvor2 get system net", "milvor2 get cascade available", Marker};
        if (stopSent)
            expected << "milvor2 tracking stop";
        QCOMPARE(f.commandsBesidesPolls(), expected);
        QCOMPARE(fileContent(paths.preferencesFile()), stored);
        // Cleared so later tests in the same process do not report on the layout file.
        qApp->setProperty("milvor2test.watchFiles", QVariant());
    }

    void standbyAndReboot_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("command");
        QTest::newRow("standby") << "C&ontroller standby" << "Shut down the Controller?" << "milvor2 system shutdown";
        QTest::newRow("reboot") << "Controller &reboot"
                                << "Reboot the Controller?\nMilvor2 will be closed and reopen is required.\n"
                                << "milvor2 system reboot";
    }
    void standbyAndReboot()
    {
        QFETCH(QString, action);
        QFETCH(QString, question);
        QFETCH(QString, command);

        ModuleFixture f;
        QVERIFY(f.start());
        QAction *menuAction = f.action(action);
        QVERIFY(menuAction);

        // No: nothing sent, nothing saved.
        {
            ModalAnswerer answerer;
            answerer.answer("No");
            f.sim.clearReceived();
            clearCalls();
            menuAction->trigger();
            // Both questions are titled Milvor2. The reboot text ends with a newline, so the
            // comparison is exact to its last character.
            QCOMPARE(answerer.seenTitles(), QStringList{"Milvor2"});
            QCOMPARE(answerer.seenTexts(), QStringList{question});
            QCOMPARE(f.commandsBesidesPolls(), QStringList{});
            QCOMPARE(calls(ModuleShutdown), QStringList{});
            // ModuleFixture::start removed the layout file, so its absence shows that answering No
            // saved nothing.
            QVERIFY(!QFile::exists(f.window->paths().layoutFile()));
        }

        // Yes: wound down, the command last, and the event loop ends with 0.
        ModalAnswerer answerer;
        answerer.answer("Yes");
        f.sim.clearReceived();
        // The trigger runs from inside the event loop that runEventLoop starts, so the quit that
        // follows Yes ends that loop and yields its exit code.
        QTimer::singleShot(0, menuAction, &QAction::trigger);
        QCOMPARE(runEventLoop(), 0);
        QCOMPARE(calls(ModuleShutdown).size(), 1);
        const QStringList sent = f.commandsBesidesPolls();
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.last(), command);
        // The marker only has to appear somewhere among the commands; the controller command must
        // be last.
        QVERIFY(sent.indexOf(Marker) >= 0);
        QVERIFY(QFile::exists(f.window->paths().layoutFile()));
    }

    void quitQuestionHasNoDefaultButton()
    {
        ModuleFixture f;
        QVERIFY(f.start());
        f.sim.setStatus("mea");
        f.window->update_status();

        // Return on the question must not answer it; only a click does.
        bool sawBox = false;
        bool hadDefault = false;
        bool closedByReturn = false;
        ModalAnswerer answerer;
        // Runs when closing opens a modal widget; anything other than a QMessageBox is left alone.
        answerer.then([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return;
            sawBox = true;
            // Records whether any push button is the default, since Return would press that
            // button.
            for (QAbstractButton *button : box->buttons()) {
                if (auto *push = qobject_cast<QPushButton *>(button))
                    hadDefault = hadDefault || push->isDefault();
            }
            // If Return left the box open, No is clicked so close() can return and the test does
            // not hang.
            QTest::keyClick(box, Qt::Key_Return);
            closedByReturn = !box->isVisible();
            if (!closedByReturn)
                box->button(QMessageBox::No)->click();
        });
        QVERIFY(f.window->close());
        QVERIFY(sawBox);
        QVERIFY(!hadDefault);
        QVERIFY(!closedByReturn);
        // No keeps the measurement, so no stop command reaches the controller.
        QVERIFY(!f.sim.commands("tcp").contains("milvor2 tracking stop"));
    }
};

MILVOR2_TEST_MAIN(TestMainWindowModules)
#include "tst_mainwindowmodules.moc"
