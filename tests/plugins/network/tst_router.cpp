#include "channelasrouter.h"
#include "datagramreceiver.h"
#include "testmain.h"

#include <QStandardItemModel>

// The router with its worker thread and socket, sending to a loopback
// receiver.
class TestRouter : public QObject
{
    Q_OBJECT

private:
    // An active channel to the receiver with the given types checked.
    static void route(ChannelAsRouter &router, const DatagramReceiver &to, const QStringList &checked,
                      const QStringList &offered = {"fr", "ts", "6d", "3d"})
    {
        QList<OutputTypeEntry> types;
        for (const QString &id : offered)
            types << OutputTypeEntry{id, id, true};
        router.setOutputTypes(types);
        for (int row = 0; row < router.model()->rowCount(); ++row) {
            QStandardItem *item = router.model()->item(row, 0);
            item->setCheckState(checked.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
        }
        router.setHost(to.address());
        router.setPort(to.port());
        router.setActive(true);
    }

    static void feed(ChannelAsRouter &router, const QList<QByteArray> &lines)
    {
        for (const QByteArray &line : lines)
            router.enqueue(line.left(line.indexOf(' ')).constData(), line.constData());
    }

private slots:
    void sendsWholeFrames()
    {
        DatagramReceiver receiver;
        QVERIFY(receiver.bind());
        ChannelAsRouter router(nullptr, 0, nullptr);
        route(router, receiver, {"fr", "6d"});
        router.setDataDivisor(2);
        router.updateRouterActiveState(true);
        QVERIFY(router.isRouterActive());
        QVERIFY(router.hasWorker());
        // 3d is not selected: it never reaches the queue.
        feed(router, {"fr 100", "6d 1 [0 1.000]", "3d 0", "fr 101", "6d 0", "fr 102", "6d 0\r\n", "fr 103"});
        QTRY_COMPARE(receiver.take().size(), 2);
        QCOMPARE(receiver.take(), (QList<QByteArray>{"fr 100\r\n6d 1 [0 1.000]\r\n", "fr 102\r\n6d 0\r\n"}));
    }

    // A full queue drops its oldest line; the frame that line belonged to
    // is dropped whole and never merges with the next one.
    void droppedLineDropsItsFrame_data()
    {
        QTest::addColumn<int>("taken");   // lines the worker took before the flood
        QTest::newRow("frame start dropped") << 2;
        QTest::newRow("line inside a frame dropped") << 1;
    }
    void droppedLineDropsItsFrame()
    {
        QFETCH(int, taken);
        // One line more than the queue holds: exactly one is dropped.
        QList<QByteArray> lines;
        for (int i = 1; lines.size() < taken + ChannelAsRouter::MaxPendingLines + 1; ++i)
            lines << "fr " + QByteArray::number(i) << "6d " + QByteArray::number(i) + " [0 1.000]";
        lines = lines.mid(0, taken + ChannelAsRouter::MaxPendingLines + 1);
        RouterFrame frame;
        frame.reset("fr");
        QList<QByteArray> sent;
        const RouterFrame::Send send = [&](const QByteArray &datagram) { sent << datagram; };
        const auto lineOf = [](const QByteArray &text) {
            return ChannelAsRouter::PendingLine{text.left(text.indexOf(' ')), text};
        };
        ChannelAsRouter::PendingQueue queue;
        // The worker has taken the first lines; the rest floods the queue.
        for (int i = 0; i < taken; ++i)
            ChannelAsRouter::forwardLine(frame, lineOf(lines.at(i)), 1, send);
        for (int i = taken; i < lines.size(); ++i)
            queue.push(lineOf(lines.at(i)));
        QCOMPARE(queue.size(), int(ChannelAsRouter::MaxPendingLines));
        ChannelAsRouter::PendingLine pending;
        while (queue.take(&pending))
            ChannelAsRouter::forwardLine(frame, pending, 1, send);
        QVERIFY(!sent.isEmpty());
        for (const QByteArray &datagram : sent) {
            const QList<QByteArray> parts = datagram.split('\n');
            // "fr N" and "6d N" of one frame, nothing more.
            QCOMPARE(parts.size(), 3);
            const QByteArray number = parts.at(0).mid(3).trimmed();
            QCOMPARE(parts.at(0), "fr " + number + "\r");
            QCOMPARE(parts.at(1), "6d " + number + " [0 1.000]\r");
        }
    }

    // A flood of 60 KB lines that never close a frame (40 MB in all, as
    // anyone on the LAN could send): nothing of it goes out, the queue stays
    // within its bytes, and the next frame is routed as usual.
    void floodOfUnclosedFramesStaysBounded()
    {
        DatagramReceiver receiver;
        QVERIFY(receiver.bind());
        ChannelAsRouter router(nullptr, 0, nullptr);
        route(router, receiver, {"fr", "6d"});
        router.updateRouterActiveState(true);
        QVERIFY(router.hasWorker());
        feed(router, {"fr 1"});
        QTRY_COMPARE(router.pendingLines(), 0);
        const QByteArray big = "6d " + QByteArray(60 * 1024, 'x');
        for (int i = 0; i < 700; ++i) {
            feed(router, {big});
            QVERIFY(router.pendingBytes() <= ChannelAsRouter::MaxPendingBytes);
        }
        QTRY_COMPARE(router.pendingLines(), 0);
        feed(router, {"fr 2", "6d 0", "fr 3"});
        QTRY_COMPARE(receiver.take().size(), 1);
        QCOMPARE(receiver.take(), QList<QByteArray>{"fr 2\r\n6d 0\r\n"});
    }

    // Only a measurement start resets the frame; switching on starts afresh.
    void resetStartsTheNextFrameWithTheNextLine()
    {
        DatagramReceiver receiver;
        QVERIFY(receiver.bind());
        ChannelAsRouter router(nullptr, 0, nullptr);
        route(router, receiver, {"fr", "6d"});
        router.updateRouterActiveState(true);
        feed(router, {"fr 1", "6d 0"});
        QTRY_COMPARE(router.pendingLines(), 0);
        router.resetFrame(QByteArray());
        feed(router, {"6d 5", "fr 2", "6d 6"});
        QTRY_COMPARE(receiver.take().size(), 1);
        QCOMPARE(receiver.take().first(), QByteArray("6d 5\r\nfr 2\r\n"));
    }

    void queuesNothing_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("fr not selected") << "fr";
        QTest::newRow("address 0") << "address";
        QTest::newRow("channel inactive") << "inactive";
        QTest::newRow("router off") << "off";
    }

    void queuesNothing()
    {
        QFETCH(QString, why);
        DatagramReceiver receiver;
        QVERIFY(receiver.bind());
        ChannelAsRouter router(nullptr, 0, nullptr);
        route(router, receiver, why == QLatin1String("fr") ? QStringList{"6d"} : QStringList{"fr", "6d"});
        if (why == QLatin1String("address"))
            router.setHost("bad..name");
        if (why != QLatin1String("off"))
            router.updateRouterActiveState(true);
        if (why == QLatin1String("inactive"))
            router.setActive(false);
        const QList<QByteArray> frames{"fr 1", "6d 0", "fr 2", "6d 0", "fr 3"};
        feed(router, frames);
        if (why != QLatin1String("fr"))
            QCOMPARE(router.pendingLines(), 0);
        // Datagrams travel on loopback at once: wait for a sign of life of the
        // router on a second channel instead of sleeping.
        ChannelAsRouter witness(nullptr, 1, nullptr);
        route(witness, receiver, {"fr"});
        witness.updateRouterActiveState(true);
        feed(witness, {"fr 9", "fr 10"});
        QTRY_COMPARE(receiver.take().size(), 1);
        QCOMPARE(receiver.take(), QList<QByteArray>{"fr 9\r\n"});
    }

    // Deactivating the channel ends the worker; the router stays on, so a
    // switch-on does nothing until a switch-off came first.
    void deactivationEndsTheWorker()
    {
        DatagramReceiver receiver;
        QVERIFY(receiver.bind());
        ChannelAsRouter router(nullptr, 0, nullptr);
        route(router, receiver, {"fr"});
        router.updateRouterActiveState(true);
        QVERIFY(router.hasWorker());
        router.setActive(false);
        QTRY_VERIFY(!router.hasWorker());
        QVERIFY(router.isRouterActive());
        router.setActive(true);
        router.updateRouterActiveState(true);
        QVERIFY(!router.hasWorker());

        // With no worker draining, the queue keeps only the newest lines.
        for (int i = 1; i <= ChannelAsRouter::MaxPendingLines + 100; ++i)
            feed(router, {"fr " + QByteArray::number(i)});
        QCOMPARE(router.pendingLines(), int(ChannelAsRouter::MaxPendingLines));

        // Lines as long as a datagram: the queue is bounded in bytes too.
        const QByteArray big = "fr " + QByteArray(60 * 1024, '1');
        for (int i = 0; i < 200; ++i)
            feed(router, {big});
        QVERIFY(router.pendingBytes() <= ChannelAsRouter::MaxPendingBytes);
        QVERIFY(router.pendingBytes() > ChannelAsRouter::MaxPendingBytes - big.size());
        for (int i = 1; i <= ChannelAsRouter::MaxPendingLines + 100; ++i)
            feed(router, {"fr " + QByteArray::number(i)});

        router.updateRouterActiveState(false);
        QVERIFY(!router.isRouterActive());
        router.updateRouterActiveState(true);
        QTRY_VERIFY(receiver.take().size() >= 1);
        QCOMPARE(receiver.take().first(), QByteArray("fr 101\r\n"));
    }

    // Switched off and on again while its worker is still busy, the router
    // keeps a worker: whichever thread holds on serves the lines fed later.
    void quickOffAndOnKeepsAWorker()
    {
        DatagramReceiver receiver;
        QVERIFY(receiver.bind());
        ChannelAsRouter router(nullptr, 0, nullptr);
        route(router, receiver, {"fr", "6d"});
        for (int round = 0; round < 30; ++round) {
            router.updateRouterActiveState(true);
            // Few enough frames that the receiving socket's buffer never
            // drops one before the test reads it.
            for (int i = 1; i <= 50; ++i)
                feed(router, {"fr " + QByteArray::number(i), "6d 1 [0 1.000][1 2 3 4 5 6][1 0 0 0 1 0 0 0 1]"});
            router.updateRouterActiveState(false);
            router.updateRouterActiveState(true);
            QVERIFY(router.hasWorker());
            // Lines still queued from before restart the frames at whichever
            // kind comes first ("fr" or "6d"): both kinds follow, so that the
            // marker line's frame is sent either way.
            const QByteArray last = "fr " + QByteArray::number(1000 + round);
            const QByteArray body = "6d 1 [0 1.000][1 2 3 4 5 6][1 0 0 0 1 0 0 0 1]";
            feed(router, {last, body, "fr 0", body});
            const auto arrived = [&] {
                for (const QByteArray &datagram : receiver.take())
                    if (datagram.contains(last + "\r\n"))
                        return true;
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(arrived(), 10000);
            router.updateRouterActiveState(false);
        }
    }

    // A router destroyed while its worker drains a long queue waits for it.
    void destructionWaitsForTheWorker()
    {
        DatagramReceiver receiver;
        QVERIFY(receiver.bind());
        for (int round = 0; round < 20; ++round) {
            auto router = new ChannelAsRouter(nullptr, 0, nullptr);
            route(*router, receiver, {"fr", "6d"});
            router->updateRouterActiveState(true);
            for (int i = 1; i <= 300; ++i)
                feed(*router, {"fr " + QByteArray::number(i), "6d 1 [0 1.000][1 2 3 4 5 6][1 0 0 0 1 0 0 0 1]"});
            QVERIFY(router->hasWorker());
            delete router;
        }
    }
};

MILVOR2_TEST_MAIN(TestRouter)
#include "tst_router.moc"
