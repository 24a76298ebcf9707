/*
 * Runs the main window against a ControllerSim whose replies are split or overlong, and against a
 * damaged layout file. Each test takes a baseline with polls first and then waits for it to grow,
 * so commands sent while the program starts do not count toward the required number. ModalAnswerer
 * records every box that opens, so a test can require no box, at most one, or exactly the layout
 * error.
 */
#include "frontendpaths.h"
#include "iomanager.h"
#include "modalanswerer.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>

// The program against a controller whose replies arrive in pieces or far too
// long, and with a damaged layout file in the user's folder: it starts,
// measures and polls on, and says what it could not read.
class TestUnreliableController : public QObject
{
    Q_OBJECT

    static int polls(const ControllerSim &sim)
    {
        // Counts how often the status query has reached the simulator on its "tcp" channel; the
        // count only grows while the window keeps polling.
        return sim.commands("tcp").count("milvor2 get status active");
    }

private slots:
    void repliesInTwoSegmentsKeepTheProgramGoing()
    {
        ModalAnswerer answerer;
        // A box nobody answers closes after 500 ms so it cannot hold the test; the checks at the
        // end still require that none appeared at all.
        answerer.closeUnansweredAfter(500);
        WindowFixture f;
        QVERIFY(f.startSimulator());
        f.sim.splitReply("", 50);
        QVERIFY(f.open(f.hostArguments()));
        QCOMPARE(f.window->windowTitle().isEmpty(), false);

        f.window->toggleMeasurement();
        // The Stop action exists only once measurement runs; ten further polls within 15 s then
        // show that split replies do not stall it.
        QTRY_VERIFY(f.action("Stop"));
        const int before = polls(f.sim);
        QTRY_VERIFY_WITH_TIMEOUT(polls(f.sim) >= before + 10, 15000);
        QVERIFY(f.action("Stop"));
        QCOMPARE(answerer.unexpected(), QStringList());
        QCOMPARE(answerer.seenTitles(), QStringList());
    }

    void oneOverlongReplyCostsOneCommand()
    {
        ModalAnswerer answerer;
        answerer.answerAlways("OK");
        WindowFixture f;
        QVERIFY(f.start());
        const int before = polls(f.sim);
        f.sim.longReply("milvor2 get status active", 10240, 1);
        QTRY_VERIFY_WITH_TIMEOUT(polls(f.sim) >= before + 10, 15000);
        // No lost connection: its box would have come, and the window
        // would have ended polling.
        QVERIFY(!answerer.seenTexts().join('\n').contains("Connection to Controller lost"));
        // The overlong reply may bring one box, answered with OK, but no more than one.
        QVERIFY(answerer.seenTitles().size() <= 1);
        f.window->toggleMeasurement();
        QTRY_VERIFY(f.action("Stop"));
    }

    void damagedLayoutIsReported_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("dock position byte") << "byte 62";
        QTest::newRow("state cut short") << "cut";
        QTest::newRow("huge counts") << "counts";
    }
    void damagedLayoutIsReported()
    {
        QFETCH(QString, damage);
        QFile shipped(QCoreApplication::applicationDirPath() + "/milvor.layout");
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QByteArray content = shipped.readAll();
        // The first byte is read as a length: with a first byte of 48, geometryEnd is 49, and
        // left(geometryEnd) keeps that byte plus the 48 bytes after it.
        const int geometryEnd = 1 + quint8(content.at(0));
        if (damage == "byte 62")
            content[62] = char(0x40);
        else if (damage == "cut")
            content.chop(5);
        else
            content = content.left(geometryEnd) + QByteArray::fromHex("000000ff00000000fd7fffffff")
                + QByteArray(237, char(0xff));

        const FrontendPaths paths = FrontendPaths::forUser(QDir::homePath(), QCoreApplication::applicationDirPath());
        // The folder may not exist yet in a fresh home directory, and the file cannot be opened
        // for writing without it.
        QDir().mkpath(QFileInfo(paths.layoutFile()).absolutePath());
        QFile user(paths.layoutFile());
        QVERIFY(user.open(QIODevice::WriteOnly));
        user.write(content);
        user.close();

        ModalAnswerer answerer;
        answerer.answerAlways("OK");
        WindowFixture f;
        QVERIFY(f.start());
        // Exactly one box, naming the user's file; after it the window must still be visible and
        // poll three more times.
        QCOMPARE(answerer.seenTexts(), QStringList(QString("Error reading %1").arg(paths.layoutFile())));
        QVERIFY(f.window->isVisible());
        const int before = polls(f.sim);
        QTRY_VERIFY(polls(f.sim) >= before + 3);
        // Removed so that the damaged layout does not reach the next test.
        QFile::remove(paths.layoutFile());
    }
};

MILVOR2_TEST_MAIN(TestUnreliableController)
#include "tst_unreliablecontroller.moc"
