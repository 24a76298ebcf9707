/*
 * Drives IpDialog against three ControllerSim instances on free addresses, with ConnectSeams
 * standing in for name resolution, wake addresses, wake ports, pauses and retry periods. init
 * starts the simulators and installs the seams before every test, and cleanup resets them
 * afterwards. dialog() presets the dialog and then clears each simulator's log, so every test
 * compares only the questions its own call caused. ModalAnswerer answers the boxes the dialog
 * opens, Poller acts inside modal event loops, and AnswerFrom replies from a foreign socket on a
 * worker thread.
 */
#include "connectseams.h"
#include "controllersim.h"
#include "endlessprogressdlg.h"
#include "ipdialog.h"
#include "modalanswerer.h"
#include "simwakeonlan.h"
#include "testmain.h"
#include "trackboxscanner.h"
#include "wakeonlan.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>
#include <QUdpSocket>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

// lastRun splits the status text at the last occurrence of this exact string, so the string must
// match what the dialog writes between runs, character for character.
const QString kPadding = QStringLiteral("\n \n \n \n \n \n \n \n");

QList<LocalNetwork> noLocalNetworks()
{
    // An empty list, so the scanner finds no local network to search.
    return {};
}

// Every controller maps to the loopback broadcast: no magic packet of these
// tests leaves the machine.
QList<WakeAddressEntry> loopbackOnly()
{
    WakeAddressEntry entry;
    // Read as a host-order IPv4 address, 0x7FFFFFFF is 127.255.255.255.
    entry.broadcast = 0x7FFFFFFFu;
    entry.netmask = 0;
    return {entry};
}

QStringList asked(const QStringList &parameters)
{
    // Builds the expected log: asked({"hostname"}) gives {"milvor2 get system hostname"}, keeping
    // the order given, which the comparisons depend on.
    QStringList commands;
    for (const QString &parameter : parameters)
        commands << QStringLiteral("milvor2 get system ") + parameter;
    return commands;
}

QTextEdit *statusEdit(IpDialog &dlg)
{
    // Only direct children count, so a text edit inside a nested dialog is never matched.
    return dlg.findChild<QTextEdit *>(QStringLiteral("textEdit"), Qt::FindDirectChildrenOnly);
}

// What the last test run wrote below the line breaks that hide earlier runs.
QString lastRun(IpDialog &dlg)
{
    const QString text = statusEdit(dlg)->toPlainText();
    const int at = text.lastIndexOf(kPadding);
    // With no padding the whole text is the last run. Otherwise the result starts after the
    // padding and one more character: for text "old" + kPadding + "\nnew" it is "new".
    return at < 0 ? text : text.mid(at + kPadding.size() + 1);
}

template <typename T>
T *child(QWidget &parent, const char *name)
{
    // Direct children only, as in statusEdit; a missing child gives nullptr, which the tests then
    // dereference.
    return parent.findChild<T *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// Runs step every 20 ms until it returns true (for modal loops).
class Poller : public QObject
{
public:
    // The step runs on the GUI thread only while an event loop turns, such as a modal exec or a
    // QTRY wait. Once it returns true the timer stops for good; a step that always returns false
    // keeps running until the Poller is destroyed.
    explicit Poller(std::function<bool()> step) : m_step(std::move(step))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_step())
                m_timer.stop();
        });
        m_timer.start(20);
    }

private:
    std::function<bool()> m_step;
    QTimer m_timer;
};

// Answers the first question that reaches `asked` from a socket on another
// address, to the port the question came from.
class AnswerFrom
{
public:
    // The worker waits up to 5 s for the first question to reach asked, binds a UDP socket to the
    // address from on a free port, and sends the answer plus a trailing zero byte to the port the
    // question came from. m_sent is true only if the whole datagram was written. asked is captured
    // by reference, so the simulator must outlive this object.
    AnswerFrom(ControllerSim &asked, const QHostAddress &from, const QByteArray &answer)
    {
        m_thread = std::thread([this, &asked, from, answer] {
            if (!asked.waitForCommandCount(1, 5000))
                return;
            const ControllerSim::Received question = asked.received().first();
            QUdpSocket socket;
            if (!socket.bind(from, 0))
                return;
            const QByteArray datagram = answer + QByteArray(1, '\0');
            m_sent = socket.writeDatagram(datagram, question.peer, question.peerPort) == datagram.size();
        });
    }
    // Joining here blocks until the worker has finished, which can take up to the 5 s wait when no
    // question arrives.
    ~AnswerFrom() { m_thread.join(); }
    bool sent() const { return m_sent; }

private:
    // Atomic because the worker writes it while the test thread reads it through sent().
    std::atomic<bool> m_sent{false};
    std::thread m_thread;
};

}

class TestIpDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAndPresets();
    void keysMoveAndEscape_data();
    void keysMoveAndEscape();
    void succeedsAtPresetAddress();
    void longHostNameCut();
    void followsNameWhenPresetNamesAnother();
    void reportsChangedController();
    void presetSilent_data();
    void presetSilent();
    void noAddressAsksNobody();
    void accessNone_data();
    void accessNone();
    void addressHandedOver_data();
    void addressHandedOver();
    void choiceInSelectionDialog();
    void execAndConnect_data();
    void execAndConnect();
    void silentTest_data();
    void silentTest();
    void answerOnlyFromAskedAddress_data();
    void answerOnlyFromAskedAddress();
    void wakeOnLanFromStart();
    void wakeOnLanButton();
    void wakeOnLanRetryHoldsWhileItsBoxIsOpen();

private:
    std::unique_ptr<ControllerSim> startSim(const QString &name, const QString &serial, const QString &mac);
    std::unique_ptr<IpDialog> dialog(const QString &presetIp, const QString &name, const QString &mac = QString());
    // Simulator addresses are chosen at start, so test data names them "<A>" and "<B>", and
    // placeholders substitutes them when a test runs.
    QString ipA() const { return m_a->addressText(); }
    QString ipB() const { return m_b->addressText(); }
    QString placeholders(QString text) const
    {
        return text.replace(QLatin1String("<A>"), ipA()).replace(QLatin1String("<B>"), ipB());
    }

    // A and B are the controllers under test; C is the one the selection
    // dialog is set to list, so that it never scans a network.
    std::unique_ptr<ControllerSim> m_a;
    std::unique_ptr<ControllerSim> m_b;
    std::unique_ptr<ControllerSim> m_c;
    // Host names the resolver seam knows, mapped to host-order IPv4 addresses; tests may insert
    // names before they build the dialog.
    QHash<QByteArray, uint32_t> m_names;
};

void TestIpDialog::initTestCase()
{
    // Set once for the whole test case, before any selection dialog could scan.
    TrackboxScanner::setLocalNetworkSource(noLocalNetworks);
}

std::unique_ptr<ControllerSim> TestIpDialog::startSim(const QString &name, const QString &serial, const QString &mac)
{
    auto sim = std::make_unique<ControllerSim>();
    // nullptr on failure; init then fails its QVERIFY, and no test of that run touches a missing
    // simulator.
    if (!sim->startOnFreeAddress())
        return nullptr;
    sim->setParameter(QStringLiteral("system hostname"), name);
    sim->setParameter(QStringLiteral("system controller_serial"), serial);
    sim->setParameter(QStringLiteral("system ethernet_mac"), mac);
    // The default holder; accessNone overrides it per row.
    sim->setParameter(QStringLiteral("system accessed_by"), QStringLiteral("ip 10.0.0.7"));
    return sim;
}

void TestIpDialog::init()
{
    m_a = startSim(QStringLiteral("tracker-a"), QStringLiteral("10427"), QStringLiteral("00:1B:2C:3D:4E:5A"));
    m_b = startSim(QStringLiteral("tracker-b"), QStringLiteral("20001"), QStringLiteral("00:1B:2C:3D:4E:5B"));
    m_c = startSim(QStringLiteral("tracker-c"), QStringLiteral("30002"), QStringLiteral("00:1B:2C:3D:4E:5C"));
    QVERIFY(m_a && m_b && m_c);
    // Built only after all three simulators have started, because their addresses are known only
    // then.
    m_names = {{"tracker-a", m_a->address().toIPv4Address()},
               {"tracker-b", m_b->address().toIPv4Address()},
               {"tracker-c", m_c->address().toIPv4Address()}};

    ConnectSeams::reset();
    // A pause of 0 keeps the connection tests from waiting between their steps.
    ConnectSeams::setPauseMs(0);
    // Names known to the test only; dotted texts as the socket layer reads
    // them; nothing reaches a name service.
    ConnectSeams::setResolver([this](const QByteArray &text) -> uint32_t {
        if (m_names.contains(text))
            return m_names.value(text);
        static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
        if (dotted.match(QString::fromLatin1(text)).hasMatch())
            return QHostAddress(QString::fromLatin1(text)).toIPv4Address();
        // 0 stands for "not resolved": "nowhere" yields 0, which noAddressAsksNobody relies on.
        return 0;
    });
    // Every magic packet goes to the loopback broadcast, as loopbackOnly describes.
    ConnectSeams::setWakeAddressEntrySource(loopbackOnly);
}

void TestIpDialog::cleanup()
{
    // Resetting the seams drops the resolver lambda, which captures this, before the next test
    // installs its own.
    ConnectSeams::reset();
    m_a.reset();
    m_b.reset();
    m_c.reset();
}

std::unique_ptr<IpDialog> TestIpDialog::dialog(const QString &presetIp, const QString &name, const QString &mac)
{
    auto dlg = std::make_unique<IpDialog>();
    dlg->presetTrackbox(name);
    dlg->presetTrackboxIp(placeholders(presetIp));
    dlg->presetTrackboxMac(mac);
    dlg->setFixHostnameOrIp(m_c->addressText());
    // Together with the fixed host C, range 1 makes the selection dialog list C straight away.
    dlg->setNetRange(1);   // the selection dialog asks C at once
    m_a->clearReceived();
    m_b->clearReceived();
    // Cleared last, so any question caused while the dialog was built and preset is not in the
    // compared logs.
    m_c->clearReceived();
    return dlg;
}

void TestIpDialog::formAndPresets()
{
    auto dlg = dialog(QStringLiteral("<A>"), QStringLiteral("tracker-a"));
    QCOMPARE(dlg->objectName(), QStringLiteral("IpDialog"));
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Connect Controller"));
    // The dialog's layout and labels are compared as fixed values; changing the form means
    // changing these expectations.
    QCOMPARE(dlg->size(), QSize(550, 343));
    QCOMPARE(child<QLabel>(*dlg, "label_title")->text(), QStringLiteral("v2.14.1 - 2018-07-24"));
    QCOMPARE(child<QLabel>(*dlg, "label")->text(), QStringLiteral("Milvor2"));
    QVERIFY(child<QLabel>(*dlg, "label_lumacam")->text().isEmpty());
    QVERIFY(child<QLabel>(*dlg, "label_trackbox")->text().isEmpty());
    auto connectButton = child<QPushButton>(*dlg, "pushButton_connect");
    QCOMPARE(connectButton->text(), QStringLiteral("&Connect"));
    QVERIFY(!connectButton->isEnabled());
    QVERIFY(connectButton->isDefault());
    auto wol = child<QPushButton>(*dlg, "pushButton_wol");
    QCOMPARE(wol->text(), QStringLiteral("&Wake On LAN"));
    QVERIFY(wol->isHidden());
    QCOMPARE(child<QPushButton>(*dlg, "pushButton_other")->text(), QStringLiteral("&Other Controller"));
    QCOMPARE(child<QPushButton>(*dlg, "pushButton_exit")->text(), QStringLiteral("E&xit"));
    QVERIFY(statusEdit(*dlg)->isReadOnly());

    QCOMPARE(dlg->port(), quint16(50105));
    QCOMPARE(dlg->trackbox(), QStringLiteral("tracker-a"));
    QCOMPARE(dlg->trackboxIpPreset(), ipA());
    // The selection dialog's options, read back for the preferences.
    dlg->setFixSubnet(QStringLiteral("192.168.5.255"));
    QCOMPARE(dlg->fixHostnameOrIp(), m_c->addressText());
    QCOMPARE(dlg->fixSubnet(), QStringLiteral("192.168.5.255"));
    QCOMPARE(dlg->netRangeSpecific(), 1);
    QCOMPARE(dlg->trackboxIpText(0x0A000007), QStringLiteral("10.0.0.7"));
}

void TestIpDialog::keysMoveAndEscape_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("rejected");

    // Keys 2, 4, 6 and 8 move the dialog 10 pixels, also with the keypad modifier; 5 and Return do
    // nothing, and only Escape hides it.
    QTest::newRow("2 down") << int(Qt::Key_2) << 0 << QPoint(0, 10) << false;
    QTest::newRow("4 left") << int(Qt::Key_4) << 0 << QPoint(-10, 0) << false;
    QTest::newRow("6 right") << int(Qt::Key_6) << 0 << QPoint(10, 0) << false;
    QTest::newRow("8 up, keypad") << int(Qt::Key_8) << int(Qt::KeypadModifier) << QPoint(0, -10) << false;
    QTest::newRow("5 nothing") << int(Qt::Key_5) << 0 << QPoint() << false;
    QTest::newRow("Return nothing") << int(Qt::Key_Return) << 0 << QPoint() << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << QPoint() << true;
}

void TestIpDialog::keysMoveAndEscape()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QPoint, move);
    QFETCH(bool, rejected);
    auto dlg = dialog(QStringLiteral("<A>"), QStringLiteral("tracker-a"));
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    const QPoint before = dlg->pos();
    QTest::keyClick(dlg.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(dlg->pos(), before + move);
    QCOMPARE(dlg->isVisible(), !rejected);
    // The result stays Rejected in every row, whether or not Escape closed the dialog.
    QCOMPARE(dlg->result(), int(QDialog::Rejected));

    QTest::mousePress(dlg.get(), Qt::LeftButton);
    // A mouse press on the dialog sets this tooltip.
    QCOMPARE(dlg->toolTip(), QStringLiteral("Press 2, 4, 6 or 8 to move the window"));
}

void TestIpDialog::succeedsAtPresetAddress()
{
    auto dlg = dialog(QStringLiteral("<A>"), QStringLiteral("tracker-a"));
    QCOMPARE(dlg->try_connect(), 0);
    QCOMPARE(lastRun(*dlg), QStringLiteral("testing '%1'... OK\n\nController: 'tracker-a'\n"
                                           "Serial 10427 Version v2.14.1 ").arg(ipA()));
    // A full successful test asks hostname, version and access, then hostname and
    // controller_serial again for the report; B is never asked.
    QCOMPARE(m_a->commands(), asked({"hostname", "version", "access", "hostname", "controller_serial"}));
    QVERIFY(m_b->commands().isEmpty());

    QCOMPARE(child<QLabel>(*dlg, "label_lumacam")->text(), QStringLiteral("Controller"));
    QVERIFY(!child<QLabel>(*dlg, "label_lumacam")->font().bold());
    auto name = child<QLabel>(*dlg, "label_trackbox");
    QCOMPARE(name->text(), QStringLiteral("tracker-a"));
    QVERIFY(name->font().bold());
    QCOMPARE(name->font().pointSize(), 9);
    auto connectButton = child<QPushButton>(*dlg, "pushButton_connect");
    QVERIFY(connectButton->isEnabled());
    QVERIFY(!connectButton->isHidden());
    QVERIFY(child<QPushButton>(*dlg, "pushButton_wol")->isHidden());
    QCOMPARE(dlg->trackboxIpText(), ipA());
    QCOMPARE(dlg->trackbox(), QStringLiteral("tracker-a"));
    // try_connect on its own only enables Connect, so the result stays Rejected.
    QCOMPARE(dlg->result(), int(QDialog::Rejected));   // not woken: the operator confirms
}

void TestIpDialog::longHostNameCut()
{
    // 8 + 60 = 68 characters, too wide for the label.
    const QString longName = QStringLiteral("tracker-") + QString(60, QLatin1Char('x'));
    m_a->setParameter(QStringLiteral("system hostname"), longName);
    auto dlg = dialog(QStringLiteral("<A>"), longName);
    QCOMPARE(dlg->try_connect(), 0);
    auto label = child<QLabel>(*dlg, "label_trackbox");
    QVERIFY(label->text().endsWith(QStringLiteral("...")));
    QVERIFY(longName.startsWith(label->text().chopped(3)));
    QVERIFY(label->text().size() < longName.size());
    // The cut text must fit the label's width, while the log keeps the whole name.
    QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width());
    QVERIFY(lastRun(*dlg).contains(QStringLiteral("Controller: '%1'").arg(longName)));
}

// The preset address now belongs to another controller; the name leads to
// the expected one.
void TestIpDialog::followsNameWhenPresetNamesAnother()
{
    auto dlg = dialog(QStringLiteral("<A>"), QStringLiteral("tracker-b"));
    QCOMPARE(dlg->try_connect(), 0);
    QCOMPARE(lastRun(*dlg), QStringLiteral("testing '%1'... \nresolving 'tracker-b'... OK\n"
                                           "resolved '%2', testing... OK\n\nController: 'tracker-b'\n"
                                           "Serial 20001 Version v2.14.1 ")
                                .arg(ipA(), ipB()));
    // The preset address costs one hostname question; once it names tracker-a, the name is
    // resolved and the full sequence runs on B.
    QCOMPARE(m_a->commands(), asked({"hostname"}));
    QCOMPARE(m_b->commands(), asked({"hostname", "version", "access", "hostname", "controller_serial"}));
    QCOMPARE(dlg->trackboxIpText(), ipB());
}

// Neither the preset address nor the name leads to the expected controller.
void TestIpDialog::reportsChangedController()
{
    // tracker-x resolves to B's address, but B reports tracker-b, so both the preset address and
    // the name lead to the wrong controller.
    m_names.insert("tracker-x", m_b->address().toIPv4Address());
    auto dlg = dialog(QStringLiteral("<A>"), QStringLiteral("tracker-x"));
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("Exit"));
    // try_connect returns 1 after the selection box, answered with Exit.
    QCOMPARE(dlg->try_connect(), 1);
    QCOMPARE(lastRun(*dlg), QStringLiteral("testing '%1'... \nresolving 'tracker-x'... OK\n"
                                           "resolved '%2', testing... \n \nController has changed\n"
                                           "expected: 'tracker-x'\nfound: 'tracker-b'")
                                .arg(ipA(), ipB()));
    QCOMPARE(answerer.seenTitles(), QStringList{QStringLiteral("Controller Selection")});
    QCOMPARE(m_a->commands(), asked({"hostname"}));
    QCOMPARE(m_b->commands(), asked({"hostname"}));
    // The expected name is kept even though no controller with that name was found.
    QCOMPARE(dlg->trackbox(), QStringLiteral("tracker-x"));
    QVERIFY(!child<QPushButton>(*dlg, "pushButton_connect")->isEnabled());
}

void TestIpDialog::presetSilent_data()
{
    QTest::addColumn<QString>("mac");
    QTest::newRow("MAC known: Wake On LAN offered") << "00:1B:2C:3D:4E:5A";
    QTest::newRow("no MAC: selection dialog") << QString();
}

// The preset address is silent and the name resolves to the same address.
void TestIpDialog::presetSilent()
{
    QFETCH(QString, mac);
    m_a->dropReply(QString());
    auto dlg = dialog(QStringLiteral("<A>"), QStringLiteral("tracker-a"), mac);
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("Exit"));
    // With A silent, the same address tried through the name adds no further question; the log
    // shows only hostname and version.
    QCOMPARE(dlg->try_connect(), 1);
    QCOMPARE(lastRun(*dlg), QStringLiteral("testing '%1'... unsuccessful\nresolving 'tracker-a'... unsuccessful\n"
                                           "\nno connection to\nController 'tracker-a'")
                                .arg(ipA()));
    QCOMPARE(m_a->commands(), asked({"hostname", "version"}));
    const bool macKnown = !mac.isEmpty();
    // A known MAC shows Wake On LAN in place of Connect; without one the selection box opens
    // instead.
    QCOMPARE(child<QPushButton>(*dlg, "pushButton_wol")->isHidden(), !macKnown);
    QCOMPARE(child<QPushButton>(*dlg, "pushButton_connect")->isHidden(), macKnown);
    QCOMPARE(answerer.seenTitles(),
             macKnown ? QStringList() : QStringList{QStringLiteral("Controller Selection")});
}

// With neither address nor name resolving, nobody is asked: address 0 would
// reach this host.
void TestIpDialog::noAddressAsksNobody()
{
    auto dlg = dialog(QStringLiteral("nowhere"), QStringLiteral("nobody"), QStringLiteral("00:1B:2C:3D:4E:5A"));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(dlg->try_connect(), 1);
    // Under 400 ms, since no question may wait for an answer.
    QVERIFY2(clock.elapsed() < 400, "no question may wait for an answer");
    QCOMPARE(lastRun(*dlg), QStringLiteral("resolving 'nobody'... unsuccessful\n\nno default Controller found\n"
                                           "\nno connection to\nController 'nobody'"));
    // The unresolved address stays 0.
    QCOMPARE(dlg->controllerIp(), 0u);
    QVERIFY(m_a->commands().isEmpty());
    QVERIFY(m_b->commands().isEmpty());
    // The button is offered because a MAC is preset, although no address was found.
    QVERIFY(!child<QPushButton>(*dlg, "pushButton_wol")->isHidden());
}

void TestIpDialog::accessNone_data()
{
    QTest::addColumn<QString>("access");     // empty: not answered
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("lastLine");

    // accessed_by is asked only when the reported protocol is 1.1 or later, as the rows show:
    // "V1.12rc2", in upper case and with a suffix, still counts as 1.12, while v1.0 and v0.14 do
    // not.
    const QStringList withHolder = asked({"hostname", "version", "access", "protocol_version", "accessed_by"});
    const QStringList withoutHolder = asked({"hostname", "version", "access", "protocol_version"});
    const QString noConnection = QStringLiteral("Controller 'tracker-a'");
    QTest::newRow("protocol 1.1") << "none" << "v1.1" << "ip 10.0.0.7" << withHolder << "accessed by 10.0.0.7";
    QTest::newRow("protocol 1.12, letters") << "none" << "V1.12rc2" << "ip 10.0.0.7" << withHolder
                                            << "accessed by 10.0.0.7";
    QTest::newRow("protocol 2.0") << "none" << "v2.0" << "ip 10.0.0.7" << withHolder << "accessed by 10.0.0.7";
    QTest::newRow("protocol 1.0") << "none" << "v1.0" << "ip 10.0.0.7" << withoutHolder << noConnection;
    QTest::newRow("protocol 0.14") << "none" << "v0.14" << "ip 10.0.0.7" << withoutHolder << noConnection;
    // A holder that is not given as "ip ..." is asked, but the run ends with the controller's name
    // in place of an "accessed by" line.
    QTest::newRow("holder not an address") << "none" << "v1.12" << "serial 4711" << withHolder << noConnection;
    // When access is not answered, the test stops after the access question.
    QTest::newRow("access not answered") << "" << "v1.12" << "ip 10.0.0.7" << asked({"hostname", "version", "access"})
                                         << noConnection;
}

void TestIpDialog::accessNone()
{
    QFETCH(QString, access);
    QFETCH(QString, protocol);
    QFETCH(QString, holder);
    QFETCH(QStringList, questions);
    QFETCH(QString, lastLine);
    // An empty access column means the simulator drops the reply to the access question instead of
    // answering it.
    if (access.isEmpty())
        m_a->dropReply(QStringLiteral("milvor2 get system access"));
    else
        m_a->setParameter(QStringLiteral("system access"), access);
    m_a->setParameter(QStringLiteral("system protocol_version"), protocol);
    m_a->setParameter(QStringLiteral("system accessed_by"), holder);
    auto dlg = dialog(QStringLiteral("<A>"), QStringLiteral("tracker-a"));
    QCOMPARE(dlg->try_connect(), 1);
    const QString run = lastRun(*dlg);
    QVERIFY2(run.startsWith(QStringLiteral("testing '%1'... OK\n\nno connection to\nController 'tracker-a'").arg(ipA())),
             qPrintable(run));
    // The last line names the holder's address, or repeats the controller name when no holder is
    // reported.
    QCOMPARE(run.split(QLatin1Char('\n')).last(), lastLine);
    QCOMPARE(m_a->commands(), questions);
    // Connect stays disabled whenever access is refused.
    QVERIFY(!child<QPushButton>(*dlg, "pushButton_connect")->isEnabled());
}

void TestIpDialog::addressHandedOver_data()
{
    QTest::addColumn<bool>("hostNameAnswered");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QStringList>("questions");

    QTest::newRow("controller answers") << true << true
                                        << "resolving 'tracker-a'\n\nController: 'tracker-a'\n"
                                           "Serial 10427 Version v2.14.1 "
                                        << asked({"version", "access", "hostname", "controller_serial"});
    QTest::newRow("host name not answered")
        << false << false << "resolving 'tracker-a'\nController has changed\nexpected: 'tracker-a'\nfound: ''"
        << asked({"version", "access", "hostname"});
}

// An address from the selection dialog is tested without name resolution;
// a successful test accepts the dialog.
void TestIpDialog::addressHandedOver()
{
    QFETCH(bool, hostNameAnswered);
    QFETCH(bool, accepted);
    QFETCH(QString, run);
    QFETCH(QStringList, questions);
    if (!hostNameAnswered)
        m_a->dropReply(QStringLiteral("milvor2 get system hostname"));
    auto dlg = dialog(QStringLiteral("<B>"), QStringLiteral("tracker-b"));
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("Exit"));
    // The dialog is preset to B, but these setters hand over A; B must then never be asked.
    dlg->setTrackbox(QStringLiteral("tracker-a"));
    dlg->setTrackboxIp(m_a->address().toIPv4Address());
    // usePresets must report false once an address has been handed over.
    QVERIFY(!dlg->usePresets());
    QCOMPARE(lastRun(*dlg), run);
    QCOMPARE(m_a->commands(), questions);
    QVERIFY(m_b->commands().isEmpty());
    // Only a successful test of the handed-over address accepts the dialog.
    QCOMPARE(dlg->result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(answerer.seenTitles(),
             accepted ? QStringList() : QStringList{QStringLiteral("Controller Selection")});
}

// The operator chooses another controller: the choice arrives through the
// queued setters, is tested and accepts the dialog.
void TestIpDialog::choiceInSelectionDialog()
{
    auto dlg = dialog(QStringLiteral("<A>"), QStringLiteral("tracker-a"), QStringLiteral("00:1B:2C:3D:4E:5A"));
    // Acts only while the selection dialog is the active modal widget. It picks the visible
    // tracker-c row, clicks that dialog's Connect button, and returns true so it never acts twice.
    Poller chooser([] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("trackboxselection"))
            return false;
        auto table = modal->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
        // Hidden rows are skipped, and a missing table or cell simply means trying again 20 ms
        // later.
        for (int row = 0; table && row < table->rowCount(); ++row) {
            if (!table->isRowHidden(row) && table->item(row, 0)
                && table->item(row, 0)->text() == QLatin1String("tracker-c")) {
                table->setCurrentCell(row, 0);
                modal->findChild<QPushButton *>(QStringLiteral("pushButton_connect"))->click();
                return true;
            }
        }
        return false;
    });
    // Blocks in the selection dialog's own modal loop; the chooser above runs inside it.
    dlg->on_pushButton_other_clicked();
    QTRY_COMPARE(dlg->result(), int(QDialog::Accepted));
    QCOMPARE(dlg->trackbox(), QStringLiteral("tracker-c"));
    QCOMPARE(dlg->port(), quint16(50105));
    QCOMPARE(dlg->trackboxIpText(), m_c->addressText());
    QCOMPARE(dlg->trackboxMac(), QStringLiteral("00:1B:2C:3D:4E:5C"));
    QCOMPARE(lastRun(*dlg), QStringLiteral("resolving 'tracker-c'\n\nController: 'tracker-c'\n"
                                           "Serial 30002 Version v2.14.1 "));
    const QStringList commands = m_c->commands();
    // Only the last four questions are compared, because the selection dialog has already asked C
    // while listing it.
    QCOMPARE(commands.mid(commands.size() - 4), asked({"version", "access", "hostname", "controller_serial"}));
    // The preset address A is never asked once another controller is chosen.
    QVERIFY(m_a->commands().isEmpty());
}

void TestIpDialog::execAndConnect_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::newRow("Connect") << "connect" << 1;
    QTest::newRow("Exit") << "exit" << 0;
    QTest::newRow("Escape") << "escape" << 0;
}

// Shown modally, the test starts by itself; the operator then decides.
void TestIpDialog::execAndConnect()
{
    QFETCH(QString, action);
    QFETCH(int, result);
    auto dlg = dialog(QStringLiteral("<A>"), QStringLiteral("tracker-a"));
    IpDialog *raw = dlg.get();
    // Waits until the dialog is the active modal and Connect is enabled, so the action comes only
    // after the automatic test has succeeded.
    Poller operatorAction([raw, action] {
        auto connectButton = child<QPushButton>(*raw, "pushButton_connect");
        if (QApplication::activeModalWidget() != raw || !connectButton->isEnabled())
            return false;
        if (action == QLatin1String("connect"))
            connectButton->click();
        else if (action == QLatin1String("exit"))
            child<QPushButton>(*raw, "pushButton_exit")->click();
        else
            QTest::keyClick(raw, Qt::Key_Escape);
        return true;
    });
    // Connect returns 1; Exit and Escape both return 0.
    QCOMPARE(dlg->execAndConnect(), result);
    QVERIFY(lastRun(*dlg).startsWith(QStringLiteral("testing '%1'... OK").arg(ipA())));
    QCOMPARE(m_a->commands(), asked({"hostname", "version", "access", "hostname", "controller_serial"}));
    // After execAndConnect the "label" text is bold at 9 points.
    QFont font = child<QLabel>(*dlg, "label")->font();
    QVERIFY(font.bold());
    QCOMPARE(font.pointSize(), 9);
}

void TestIpDialog::silentTest_data()
{
    QTest::addColumn<QString>("presetIp");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QStringList>("silentOn");
    QTest::addColumn<QByteArray>("versionReply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<QString>("presetAfter");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("questionsA");
    QTest::addColumn<QStringList>("questionsB");

    const QString mac = QStringLiteral("00:1B:2C:3D:4E:5A");
    const QStringList none;
    // A successful try_connect_2 asks only hostname, version and access, without the
    // controller_serial that try_connect also asks.
    const QStringList full = asked({"hostname", "version", "access"});
    QTest::newRow("full access") << "<A>" << "tracker-a" << "" << "full" << none << QByteArray() << 0 << "tracker-a"
                                 << "<A>" << "" << full << none;
    // The name the controller reports replaces the preset name.
    QTest::newRow("name at preset address differs") << "<A>" << "old-name" << "" << "full" << none << QByteArray() << 0
                                                    << "tracker-a" << "<A>" << "" << full << none;
    // With no preset address, B is found through the name, and its address becomes the new preset.
    QTest::newRow("name only") << "" << "tracker-b" << "" << "full" << none << QByteArray() << 0 << "tracker-b"
                               << "<B>" << "" << none << full;
    // Unresolvable name and unresolvable address give different codes, -2 and -3, and in both
    // cases nobody is asked.
    QTest::newRow("name not resolvable") << "" << "nowhere" << mac << "full" << none << QByteArray() << -2 << "nowhere"
                                         << "" << "" << none << none;
    QTest::newRow("address not resolvable") << "nowhere" << "" << mac << "full" << none << QByteArray() << -3 << ""
                                            << "nowhere" << "" << none << none;
    // A silent controller gives 1 when a MAC is known, so a wake-up can follow, and -4 without
    // one.
    QTest::newRow("silent, MAC known") << "<A>" << "tracker-a" << mac << "full" << QStringList{QString()}
                                       << QByteArray() << 1 << "tracker-a" << "<A>" << "" << asked({"hostname"})
                                       << none;
    QTest::newRow("silent, no MAC") << "<A>" << "tracker-a" << "" << "full" << QStringList{QString()} << QByteArray()
                                    << -4 << "tracker-a" << "<A>" << "" << asked({"hostname"}) << none;
    // An error reply to version gives -5, and the test stops before access.
    QTest::newRow("version error reply") << "<A>" << "tracker-a" << "" << "full" << none
                                         << QByteArray("milvor2 err -2 \"unknown parameter\"") << -5 << "tracker-a"
                                         << "<A>" << "" << asked({"hostname", "version"}) << none;
    QTest::newRow("access not answered") << "<A>" << "tracker-a" << "" << "full"
                                         << QStringList{QStringLiteral("milvor2 get system access")} << QByteArray()
                                         << -6 << "tracker-a" << "<A>" << "" << full << none;
    // With access none, an answering holder gives 2 and a box naming the holder; a silent holder
    // gives 1 and the shorter box.
    QTest::newRow("access none, holder answers")
        << "<A>" << "tracker-a" << "" << "none" << none << QByteArray() << 2 << "tracker-a" << "<A>"
        << "Unable to connect Controller tracker-a\nController is accessed by ip 10.0.0.7"
        << asked({"hostname", "version", "access", "accessed_by"}) << none;
    QTest::newRow("access none, holder silent")
        << "<A>" << "tracker-a" << "" << "none" << QStringList{QStringLiteral("milvor2 get system accessed_by")}
        << QByteArray() << 1 << "tracker-a" << "<A>" << "Unable to connect Controller tracker-a"
        << asked({"hostname", "version", "access", "accessed_by"}) << none;
}

void TestIpDialog::silentTest()
{
    QFETCH(QString, presetIp);
    QFETCH(QString, name);
    QFETCH(QString, mac);
    QFETCH(QString, access);
    QFETCH(QStringList, silentOn);
    QFETCH(QByteArray, versionReply);
    QFETCH(int, code);
    QFETCH(QString, nameAfter);
    QFETCH(QString, presetAfter);
    QFETCH(QString, box);
    QFETCH(QStringList, questionsA);
    QFETCH(QStringList, questionsB);

    m_a->setParameter(QStringLiteral("system access"), access);
    // Each listed command gets no reply from A.
    for (const QString &prefix : silentOn)
        m_a->dropReply(prefix);
    // Replaces A's reply to the version question with the row's raw text.
    if (!versionReply.isEmpty())
        m_a->overrideReply(QStringLiteral("milvor2 get system version"), versionReply);
    auto dlg = dialog(presetIp, name, mac);
    ModalAnswerer answerer;
    answerer.answerAlways(QStringLiteral("OK"));
    QCOMPARE(dlg->try_connect_2(), code);
    QCOMPARE(dlg->trackbox(), nameAfter);
    QCOMPARE(dlg->trackboxIpPreset(), placeholders(presetAfter));
    QCOMPARE(m_a->commands(), questionsA);
    QCOMPARE(m_b->commands(), questionsB);
    if (box.isEmpty()) {
        QVERIFY(answerer.seenTitles().isEmpty());
    } else {
        QCOMPARE(answerer.seenTitles(), QStringList{QStringLiteral("Error")});
        QCOMPARE(answerer.seenTexts(), QStringList{box});
    }
    // try_connect_2 writes nothing to the status text, unlike try_connect.
    QVERIFY(statusEdit(*dlg)->toPlainText().isEmpty());
    // No row here accepts the dialog, whatever code it returns.
    QCOMPARE(dlg->result(), int(QDialog::Rejected));   // not woken
}

void TestIpDialog::answerOnlyFromAskedAddress_data()
{
    QTest::addColumn<bool>("fromAskedAddress");
    QTest::addColumn<int>("code");
    // From the asked address the host name counts and the test goes on to
    // the (unanswered) version question.
    QTest::newRow("asked address") << true << -5;
    // An answer from another address is ignored, so A counts as silent; with no MAC that gives -4.
    QTest::newRow("another address") << false << -4;
}

// The host name answer comes from a socket other than the controller's own.
void TestIpDialog::answerOnlyFromAskedAddress()
{
    QFETCH(bool, fromAskedAddress);
    QFETCH(int, code);
    // A answers nothing itself; the only reply is the one AnswerFrom sends.
    m_a->dropReply(QString());
    auto dlg = dialog(QStringLiteral("<A>"), QStringLiteral("tracker-a"));
    int result = 0;
    {
        AnswerFrom answer(*m_a, fromAskedAddress ? m_a->address() : m_b->address(),
                          "milvor2 set system hostname tracker-a");
        result = dlg->try_connect_2();
        QVERIFY(answer.sent());
    }
    QCOMPARE(result, code);
}

// Started with the wake-up option: the silent test fails, the magic packet
// wakes the controller, a retry succeeds and accepts the dialog.
void TestIpDialog::wakeOnLanFromStart()
{
    const QString mac = QStringLiteral("00:1B:2C:3D:4E:5A");
    SimWakeOnLan sleeper(*m_a);
    QVERIFY(sleeper.listen());
    sleeper.sleep();
    sleeper.setWakeDelayMs(200);
    ConnectSeams::setWakePorts({sleeper.port()});
    // Retries every 50 ms while the simulated controller takes 200 ms to wake.
    ConnectSeams::setWakeRetryPeriodMs(50);

    // A packet for another controller leaves this one asleep.
    QVERIFY(sendWakeOnLanPacket(wakeOnLanPacket(QStringLiteral("00:11:22:33:44:55")), 0x7FFFFFFFu,
                                {sleeper.port()}));
    QTRY_COMPARE(sleeper.datagrams().size(), 1);
    QVERIFY(sleeper.isAsleep());

    auto dlg = dialog(QStringLiteral("<A>"), QStringLiteral("tracker-a"), mac);
    ModalAnswerer answerer;
    answerer.answerAlways(QStringLiteral("OK"));
    // The silent test returns 1 because a MAC is known, the case where a wake-up can follow.
    QCOMPARE(dlg->try_connect_2(), 1);
    // Sends the magic packet and retries until the test succeeds, which accepts the dialog.
    dlg->doWakeOnLan();
    QVERIFY(dlg->woken());
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QVERIFY(!sleeper.isAsleep());
    // Two datagrams in all: the foreign packet and this dialog's packet for the preset MAC.
    QCOMPARE(sleeper.datagrams().size(), 2);
    QCOMPARE(sleeper.datagrams().last(), wakeOnLanPacket(mac));
    QVERIFY(answerer.seenTitles().isEmpty());
    // The waiting dialog is gone once the wake-up has finished.
    QVERIFY(dlg->findChildren<QDialog *>(QStringLiteral("EndlessProgressDlgClass")).isEmpty());

    // The test before the wait, at least one retry while the controller
    // boots, the retry that succeeded.
    const QStringList commands = m_a->commands();
    QVERIFY2(commands.count(QStringLiteral("milvor2 get system hostname")) >= 3, qPrintable(commands.join('|')));
    // The successful retry ends with hostname, version and access, the sequence of a successful
    // try_connect_2.
    QCOMPARE(commands.mid(commands.size() - 3), asked({"hostname", "version", "access"}));
}

// The interactive start: the test finds the controller asleep, the operator
// wakes it, and the successful retry closes both dialogs.
void TestIpDialog::wakeOnLanButton()
{
    const QString mac = QStringLiteral("00:1B:2C:3D:4E:5A");
    SimWakeOnLan sleeper(*m_a);
    QVERIFY(sleeper.listen());
    sleeper.sleep();
    ConnectSeams::setWakePorts({sleeper.port()});
    ConnectSeams::setWakeRetryPeriodMs(50);

    auto dlg = dialog(QStringLiteral("<A>"), QStringLiteral("tracker-a"), mac);
    IpDialog *raw = dlg.get();
    // Clicks Wake On LAN once the dialog is modal and the button is visible, that is, after the
    // first test has found the controller silent.
    Poller operatorAction([raw] {
        auto wol = child<QPushButton>(*raw, "pushButton_wol");
        if (QApplication::activeModalWidget() != raw || !wol->isVisible())
            return false;
        wol->click();
        return true;
    });
    // The successful retry makes execAndConnect return 1.
    QCOMPARE(dlg->execAndConnect(), 1);
    QVERIFY(dlg->woken());
    // Exactly one magic packet is sent, for the preset MAC, because no wake delay is set.
    QCOMPARE(sleeper.datagrams(), QList<QByteArray>{wakeOnLanPacket(mac)});
    QCOMPARE(lastRun(*dlg), QStringLiteral("testing '%1'... OK\n\nController: 'tracker-a'\n"
                                           "Serial 10427 Version v2.14.1 ").arg(ipA()));
    // After waking, the buttons switch back: Wake On LAN is hidden and Connect is shown.
    QVERIFY(child<QPushButton>(*dlg, "pushButton_wol")->isHidden());
    QVERIFY(!child<QPushButton>(*dlg, "pushButton_connect")->isHidden());
}

// Each retry of a start with the wake-up option finds the access taken and
// opens its error box; the retry timer waits until the operator closed it,
// so no test runs inside the box's event loop and the boxes never stack.
void TestIpDialog::wakeOnLanRetryHoldsWhileItsBoxIsOpen()
{
    SimWakeOnLan waker(*m_a);
    QVERIFY(waker.listen());
    ConnectSeams::setWakePorts({waker.port()});
    // A 10 ms period, so ten retry periods pass while each box stays open for 100 ms.
    ConnectSeams::setWakeRetryPeriodMs(10);
    // The controller stays awake but refuses full access, so every retry ends with an error box.
    m_a->refuseFullAccess(true);

    auto dlg = dialog(QStringLiteral("<A>"), QStringLiteral("tracker-a"), QStringLiteral("00:1B:2C:3D:4E:5A"));
    IpDialog *raw = dlg.get();
    QList<QPointer<QMessageBox>> seen;
    int mostOpen = 0;
    bool heldWhileOpen = true;
    QElapsedTimer openFor;
    // Declared after the locals it captures by reference, so it is destroyed before them. It
    // always returns false and therefore samples every 20 ms for the whole of doWakeOnLan.
    Poller operatorAction([&] {
        QList<QMessageBox *> open;
        for (QMessageBox *box : raw->findChildren<QMessageBox *>()) {
            if (box->isVisible())
                open << box;
        }
        // More than one visible box at any sample would mean boxes stack.
        mostOpen = qMax(mostOpen, open.size());
        if (open.isEmpty())
            return false;
        QMessageBox *box = open.last();
        if (!seen.contains(box)) {
            seen << box;
            // A new box starts the clock that decides when it is closed.
            openFor.start();
        }
        auto *wait = raw->findChild<EndlessProgressDlg *>();
        // Once any sample finds no waiting dialog, or finds it retrying while a box is open, the
        // flag stays false.
        heldWhileOpen = heldWhileOpen && wait && !wait->isRetrying();
        // Ten retry periods before the operator reads the box.
        if (openFor.elapsed() >= 100)
            box->button(QMessageBox::Ok)->click();
        return false;
    });

    dlg->doWakeOnLan();
    // The test expects nine boxes, matching the nine accessed_by questions, one for each retry
    // that found the access taken.
    QCOMPARE(seen.size(), 9);
    QCOMPARE(mostOpen, 1);
    QVERIFY(heldWhileOpen);
    QCOMPARE(m_a->commands().count(QStringLiteral("milvor2 get system accessed_by")), 9);
}

MILVOR2_TEST_MAIN(TestIpDialog)
#include "tst_ipdialog.moc"
