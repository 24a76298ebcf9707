// The wait while the master scans: it starts the scan, polls the scanned
// count every 500 ms and closes at the first count of 0 or more.

#include "endlessprogressdlg.h"
#include "modalanswerer.h"
#include "simchainrig.h"
#include "simconnection.h"
#include "testmain.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

// Runs the scan-wait dialog's modal loop against the simulator and checks the exact commands it
// sends and the events it raises.
class TestScanWait : public QObject
{
    Q_OBJECT

private slots:
    // polls counts the expected count queries. For the row "-1, -1, 0", two reads answer -1 and
    // the third reads 0, which gives 3 polls.
    void closesWhenTheScanEnds_data()
    {
        QTest::addColumn<int>("scanReads");     // reads answering -1
        QTest::addColumn<bool>("firstReadFails");
        QTest::addColumn<int>("polls");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("-1, -1, 0") << 2 << false << 3 << QStringList{};
        QTest::newRow("done at once") << 0 << false << 1 << QStringList{};
        QTest::newRow("failed read, then 0") << 0 << true << 2 << QStringList{"Error: Unable to get number of slaves"};
    }
    void closesWhenTheScanEnds()
    {
        QFETCH(int, scanReads);
        QFETCH(bool, firstReadFails);
        QFETCH(int, polls);
        QFETCH(QStringList, events);
        SimConnection c;
        SimChainrig chain(c.sim);
        chain.setScanReads(scanReads);
        // The override replaces only the first count answer. With scanReads 0 the second poll then
        // reads 0, so that row expects 2 polls and one error event.
        if (firstReadFails)
            c.sim.overrideReply(QStringLiteral("milvor2 get cascade number_of_scanned_slaves"),
                                "milvor2 err -1 \"busy\"", 1);
        QVERIFY(c.connect());
        QWidget window;
        EndlessProgressDlg wait(&window, c.io.get());
        QCOMPARE(wait.windowTitle(), QStringLiteral("Cascaded System Settings"));
        QCOMPARE(wait.findChild<QLabel *>("label_desc")->text(), QStringLiteral("scanning for Cascaded System slaves..."));
        // A maximum of 0, with the default minimum of 0, makes QProgressBar show a busy indicator
        // instead of a percentage.
        QCOMPARE(wait.findChild<QProgressBar *>("progressBar")->maximum(), 0);
        QCOMPARE(wait.parentWidget(), &window);

        // No answerer is queued, so the dialog must close by itself and report Accepted once a
        // count of 0 or more arrives.
        QCOMPARE(wait.update_and_exec(), int(QDialog::Accepted));
        // The command list must be exactly one scan start followed by the polls; any extra or
        // reordered command fails the test.
        QStringList expected{"milvor2 cascade scan_slaves"};
        for (int i = 0; i < polls; ++i)
            expected << "milvor2 get cascade number_of_scanned_slaves";
        QCOMPARE(c.sim.commands(), expected);
        // A failed read only raises an event, and polling goes on after it.
        QCOMPARE(c.events.texts(), events);
    }

    // A scan the master refuses: the dialog stays, without polling, until
    // the operator closes it.
    void refusedScanWaitsForTheOperator()
    {
        SimConnection c;
        SimChainrig chain(c.sim);
        // This override has no count, so every scan start is refused.
        c.sim.overrideReply(QStringLiteral("milvor2 cascade scan_slaves"), "milvor2 err -3 \"busy\"");
        QVERIFY(c.connect());
        EndlessProgressDlg wait(nullptr, c.io.get());
        ModalAnswerer answerer;
        bool polling = true;
        answerer.then([&](QWidget *modal) {
            // The handler records whether the poll timer runs while the dialog is shown, then
            // Escape rejects the dialog.
            polling = modal->findChild<QTimer *>()->isActive();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QCOMPARE(wait.update_and_exec(), int(QDialog::Rejected));
        QVERIFY(!polling);
        // The only command sent is the refused scan start; no count query follows.
        QCOMPARE(c.sim.commands(), QStringList{"milvor2 cascade scan_slaves"});
        QCOMPARE(c.events.texts(), QStringList{"Error: Unable to start scan for Controller as slaves"});
    }
};

MILVOR2_TEST_MAIN(TestScanWait)
#include "tst_scanwait.moc"
