/*
 * Checks the free functions of ControllerSettingsTexts directly, with no controller or dialog. The
 * checks cover IPv4 validation, the splitting of static, DHCP and slave address replies, the
 * temperature reply and its colour styles, the NTP server and status replies, and the two-digit
 * clock fields. Each data-driven test lists reply texts beside the fields expected back, so each
 * row reads as an input and what it parses to.
 */
#include "controllersettingstexts.h"
#include "testmain.h"

using namespace ControllerSettingsTexts;

// Replies and address texts of the controller settings pages.
class TestControllerSettingsTexts : public QObject
{
    Q_OBJECT

private slots:
    void ipv4_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("address") << QByteArray("192.168.1.30") << true;
        QTest::newRow("all zero") << QByteArray("0.0.0.0") << true;
        QTest::newRow("mask") << QByteArray("255.255.255.0") << true;
        // Leading zeros are accepted while each number keeps at most three digits; the four-digit
        // row below is refused.
        QTest::newRow("leading zeros") << QByteArray("010.001.000.255") << true;
        QTest::newRow("number above 255") << QByteArray("192.168.1.300") << false;
        QTest::newRow("five numbers") << QByteArray("1.2.3.4.5") << false;
        QTest::newRow("three numbers") << QByteArray("1.2.3") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("trailing dot") << QByteArray("1.2.3.4.") << false;
        QTest::newRow("empty number") << QByteArray("1..3.4") << false;
        QTest::newRow("four digits") << QByteArray("1.2.3.0004") << false;
        QTest::newRow("sign") << QByteArray("1.2.-3.4") << false;
        QTest::newRow("blank inside") << QByteArray("1.2.3 .4") << false;
        QTest::newRow("text after") << QByteArray("1.2.3.4x") << false;
        // A single run of 250 digits with no dots.
        QTest::newRow("over-long") << QByteArray(250, '1') << false;
    }
    void ipv4()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidIpv4(text), valid);
    }

    void addresses()
    {
        const StaticAddress fixed = staticAddress("ip 10.0.0.5 255.0.0.0 10.0.0.1");
        QCOMPARE(fixed.address, QStringLiteral("10.0.0.5"));
        QCOMPARE(fixed.mask, QStringLiteral("255.0.0.0"));
        QCOMPARE(fixed.gateway, QStringLiteral("10.0.0.1"));
        // A gateway given as none yields an empty gateway.
        QCOMPARE(staticAddress("ip 10.0.0.5 255.0.0.0 none").gateway, QString());
        const StaticAddress shortReply = staticAddress("ip 10.0.0.5");
        QCOMPARE(shortReply.address, QStringLiteral("10.0.0.5"));
        // A reply cut short after the address still gives the address, and leaves mask and gateway
        // empty.
        QVERIFY(shortReply.mask.isEmpty() && shortReply.gateway.isEmpty());

        StaticAddress dhcp;
        // dhcpAddress takes no leading ip word and tolerates doubled blanks. It returns false when
        // the gateway word is missing.
        QVERIFY(dhcpAddress("10.1.2.3  255.255.0.0 none", &dhcp));
        QCOMPARE(dhcp.address, QStringLiteral("10.1.2.3"));
        QCOMPARE(dhcp.mask, QStringLiteral("255.255.0.0"));
        QCOMPARE(dhcp.gateway, QString());
        QVERIFY(!dhcpAddress("10.1.2.3 255.255.0.0", &dhcp));

        // The slave's own address is passed beside its reply; here the two agree, and all three
        // fields come back.
        const StaticAddress slave = slaveAddress("ip 10.0.0.7 255.255.255.0 10.0.0.1", "10.0.0.7");
        QCOMPARE(slave.address, QStringLiteral("10.0.0.7"));
        QCOMPARE(slave.mask, QStringLiteral("255.255.255.0"));
        QCOMPARE(slave.gateway, QStringLiteral("10.0.0.1"));
    }

    // Critical 85: khaki from 67, orange from 76, red from 80.
    void temperatureColours_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("style");
        const QString khaki = "QLineEdit { background-color: khaki; }";
        const QString orange = "QLineEdit { background-color: orange; }";
        const QString red = "QLineEdit { background-color: red; }";
        // An empty style means no stylesheet is set; 66.9 and 67 sit on either side of the first
        // bound.
        QTest::newRow("55") << 55.0 << QString();
        QTest::newRow("61") << 61.0 << QString();
        QTest::newRow("66.9") << 66.9 << QString();
        QTest::newRow("67") << 67.0 << khaki;
        QTest::newRow("70") << 70.0 << khaki;
        QTest::newRow("76") << 76.0 << orange;
        QTest::newRow("78") << 78.0 << orange;
        QTest::newRow("80") << 80.0 << red;
        QTest::newRow("95") << 95.0 << red;
    }
    void temperatureColours()
    {
        QFETCH(double, value);
        QFETCH(QString, style);
        QCOMPARE(temperatureStyle(value, 85), style);
    }

    // The words count from the first: current, maximum, critical.
    void temperatureReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("maximum");
        // The shown texts drop the fraction, so 55.7 shows as 55 and 61.2 as 61.
        QTest::newRow("three words") << "55.7 61.2 85" << true << QString::fromUtf8("55 °C") << QString::fromUtf8("61 °C");
        QTest::newRow("blanks") << " 70  78 85 " << true << QString::fromUtf8("70 °C") << QString::fromUtf8("78 °C");
        // A value beyond any integer type is printed with all its digits, neither wrapped nor
        // clamped.
        QTest::newRow("beyond any integer") << "1e30 61 85" << true << QString::fromUtf8("1000000000000000019884624838656 °C")
                                            << QString::fromUtf8("61 °C");
        // A current of zero counts as not supported even with three readable words.
        QTest::newRow("zero current") << "0 61 85" << false << "" << "";
        // Two words are too few, since the third word is the critical value.
        QTest::newRow("no critical") << "55 61" << false << "" << "";
        QTest::newRow("unreadable") << "hot 61 85" << false << "" << "";
        QTest::newRow("empty") << "" << false << "" << "";
    }
    void temperatureReply()
    {
        QFETCH(QString, reply);
        QFETCH(bool, supported);
        const CpuTemperature t = cpuTemperature(reply);
        QCOMPARE(t.supported, supported);
        QFETCH(QString, current);
        QFETCH(QString, maximum);
        // The texts are compared only for supported replies, because unsupported rows carry empty
        // placeholders.
        if (supported) {
            QCOMPARE(temperatureText(t.current), current);
            QCOMPARE(temperatureText(t.maximum), maximum);
        }
    }

    void ntpServerReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("failed");
        QTest::newRow("name") << "pool.ntp-1_a.org" << "pool.ntp-1_a.org" << true << false;
        QTest::newRow("address") << "10.0.0.1" << "10.0.0.1" << true << false;
        // Only the exact text none means no server; the last row shows None is taken as an
        // ordinary name.
        QTest::newRow("none") << "none" << "" << false << false;
        QTest::newRow("error") << "error" << "error" << false << true;
        // A reply with quotes, blanks or a line break, or an empty one, counts as failed and
        // reports the server as error.
        QTest::newRow("quoted") << "'pool.ntp.org'" << "error" << false << true;
        QTest::newRow("blank") << "pool ntp" << "error" << false << true;
        QTest::newRow("line break after the name") << "pool.ntp.org\n" << "error" << false << true;
        QTest::newRow("empty") << "" << "error" << false << true;
        QTest::newRow("None is a name") << "None" << "None" << true << false;
    }
    void ntpServerReply()
    {
        QFETCH(QString, reply);
        QFETCH(QString, server);
        QFETCH(bool, active);
        QFETCH(bool, failed);
        const NtpServer s = ntpServer(reply);
        QCOMPARE(s.server, server);
        QCOMPARE(s.active, active);
        QCOMPARE(s.failed, failed);
    }

    void ntpStatusReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reachability");
        QTest::addColumn<QString>("precision");
        // The precision joins the third and fourth words with ±.
        QTest::newRow("state") << "ok 100 0.5 0.2" << int(NtpStatus::State) << "" << "100" << QString::fromUtf8("0.5 ± 0.2");
        // An error keeps the text between the quotes and ignores the words after it.
        QTest::newRow("error") << "err \"no server reachable\" 3" << int(NtpStatus::Error) << "no server reachable" << ""
                               << "";
        // An error word without quotes gives an empty message.
        QTest::newRow("error without quotes") << "err timeout" << int(NtpStatus::Error) << "" << "" << "";
        // With only an opening quote, the message runs to the end of the reply.
        QTest::newRow("error, one quote") << "err \"cut" << int(NtpStatus::Error) << "cut" << "" << "";
        QTest::newRow("none") << "none" << int(NtpStatus::None) << "" << "" << "";
        // Missing words leave both sides empty, but the ± separator is still produced.
        QTest::newRow("short state") << "sync 90" << int(NtpStatus::State) << "" << "90" << QString::fromUtf8(" ± ");
    }
    void ntpStatusReply()
    {
        QFETCH(QString, reply);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, reachability);
        QFETCH(QString, precision);
        const NtpStatus s = ntpStatus(reply);
        QCOMPARE(int(s.kind), kind);
        QCOMPARE(s.message, message);
        QCOMPARE(s.reachability, reachability);
        QCOMPARE(s.precision, precision);
        // ntpErrorLabel wraps any text in bold red HTML, checked here once per row.
        QCOMPARE(ntpErrorLabel("msg"), QStringLiteral("<b><font color=red>msg</font></b>"));
    }

    void clockFields()
    {
        // Single digits are padded to two, and text that is empty or not a number shows as --.
        QCOMPARE(clockField("5"), QStringLiteral("05"));
        QCOMPARE(clockField("05"), QStringLiteral("05"));
        QCOMPARE(clockField("23"), QStringLiteral("23"));
        QCOMPARE(clockField(""), QStringLiteral("--"));
        QCOMPARE(clockField("x"), QStringLiteral("--"));
    }
};

MILVOR2_TEST_MAIN(TestControllerSettingsTexts)
#include "tst_controllersettingstexts.moc"
