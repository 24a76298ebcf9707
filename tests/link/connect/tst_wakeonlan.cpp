/*
 * Checks the wake-on-LAN helpers and the EndlessProgressDlg wait dialog. It covers the magic
 * packet built from a MAC string, the choice of broadcast address from the host's address entries,
 * sending to each configured port, the dialog's layout, and its refuse, retry, cancel and success
 * paths. init and cleanup reset ConnectSeams around every test, and init routes every broadcast to
 * the loopback broadcast. A test that sends binds a BroadcastListener on a free port and gives
 * that port to ConnectSeams before building the dialog. Retry tests shorten the retry period
 * through ConnectSeams so a full run takes about a tenth of a second.
 */
#include "connectseams.h"
#include "endlessprogressdlg.h"
#include "modalanswerer.h"
#include "testmain.h"
#include "wakeonlan.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUdpSocket>

namespace {

const char kMac[] = "00:1A:2b:3C:4d:5E";
const uint32_t kLoopbackBroadcast = 0x7FFFFFFFu;   // 127.255.255.255

// Gives the host-order 32-bit value of dotted IPv4 text through QHostAddress; text that does not
// parse yields 0.
uint32_t ipOf(const char *dotted)
{
    return QHostAddress(QString::fromLatin1(dotted)).toIPv4Address();
}

// Every controller address maps to the loopback broadcast: no packet of these
// tests can leave the machine.
QList<WakeAddressEntry> wakeLoopbackOnly()
{
    WakeAddressEntry entry;
    entry.broadcast = kLoopbackBroadcast;
    // A netmask of 0 masks every address to 0, so no controller address is told apart by this
    // entry.
    entry.netmask = 0;
    return {entry};
}

// Hears the loopback broadcast on a port of its own.
class BroadcastListener
{
public:
    // Port 0 lets the system pick a free port, so two listeners in one test never clash; a failed
    // bind is kept in m_bound rather than thrown.
    BroadcastListener() { m_bound = m_socket.bind(QHostAddress(QStringLiteral("127.255.255.255")), 0); }
    bool isBound() const { return m_bound; }
    quint16 port() const { return m_socket.localPort(); }
    // Drains every queued datagram in arrival order, sizing each buffer from pendingDatagramSize;
    // returns an empty list when nothing is queued.
    QList<QByteArray> take()
    {
        QList<QByteArray> all;
        while (m_socket.hasPendingDatagrams()) {
            QByteArray datagram(int(m_socket.pendingDatagramSize()), '\0');
            m_socket.readDatagram(datagram.data(), datagram.size());
            all.append(datagram);
        }
        return all;
    }
    bool hasPending() { return m_socket.hasPendingDatagrams(); }

private:
    QUdpSocket m_socket;
    bool m_bound = false;
};

}

class TestWakeOnLan : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void magicPacket();
    void invalidMacRefused_data();
    void invalidMacRefused();
    void broadcastAddress_data();
    void broadcastAddress();
    void packetGoesToEachPort();
    void waitDialogForm_data();
    void waitDialogForm();
    void retriesNineTimesThenEnds();
    void cancelStopsRetries();
    void successEndsWait();
};

void TestWakeOnLan::init()
{
    ConnectSeams::reset();
    ConnectSeams::setWakeAddressEntrySource(wakeLoopbackOnly);
    ConnectSeams::setWakePorts({9});   // replaced by a listener's port where one listens
}

void TestWakeOnLan::cleanup()
{
    ConnectSeams::reset();
}

void TestWakeOnLan::magicPacket()
{
    // Expected layout is six 0xFF bytes and then the six MAC bytes sixteen times: 6 + 16 × 6 = 102
    // bytes. kMac mixes upper and lower case hex digits.
    QByteArray expected(6, char(0xFF));
    for (int i = 0; i < 16; ++i)
        expected.append(QByteArray::fromHex("001A2B3C4D5E"));
    const QByteArray packet = wakeOnLanPacket(QString::fromLatin1(kMac));
    QCOMPARE(packet.size(), 102);
    QCOMPARE(packet.toHex(), expected.toHex());
}

void TestWakeOnLan::invalidMacRefused_data()
{
    QTest::addColumn<QString>("mac");
    // Each row breaks the format one way: no text, too few or too many colon parts, another
    // separator, an empty field, a non-hex digit, or a trailing colon that leaves the sixth part
    // empty.
    QTest::newRow("empty") << QString();
    QTest::newRow("five parts") << "00:1A:2B:3C:4D";
    QTest::newRow("seven parts") << "00:1A:2B:3C:4D:5E:6F";
    QTest::newRow("dashes") << "00-1A-2B-3C-4D-5E";
    QTest::newRow("empty part") << "00::1A:2B:3C:4D";
    QTest::newRow("not hexadecimal") << "00:1A:2B:3C:4D:5G";
    QTest::newRow("trailing colon") << "00:1A:2B:3C:4D:";
}

// The operator is told, nothing is sent and no wait runs.
void TestWakeOnLan::invalidMacRefused()
{
    QFETCH(QString, mac);
    QVERIFY(wakeOnLanPacket(mac).isEmpty());

    BroadcastListener listener;
    QVERIFY(listener.isBound());
    ConnectSeams::setWakePorts({listener.port()});
    // The dialog is built and run even with a bad MAC, so the refusal must come from
    // update_and_exec itself.
    EndlessProgressDlg dlg(QStringLiteral("tracker-a"), ipOf("127.0.0.5"), mac);
    int retries = 0;
    connect(&dlg, &EndlessProgressDlg::try_to_connect, [&retries] { ++retries; });
    // Set up before exec so the modal message is dismissed with OK and its title and text are
    // recorded instead of blocking the test.
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("OK"));
    // 0 means the dialog ended rejected, without the wait and without any try_to_connect.
    QCOMPARE(dlg.update_and_exec(), 0);
    QCOMPARE(answerer.seenTitles(), QStringList{QStringLiteral("Wake On LAN")});
    QCOMPARE(answerer.seenTexts(), QStringList{QStringLiteral("Cannot do wake on LAN for tracker-a.")});
    QVERIFY(!dlg.isRetrying());
    QCOMPARE(retries, 0);
    // Gives a stray datagram time to arrive before asserting that none did.
    QTest::qWait(50);
    QVERIFY(!listener.hasPending());
}

void TestWakeOnLan::broadcastAddress_data()
{
    QTest::addColumn<QString>("controller");
    QTest::addColumn<QString>("expected");

    QTest::newRow("second network") << "10.1.2.3" << "10.255.255.255";
    QTest::newRow("first network") << "192.168.1.77" << "192.168.1.255";
    QTest::newRow("neither network") << "172.16.0.1" << "255.255.255.255";
    QTest::newRow("no address") << "0.0.0.0" << "255.255.255.255";
}

// A host with 192.168.1.10/24 and 10.0.0.5/8.
void TestWakeOnLan::broadcastAddress()
{
    QFETCH(QString, controller);
    QFETCH(QString, expected);
    WakeAddressEntry first;
    first.broadcast = ipOf("192.168.1.255");
    first.netmask = ipOf("255.255.255.0");
    WakeAddressEntry second;
    second.broadcast = ipOf("10.255.255.255");
    second.netmask = ipOf("255.0.0.0");
    const uint32_t address = QHostAddress(controller).toIPv4Address();
    // The free function is checked first; the same entries are then fed through the seam so that
    // the dialog's own lookup must agree with it.
    QCOMPARE(QHostAddress(wakeBroadcastAddressFor(address, {first, second})).toString(), expected);

    // The lambda copies both entries, so it does not depend on these locals once the dialog calls
    // it.
    ConnectSeams::setWakeAddressEntrySource([first, second] { return QList<WakeAddressEntry>{first, second}; });
    EndlessProgressDlg dlg(QStringLiteral("tracker-a"), address, QString::fromLatin1(kMac));
    QCOMPARE(QHostAddress(dlg.wakeBroadcastAddress()).toString(), expected);
}

// The packet goes to every port in turn (7 and 9 in the program).
void TestWakeOnLan::packetGoesToEachPort()
{
    BroadcastListener first;
    BroadcastListener second;
    QVERIFY(first.isBound() && second.isBound());
    // Two listeners on distinct ports; each must receive exactly one copy of the packet.
    ConnectSeams::setWakePorts({first.port(), second.port()});
    EndlessProgressDlg dlg(QStringLiteral("tracker-a"), ipOf("127.0.0.5"), QString::fromLatin1(kMac));
    QCOMPARE(dlg.wakeBroadcastAddress(), kLoopbackBroadcast);
    QCOMPARE(dlg.sendWakeOnLan(), false);   // false: not failed
    // UDP delivery is asynchronous, so QTRY_VERIFY spins the event loop and polls up to its
    // default timeout.
    QTRY_VERIFY(first.hasPending() && second.hasPending());
    const QByteArray expected = wakeOnLanPacket(QString::fromLatin1(kMac));
    QCOMPARE(first.take(), QList<QByteArray>{expected});
    QCOMPARE(second.take(), QList<QByteArray>{expected});
}

void TestWakeOnLan::waitDialogForm_data()
{
    QTest::addColumn<bool>("cascaded");
    QTest::addColumn<QString>("duration");
    // The cascaded flag selects the longer duration text, which the dialog only shows once the
    // wait starts.
    QTest::newRow("single") << false << "waking up can take 1-2 minutes";
    QTest::newRow("cascaded") << true << "waking up can take 2-5 minutes";
}

void TestWakeOnLan::waitDialogForm()
{
    QFETCH(bool, cascaded);
    QFETCH(QString, duration);
    BroadcastListener listener;
    ConnectSeams::setWakePorts({listener.port()});

    // An 88-character name forces elision: the label must keep its prefix, end in "..." and fit
    // within the label's width.
    const QString longName = QStringLiteral("tracker-") + QString(80, QLatin1Char('x'));
    EndlessProgressDlg dlg(longName, ipOf("127.0.0.5"), QString::fromLatin1(kMac), nullptr, cascaded);
    QCOMPARE(dlg.objectName(), QStringLiteral("EndlessProgressDlgClass"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Milvor2"));
    QCOMPARE(dlg.size(), QSize(397, 133));
    auto desc = dlg.findChild<QLabel *>(QStringLiteral("label_desc"));
    QVERIFY(desc);
    QVERIFY(desc->text().startsWith(QStringLiteral("wake on LAN: tracker-xxx")));
    QVERIFY(desc->text().endsWith(QStringLiteral("...")));
    QVERIFY(QFontMetrics(desc->font()).horizontalAdvance(desc->text()) <= desc->width());
    auto bar = dlg.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    QVERIFY(bar);
    QCOMPARE(bar->minimum(), 0);
    // A range of 0 to 0 puts QProgressBar into its busy-indicator mode.
    QCOMPARE(bar->maximum(), 0);
    QVERIFY(!bar->isTextVisible());
    auto durationLabel = dlg.findChild<QLabel *>(QStringLiteral("label_canTakeTowMinutes"));
    QVERIFY(durationLabel);
    // Before exec the label holds the single-controller text even for a cascaded dialog.
    QCOMPARE(durationLabel->text(), QStringLiteral("waking up can take 1-2 minutes"));

    // The duration text is settled when the wait starts.
    QString shown;
    // A zero-delay shot fires only after update_and_exec has entered its event loop. It reads the
    // label there, then cancels so exec returns 0 instead of running all the retries.
    QTimer::singleShot(0, &dlg, [&] {
        shown = durationLabel->text();
        dlg.on_pushButton_cancel_clicked();
    });
    QCOMPARE(dlg.update_and_exec(), 0);
    QCOMPARE(shown, duration);
}

// Without success the test is repeated nine times; the tenth tick ends the
// wait as accepted.
void TestWakeOnLan::retriesNineTimesThenEnds()
{
    // A 10 ms period lets the ten ticks finish quickly.
    ConnectSeams::setWakeRetryPeriodMs(10);
    BroadcastListener listener;
    ConnectSeams::setWakePorts({listener.port()});
    EndlessProgressDlg dlg(QStringLiteral("tracker-a"), ipOf("127.0.0.5"), QString::fromLatin1(kMac));
    int retries = 0;
    connect(&dlg, &EndlessProgressDlg::try_to_connect, [&retries] { ++retries; });
    // Ticks one to nine each emit try_to_connect, and the tenth ends the wait as accepted (1). The
    // tick count is then back at 0, and the listener holds a single datagram, so the retries do
    // not resend the packet.
    QCOMPARE(dlg.update_and_exec(), 1);
    QCOMPARE(retries, 9);
    QVERIFY(!dlg.isRetrying());
    QCOMPARE(dlg.tickCount(), 0);
    QCOMPARE(listener.take().size(), 1);
}

void TestWakeOnLan::cancelStopsRetries()
{
    ConnectSeams::setWakeRetryPeriodMs(10);
    BroadcastListener listener;
    ConnectSeams::setWakePorts({listener.port()});
    EndlessProgressDlg dlg(QStringLiteral("tracker-a"), ipOf("127.0.0.5"), QString::fromLatin1(kMac));
    int retries = 0;
    // The click is queued with a zero delay, so it runs after this slot returns rather than inside
    // the signal emission.
    connect(&dlg, &EndlessProgressDlg::try_to_connect, [&] {
        if (++retries == 2)
            QTimer::singleShot(0, dlg.findChild<QPushButton *>(QStringLiteral("pushButton_cancel")),
                               &QPushButton::click);
    });
    QCOMPARE(dlg.update_and_exec(), 0);
    QCOMPARE(retries, 2);
    QVERIFY(!dlg.isRetrying());
    QCOMPARE(dlg.tickCount(), 0);
    QTest::qWait(50);   // five periods: no further test
    QCOMPARE(retries, 2);
}

void TestWakeOnLan::successEndsWait()
{
    ConnectSeams::setWakeRetryPeriodMs(10);
    BroadcastListener listener;
    ConnectSeams::setWakePorts({listener.port()});
    EndlessProgressDlg dlg(QStringLiteral("tracker-a"), ipOf("127.0.0.5"), QString::fromLatin1(kMac));
    int retries = 0;
    connect(&dlg, &EndlessProgressDlg::try_to_connect, [&] {
        // Marking success on the third retry ends the wait as accepted, with no further retries.
        if (++retries == 3)
            dlg.set_wake_successful();
    });
    QCOMPARE(dlg.update_and_exec(), 1);
    QCOMPARE(retries, 3);
    QVERIFY(!dlg.isRetrying());
}

MILVOR2_TEST_MAIN(TestWakeOnLan)
#include "tst_wakeonlan.moc"
