/*
 * Data-driven tests of the Airlink reply helpers: parseRadio splits a radio reply into channel and
 * pan id, parseUnit splits a unit reply into vendor, model and serial, serialText and versionText
 * format table cells, and columnWidth turns a share of a width into pixels.
 */
#include "airlinkreplies.h"
#include "testmain.h"

// What the radio information dialog reads from "oxawpan" replies.
class TestAirlinkReplies : public QObject
{
    Q_OBJECT

private slots:
    void radio_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("panId");
        QTest::newRow("usual") << "13 0xBEEF" << "13" << "BEEF";
        QTest::newRow("upper-case prefix") << "13 0XBEEF" << "13" << "BEEF";
        // Every "0x" is removed, not just the first.
        QTest::newRow("every occurrence") << "26 0x0x12" << "26" << "12";
        QTest::newRow("no prefix") << "11 1A2B" << "11" << "1A2B";
        // Surrounding and repeated blanks are skipped here, and lower-case hex digits are kept as
        // they are.
        QTest::newRow("extra blanks") << "  17   0x1a2b  " << "17" << "1a2b";
        // Without a second word the pan id is empty.
        QTest::newRow("one word") << "13" << "13" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void radio()
    {
        QFETCH(QString, reply);
        QFETCH(QString, channel);
        QFETCH(QString, panId);
        const Airlink::RadioInfo info = Airlink::parseRadio(reply);
        QCOMPARE(info.channel, channel);
        QCOMPARE(info.panId, panId);
    }

    void unit_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("usual") << "oxa hv3 7" << QStringList{"oxa", "hv3", "7"};
        // Words after the third are dropped.
        QTest::newRow("more words") << "oxa hv3 7 x" << QStringList{"oxa", "hv3", "7"};
        // Single blanks separate: a double blank leaves an empty word.
        QTest::newRow("double blank") << "oxa  hv3 7" << QStringList{"oxa", "", "hv3"};
        // Missing words come back empty.
        QTest::newRow("short") << "oxa" << QStringList{"oxa", "", ""};
    }
    void unit()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, words);
        const Airlink::RadioUnit unit = Airlink::parseUnit(reply);
        QCOMPARE((QStringList{unit.vendor, unit.model, unit.serial}), words);
    }

    void serial_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("text");
        // Short serials are padded with leading zeros to five digits.
        QTest::newRow("short") << "7" << "00007";
        QTest::newRow("five") << "12345" << "12345";
        // Longer serials keep only their first five characters.
        QTest::newRow("seven digits") << "1234567" << "12345";
        // An empty serial becomes "00000".
        QTest::newRow("empty") << "" << "00000";
    }
    void serial()
    {
        QFETCH(QString, serial);
        QFETCH(QString, text);
        QCOMPARE(Airlink::serialText(serial), text);
    }

    void version_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("known") << "v1.0.3" << "v1.0.3";
        // Exactly 0.0.0, with or without a v or V prefix, counts as unknown and shows as empty.
        QTest::newRow("unknown") << "v0.0.0" << "";
        QTest::newRow("unknown, upper case") << "V0.0.0" << "";
        QTest::newRow("unknown, bare") << "0.0.0" << "";
        // Anything else is shown unchanged.
        QTest::newRow("patch level") << "V0.0.1" << "V0.0.1";
        QTest::newRow("longer") << "v0.0.0b" << "v0.0.0b";
    }
    void version()
    {
        QFETCH(QString, version);
        QFETCH(QString, text);
        QCOMPARE(Airlink::versionText(version), text);
    }

    void columnWidthsTruncate()
    {
        // The product is truncated, not rounded: 501 × 0.3 = 150.3 gives 150, and 499 × 0.17 =
        // 84.83 gives 84.
        QCOMPARE(Airlink::columnWidth(501, 0.3), 150);
        QCOMPARE(Airlink::columnWidth(499, 0.17), 84);
        QCOMPARE(Airlink::columnWidth(0, 0.43), 0);
    }
};

MILVOR2_TEST_MAIN(TestAirlinkReplies)
#include "tst_airlinkreplies.moc"
