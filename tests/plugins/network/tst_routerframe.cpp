/*
 * Tests RouterFrame, which collects the lines of a line stream into frames and hands each finished
 * frame as one datagram to a callback. The data-driven test feeds each line with its kind word and
 * a divisor and compares the datagrams the callback receives. The rows expect a frame to go out
 * only when the next line of the opening kind closes it, each line to end in exactly one CR LF,
 * and only frames whose nonzero number is a multiple of the divisor to be sent. Further tests
 * cover frameNumber parsing, the size cap on the buffered frame, and reset keeping the buffer's
 * storage.
 */
#include "routerframe.h"
#include "testmain.h"

// The router's cutting of the line stream into datagrams.
class TestRouterFrame : public QObject
{
    Q_OBJECT

private slots:
    void datagrams_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<QList<QByteArray>>("sent");

        // Each datagram runs from one fr line up to the next; "fr 102" only opens a frame, and
        // that frame stays unsent.
        QTest::newRow("fr to fr") << QList<QByteArray>{"fr 100", "6d 1 [0 1.000]", "fr 101", "6d 0", "fr 102"} << 1
                                  << QList<QByteArray>{"fr 100\r\n6d 1 [0 1.000]\r\n", "fr 101\r\n6d 0\r\n"};
        // A stream that ends mid-frame yields nothing, because no later fr line closes the frame.
        QTest::newRow("last frame waits for the next fr")
            << QList<QByteArray>{"fr 100", "6d 0"} << 1 << QList<QByteArray>{};
        // Frame numbers 100 and 102 are multiples of 2 and go out, 101 and 103 are dropped, and
        // 104 stays open.
        QTest::newRow("divisor 2 over 100..103")
            << QList<QByteArray>{"fr 100", "6d 0", "fr 101", "6d 0", "fr 102", "6d 0", "fr 103", "6d 0", "fr 104"} << 2
            << QList<QByteArray>{"fr 100\r\n6d 0\r\n", "fr 102\r\n6d 0\r\n"};
        // Of 5 to 9, only 6 and 9 are multiples of 3; 10 would qualify but is never closed.
        QTest::newRow("divisor 3")
            << QList<QByteArray>{"fr 5", "fr 6", "fr 7", "fr 8", "fr 9", "fr 10"} << 3
            << QList<QByteArray>{"fr 6\r\n", "fr 9\r\n"};
        // With divisor 0 the first two frames go out as with divisor 1, and "fr 9" stays open.
        QTest::newRow("divisor 0 counts as 1") << QList<QByteArray>{"fr 7", "fr 8", "fr 9"} << 0
                                               << QList<QByteArray>{"fr 7\r\n", "fr 8\r\n"};
        QTest::newRow("negative divisor counts as 1") << QList<QByteArray>{"fr 7", "fr 8"} << -4
                                                      << QList<QByteArray>{"fr 7\r\n"};
        // Trailing CR and LF are stripped whatever their number and order, and a single CR LF is
        // appended.
        QTest::newRow("one CR LF whatever the line ends in")
            << QList<QByteArray>{"fr 1\r\n", "6d 0\n\r\r\n", "3d 0\r", "ts 1.5\n\n", "fr 2"} << 1
            << QList<QByteArray>{"fr 1\r\n6d 0\r\n3d 0\r\nts 1.5\r\n"};
        // Lines that are empty once stripped add nothing to the frame.
        QTest::newRow("empty lines left out")
            << QList<QByteArray>{"fr 1", "\r\n", "", "6d 0", "fr 2"} << 1 << QList<QByteArray>{"fr 1\r\n6d 0\r\n"};
        // Started in the middle of a frame: frames run from 6d to 6d and
        // carry the number of the fr line inside them.
        QTest::newRow("from 6d to 6d")
            << QList<QByteArray>{"6d 0", "3d 0", "fr 100", "6d 1", "fr 101", "3d 2", "6d 2"} << 1
            << QList<QByteArray>{"6d 0\r\n3d 0\r\nfr 100\r\n", "6d 1\r\nfr 101\r\n3d 2\r\n"};
        // The frame carrying "fr 101" is dropped under divisor 2, the one carrying "fr 102" is
        // sent, and "6d 2" stays open.
        QTest::newRow("6d to 6d with divisor 2")
            << QList<QByteArray>{"6d 0", "fr 101", "6d 1", "fr 102", "6d 2"} << 2
            << QList<QByteArray>{"6d 1\r\nfr 102\r\n"};
        // No frame carries a number here, so nothing is sent.
        QTest::newRow("no fr line: nothing") << QList<QByteArray>{"6d 0", "6d 1", "6d 2"} << 1 << QList<QByteArray>{};
        // Number 0 is never sent even though it divides by 1, and "fr 2" stays open.
        QTest::newRow("fr 0 is never sent") << QList<QByteArray>{"fr 0", "fr 1", "fr 2"} << 1
                                            << QList<QByteArray>{"fr 1\r\n"};
        // The first three lines parse to 0 as in frameNumbers, and "fr 4" only opens a frame.
        QTest::newRow("fr without a number") << QList<QByteArray>{"fr", "fr x1", "fr  3", "fr 4"} << 1
                                             << QList<QByteArray>{};
    }

    void datagrams()
    {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(int, divisor);
        QFETCH(QList<QByteArray>, sent);
        RouterFrame frame;
        QList<QByteArray> out;
        // The kind is the text before the first blank, trimmed, or the whole line when there is no
        // blank. So "6d 0\n\r\r\n" gives "6d", "fr" gives "fr", and "\r\n" gives an empty kind.
        for (const QByteArray &line : lines)
            frame.add(line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' ')).trimmed(), line, divisor,
                      [&](const QByteArray &datagram) { out << datagram; });
        QCOMPARE(out, sent);
    }

    void frameNumbers_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("number");
        QTest::newRow("plain") << QByteArray("fr 4711") << 4711;
        QTest::newRow("more words") << QByteArray("fr 12 extra") << 12;
        // Only a plain decimal directly after a single blank counts; anything else gives 0, while
        // words after the number are ignored.
        QTest::newRow("missing") << QByteArray("fr") << 0;
        QTest::newRow("double blank") << QByteArray("fr  12") << 0;
        QTest::newRow("not a number") << QByteArray("fr 12a") << 0;
        QTest::newRow("hexadecimal is no decimal") << QByteArray("fr 0x10") << 0;
    }

    void frameNumbers()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, number);
        QCOMPARE(RouterFrame::frameNumber(line), number);
    }

    // A stream that never repeats the frame kind: 60 KB lines of another
    // kind. The frame stays within one datagram, the oversized frame is
    // dropped whole, and the next frame goes out as usual.
    void frameNeverOutgrowsADatagram()
    {
        RouterFrame frame;
        QList<QByteArray> out;
        const auto send = [&](const QByteArray &datagram) { out << datagram; };
        // Each line is over 60 KB, so 500 of them would come to about 30 MB if all were kept.
        const QByteArray big = "6d " + QByteArray(60 * 1024, 'x');
        frame.add("fr", "fr 1", 1, send);
        for (int i = 0; i < 500; ++i) {
            frame.add("6d", big, 1, send);
            // The buffer stays capped in size and in capacity however many oversized lines arrive.
            QVERIFY(frame.buffer().size() <= RouterFrame::MaxFrameBytes);
            QVERIFY(frame.buffer().capacity() <= 2 * RouterFrame::MaxFrameBytes);
        }
        frame.add("fr", "fr 2", 1, send);
        // "fr 2" closes the oversized frame of "fr 1", which is dropped, not sent.
        QVERIFY(out.isEmpty());
        frame.add("6d", "6d 0", 1, send);
        frame.add("fr", "fr 3", 1, send);
        QCOMPARE(out, QList<QByteArray>{"fr 2\r\n6d 0\r\n"});

        // A frame of exactly one datagram still goes out; one byte more not.
        out.clear();
        RouterFrame exact;
        exact.add("fr", "fr 1", 1, send);
        // "fr 1\r\n" takes 6 bytes and the next line's CR LF takes 2. A "6d " line of rest bytes
        // therefore makes the frame exactly MaxFrameBytes, and the second frame is one byte
        // longer.
        const int rest = RouterFrame::MaxFrameBytes - 6 - 2;
        exact.add("6d", "6d " + QByteArray(rest - 3, 'y'), 1, send);
        exact.add("fr", "fr 2", 1, send);
        exact.add("6d", "6d " + QByteArray(rest - 2, 'y'), 1, send);
        exact.add("fr", "fr 3", 1, send);
        // Only the exact-size frame of "fr 1" went out; the frame of "fr 2" is one byte over and
        // is dropped.
        QCOMPARE(out.size(), 1);
        QCOMPARE(out.first().size(), int(RouterFrame::MaxFrameBytes));
    }

    void resetKeepsTheReservedCapacity()
    {
        RouterFrame frame;
        // The constructor already reserves ReservedBytes before any line arrives.
        QVERIFY(frame.buffer().capacity() >= RouterFrame::ReservedBytes);
        frame.add("fr", "fr 1", 1, [](const QByteArray &) {});
        const char *storage = frame.buffer().constData();
        frame.reset("6d");
        QCOMPARE(frame.kind(), QByteArray("6d"));
        QCOMPARE(frame.counter(), 0);
        QVERIFY(frame.buffer().isEmpty());
        // The same data pointer shows that reset emptied the buffer without giving up or
        // reallocating its storage.
        QCOMPARE(frame.buffer().constData(), storage);
    }
};

MILVOR2_TEST_MAIN(TestRouterFrame)
#include "tst_routerframe.moc"
