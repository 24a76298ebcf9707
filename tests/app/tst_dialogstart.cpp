#include "modalanswerer.h"
#include "testmain.h"
#include "trackboxscanner.h"
#include "windowfixture.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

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

    void refusedPreferencesOutliveASession_data()
    {
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<QString>("reason");
        QTest::newRow("too large") << ("<?xml version=\"1.0\"?>\n<MILVOR><!--" + QByteArray(262144, 'x') + "--></MILVOR>\n")
                                   << "the file is larger than 262144 bytes.";
        QTest::newRow("not a preferences file") << QByteArray("<?xml version=\"1.0\"?>\n<SETTINGS><A>1</A></SETTINGS>\n")
                                                << "The file doesn't look like a valid preferences file.";
    }

    // The operator's file is refused; the operator then chooses a controller
    // in the connect dialog, works and quits, which writes the preferences
    // twice. The refused file is still there, byte for byte, where the
    // warning said it was kept.
    void refusedPreferencesOutliveASession()
    {
        QFETCH(QByteArray, refused);
        QFETCH(QString, reason);
        QDir(QFileInfo(preferencesPath()).path()).removeRecursively();
        QDir().mkpath(QFileInfo(preferencesPath()).path());
        {
            QFile file(preferencesPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(refused);
        }

        WindowFixture f;
        ControllerSim &sim = f.sim;
        QVERIFY(f.startSimulator());
        sim.setParameter("system hostname", "box-9");

        ModalAnswerer answerer;
        answerer.answer("OK"); // the warning about the file
        // Without a stored controller the connect dialog finds none and opens
        // the controller selection by itself, at once or after the
        // answerer's next look: the operator is played from a timer of its
        // own, which acts on the selection whenever it is there.
        const QString address = sim.addressText();
        bool chosen = false;
        QTimer chooser;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            QWidget *selection = QApplication::activeModalWidget();
            if (chosen || !selection || selection->objectName() != "trackboxselection")
                return;
            chosen = true;
            chooser.stop();
            selection->findChild<QLineEdit *>("txt_fixHostnameOrIp")->setText(address);
            auto *specific = selection->findChild<QRadioButton *>("rb_specificMox");
            if (specific->isChecked())
                ModalAnswerer::pressButton(selection, "pushButton_update");
            else
                specific->setChecked(true);
            auto *table = selection->findChild<QTableWidget *>("tableWidget");
            for (int row = 1; row < table->rowCount(); ++row) {
                if (table->item(row, 0) && table->item(row, 0)->text() == "box-9")
                    table->setCurrentCell(row, 0);
            }
            ModalAnswerer::pressButton(selection, "pushButton_connect");
        });
        chooser.start(20);
        QVERIFY(f.open(QString()));
        QVERIFY(chosen);
        QCOMPARE(answerer.pending(), 0);

        const QDir config(QFileInfo(preferencesPath()).path());
        const QStringList kept = config.entryList({"current-preferences-unreadable-*.xml"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QString keptPath = config.filePath(kept.first());
        QCOMPARE(answerer.seenTitles().value(0), QString("Error loading preferences"));
        const QString warning = answerer.seenTexts().value(0);
        QVERIFY2(warning.contains(reason), qPrintable(warning));
        QVERIFY2(warning.endsWith("\nThe file was kept as " + keptPath + "."), qPrintable(warning));

        // Connected: the choice is written; closing writes again.
        QCOMPARE(lastTrackbox().attribute("HOSTNAME"), QString("box-9"));
        f.window->close();
        QTRY_VERIFY(QFile::exists(preferencesPath() + ".bak"));

        QFile keptFile(keptPath);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), refused);
        QCOMPARE(lastTrackbox().attribute("IP"), address);
        QCOMPARE(config.entryList({"current-preferences*"}, QDir::Files).size(), 3);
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
