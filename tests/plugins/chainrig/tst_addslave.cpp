// Add: a controller named by the operator is asked directly over UDP (a
// simulated candidate on a loopback address of its own) before the master
// is told of it; each refusal is one warning box and nothing is sent.

#include "chainrigfixture.h"
#include "simslavecandidate.h"
#include "testmain.h"

#include <QLineEdit>

// Each case starts a SimSlaveCandidate on its own loopback address, types an address into the Add
// field and checks three things together: the cascade commands the master receives, the warning
// boxes recorded by ModalAnswerer, and the available list.
class TestAddSlave : public QObject
{
    Q_OBJECT

private slots:
    void add_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("silentAfterFirst");
        QTest::addColumn<bool>("alreadyScanned");
        QTest::addColumn<QString>("text");   // empty: the candidate's address
        QTest::addColumn<QString>("box");    // empty: added
        // Only this row expects the controller to be added; every other row names the single
        // warning box that must appear, and ModalAnswerer records that box with the "Milvor2|"
        // title in front.
        QTest::newRow("2.6.0 is added") << "v2.6.0" << false << false << "" << "";
        QTest::newRow("2.5.9 cannot be a slave") << "v2.5.9" << false << false << ""
                                                 << "IP address is not available as a Cascaded System slave";
        QTest::newRow("no access answer") << "v2.6.0" << true << false << ""
                                          << "IP address or hostname is not valid";
        // This address is typed in place of the candidate's own address, so this refusal comes
        // from the typed text and not from the candidate's answer.
        QTest::newRow("impossible host part") << "v2.6.0" << false << false << "127.0.0.255"
                                              << "IP address or hostname is not valid";
        QTest::newRow("scanned already") << "v2.6.0" << false << true << ""
                                         << "IP address is already as a Cascaded System slave available";
    }
    void add()
    {
        QFETCH(QString, version);
        QFETCH(bool, silentAfterFirst);
        QFETCH(bool, alreadyScanned);
        QFETCH(QString, text);
        QFETCH(QString, box);

        SimSlaveCandidate candidate;
        QVERIFY(candidate.startOnFreeAddress());
        candidate.setVersion(version);
        candidate.setSilentAfterFirst(silentAfterFirst);
        // An empty text column means the operator types the address the candidate actually listens
        // on.
        if (text.isEmpty())
            text = candidate.addressText();

        ChainrigFixture f;
        // The master's scan already lists the candidate under the name "spare", so the available
        // list opens with one row and the Add must be refused.
        if (alreadyScanned)
            SimChainrig::setScannedSlaves(f.sim, {{candidate.addressText(), QStringLiteral("spare 30500")}});
        QVERIFY(f.start());
        ModalAnswerer answerer;
        QStringList listed;
        int start = 0;
        // The step is queued instead of opened, because an expected warning box opens inside the
        // step and its OK answer must be queued after it before exec starts.
        f.queue(answerer, [&](QWidget *) {
            // Waits for the opening scan to fill the list, so that the start count taken next
            // leaves out the commands sent at opening.
            f.availableRows(alreadyScanned ? 1 : 0);
            start = f.sim.commands().size();
            f.child<QLineEdit>("lineEdit_addSlave")->setText(text);
            f.press("pushButton_addSlave");
            // Added: the master lists it at the next refresh.
            if (box.isEmpty())
                f.availableRows(1);
            listed = ChainrigFixture::rows(f.available());
            f.press("pushButton_cancel");
        });
        if (!box.isEmpty())
            answerer.then(answerer.box("OK"));
        f.dialog->update_and_exec();
        QStringList expectedCommands;
        QStringList expectedList;
        if (box.isEmpty()) {
            // On success the master gets add_scanned_slave with the typed text, and the row it
            // lists at the next refresh shows that text as both its name and its address.
            expectedCommands << "milvor2 cascade add_scanned_slave " + text;
            expectedList << text + " " + text + " yes";
        } else if (alreadyScanned) {
            expectedList << "spare " + text + " yes";
        }
        // Beside the list refreshes, only the master's command.
        QStringList cascadeCommands;
        // List refreshes go on while the step runs, so only commands beginning "milvor2 cascade "
        // are compared.
        for (const QString &command : f.commandsSince(start))
            if (command.startsWith("milvor2 cascade "))
                cascadeCommands << command;
        QCOMPARE(cascadeCommands, expectedCommands);
        QCOMPARE(answerer.boxes(), box.isEmpty() ? QStringList() : QStringList{"Milvor2|" + box});
        QCOMPARE(listed, expectedList);
        // Refusals show up only as warning boxes and never as error events on the connection.
        QVERIFY(f.events.messages().isEmpty());
    }

    // A master that refuses the candidate is reported; the dialog goes on.
    void refusedByTheMaster()
    {
        SimSlaveCandidate candidate;
        QVERIFY(candidate.startOnFreeAddress());
        ChainrigFixture f;
        // The candidate itself accepts, and the simulated master closes on add_scanned_slave, so
        // this failure can only come from the master's side.
        f.sim.closeOnCommand(QStringLiteral("milvor2 cascade add_scanned_slave"));
        QVERIFY(f.start());
        ModalAnswerer answerer;
        f.open(answerer, [&](QWidget *) {
            f.child<QLineEdit>("lineEdit_addSlave")->setText(candidate.addressText());
            f.press("pushButton_addSlave");
            f.press("pushButton_cancel");
        });
        QVERIFY(f.events.texts().contains("Error: Unable to add Cascaded System slave " + candidate.addressText()));
    }
};

MILVOR2_TEST_MAIN(TestAddSlave)
#include "tst_addslave.moc"
