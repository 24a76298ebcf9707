/*
 * Drives the real UDP/TCP I/O manager against the controller simulator, with a parameter whose get
 * is always answered by an error reply. It counts what reaches the recording box provider and the
 * receiver registered as "standard". The fixture connects first. Each test then overrides the
 * simulator's reply and polls either synchronously or through prepareNextCommand and
 * waitAsyncReply. Whether the provider reports its boxes as still open decides if a later error
 * opens another box or goes to the event display instead.
 */
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "recording.h"
#include "testmain.h"

#include <memory>

// A poll that keeps failing opens one error box, not one per poll: while
// the box is open, later error replies go to the event display.
class TestErrorBoxes : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        ControllerSim sim;
        RecordingBoxProvider boxes;
        RecordingReceiver events;
        std::unique_ptr<IOManagerUdpTcp> io;

        // Returns false when the simulator finds no free address or connectToController returns
        // nonzero. The receiver is registered before connecting, so event messages from the first
        // command on reach it.
        bool connect()
        {
            if (!sim.startOnFreeAddress())
                return false;
            boxes.setBoxesStayOpen(true); // the operator takes a while to answer
            io.reset(new IOManagerUdpTcp(&boxes));
            io->registerReceiver("standard", &events);
            uint16_t dataPort = 0;
            const QByteArray host = sim.addressText().toLatin1();
            return io->connectToController(host.constData(), sim.port(), &dataPort) == 0;
        }
        // Unregisters only when connect got as far as creating the manager. The destructor body
        // runs before any member is destroyed, so both io and events are still alive here.
        ~Fixture()
        {
            if (io)
                io->unregisterReceiver("standard", &events);
        }

        // One poll of the refused parameter, as the status bar does it.
        int poll(bool asynchronous)
        {
            int value = 0;
            if (!asynchronous)
                return io->getInt(&value, "camera temperature c01");
            // The asynchronous path expects getInt to return 1 while the reply is pending, and
            // waitAsyncReply then yields the final code. 99 marks a send that did not go pending,
            // so the caller's comparison with -32 fails.
            io->prepareNextCommand(true, 2000, false);
            const int sent = io->getInt(&value, "camera temperature c01");
            return sent == 1 ? io->waitAsyncReply() : 99;
        }
    };

private slots:
    void oneBoxWhileItIsOpen_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("asynchronous");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("event");

        // Each reply is run once synchronously and once asynchronously. The box text is the
        // command and the reply on two lines. The event text joins the title, the command and the
        // reply on one line.
        const QByteArray unknown = "milvor2 err -5 unknown_parameter";
        const QString command = "milvor2 get camera temperature c01";
        for (bool asynchronous : {false, true}) {
            const char *mode = asynchronous ? ", asynchronous" : "";
            QTest::newRow(qPrintable(QString("command error%1").arg(mode)))
                << unknown << asynchronous << "Command Error" << command + '\n' + unknown
                << "Command Error: " + command + ": " + unknown;
            // A -99 reply with "1" and "3" is shown as the similar-targets message. The event
            // carries the same text with its line breaks turned into blanks.
            QTest::newRow(qPrintable(QString("start failed%1").arg(mode)))
                << QByteArray("milvor2 err -99 \"1\" \"3\"") << asynchronous << "Command Failed"
                << "Measurement start failed:\nThere are 3 pair(s) of similar or equal targets\n"
                   "(see 'Event Display' for details)"
                << "Command Failed: Measurement start failed: There are 3 pair(s) of similar or equal targets "
                   "(see 'Event Display' for details)";
        }
    }

    void oneBoxWhileItIsOpen()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, asynchronous);
        QFETCH(QString, title);
        QFETCH(QString, boxText);
        QFETCH(QString, event);

        Fixture f;
        QVERIFY(f.connect());
        f.sim.overrideReply("milvor2 get camera temperature", reply);

        // 25 polls, 5 s of polling every 200 ms.
        for (int i = 0; i < 25; ++i)
            QCOMPARE(f.poll(asynchronous), -32);
        // The first of the 25 failures opens the box, and the provider keeps it open. The
        // remaining 24 are expected among the event messages checked below.
        QCOMPARE(f.boxes.boxes().size(), 1);
        QCOMPARE(f.boxes.boxes().first().severity, 2);
        QCOMPARE(f.boxes.boxes().first().title, title);
        QCOMPARE(f.boxes.boxes().first().text, boxText);

        const QList<RecordingReceiver::Message> messages = f.events.messages();
        QCOMPARE(messages.size(), 24);
        for (const RecordingReceiver::Message &m : messages) {
            QCOMPARE(m.type, 1);
            QCOMPARE(m.sender, QByteArray("IOManagerUdpTcp"));
            QCOMPARE(QString::fromLatin1(m.text), event);
        }

        // Closed: the next failure opens a box again, and only one.
        f.boxes.closeBoxes();
        // Clearing the records after closing lets the two polls below be counted alone. The first
        // reopens a box; the second, with that box open again, goes to the event display.
        f.boxes.clear();
        f.events.clear();
        QCOMPARE(f.poll(asynchronous), -32);
        QCOMPARE(f.poll(asynchronous), -32);
        QCOMPARE(f.boxes.boxes().size(), 1);
        QCOMPARE(f.events.messages().size(), 1);
        // After failing polls, asynchronous or not, no command may still hold the manager.
        QVERIFY(!f.io->isBusy());
    }

    // A provider that reports no open box gets a box for every error reply.
    void everyBoxWhenTheProviderHoldsNone()
    {
        Fixture f;
        QVERIFY(f.connect());
        // With boxes reported closed, each of the three errors gets its own box and nothing goes
        // to the event display.
        f.boxes.setBoxesStayOpen(false);
        f.sim.overrideReply("milvor2 get camera temperature", "milvor2 err -5 unknown_parameter");
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.poll(false), -32);
        QCOMPARE(f.boxes.boxes().size(), 3);
        QVERIFY(f.events.messages().isEmpty());
    }

    // What never opens a box goes to the event display neither, and does not
    // count as an open box.
    void repliesThatOpenNoBoxStayQuiet()
    {
        Fixture f;
        QVERIFY(f.connect());
        f.sim.overrideReply("milvor2 get camera temperature", "milvor2 err -5 unknown_parameter");
        f.sim.overrideReply("milvor2 get status err", "milvor2 err -5 unknown_parameter");

        int value = 0;
        // The first get is prepared quiet, so its error opens no box. The status err query's error
        // reply is expected to open none either, yet sendCommand still returns 0 for it.
        f.io->prepareNextCommand(false, -1, true);
        QCOMPARE(f.io->getInt(&value, "camera temperature c01"), -32);
        char reply[IOManager::TextSize];
        QCOMPARE(f.io->sendCommand(reply, "milvor2 get status err"), 0);
        QVERIFY(f.boxes.boxes().isEmpty());
        QVERIFY(f.events.messages().isEmpty());

        // An ordinary get after those two opens a box at once. This shows that neither of the
        // quiet replies was counted as an open box.
        QCOMPARE(f.io->getInt(&value, "camera temperature c01"), -32);
        QCOMPARE(f.boxes.boxes().size(), 1);
        QVERIFY(f.events.messages().isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestErrorBoxes)
#include "tst_errorboxes.moc"
