/*
 * Tests the data channel of IOManagerUdpTcp, which splits datagrams of text lines and hands each
 * line to the subscribers of its first word in a data thread. The static helpers splitDatagram and
 * versionAtLeast, and the subscription table of an unconnected manager, are tested directly. The
 * other tests use DataChannelFixture over a simulated controller: they connect, set the data
 * destination, subscribe recorders by kind, start a measurement, and then send datagrams or let
 * the simulator produce frames. The data thread runs only while a measurement is active and at
 * least one subscription exists. Subscribers are declared before the fixture so that they outlive
 * the manager that calls them.
 */
#include "simconnection.h"
#include "simdatalines.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A recording subscriber that also runs a hook inside receiveData, in the
// data thread, with the subscription lock held.
class HookRequester : public RecordingRequester
{
public:
    // The line is recorded before the count and the hook, so a test blocked inside the hook
    // already sees it. The method always returns 0.
    int receiveData(const char *lineKind, const char *line) override
    {
        RecordingRequester::receiveData(lineKind, line);
        ++calls;
        if (onData)
            onData(lineKind, line);
        return 0;
    }
    // This is empty by default, and then the requester only records and counts.
    std::function<void(const char *, const char *)> onData;
    // The count is atomic because the data thread increments it while the test thread reads it.
    std::atomic<int> calls{0};
};

// The connection set up as the main program does it: data port given to the
// controller as the "chmon" destination, then the wanted kinds switched on.
// Subscribers must outlive the connection: declare them before the fixture.
struct DataChannelFixture : SimConnection
{
    // This receives the marker lines that sendAndWait appends. It needs subscribeSync before use.
    RecordingRequester sync;
    // This numbers the marker lines. sendAndWait waits until this many sync lines have arrived.
    int syncCount = 0;

    // The method stops at the first step that fails. With no kinds, only the destination is set,
    // and tests then send datagrams by hand. The last check confirms that the simulator took
    // dataPort as its destination.
    bool connect(const QStringList &kinds = QStringList())
    {
        if (!SimConnection::connect())
            return false;
        if (io->setParameter("output net chmon udp my_ip %hu", dataPort) != 0)
            return false;
        for (const QString &kind : kinds) {
            if (io->setParameter("output active chmon %s yes", kind.toLatin1().constData()) != 0)
                return false;
        }
        return sim.chmonPort() == dataPort;
    }

    // The reply text is thrown away. Only a return of 0 counts as success.
    bool command(const char *text)
    {
        char reply[IOManager::TextSize];
        return io->sendCommand(reply, "%s", text) == 0;
    }
    // The state check makes sure the manager itself tracked the change, not just the controller.
    bool startMeasurement() { return command("milvor2 tracking start") && io->isMeasurementActive(); }
    bool stopMeasurement() { return command("milvor2 tracking stop") && !io->isMeasurementActive(); }

    // Sends one datagram with a "sync" line at its end and waits until that
    // line was delivered: the lines of a datagram go out in order under one
    // lock, so everything before it has been delivered too. Needs
    // subscribeSync() first.
    bool subscribeSync() { return io->subscribeData("sync", &sync) == 0; }
    // The third call, for example, sends the datagram followed by "\r\nsync 3\r\n" and waits up to
    // 5 s for 3 sync lines. The leading line end makes the marker its own line, even when the
    // datagram has no final line end.
    bool sendAndWait(const QByteArray &datagram)
    {
        ++syncCount;
        if (!sim.sendDataDatagram(datagram + "\r\nsync " + QByteArray::number(syncCount) + "\r\n"))
            return false;
        return QTest::qWaitFor([this] { return sync.lines().size() >= syncCount; }, 5000);
    }

    // If a test has already destroyed the manager, nothing is unsubscribed here.
    ~DataChannelFixture()
    {
        // sync goes before the connection's data thread.
        if (io)
            io->unsubscribeData("sync", &sync);
    }
};

// The function also returns true for a requester that got no lines.
bool noneInGuiThread(const RecordingRequester &r)
{
    for (const RecordingRequester::Line &line : r.lines()) {
        if (line.inGuiThread)
            return false;
    }
    return true;
}

// Waits until the data thread has ended; the time it took, or -1.
qint64 msUntilThreadEnded(const IOManagerUdpTcp &io, int limitMs = 3000)
{
    // qWaitFor keeps processing events while it polls, so the thread's end can be observed. The
    // limit is given in milliseconds.
    QElapsedTimer clock;
    clock.start();
    if (!QTest::qWaitFor([&io] { return !io.isDataThreadRunning(); }, limitMs))
        return -1;
    return clock.elapsed();
}

// Its first word, "6d", is the kind it is delivered under. It has three bracket groups.
const char kSixDLine[] = "6d 1 [0 1.000][12.5 -3.0 -1800.0 1.0 2.0 3.0][1 0 0 0 1 0 0 0 1]";

}

class TestDataChannel : public QObject
{
    Q_OBJECT

private slots:
    // A line ends at CR, LF or CRLF, and empty lines are skipped. A last line with no line end is
    // still delivered. The kind is the first word, up to a blank or the line end. A first word of
    // 9 characters is kept; one of 10 drops that line only.
    void splitDatagram_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QStringList>("delivered"); // "kind|line"

        QTest::newRow("three lines, CR LF")
            << QByteArray("fr 12\r\n") + kSixDLine + "\r\n3d 0\r\n"
            << QStringList{"fr|fr 12", QString("6d|") + kSixDLine, "3d|3d 0"};
        QTest::newRow("CR or LF alone, empty lines, no last line end")
            << QByteArray("\r\n\nfr 1\rfr 2\n\r\n\r\nfr 3") << QStringList{"fr|fr 1", "fr|fr 2", "fr|fr 3"};
        QTest::newRow("line without blank") << QByteArray("ts\r\nts 1.5\r\n") << QStringList{"ts|ts", "ts|ts 1.5"};
        QTest::newRow("kind is the whole first word") << QByteArray("6dmt2 1 1 [0 1.0 0 1.5]\r\n")
                                                      << QStringList{"6dmt2|6dmt2 1 1 [0 1.0 0 1.5]"};
        QTest::newRow("nine characters") << QByteArray("abcdefghi 1\r\n") << QStringList{"abcdefghi|abcdefghi 1"};
        QTest::newRow("ten characters dropped, next line kept")
            << QByteArray("abcdefghij 1\r\n3d 0\r\n") << QStringList{"3d|3d 0"};
        QTest::newRow("ten characters without blank dropped")
            << QByteArray("abcdefghij\r\nts\r\n") << QStringList{"ts|ts"};
        QTest::newRow("empty") << QByteArray("") << QStringList();
        QTest::newRow("line ends only") << QByteArray("\r\n\n\r") << QStringList();
    }

    void splitDatagram()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QStringList, delivered);
        // splitDatagram ends the lines by writing into the buffer, so it gets a copy, and data()
        // gives a writable, NUL-terminated buffer.
        QByteArray text = datagram; // split in place
        QStringList got;
        IOManagerUdpTcp::splitDatagram(text.data(), [&got](const char *kind, const char *line) {
            got << QString::fromLatin1(kind) + '|' + QString::fromLatin1(line);
        });
        QCOMPARE(got, delivered);
    }

    // Versions are compared as numbers, major, then minor, then patch. For example, "v0.10.0"
    // passes "v0.2.8" because 10 > 2, although "1" < "2" as text. A leading v or V is optional, a
    // missing patch counts as 0, and text after the numbers is ignored. Empty or unreadable input
    // and "v0.0.0" do not pass.
    void versionAtLeast_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("minimum");
        QTest::addColumn<bool>("atLeast");

        QTest::newRow("newer") << QByteArray("v2.14.1") << QByteArray("v0.2.8") << true;
        QTest::newRow("equal") << QByteArray("v0.2.8") << QByteArray("v0.2.8") << true;
        QTest::newRow("older patch") << QByteArray("v0.2.7") << QByteArray("v0.2.8") << false;
        QTest::newRow("numbers, not text") << QByteArray("v0.10.0") << QByteArray("v0.2.8") << true;
        QTest::newRow("older minor, higher patch") << QByteArray("v0.1.99") << QByteArray("v0.2.8") << false;
        QTest::newRow("upper case, no patch") << QByteArray("V0.3") << QByteArray("v0.2.8") << true;
        QTest::newRow("no patch counts as 0") << QByteArray("v2.14") << QByteArray("v2.14.1") << false;
        QTest::newRow("without v") << QByteArray("2.14.1") << QByteArray("v2.14.1") << true;
        QTest::newRow("letters after the number") << QByteArray("v0.2.8rc1") << QByteArray("v0.2.8") << true;
        QTest::newRow("words after a blank") << QByteArray("v2.14.1 (build 7)") << QByteArray("v0.2.8") << true;
        QTest::newRow("the fallback") << QByteArray("v0.0.0") << QByteArray("v0.2.8") << false;
        QTest::newRow("empty") << QByteArray("") << QByteArray("v0.2.8") << false;
        QTest::newRow("garbage") << QByteArray("unknown") << QByteArray("v0.2.8") << false;
    }

    void versionAtLeast()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, minimum);
        QFETCH(bool, atLeast);
        QCOMPARE(IOManagerUdpTcp::versionAtLeast(version.constData(), minimum.constData()), atLeast);
    }

    // Subscribing the same requester to the same kind twice gives -1, and one requester may hold
    // several kinds. Unsubscribing from a kind nobody holds, or with a requester not on that kind,
    // gives -1.
    void subscriptionTable()
    {
        IOManagerUdpTcp io(nullptr);
        RecordingRequester a, b;
        QCOMPARE(io.subscribeData("6d", &a), 0);
        QCOMPARE(io.subscribeData("6d", &a), -1);
        QCOMPARE(io.subscribeData("6df2", &a), 0);
        QCOMPARE(io.subscribeData("6d", &b), 0);

        QCOMPARE(io.unsubscribeData("3d", &a), -1);   // nobody on the kind
        QCOMPARE(io.unsubscribeData("6df2", &b), -1); // b not on it
        QCOMPARE(io.unsubscribeData("6d", &a), 0);
        QCOMPARE(io.unsubscribeData("6d", &a), -1);
        QCOMPARE(io.unsubscribeData("6d", &b), 0);
        QCOMPARE(io.unsubscribeData("6d", &b), -1);   // the kind went with its last subscriber
        QCOMPARE(io.subscribeData("6d", &a), 0);      // and can come back
        QVERIFY(!io.isDataThreadRunning());           // never without a measurement
    }

    // Every subscriber gets exactly its kinds, in the data thread.
    void deliversExactKinds()
    {
        // These are declared before the fixture so they outlive its data thread.
        RecordingRequester sixD, sixDmt, sixDmt2, twoKinds, ts, prefix;
        DataChannelFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.subscribeSync());
        QCOMPARE(f.io->subscribeData("6d", &sixD), 0);
        QCOMPARE(f.io->subscribeData("6dmt", &sixDmt), 0);
        QCOMPARE(f.io->subscribeData("6dmt2", &sixDmt2), 0);
        QCOMPARE(f.io->subscribeData("6d", &twoKinds), 0);
        QCOMPARE(f.io->subscribeData("6df2", &twoKinds), 0);
        QCOMPARE(f.io->subscribeData("ts", &ts), 0);
        // "6" receives nothing, because a kind must match the whole first word and not just its
        // start.
        QCOMPARE(f.io->subscribeData("6", &prefix), 0);
        QVERIFY(f.startMeasurement());

        // "fr" and "3d" have no subscriber in this test and reach nobody.
        QVERIFY(f.sendAndWait(QByteArray("fr 12\r\n") + kSixDLine + "\r\n3d 0\r\n"));
        QCOMPARE(sixD.lineTexts(), QStringList{kSixDLine});
        QCOMPARE(twoKinds.lineTexts(), QStringList{kSixDLine});

        const QByteArray tool2 = "6dmt2 1 1 [0 1.000 4 1.500][1 2 3][1 0 0 0 1 0 0 0 1][0][0 0 0 0 0 0]";
        const QByteArray tool = "6dmt 1 [0 1.000 0][1 2 3][1 0 0 0 1 0 0 0 1]";
        // The 6di, 6dj and 6dcal lines reach nobody. "ts" has no blank but is still its own kind.
        // The last line has no line end.
        QVERIFY(f.sendAndWait(tool2 + "\r\n" + tool + "\r\n6df2 0 0\r\n6di 0\r\nts\r\n6dj 0 0\r\n6dcal 1"));
        QCOMPARE(sixDmt.lineTexts(), QStringList{tool});
        QCOMPARE(sixDmt2.lineTexts(), QStringList{tool2});
        // twoKinds receives its 6d and 6df2 lines in the order they arrived, across datagrams.
        QCOMPARE(twoKinds.lineTexts(), (QStringList{kSixDLine, "6df2 0 0"}));
        QCOMPARE(ts.lineTexts(), QStringList{"ts"});
        QCOMPARE(ts.lines().first().kind, QByteArray("ts"));
        QCOMPARE(sixD.lineTexts(), QStringList{kSixDLine});

        // A first word of ten characters reaches nobody; the thread goes on.
        QVERIFY(f.sendAndWait("abcdefghij 1\r\n6d 0"));
        QCOMPARE(sixD.lineTexts(), (QStringList{kSixDLine, "6d 0"}));

        QVERIFY(prefix.lineTexts().isEmpty());
        // For every delivered line, the recorded kind must equal the line's first word, and the
        // line must have arrived in the data thread.
        for (const RecordingRequester *r : {&sixD, &sixDmt, &sixDmt2, &twoKinds, &ts}) {
            for (const RecordingRequester::Line &line : r->lines()) {
                QCOMPARE(line.kind, line.line.left(line.line.indexOf(' ') < 0 ? line.line.size()
                                                                               : line.line.indexOf(' ')));
                QVERIFY(!line.inGuiThread);
            }
        }
    }

    // The simulated controller's frames of every kind, each to its own subscriber.
    void liveFramesOfEveryKind()
    {
        const QStringList kinds = simDataKinds();
        // The requesters are made before the fixture so they outlive it. Index i serves kinds[i].
        std::vector<std::unique_ptr<RecordingRequester>> requesters;
        for (int i = 0; i < kinds.size(); ++i)
            requesters.emplace_back(new RecordingRequester);
        DataChannelFixture f;
        f.sim.setBodyCount(3);
        f.sim.setMarkerCount(5);
        f.sim.setFrameRate(100);
        QVERIFY(f.connect(kinds));
        for (int i = 0; i < kinds.size(); ++i)
            QCOMPARE(f.io->subscribeData(kinds.at(i).toLatin1().constData(), requesters[size_t(i)].get()), 0);
        QVERIFY(f.startMeasurement());
        QVERIFY(f.io->isDataThreadRunning());
        // The test waits up to 10 s until every kind has at least 8 lines at 100 frames per
        // second.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(requesters.begin(), requesters.end(),
                                             [](const std::unique_ptr<RecordingRequester> &r) {
                                                 return r->lines().size() >= 8;
                                             }),
                                 10000);
        QVERIFY(f.stopMeasurement());

        // Bracket groups per line with 3 of every object, 5 markers, 4 cameras.
        const QHash<QString, int> groups{
            {"fr", 0},   {"ts", 0},    {"6d", 9},     {"3d", 10},    {"6dcal", 0},
            {"6di", 9},  {"6df", 9},   {"6df2", 12},  {"6dmt", 9},   {"6dmt2", 15},
            {"6dmtr", 9}, {"glcal", 0}, {"gl", 36},   {"6dj", 57},   {"2dmon", 6},
        };
        // This size check makes sure that every kind from simDataKinds has an expected group
        // count.
        QCOMPARE(groups.size(), kinds.size());
        for (int i = 0; i < kinds.size(); ++i) {
            const QByteArray kind = kinds.at(i).toLatin1();
            const QList<RecordingRequester::Line> lines = requesters[size_t(i)]->lines();
            QSet<int> cameras;
            for (const RecordingRequester::Line &line : lines) {
                QCOMPARE(line.kind, kind);
                QVERIFY2(line.line.startsWith(kind + ' '), line.line.constData());
                QVERIFY(!line.inGuiThread);
                QVERIFY2(line.line.count('[') == groups.value(kinds.at(i)) && line.line.count(']') == line.line.count('['),
                         line.line.constData());
                const QList<QByteArray> words = line.line.split(' ');
                // For 2dmon, the third word without its first character is the camera number, and
                // all four cameras must show up. For 3d, the second word must be the 5 markers;
                // for the other kinds except fr and ts, it must be the 3 bodies.
                if (kind == "2dmon")
                    cameras.insert(words.value(2).mid(1).toInt());
                else if (kind == "3d")
                    QCOMPARE(words.value(1), QByteArray("5"));
                else if (kind != "fr" && kind != "ts")
                    QCOMPARE(words.value(1), QByteArray("3"));
            }
            if (kind == "2dmon")
                QCOMPARE(cameras, (QSet<int>{0, 1, 2, 3}));
        }
        // mid(3) drops the "fr " prefix, and the last frame number must be higher than the first.
        const QList<RecordingRequester::Line> frames = requesters[size_t(kinds.indexOf("fr"))]->lines();
        QVERIFY(frames.last().line.mid(3).toULongLong() > frames.first().line.mid(3).toULongLong());
    }

    void threadFollowsMeasurementAndSubscriptions()
    {
        RecordingRequester r;
        DataChannelFixture f;
        QVERIFY(f.connect());
        QCOMPARE(f.io->subscribeData("6d", &r), 0);
        // A subscription alone does not start the thread.
        QVERIFY(!f.io->isDataThreadRunning()); // no measurement, no thread

        QVERIFY(f.startMeasurement());
        QVERIFY(f.io->isDataThreadRunning());
        QVERIFY(f.sim.sendDataDatagram("6d 0\r\n"));
        QTRY_COMPARE(r.lineTexts(), QStringList{"6d 0"});

        // The last subscription going ends the thread within about one receive wait.
        QCOMPARE(f.io->unsubscribeData("6d", &r), 0);
        // The thread must end within 400 ms after the last unsubscription. The time is printed to
        // help tune that bound.
        const qint64 ended = msUntilThreadEnded(*f.io);
        QVERIFY2(ended >= 0 && ended < 400, QByteArray::number(ended).constData());
        qDebug("thread ended %lld ms after the last unsubscription", ended);

        // A new subscription during the measurement starts a new thread.
        QCOMPARE(f.io->subscribeData("6d", &r), 0);
        QVERIFY(f.io->isDataThreadRunning());
        QVERIFY(f.sim.sendDataDatagram("6d 2\r\n"));
        QTRY_COMPARE(r.lineTexts(), (QStringList{"6d 0", "6d 2"}));

        // The measurement stopping ends it too; the next start brings it back.
        QVERIFY(f.stopMeasurement());
        QVERIFY(msUntilThreadEnded(*f.io) >= 0);
        QVERIFY(f.startMeasurement());
        QVERIFY(f.io->isDataThreadRunning());
        QVERIFY(f.sim.sendDataDatagram("6d 3\r\n"));
        QTRY_COMPARE(r.lineTexts(), (QStringList{"6d 0", "6d 2", "6d 3"}));
        QVERIFY(noneInGuiThread(r));
    }

    // A thread that fell behind takes the newest datagram, not the backlog.
    void newestDatagramOnly()
    {
        HookRequester blocker;
        RecordingRequester seq;
        QSemaphore entered, gate;
        // The hook holds the data thread inside receiveData until gate is released. The 10 s
        // timeout keeps a failing test from hanging.
        blocker.onData = [&](const char *, const char *) {
            entered.release();
            gate.tryAcquire(1, 10000);
        };
        DataChannelFixture f;
        QVERIFY(f.connect());
        QCOMPARE(f.io->subscribeData("block", &blocker), 0);
        QCOMPARE(f.io->subscribeData("seq", &seq), 0);
        QVERIFY(f.startMeasurement());

        // "seq 0" is in the same datagram as "block", so it arrives once the hook returns.
        QVERIFY(f.sim.sendDataDatagram("block\r\nseq 0\r\n"));
        QVERIFY(entered.tryAcquire(1, 5000));
        // These five datagrams arrive while the thread is held. After the release, only the
        // newest, "seq 5", must be delivered.
        for (int i = 1; i <= 5; ++i)
            QVERIFY(f.sim.sendDataDatagram("seq " + QByteArray::number(i) + "\r\n"));
        gate.release();
        QTRY_COMPARE(seq.lineTexts(), (QStringList{"seq 0", "seq 5"}));
        QVERIFY(noneInGuiThread(seq));
        QVERIFY(noneInGuiThread(blocker));
    }

    // The subscription lock is re-entrant: a subscriber may change
    // subscriptions from receiveData, also its own and the last one.
    void subscriptionsChangedFromReceiveData()
    {
        HookRequester changer;
        RecordingRequester other;
        DataChannelFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.subscribeSync());
        std::atomic<int> results{0};
        // On an "a" line, changer moves itself from a to b, and a second subscription to b gives
        // -1. results counts the three expected outcomes.
        changer.onData = [&](const char *kind, const char *line) {
            if (qstrcmp(kind, "a") == 0) {
                results += f.io->unsubscribeData("a", &changer) == 0;
                results += f.io->subscribeData("b", &changer) == 0;
                results += f.io->subscribeData("b", &changer) == -1;
            } else if (qstrcmp(line, "b 3") == 0) {
                // Dropping every subscription from inside ends the thread.
                f.io->unsubscribeData("b", &changer);
                f.io->unsubscribeData("a", &other);
                f.io->unsubscribeData("sync", &f.sync);
            }
        };
        QCOMPARE(f.io->subscribeData("a", &changer), 0);
        QCOMPARE(f.io->subscribeData("a", &other), 0);
        QVERIFY(f.startMeasurement());

        // "b 1" reaches changer because its new subscription takes effect for the next line of the
        // same datagram.
        QVERIFY(f.sendAndWait("a 1\r\nb 1"));
        QCOMPARE(results.load(), 3);
        QCOMPARE(changer.lineTexts(), (QStringList{"a 1", "b 1"}));
        // other was still reached for "a 1" even though the table changed during that line.
        QCOMPARE(other.lineTexts(), QStringList{"a 1"}); // still reached after the change
        QVERIFY(f.sendAndWait("a 2\r\nb 2"));
        QCOMPARE(changer.lineTexts(), (QStringList{"a 1", "b 1", "b 2"}));
        QCOMPARE(other.lineTexts(), (QStringList{"a 1", "a 2"}));

        // This is sent without sendAndWait, because the hook drops the sync subscription. With no
        // subscription left, the thread must end.
        QVERIFY(f.sim.sendDataDatagram("b 3\r\n"));
        QVERIFY(msUntilThreadEnded(*f.io) >= 0);
        // There are four calls: a 1, b 1, b 2 and b 3.
        QCOMPARE(changer.calls.load(), 4);
    }

    void deleteWhileDataFlows()
    {
        // The test runs three rounds with a high frame rate and a slow subscriber, so the manager
        // is destroyed while lines are being delivered.
        for (int round = 0; round < 3; ++round) {
            RecordingRequester sixD;
            HookRequester slow;
            slow.onData = [](const char *, const char *) { QThread::usleep(500); };
            DataChannelFixture f;
            f.sim.setBodyCount(10);
            f.sim.setMarkerCount(20);
            f.sim.setFrameRate(1000);
            QVERIFY(f.connect({"fr", "ts", "6d", "3d", "2dmon"}));
            QCOMPARE(f.io->subscribeData("6d", &sixD), 0);
            QCOMPARE(f.io->subscribeData("2dmon", &slow), 0);
            QVERIFY(f.startMeasurement());
            QTRY_VERIFY(sixD.lines().size() >= 20 && slow.calls >= 20);

            QElapsedTimer clock;
            clock.start();
            // Destroying the manager must finish within 1 s. The fixture's destructor later finds
            // io empty and skips its unsubscription.
            f.io.reset();
            QVERIFY2(clock.elapsed() < 1000, QByteArray::number(clock.elapsed()).constData());
            const int calls = slow.calls;
            const int lines = sixD.lines().size();
            QTest::qWait(150); // nothing may arrive after the connection is gone
            QCOMPARE(slow.calls.load(), calls);
            QCOMPARE(sixD.lines().size(), lines);
        }
    }

    // From v0.2.8 on, starting a measurement asks for the sender port and sends a probe datagram.
    // v0.2.7 gets neither.
    void probe_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("sent");
        QTest::newRow("v2.14.1") << "v2.14.1" << true;
        QTest::newRow("v0.2.8") << "v0.2.8" << true;
        QTest::newRow("v0.2.7") << "v0.2.7" << false;
    }

    void probe()
    {
        QFETCH(QString, version);
        QFETCH(bool, sent);
        DataChannelFixture f;
        QVERIFY(f.connect());
        f.sim.setParameter("system version", version);
        f.sim.clearReceived();
        QVERIFY(f.startMeasurement());
        QCOMPARE(f.sim.commands().contains("milvor2 get output net_sender_port chmon"), sent);
        if (sent) {
            // Only datagrams to the reported sender port count as probes.
            QVERIFY(f.sim.parameter("output net_sender_port chmon").toUShort() != 0);
            QTRY_COMPARE(f.sim.probes().size(), 1);
            const ControllerSim::Received probe = f.sim.probes().first();
            // Six bytes means "dummy" followed by its terminating NUL.
            QCOMPARE(probe.text, QByteArray("dummy", 6));
            // The probe must come from the data port, so it leaves through the data socket.
            QCOMPARE(probe.peerPort, f.dataPort);
        } else {
            QTest::qWait(100); // absence needs a bounded wait
            QVERIFY(f.sim.probes().isEmpty());
        }
    }
};

MILVOR2_TEST_MAIN(TestDataChannel)
#include "tst_datachannel.moc"
