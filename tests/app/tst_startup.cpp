/*
 * Starts the main window against the simulated controller and checks four things. The TCP command
 * sequence must match a shared command file, with repeated queue polls removed and the data port
 * filled in. A newer controller version is announced both in a box and in the event display.
 * Start-up failures each show one box and still end with exit code 0. Command-line arguments are
 * joined. The WindowFixture supplies the simulator and window, and ModalAnswerer answers and
 * records every box.
 */
#include "eventdisplay.h"
#include "iomanager.h"
#include "modalanswerer.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QFile>
#include <QUdpSocket>

// The main window's start-up against the simulated controller.
class TestStartup : public QObject
{
    Q_OBJECT

    static QStringList withoutPolls(QStringList commands)
    {
        // The event display keeps polling its queue; keep only its first poll.
        const int first = commands.indexOf("milvor2 getmsg");
        // Walks backwards so removals do not shift indices still to be visited; entries at or
        // before the first poll are kept.
        for (int i = commands.size() - 1; i > first; --i) {
            if (commands.at(i) == "milvor2 getmsg")
                commands.removeAt(i);
        }
        return commands;
    }

    // The sequence check_startup.py expects of the program as well.
    static QStringList startupCommands()
    {
        QFile file(QStringLiteral(MILVOR2_STARTUP_COMMANDS));
        // An unreadable file yields an empty list, which the caller's isEmpty check turns into a
        // failure instead of a vacuous match.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QStringList commands;
        for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
            // Blank lines are skipped, and so are lines beginning with '#'; the '#' check runs on
            // the untrimmed line, so an indented '#' line is kept as a command.
            if (!line.trimmed().isEmpty() && !line.startsWith('#'))
                commands << line;
        }
        return commands;
    }

private slots:
    void directStartRunsTheStartupSequence()
    {
        WindowFixture f;
        QVERIFY(f.start());
        const ControllerSim &sim = f.sim;
        MainWindow *window = f.window.get();

        // Silent connection test over UDP first.
        const QStringList udp = sim.commands("udp");
        QVERIFY(!udp.isEmpty());
        QVERIFY(udp.contains("milvor2 get system access"));

        QStringList expected = startupCommands();
        QVERIFY(!expected.isEmpty());
        // The file writes the data port as {port}, because it is only known once the window has
        // bound it.
        expected.replaceInStrings("{port}", QString::number(window->dataPort()));
        QCOMPARE(withoutPolls(sim.commands("tcp")), expected);

        // The data port told to the controller is the one the program holds.
        QUdpSocket probe;
        // The bind must fail, which shows the window really holds the port it reported.
        QVERIFY(!probe.bind(QHostAddress::AnyIPv4, window->dataPort()));
        QCOMPARE(sim.chmonPort(), window->dataPort());

        // The controller's full_name comes quoted; the title shows it without quotes.
        QCOMPARE(window->windowTitle(), sim.parameter("system full_name").remove('"'));
        QCOMPARE(window->controllerMacText(), sim.parameter("system ethernet_mac"));
        QCOMPARE(window->controllerIpText(), sim.addressText());
        // A direct start neither reads nor writes the preferences.
        QVERIFY(!window->preferences().read);
        QVERIFY(!QFile::exists(window->paths().preferencesFile()));
    }

    void newerControllerSoftwareIsAnnounced()
    {
        WindowFixture f;
        // The build suffix is dropped from the message, which names only v2.16.0.
        f.sim.setParameter("system version", "v2.16.0 build 3");
        ModalAnswerer answerer;
        answerer.answerAlways("OK");
        QVERIFY(f.start());
        MainWindow *window = f.window.get();
        const QString text = "The version of Milvor2 (v2.14.1) is older than the Controller version (v2.16.0)!";
        QCOMPARE(answerer.seenTitles(), QStringList{"Milvor2"});
        QCOMPARE(answerer.seenTexts(), QStringList{text + "\nPlease update Milvor2."});
        // In the event display the sender is prefixed in parentheses, and the two sentences are
        // joined by a space instead of a newline.
        QVERIFY(window->eventDisplay()->browser()->toPlainText().endsWith("(Milvor2) " + text + " Please update Milvor2."));
    }

    void startupFailuresEndWithExitCodeZero_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("access not full") << "access" << "Milvor2 error"
                                         << "Cannot get full access to %1. Init unsuccessful";
        // The TCP failure text names the controller by host name, while the other two rows
        // substitute the simulator's address for %1.
        QTest::newRow("TCP refused") << "tcp" << "Error"
                                     << "Cannot connect to Controller tracker-sim:\nCheck cabling and network settings";
        QTest::newRow("controller silent") << "silent" << "Error" << "No connection to Controller %1";
    }
    void startupFailuresEndWithExitCodeZero()
    {
        QFETCH(QString, fault);
        QFETCH(QString, title);
        QFETCH(QString, text);

        WindowFixture f;
        ControllerSim &sim = f.sim;
        QVERIFY(f.startSimulator());
        if (fault == "access") {
            // The UDP test may pass; the TCP check must refuse.
            sim.addCommandHandler([](SimState &state, const QByteArray &command, QByteArray *reply) {
                if (state.transport != "tcp" || command != "milvor2 get system access")
                    return false;
                *reply = "milvor2 set system access none";
                return true;
            });
        } else if (fault == "tcp") {
            sim.refuseTcpConnections(true);
        } else {
            sim.dropReply("");
        }

        ModalAnswerer answerer;
        answerer.answerAlways("OK");
        // open() fails, yet the start-up has ended with exit code 0.
        QVERIFY(!f.open(f.hostArguments()));
        QVERIFY(f.window->startupEnded());
        QCOMPARE(f.window->startupExitCode(), 0);
        QCOMPARE(answerer.seenTitles(), QStringList{title});
        QCOMPARE(answerer.seenTexts(), QStringList{QString(text).replace("%1", sim.addressText())});
    }

    void argumentsAreJoined_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("joined");
        QTest::newRow("none") << QStringList{"milvor2"} << "";
        QTest::newRow("two") << QStringList{"milvor2", "-host", "box"} << "-host box";
        // The program name is dropped and at most five further arguments are kept: a..g becomes "a
        // b c d e".
        QTest::newRow("seven, five kept") << QStringList{"milvor2", "a", "b", "c", "d", "e", "f", "g"} << "a b c d e";
    }
    void argumentsAreJoined()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, joined);
        QCOMPARE(joinArguments(arguments), joined);
    }
};

MILVOR2_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
