#include "controllersim.h"
#include "iomanager.h"
#include "mainwindow.h"
#include "recording.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace {

const QString PollStatusQuery = QStringLiteral("milvor2 get status active");
const QString FramesLost = QStringLiteral("milvor2 get status frames_lost");
const QByteArray Unknown("milvor2 err -2 \"unknown parameter\"");

}

// A controller that does not know one polled status parameter refuses it on
// every poll, and the connection shows a "Command Error" box for it. The poll
// timer goes on inside that box's event loop; the poll must not, or the boxes
// stack one per poll.
class TestPollErrorBox : public QObject
{
    Q_OBJECT

private slots:
    void refusedParameterHoldsThePollWhileItsBoxIsOpen()
    {
        ControllerSim sim;
        QVERIFY(sim.startOnFreeAddress());
        std::unique_ptr<MainWindow> window(new MainWindow("-host " + sim.addressText()));
        QVERIFY(!window->startupEnded());
        // The frequency bar reads the frame losses only while it is shown.
        window->show();
        sim.overrideReply(FramesLost, Unknown);

        const auto count = [&sim](const QString &command) { return sim.commands("tcp").count(command); };
        QList<QPointer<QMessageBox>> seen;
        int mostOpen = 0;
        QString title, text;
        int pollsAtBox = -1, fetchesAtBox = -1, pollsAtClose = -1;
        bool closed = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            QList<QMessageBox *> open;
            for (QMessageBox *box : window->findChildren<QMessageBox *>()) {
                if (box->isVisible())
                    open << box;
            }
            mostOpen = qMax(mostOpen, open.size());
            for (QMessageBox *box : open) {
                if (!seen.contains(box))
                    seen << box;
            }
            const auto closeAll = [&] {
                sim.clearFaults();
                closed = true;
                for (int i = open.size() - 1; i >= 0; --i)
                    open.at(i)->button(QMessageBox::Ok)->click();
            };
            // A second box: the flood this test is about; end it at once.
            if (closed || seen.size() > 1) {
                closeAll();
                return;
            }
            if (open.isEmpty())
                return;
            if (pollsAtBox < 0) {
                title = open.first()->windowTitle();
                text = open.first()->text();
                pollsAtBox = count(PollStatusQuery);
                fetchesAtBox = count("milvor2 getmsg");
            }
            // The hidden event display fetches once a second: about five
            // seconds, some 25 poll periods, with the box left open.
            if (count("milvor2 getmsg") - fetchesAtBox >= 5) {
                pollsAtClose = count(PollStatusQuery);
                closeAll();
            }
        });
        watch.start(10);

        QTRY_VERIFY_WITH_TIMEOUT(closed, 20000);
        QCOMPARE(title, QString("Command Error"));
        QCOMPARE(text, FramesLost + '\n' + QString::fromLatin1(Unknown));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(mostOpen, 1);
        // Not one poll while its box was open; polling goes on once it closed.
        QCOMPARE(pollsAtClose, pollsAtBox);
        QTRY_VERIFY(count(PollStatusQuery) > pollsAtClose + 2);
        QCOMPARE(seen.size(), 1);
    }

    // Failures of other commands while the program shows an error box go to
    // the event display instead of opening boxes over it.
    void failuresWhileABoxIsOpenGoToTheEventDisplay()
    {
        ControllerSim sim;
        QVERIFY(sim.startOnFreeAddress());
        std::unique_ptr<MainWindow> window(new MainWindow("-host " + sim.addressText()));
        QVERIFY(!window->startupEnded());
        RecordingReceiver events;
        IOManager *io = window->connection();
        QCOMPARE(io->registerReceiver("standard", &events), 0);
        const QByteArray refused("milvor2 err -2 \"unknown parameter\"");
        sim.overrideReply("milvor2 get system nothing", refused);

        char value[200];
        int boxes = 0;
        QList<int> codes;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            QMessageBox *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++boxes;
            // Two more failures while the first box is open.
            for (int i = 0; i < 2; ++i)
                codes << io->getString(value, "system nothing");
            box->button(QMessageBox::Ok)->click();
        });
        watch.start(10);
        codes << io->getString(value, "system nothing");
        QTRY_COMPARE(codes.size(), 3);
        watch.stop();
        QCOMPARE(boxes, 1);
        QStringList errors;
        for (const QString &text : events.texts()) {
            if (text.startsWith("Command Error"))
                errors << text;
        }
        QCOMPARE(errors.size(), 2);
        QVERIFY2(errors.first().contains("milvor2 get system nothing"), qPrintable(errors.first()));
        io->unregisterReceiver("standard", &events);
    }
};

MILVOR2_TEST_MAIN(TestPollErrorBox)
#include "tst_pollerrorbox.moc"
