#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "recording.h"
#include "testmain.h"

#include <QUdpSocket>

#include <memory>

// Data lines are taken from the connected controller only: the data socket
// listens on every interface, and anybody could send it poses.
class TestDataSender : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        ControllerSim sim;
        RecordingBoxProvider boxes;
        std::unique_ptr<IOManagerUdpTcp> io;
        uint16_t dataPort = 0;

        bool connectAndMeasure(Requester *subscriber)
        {
            if (!sim.startOnFreeAddress())
                return false;
            io.reset(new IOManagerUdpTcp(&boxes));
            const QByteArray host = sim.addressText().toLatin1();
            char reply[IOManager::TextSize];
            return io->connectToController(host.constData(), sim.port(), &dataPort) == 0
                && io->setParameter("output net chmon udp my_ip %hu", dataPort) == 0
                && io->subscribeData("6d", subscriber) == 0
                && io->sendCommand(reply, "milvor2 tracking start") == 0 && io->isDataThreadRunning();
        }
    };

    // Another loopback address than the simulator's, for a stranger to send from.
    static QHostAddress otherAddress(const QHostAddress &controller)
    {
        const quint32 ip = controller.toIPv4Address();
        return QHostAddress((ip & 0xff) == 254 ? ip - 1 : ip + 1);
    }

private slots:
    void linesComeFromTheControllerOnly_data()
    {
        QTest::addColumn<bool>("fromControllerAddress");
        QTest::addColumn<bool>("taken");
        // Which port the controller sends its data from is its own business.
        QTest::newRow("controller's address, another port") << true << true;
        QTest::newRow("another address") << false << false;
    }

    void linesComeFromTheControllerOnly()
    {
        QFETCH(bool, fromControllerAddress);
        QFETCH(bool, taken);

        RecordingRequester subscriber;
        Fixture f;
        QVERIFY(f.connectAndMeasure(&subscriber));

        QUdpSocket sender;
        const QHostAddress from = fromControllerAddress ? f.sim.address() : otherAddress(f.sim.address());
        QVERIFY(sender.bind(from, 0));
        const QByteArray forged = "6d 1 [0 1.000][1 2 3 0 0 0][1 0 0 0 1 0 0 0 1]\r\n";
        QCOMPARE(sender.writeDatagram(forged, f.sim.dataPeer(), f.dataPort), qint64(forged.size()));

        if (taken) {
            QTRY_COMPARE(subscriber.lineTexts(), QStringList{forged.trimmed()});
        } else {
            QTRY_COMPARE(f.io->foreignDatagramCount(), 1u);
        }

        // The controller's own lines go on arriving, and only they.
        QVERIFY(f.sim.sendDataDatagram("6d 0\r\n"));
        QTRY_VERIFY(subscriber.lineTexts().contains("6d 0"));
        const QStringList expected = taken ? QStringList{forged.trimmed(), "6d 0"} : QStringList{"6d 0"};
        QCOMPARE(subscriber.lineTexts(), expected);
        QCOMPARE(f.io->foreignDatagramCount(), taken ? 0u : 1u);

        f.io->unsubscribeData("6d", &subscriber);
    }
};

MILVOR2_TEST_MAIN(TestDataSender)
#include "tst_datasender.moc"
