#include "modalanswerer.h"
#include "testmain.h"
#include "trackboxscanner.h"
#include "windowfixture.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>

// The interactive start: preferences first, then the connect dialog (or, for
// "-directstart", the last controller when it answers).
class TestDialogStart : public QObject
{
    Q_OBJECT

    static QString preferencesPath()
    {
        return QDir::homePath() + "/.OXA/Milvor2/v2.14.1/config/current-preferences.xml";
    }

    static void writePreferences(const QString &ip, const QString &host)
    {
        QDir().mkpath(QFileInfo(preferencesPath()).path());
        QFile file(preferencesPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<MILVOR>\n"
                           "    <LAST_TRACKBOX IP=\"%1\" HOSTNAME=\"%2\" MAC=\"\"/>\n"
                           "    <TRACKBOX_SELECTION>\n"
                           "        <FIX_HOSTNAME_OR_IP>%1</FIX_HOSTNAME_OR_IP>\n"
                           "        <FIX_SUBNET></FIX_SUBNET>\n"
                           "        <NET_RANGE>specific_mox</NET_RANGE>\n"
                           "        <CASCADED_SYSTEM>false</CASCADED_SYSTEM>\n"
                           "    </TRACKBOX_SELECTION>\n"
                           "</MILVOR>\n")
                       .arg(ip, host)
                       .toUtf8());
    }

    static QDomElement lastTrackbox()
    {
        QFile file(preferencesPath());
        if (!file.open(QIODevice::ReadOnly))
            return QDomElement();
        QDomDocument doc;
        doc.setContent(&file);
        return doc.documentElement().firstChildElement("LAST_TRACKBOX");
    }

    static QList<LocalNetwork> noNetworks() { return {}; }

private slots:
    void initTestCase()
    {
        // The selection dialog may open: it must not broadcast on this
        // machine's networks.
        TrackboxScanner::setLocalNetworkSource(noNetworks);
    }

    void directStartTakesTheLastControllerWhenItAnswers()
    {
        WindowFixture f;
        ControllerSim &sim = f.sim;
        QVERIFY(f.startSimulator());
        sim.setParameter("system hostname", "box-7");
        writePreferences(sim.addressText(), "box-7");

        QVERIFY(f.open("-directstart"));

        // The reachability probe goes first, over UDP; the dialog never runs.
        const QStringList udp = sim.commands("udp");
        QVERIFY(!udp.isEmpty());
        QCOMPARE(udp.first(), QString("milvor2 get system version"));
        const QStringList tcp = sim.commands("tcp");
        QCOMPARE(tcp.mid(0, 2), (QStringList{"milvor2 get system access", "milvor2 init"}));

        // The dialog's choice is stored at once.
        const QDomElement last = lastTrackbox();
        QCOMPARE(last.attribute("IP"), sim.addressText());
        QCOMPARE(last.attribute("HOSTNAME"), QString("box-7"));
        QVERIFY(f.window->preferences().read);
    }

    void refusedConnectionStillStoresTheChoice()
    {
        WindowFixture f;
        ControllerSim &sim = f.sim;
        QVERIFY(f.startSimulator());
        sim.setParameter("system hostname", "box-8");
        sim.refuseTcpConnections(true);
        writePreferences(sim.addressText(), "box-8");
        QFile::remove(preferencesPath() + ".bak");

        ModalAnswerer answerer;
        answerer.answerAlways("OK");
        QVERIFY(!f.open("-directstart"));
        QVERIFY(f.window->startupEnded());
        QCOMPARE(f.window->startupExitCode(), 0);
        QCOMPARE(answerer.seenTitles(), QStringList{"Error"});
        QCOMPARE(answerer.seenTexts(),
                 QStringList{"Cannot connect to Controller box-8:\nCheck cabling and network settings"});
        // The preferences were written before the program ended.
        QVERIFY(QFile::exists(preferencesPath() + ".bak"));
        QCOMPARE(lastTrackbox().attribute("IP"), sim.addressText());
    }

    void closingTheDialogEndsTheProgram()
    {
        // Nothing answers at the stored address: "-directstart" falls back to
        // the dialog, and Exit there ends the start-up with exit code 0.
        WindowFixture f;
        ControllerSim &silent = f.sim;
        QVERIFY(f.startSimulator());
        silent.dropReply("");
        writePreferences(silent.addressText(), "gone");

        ModalAnswerer answerer;
        answerer.answerAlways("pushButton_exit");
        QVERIFY(!f.open("-directstart"));
        QVERIFY(f.window->startupEnded());
        QCOMPARE(f.window->startupExitCode(), 0);
        // On a slow run the connection test can fail before Exit is pressed
        // and offer the controller selection first, which is answered too.
        QStringList titles = answerer.seenTitles();
        QVERIFY(!titles.isEmpty());
        QCOMPARE(titles.takeFirst(), QString("Connect Controller"));
        titles.removeAll("Controller Selection");
        QCOMPARE(titles, QStringList());
        QVERIFY(silent.commands("tcp").isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestDialogStart)
#include "tst_dialogstart.moc"
