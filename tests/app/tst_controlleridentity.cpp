/*
 * Tests the controller identity helpers against a simulated controller. readBackendVersions asks
 * for the system version, protocol version, controller version and model in turn, and stops early
 * depending on the answers. readWindowTitle, isControllerNewer, isIpText and isMacText are checked
 * with data rows. One connection to the simulator is opened in initTestCase and shared by every
 * test. init reloads the default state and clears the recorded commands before each test, so every
 * comparison of commands sent sees only that test's traffic.
 */
#include "controllersim.h"
#include "commandline.h"
#include "controlleridentity.h"
#include "iomanagerudptcp.h"
#include "testmain.h"

#include <memory>

// Registering VersionTriple with the meta-type system lets it serve as a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(VersionTriple)

namespace QTest {
// When a QCOMPARE on triples fails, this prints them as "{major, minor, patch}". The buffer comes
// from qstrdup and is freed by QTest.
template <>
char *toString(const VersionTriple &v)
{
    return qstrdup(QByteArray("{" + QByteArray::number(v.major) + ", " + QByteArray::number(v.minor) + ", "
                              + QByteArray::number(v.patch) + "}")
                       .constData());
}
}

class TestControllerIdentity : public QObject
{
    Q_OBJECT

    ControllerSim sim;
    // Created only after the simulator listens, and kept for the whole test case.
    std::unique_ptr<IOManagerUdpTcp> io;

private slots:
    void initTestCase()
    {
        // The simulator must be listening before the connect below.
        QVERIFY(sim.startOnFreeAddress());
        io.reset(new IOManagerUdpTcp(nullptr));
        uint16_t dataPort = 0;
        // connectToController returns 0 on success. The data port it reports is not used here.
        QCOMPARE(io->connectToController(sim.addressText().toLatin1().constData(), sim.port(), &dataPort), 0);
    }

    void init()
    {
        // Parameters set by one row would otherwise leak into the next. Clearing also makes
        // sim.commands() start empty for this test.
        sim.loadState(ControllerSim::defaultStateFile());
        sim.clearReceived();
    }

    void versionsAreReadByGate_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("model");
        QTest::addColumn<VersionTriple>("expectedSystem");
        QTest::addColumn<VersionTriple>("expectedProtocol");
        QTest::addColumn<VersionTriple>("expectedController");
        QTest::addColumn<QString>("expectedModel");
        // The exact list of commands sent, in order, which shows at which query
        // readBackendVersions stopped.
        QTest::addColumn<QStringList>("wire");

        const QString sys = "milvor2 get system version";
        const QString prot = "milvor2 get system protocol_version";
        const QString ctl = "milvor2 get system controller_version";
        const QString mod = "milvor2 get system model";
        // Only the system version is asked for. The simulator's protocol v1.12 is never read, so
        // protocol and controller stay at VersionTriple().
        QTest::newRow("v0.1.3 knows only its system version")
            << "v0.1.3" << "v1.12" << "20" << VersionTriple(0, 1, 3) << VersionTriple() << VersionTriple() << ""
            << QStringList{sys};
        // A protocol of 0.11.9 is read, but the controller version is not asked for.
        QTest::newRow("protocol below 0.12") << "v1.2.0" << "v0.11.9" << "20" << VersionTriple(1, 2, 0)
                                             << VersionTriple(0, 11, 9) << VersionTriple() << ""
                                             << QStringList{sys, prot};
        // "v0.12" has no patch, so it parses to patch -1. The controller version 1.4.2 then comes
        // from the default state.
        QTest::newRow("any patch of 0.12 reads the controller version")
            << "v1.2.0" << "v0.12" << "20" << VersionTriple(1, 2, 0) << VersionTriple(0, 12, -1)
            << VersionTriple(1, 4, 2) << "" << QStringList{sys, prot, ctl};
        // With protocol 1.8.5 the controller version is read, but the model query is never sent,
        // so the model stays empty.
        QTest::newRow("protocol v1.8.5: no model") << "v2.0.0" << "v1.8.5" << "20" << VersionTriple(2, 0, 0)
                                                    << VersionTriple(1, 8, 5) << VersionTriple(1, 4, 2) << ""
                                                    << QStringList{sys, prot, ctl};
        // The text after the version number (" build 7") is ignored, and model code "20" is turned
        // into a name.
        QTest::newRow("model 20 is ZENTIQ") << "v2.14.1 build 7" << "v1.12" << "20" << VersionTriple(2, 14, 1)
                                            << VersionTriple(1, 12, -1) << VersionTriple(1, 4, 2) << "ZENTIQ"
                                            << QStringList{sys, prot, ctl, mod};
        // A model code with no name is passed through unchanged as text.
        QTest::newRow("other models stay") << "v2.14.1" << "v1.12" << "0" << VersionTriple(2, 14, 1)
                                           << VersionTriple(1, 12, -1) << VersionTriple(1, 4, 2) << "0"
                                           << QStringList{sys, prot, ctl, mod};
    }
    void versionsAreReadByGate()
    {
        QFETCH(QString, system);
        QFETCH(QString, protocol);
        QFETCH(QString, model);
        QFETCH(VersionTriple, expectedSystem);
        QFETCH(VersionTriple, expectedProtocol);
        QFETCH(VersionTriple, expectedController);
        QFETCH(QString, expectedModel);
        QFETCH(QStringList, wire);

        sim.setParameter("system version", system);
        sim.setParameter("system protocol_version", protocol);
        sim.setParameter("system model", model);
        // readBackendVersions returns a heap object, which the unique_ptr owns and frees.
        std::unique_ptr<BackendVersions> v(readBackendVersions(io.get()));
        QCOMPARE(v->systemVersion, expectedSystem);
        QCOMPARE(v->protocolVersion, expectedProtocol);
        QCOMPARE(v->controllerVersion, expectedController);
        QCOMPARE(v->model, expectedModel);
        QCOMPARE(sim.commands(), wire);
    }

    void failedQueriesFallBack()
    {
        // An error reply to the system query gives 0.0.0, not an empty triple, and the protocol
        // stays empty. clearFaults runs before the checks, so a failing QCOMPARE, which returns
        // from the test, cannot leave the override in place.
        sim.overrideReply("milvor2 get system version", "milvor2 err -2 \"unknown parameter\"");
        std::unique_ptr<BackendVersions> v(readBackendVersions(io.get()));
        sim.clearFaults();
        QCOMPARE(v->systemVersion, VersionTriple(0, 0, 0));
        QCOMPARE(v->protocolVersion, VersionTriple());

        // A failed model query falls back to the text "0".
        sim.overrideReply("milvor2 get system model", "milvor2 err -2 \"unknown parameter\"");
        v.reset(readBackendVersions(io.get()));
        sim.clearFaults();
        QCOMPARE(v->model, QString("0"));
    }

    void windowTitle_data()
    {
        QTest::addColumn<VersionTriple>("protocol");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("title");
        // Both the outer quotes and the quotes inside the name are removed. Below protocol 0.17
        // the fixed basic title is used instead.
        QTest::newRow("quotes removed") << VersionTriple(0, 17, -1) << "\"Lab \"A\" tracker\"" << "Lab A tracker";
        QTest::newRow("below 0.17") << VersionTriple(0, 16, 9) << "\"Lab\"" << "Milvor2 basic";
    }
    void windowTitle()
    {
        QFETCH(VersionTriple, protocol);
        QFETCH(QString, fullName);
        QFETCH(QString, title);
        sim.setParameter("system full_name", fullName);
        // Only the protocol matters here. readWindowTitle queries the full name through io.
        BackendVersions v(VersionTriple(2, 14, 1), protocol, VersionTriple(), QString());
        QCOMPARE(readWindowTitle(io.get(), v), title);
    }

    void newerController_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("newer");
        QTest::addColumn<QString>("firstWord");
        // The rows treat 2.14.1 as the reference version. In every row the out-parameter receives
        // the first blank-separated word, whether or not the version is newer.
        QTest::newRow("same, with build note") << "v2.14.1 build 12" << false << "v2.14.1";
        QTest::newRow("newer minor") << "v2.16.0" << true << "v2.16.0";
        QTest::newRow("newer patch") << "v2.14.2" << true << "v2.14.2";
        QTest::newRow("newer major, upper case") << "V3.0.0 rc1" << true << "V3.0.0";
        // "0-rc1" is not a number, so the patch fails to parse and no warning is given.
        QTest::newRow("dash suffix is no number") << "v3.0.0-rc1" << false << "v3.0.0-rc1";
        QTest::newRow("two parts never warn") << "v3.0" << false << "v3.0";
        QTest::newRow("older") << "v1.99.99" << false << "v1.99.99";
        QTest::newRow("not a number") << "vx.y.z" << false << "vx.y.z";
    }
    void newerController()
    {
        QFETCH(QString, version);
        QFETCH(bool, newer);
        QFETCH(QString, firstWord);
        QString word;
        QCOMPARE(isControllerNewer(version, &word), newer);
        QCOMPARE(word, firstWord);
    }

    void addressTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ip");
        QTest::addColumn<bool>("mac");
        // An IP address must have four non-empty parts, each from 0 to 255. A MAC address must
        // have six groups of two hex digits, separated by ':' or '-', in either letter case.
        QTest::newRow("ip") << "10.0.0.5" << true << false;
        QTest::newRow("three parts") << "1.2.3" << false << false;
        QTest::newRow("256") << "1.2.3.256" << false << false;
        QTest::newRow("empty part") << "1..2.3" << false << false;
        QTest::newRow("mac colons") << "00:1A:2b:3C:4d:5E" << false << true;
        QTest::newRow("mac dashes") << "00-11-22-33-44-55" << false << true;
        QTest::newRow("five groups") << "00:11:22:33:44" << false << false;
        QTest::newRow("short group") << "0:11:22:33:44:55" << false << false;
        QTest::newRow("not hex") << "00:11:22:33:44:GG" << false << false;
    }
    void addressTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ip);
        QFETCH(bool, mac);
        // Every text is checked against both predicates, so no row is accepted by both.
        QCOMPARE(isIpText(text), ip);
        QCOMPARE(isMacText(text), mac);
    }

};

MILVOR2_TEST_MAIN(TestControllerIdentity)
#include "tst_controlleridentity.moc"
