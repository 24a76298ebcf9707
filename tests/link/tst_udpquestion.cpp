#include "testmain.h"

#include "socketholder.h"
#include "udpquestion.h"

#include <QUdpSocket>

namespace {

// Two distinct loopback addresses, so the stranger's datagrams arrive with a different sender
// address than the controller's.
const QHostAddress kController(QStringLiteral("127.0.0.1"));
const QHostAddress kStranger(QStringLiteral("127.0.0.2"));

// Yields 0 when the local address cannot be read.
uint16_t questionLocalPort(const SocketHolder &socket)
{
    uint16_t port = 0;
    return sockioLocalAddress(socket.get(), nullptr, &port) == 0 ? port : 0;
}

}

// Registers the enum so QFETCH can carry it between the data and test functions.
Q_DECLARE_METATYPE(UdpQuestion::Outcome)

// One UDP question as the start-up probe, the connect dialog and the
// reconnect test ask it. The answers are queued on the asking socket before
// the question goes out, so nothing here races.
class TestUdpQuestion : public QObject
{
    Q_OBJECT

private slots:
    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("fromController");
        QTest::addColumn<QByteArray>("fromStranger");
        QTest::addColumn<bool>("onlyFromAsked");
        QTest::addColumn<bool>("acceptFullBuffer");
        QTest::addColumn<UdpQuestion::Outcome>("outcome");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("text");

        const QByteArray reply("milvor2 set system access full");
        const QByteArray withNul = reply + '\0';
        const QByteArray tooLong(UdpQuestion::AnswerBufferSize, 'x');
        using O = UdpQuestion::Outcome;
        // The code counts every byte received, here the answer, its NUL and four more, while the
        // text stops before the first NUL.
        QTest::newRow("answer up to its NUL") << QByteArray(withNul + "rest") << QByteArray() << false << false
                                              << O::Answered << withNul.size() + 4 << reply;
        // An empty datagram still counts as an answer, with code 0 and empty text.
        QTest::newRow("empty datagram") << QByteArray("") << QByteArray() << false << false << O::Answered << 0
                                        << QByteArray();
        QTest::newRow("silence") << QByteArray() << QByteArray() << false << false << O::TimedOut << -1 << QByteArray();
        // Without onlyFromAsked any sender's datagram is taken as the answer.
        QTest::newRow("anyone answers") << QByteArray() << withNul << false << false << O::Answered << withNul.size()
                                        << reply;
        // With onlyFromAsked the stranger's datagram, queued first, is skipped and the
        // controller's is returned.
        QTest::newRow("stranger passed over") << withNul << QByteArray("milvor2 set system access none") << true
                                              << false << O::Answered << withNul.size() << reply;
        QTest::newRow("only a stranger") << QByteArray() << withNul << true << false << O::TimedOut << -1
                                         << QByteArray();
        // An answer as long as the buffer fails with -3 unless acceptFullBuffer is set, in which
        // case all of it becomes the text.
        QTest::newRow("filling the buffer") << tooLong << QByteArray() << false << false << O::Failed << -3
                                            << QByteArray();
        QTest::newRow("filling the buffer, accepted") << tooLong << QByteArray() << false << true << O::Answered
                                                      << tooLong.size() << tooLong;
    }
    void outcomes()
    {
        QFETCH(QByteArray, fromController);
        QFETCH(QByteArray, fromStranger);
        QFETCH(bool, onlyFromAsked);
        QFETCH(bool, acceptFullBuffer);
        QFETCH(UdpQuestion::Outcome, outcome);
        QFETCH(int, code);
        QFETCH(QByteArray, text);

        QUdpSocket controller;
        QUdpSocket stranger;
        QVERIFY(controller.bind(kController, 0));
        QVERIFY(stranger.bind(kStranger, 0));
        SocketHolder asker;
        QCOMPARE(asker.openUdp(0, SOCKIO_UDP_ANY_PORT), 0);
        const uint16_t askerPort = questionLocalPort(asker);
        QVERIFY(askerPort != 0);

        // The stranger's datagram comes first.
        if (!fromStranger.isNull())
            QCOMPARE(stranger.writeDatagram(fromStranger, kController, askerPort), qint64(fromStranger.size()));
        if (!fromController.isNull())
            QCOMPARE(controller.writeDatagram(fromController, kController, askerPort), qint64(fromController.size()));

        UdpQuestion question;
        // The controller's port is where the question goes and, with onlyFromAsked, whose answers
        // are accepted.
        question.port = controller.localPort();
        // Bounds how long the timed-out rows take.
        question.answerWaitUs = 200000;
        question.onlyFromAsked = onlyFromAsked;
        question.acceptFullBuffer = acceptFullBuffer;
        const UdpQuestion::Result result =
            question.ask(asker.get(), kController.toIPv4Address(), "milvor2 get system access");
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.code, code);
        QCOMPARE(result.text, text);
        QCOMPARE(result.answered(), outcome == UdpQuestion::Outcome::Answered);

        // The question went out with its terminating NUL.
        QTRY_VERIFY(controller.hasPendingDatagrams());
        QByteArray asked(int(controller.pendingDatagramSize()), '\0');
        controller.readDatagram(asked.data(), asked.size());
        // 25 visible characters plus the NUL make 26 bytes.
        QCOMPARE(asked, QByteArray("milvor2 get system access", 26));
    }

    void failedSendIsReported()
    {
        // With no socket the send fails, reported as SendFailed with code -2.
        const UdpQuestion::Result result = UdpQuestion().ask(nullptr, kController.toIPv4Address(), "x");
        QCOMPARE(result.outcome, UdpQuestion::Outcome::SendFailed);
        QCOMPARE(result.code, -2);
    }

    // The holder frees its port when it opens another and when it goes.
    void holderClosesItsSocket()
    {
        uint16_t second = 0;
        {
            SocketHolder holder;
            QVERIFY(!holder.isOpen());
            // Closing a holder that holds nothing returns 0.
            QCOMPARE(holder.close(), 0);
            QCOMPARE(holder.openUdp(0, SOCKIO_UDP_ANY_PORT), 0);
            const uint16_t first = questionLocalPort(holder);
            QVERIFY(first != 0);
            QUdpSocket taken;
            // The bind fails while the holder owns this port.
            QVERIFY(!taken.bind(QHostAddress::AnyIPv4, first));

            // Opening again releases the first port, so the bind below succeeds.
            QCOMPARE(holder.openUdp(0, SOCKIO_UDP_ANY_PORT), 0);
            second = questionLocalPort(holder);
            QVERIFY(second != 0 && second != first);
            QUdpSocket freed;
            QVERIFY(freed.bind(QHostAddress::AnyIPv4, first));
            QUdpSocket stillTaken;
            QVERIFY(!stillTaken.bind(QHostAddress::AnyIPv4, second));
        }
        // Only once the holder is destroyed is the second port free.
        QUdpSocket freed;
        QVERIFY(freed.bind(QHostAddress::AnyIPv4, second));
    }
};

MILVOR2_TEST_MAIN(TestUdpQuestion)
#include "tst_udpquestion.moc"
