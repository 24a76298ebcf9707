// The direct questions to a slave candidate: the address rules, what the
// checks make of answers, and both checks against a simulated candidate on
// a loopback address of its own.

#include "simslavecandidate.h"
#include "slavecandidate.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QUdpSocket>

// The enum is registered so that QTest can carry it in a data column.
Q_DECLARE_METATYPE(SimSlaveCandidate::Source)

class TestSlaveCandidate : public QObject
{
    Q_OBJECT

private slots:
    // The two checks are independent, as the rows show. Five fields fail the address form yet pass
    // the host-part check. Blanks around the text pass both checks. Host parts 0, 255 and 300 are
    // refused, while 254 is accepted.
    void addressTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("looksLikeIp");
        QTest::addColumn<bool>("validHostPart");
        QTest::newRow("address") << "192.168.1.20" << true << true;
        QTest::newRow("host part 254") << "10.0.0.254" << true << true;
        QTest::newRow("broadcast host part") << "10.0.0.255" << true << false;
        QTest::newRow("network host part") << "10.0.0.0" << true << false;
        QTest::newRow("host part too large") << "10.0.0.300" << true << false;
        QTest::newRow("blanks around") << " 10.0.0.7 " << true << true;
        QTest::newRow("three fields") << "10.0.7" << false << false;
        QTest::newRow("five fields") << "10.0.0.7.1" << false << true;
        QTest::newRow("letter in it") << "10.0.0.a" << false << false;
        QTest::newRow("host name") << "controller-7" << false << false;
        QTest::newRow("dotted host name") << "ctl.lab.example.org" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }
    void addressTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, looksLikeIp);
        QFETCH(bool, validHostPart);
        QCOMPARE(SlaveCandidate::looksLikeIpAddress(text), looksLikeIp);
        QCOMPARE(SlaveCandidate::hasValidHostPart(text), validHostPart);
    }

    // The answer must end in "v" followed by three dotted numbers, at or above 2.6.0. The numbers
    // are compared as numbers: 2.14.1 passes although "14" sorts before "6" as text. Text after
    // the third number is ignored.
    void versionAnswers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("capable");
        QTest::newRow("2.6.0") << QByteArray("milvor2 set system version v2.6.0") << true;
        QTest::newRow("2.5.9") << QByteArray("milvor2 set system version v2.5.9") << false;
        QTest::newRow("3.0.0") << QByteArray("milvor2 set system version v3.0.0") << true;
        QTest::newRow("2.14.1") << QByteArray("milvor2 set system version v2.14.1") << true;
        QTest::newRow("1.99.0") << QByteArray("milvor2 set system version v1.99.0") << false;
        QTest::newRow("suffix after the numbers") << QByteArray("milvor2 set system version v2.6.0-rc1") << true;
        QTest::newRow("two numbers") << QByteArray("milvor2 set system version v2.6") << false;
        QTest::newRow("no v") << QByteArray("milvor2 set system version 2.6.0") << false;
        QTest::newRow("no blank before the version") << QByteArray("milvor2 set system versionv2.6.0") << false;
        QTest::newRow("no version") << QByteArray("milvor2 set system version") << false;
        QTest::newRow("other parameter") << QByteArray("milvor2 set system access v2.6.0") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void versionAnswers()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, capable);
        QCOMPARE(SlaveCandidate::isSlaveCapableVersion(text), capable);
    }

    // Whole texts for the candidate check, prefixes for the reachable check.
    void otherAnswers()
    {
        // A trailing blank makes the full-access answer fail, because it is compared as a whole
        // text.
        QVERIFY(SlaveCandidate::grantsFullAccess("milvor2 set system access full"));
        QVERIFY(!SlaveCandidate::grantsFullAccess("milvor2 set system access full "));
        QVERIFY(!SlaveCandidate::grantsFullAccess("milvor2 set system access none"));
        QVERIFY(SlaveCandidate::canBeSlave("milvor2 set system can_slave yes"));
        QVERIFY(!SlaveCandidate::canBeSlave("milvor2 set system can_slave yess"));
        QVERIFY(!SlaveCandidate::canBeSlave("milvor2 set system can_slave no"));
        // The two prefix checks differ. A version answer with nothing after "version" still
        // counts, but an access answer needs something after "access".
        QVERIFY(SlaveCandidate::isAccessAnswer("milvor2 set system access none"));
        QVERIFY(!SlaveCandidate::isAccessAnswer("milvor2 set system access"));
        QVERIFY(SlaveCandidate::isVersionAnswer("milvor2 set system version"));
        QVERIFY(!SlaveCandidate::isVersionAnswer("milvor2 err -2 \"unknown parameter\""));
    }

    // reachable and candidate are the expected results of the two checks. The rows step one
    // condition away from the passing case. For example, 299-byte answers pass but 300-byte
    // answers make the candidate unreachable. Answers from another address or port also fail,
    // while decoys from elsewhere sent before the real answer do not.
    void checks_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("canSlave");
        QTest::addColumn<int>("answerBytes");
        QTest::addColumn<bool>("silentAfterFirst");
        QTest::addColumn<SimSlaveCandidate::Source>("source");
        QTest::addColumn<bool>("decoys");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("candidate");
        using S = SimSlaveCandidate::Source;
        QTest::newRow("2.6.0") << "v2.6.0" << "full" << "yes" << 0 << false << S::Own << false << true << true;
        QTest::newRow("3.0.0") << "v3.0.0" << "full" << "yes" << 0 << false << S::Own << false << true << true;
        QTest::newRow("2.5.9") << "v2.5.9" << "full" << "yes" << 0 << false << S::Own << false << true << false;
        QTest::newRow("access none") << "v2.6.0" << "none" << "yes" << 0 << false << S::Own << false << true << false;
        QTest::newRow("cannot be a slave") << "v2.6.0" << "full" << "no" << 0 << false << S::Own << false << true
                                           << false;
        QTest::newRow("299-byte answers") << "v2.6.0" << "full" << "yes" << 299 << false << S::Own << false << true
                                          << true;
        QTest::newRow("300-byte answers") << "v2.6.0" << "full" << "yes" << 300 << false << S::Own << false << false
                                          << false;
        QTest::newRow("silent after the first answer")
            << "v2.6.0" << "full" << "yes" << 0 << true << S::Own << false << false << false;
        QTest::newRow("answers from another address")
            << "v2.6.0" << "full" << "yes" << 0 << false << S::ForeignAddress << false << false << false;
        QTest::newRow("answers from another port")
            << "v2.6.0" << "full" << "yes" << 0 << false << S::ForeignPort << false << false << false;
        QTest::newRow("decoys from elsewhere first")
            << "v2.6.0" << "full" << "yes" << 0 << false << S::Own << true << true << true;
    }
    void checks()
    {
        QFETCH(QString, version);
        QFETCH(QString, access);
        QFETCH(QString, canSlave);
        QFETCH(int, answerBytes);
        QFETCH(bool, silentAfterFirst);
        QFETCH(SimSlaveCandidate::Source, source);
        QFETCH(bool, decoys);
        QFETCH(bool, reachable);
        QFETCH(bool, candidate);

        SimSlaveCandidate controller;
        // The simulated candidate listens on a free loopback address, so the checks talk to it
        // alone.
        QVERIFY(controller.startOnFreeAddress());
        controller.setVersion(version);
        controller.setAccess(access);
        controller.setCanSlave(canSlave);
        controller.setAnswerBytes(answerBytes);
        controller.setAnswerSource(source);
        controller.setDecoys(decoys);
        controller.setSilentAfterFirst(silentAfterFirst);

        // The reachable check runs first, and its questions are counted before the candidate check
        // adds more.
        QCOMPARE(SlaveCandidate::checkControllerReachable(controller.addressText()), reachable);
        // Each check asks in its own order and stops at the first miss.
        QList<QByteArray> asked{"milvor2 get system version"};
        // The access question follows only when the version answer is accepted, meaning it is
        // under 300 bytes and comes from the candidate's own address and port. The silent row
        // still asks it, gets no answer and so reports unreachable.
        if (answerBytes < 300 && source == SimSlaveCandidate::Source::Own)
            asked << "milvor2 get system access";
        // QTRY_COMPARE is used because the simulator records the questions as they arrive.
        QTRY_COMPARE(controller.questions(), asked);

        // The first check used the silent candidate's one answer.
        QCOMPARE(SlaveCandidate::checkSlaveCandidate(controller.addressText()), candidate);
        // The order access, version, can_slave is checked only on success. A failing check stops
        // at its first miss, so the length of its list varies.
        if (candidate)
            QTRY_COMPARE(controller.questions().mid(asked.size()),
                         (QList<QByteArray>{"milvor2 get system access", "milvor2 get system version",
                                            "milvor2 get system can_slave"}));
    }

    // An address text with an impossible host part is refused before any
    // question goes out: a candidate listening there hears nothing.
    void impossibleHostPartSendsNothing()
    {
        SimSlaveCandidate controller;
        // The candidate listens on the very address that the check has to refuse.
        QVERIFY(controller.start(QHostAddress(QStringLiteral("127.0.0.255"))));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!SlaveCandidate::checkControllerReachable(QStringLiteral("127.0.0.255")));
        // Far below one answer wait.
        QVERIFY(clock.elapsed() < 400);

        // A question sent now arrives after anything the check had sent.
        QUdpSocket marker;
        const QByteArray text("milvor2 get system can_slave");
        // The question ends in a NUL byte, so one more byte than the text is written. The port is
        // the one the simulated candidate hears questions on.
        QCOMPARE(marker.writeDatagram(text + '\0', controller.address(), 50105), qint64(text.size() + 1));
        // Seeing only the marker shows that the check sent nothing before it.
        QTRY_COMPARE(controller.questions(), QList<QByteArray>{text});
    }

    // Resolving an address text and printing it back in dotted form gives the same text.
    void dottedForm()
    {
        QCOMPARE(SlaveCandidate::dottedAddress(SlaveCandidate::resolve(QStringLiteral("127.0.0.42"))),
                 QStringLiteral("127.0.0.42"));
    }
};

MILVOR2_TEST_MAIN(TestSlaveCandidate)
#include "tst_slavecandidate.moc"
