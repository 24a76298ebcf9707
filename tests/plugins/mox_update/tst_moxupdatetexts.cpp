/*
 * Tests the MoxUpdateTexts helpers without a window: writing and reading the preferences XML with
 * its size and depth limits, turning constraints XML into "name value" lines, formatting hardware
 * lines, spotting the DHCP fallback address, reading versions from page names, and cutting out a
 * page's body. Every function is called with literal input and its result compared exactly.
 */
#include "moxupdatetexts.h"
#include "testmain.h"

#include <QProcess>
#include <QTemporaryDir>

// The wizard's files and texts without a window.
class TestMoxUpdateTexts : public QObject
{
    Q_OBJECT

private slots:
    void preferencesRoundTrip_data()
    {
        QTest::addColumn<bool>("show");
        QTest::newRow("shown at start") << true;
        QTest::newRow("not shown") << false;
    }
    // The document is checked byte for byte and also by xmllint, which must be on PATH; exit code
    // 0 means the document is well-formed.
    void preferencesRoundTrip()
    {
        QFETCH(bool, show);
        const QByteArray document = MoxUpdateTexts::preferencesDocument(show);
        QCOMPARE(document, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n    <WHATISNEW")
                               + (show ? " SHOW_AT_START=\"true\"" : "") + "/>\n</MILVOR>\n");
        QTemporaryDir dir;
        QFile file(dir.filePath("p.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document);
        file.close();
        QProcess xmllint;
        xmllint.start("xmllint", {"--noout", file.fileName()});
        QVERIFY(xmllint.waitForFinished(30000));
        QCOMPARE(xmllint.exitCode(), 0);
        // Starts at the opposite value, so a match proves that parsing wrote it; a null error
        // pointer is accepted.
        bool read = !show;
        QCOMPARE(MoxUpdateTexts::parsePreferences(document, &read, nullptr), MoxUpdateTexts::Read);
        QCOMPARE(read, show);
    }

    void preferencesOfOtherFiles()
    {
        bool show = true;
        MoxUpdateTexts::XmlError error;
        // "TRUE" in capitals reads as false, and the value is overwritten rather than left at its
        // earlier true.
        QCOMPARE(MoxUpdateTexts::parsePreferences("<MILVOR><WHATISNEW SHOW_AT_START=\"TRUE\"/></MILVOR>", &show, &error),
                 MoxUpdateTexts::Read);
        QVERIFY(!show);
        QCOMPARE(MoxUpdateTexts::parsePreferences("<MILVOR>\n<WHATISNEW", &show, &error), MoxUpdateTexts::Malformed);
        QCOMPARE(error.line, 2);
        QVERIFY(!error.message.isEmpty());
        QCOMPARE(MoxUpdateTexts::parsePreferences("<OTHER/>", &show, &error), MoxUpdateTexts::WrongRoot);
        // Files no parser should take whole: the shared preference file
        // limits.
        QCOMPARE(MoxUpdateTexts::parsePreferences("<MILVOR>" + QByteArray("<a>").repeated(80000), &show, &error),
                 MoxUpdateTexts::Malformed);
        QCOMPARE(error.message, QString("elements are nested deeper than 16 levels"));
        QCOMPARE(error.line, 1);
        // 300 × 1024 = 307200 bytes, more than 262144. show stays false although the file says
        // true, so the size is checked before any parsing.
        QCOMPARE(MoxUpdateTexts::parsePreferences("<MILVOR><WHATISNEW SHOW_AT_START=\"true\"/>" + QByteArray(300 * 1024, ' ')
                                                      + "</MILVOR>",
                                                  &show, &error),
                 MoxUpdateTexts::TooLarge);
        QCOMPARE(error.message, QString("the file is larger than 262144 bytes"));
        QVERIFY(!show);
    }

    // The element's name as the constraints files spell it: a reader that
    // matched another name would skip every entry.
    void hardwareElementName()
    {
        QCOMPARE(QByteArray(MoxUpdateTexts::hardwareElement), QByteArray("TRACKBOX_HARDWARE_SPECIFICATION"));
    }

    // Only children of TRACKBOX_HARDWARE_SPECIFICATION under MILVOR are read, in document order,
    // with duplicates kept; the CPU_NAME inside OTHER is skipped.
    void constraints()
    {
        QStringList entries;
        const QByteArray open = "<TRACKBOX_HARDWARE_SPECIFICATION>";
        const QByteArray close = "</TRACKBOX_HARDWARE_SPECIFICATION>";
        const QByteArray xml = "<MILVOR>\n" + open + R"(
              <CPU_NAME>  Neutral   Cpu
                2 </CPU_NAME>
              <CPU_CORES>4</CPU_CORES>
              <GPU_NAME>X</GPU_NAME>
              <MEMORY_RAM><b>8</b></MEMORY_RAM>
            )" + close + R"(
            <OTHER><CPU_NAME>ignored</CPU_NAME></OTHER>
            )" + open + R"(
              <ETHERNETMAC_LAN>00:11</ETHERNETMAC_LAN><ETHERNETMAC_CAM>00:12</ETHERNETMAC_CAM><CPU_CORES>4</CPU_CORES>
            )" + close + R"(
          </MILVOR>)";
        QCOMPARE(MoxUpdateTexts::parseConstraints(xml, &entries, nullptr), MoxUpdateTexts::Read);
        // Names are lowercased, and whitespace in the text is collapsed and trimmed: "  Neutral
        // Cpu\n 2 " becomes "Neutral Cpu 2". MEMORY_RAM holds only an element, so its value is
        // empty, and GPU_NAME yields no line.
        QCOMPARE(entries, QStringList({"cpu_name Neutral Cpu 2", "cpu_cores 4", "memory_ram ", "ethernetmac_lan 00:11",
                                       "ethernetmac_cam 00:12", "cpu_cores 4"}));
        // WrongRoot also clears the entries left from the call above.
        QCOMPARE(MoxUpdateTexts::parseConstraints("<CONSTRAINTS/>", &entries, nullptr), MoxUpdateTexts::WrongRoot);
        QVERIFY(entries.isEmpty());
        MoxUpdateTexts::XmlError error;
        QCOMPARE(MoxUpdateTexts::parseConstraints("<MILVOR>", &entries, &error), MoxUpdateTexts::Malformed);
    }

    void hardwareLines()
    {
        // Quotes are removed and runs of spaces are collapsed and trimmed.
        QCOMPARE(MoxUpdateTexts::cleanHardwareLine("cpu_name \"Neutral  Cpu 2\" "), QString("cpu_name Neutral Cpu 2"));
        // A known key is shown as its label padded to 30 characters, then "| " and the value.
        QCOMPARE(MoxUpdateTexts::hardwareInfoLine("cpu_name Neutral Cpu 2"),
                 QString("CPU name                      | Neutral Cpu 2"));
        // A longer key is neither cut nor padded, and an unknown key is kept as it is.
        QCOMPARE(MoxUpdateTexts::hardwareInfoLine("a_key_that_is_longer_than_thirty 1"),
                 QString("a_key_that_is_longer_than_thirty| 1"));
        // A line with no value still gets the separator and an empty value.
        QCOMPARE(MoxUpdateTexts::hardwareInfoLine("ethernetmac_lan"), QString("Ethernet-MAC LAN              | "));
    }

    void dhcpFallbackAddress_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("fallback");
        // The fallback match is by numeric part, so "000" equals "0"; the address needs exactly
        // four numeric parts.
        QTest::newRow("192.168.0.1") << QByteArray("192.168.0.1") << true;
        QTest::newRow("192.168.000.1") << QByteArray("192.168.000.1") << true;
        QTest::newRow("192.168.0.10") << QByteArray("192.168.0.10") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("three parts") << QByteArray("192.168.0") << false;
        QTest::newRow("not a number") << QByteArray("192.168.x.1") << false;
    }
    void dhcpFallbackAddress()
    {
        QFETCH(QByteArray, address);
        QFETCH(bool, fallback);
        QCOMPARE(MoxUpdateTexts::isDhcpFallbackAddress(address), fallback);
    }

    void pageNames()
    {
        VersionTriple v;
        // The name gives its numbers: "v2_14_1.html" becomes (2, 14, 1).
        QVERIFY(MoxUpdateTexts::pageVersion("v2_14_1.html", &v));
        QCOMPARE(v, VersionTriple(2, 14, 1));
        // A non-numeric first part fails, while a later non-numeric part reads as 0.
        QVERIFY(!MoxUpdateTexts::pageVersion("vx_14_1.html", &v));
        QVERIFY(MoxUpdateTexts::pageVersion("v2_x_1.html", &v));
        QCOMPARE(v, VersionTriple(2, 0, 1));
        // Fewer than three parts before the first dot: the missing read 0.
        QVERIFY(MoxUpdateTexts::pageVersion("v2.14_1_0.html", &v));
        QCOMPARE(v, VersionTriple(2, 0, 0));
        // Sorted by version, not by text: 14 > 10 > 9, whereas plain string order would put
        // "v2_9_0" last of the three in a different way.
        QCOMPARE(MoxUpdateTexts::sortNewestFirst({"v2_9_0.html", "v2_14_1.html", "v2_10_3.html"}),
                 QStringList({"v2_14_1.html", "v2_10_3.html", "v2_9_0.html"}));
        QCOMPARE(MoxUpdateTexts::frontEndVersion("v2.14.1"), VersionTriple(2, 14, 1));
        // Text that is not a version gives the default VersionTriple.
        QCOMPARE(MoxUpdateTexts::frontEndVersion("vx"), VersionTriple());
    }

    void pageBodies()
    {
        QCOMPARE(MoxUpdateTexts::pageBody("<html><body><p>new</p></body></html>"), QString("<p>new</p>"));
        // Without "</body>" the body runs to the end of the text.
        QCOMPARE(MoxUpdateTexts::pageBody("<html><body><p>cut"), QString("<p>cut"));
        QCOMPARE(MoxUpdateTexts::pageBody("12345six</body>"), QString("six"));
        // A "</body>" that comes before "<body>" is ignored.
        QCOMPARE(MoxUpdateTexts::pageBody("</body><body>x"), QString("x"));
    }
};

MILVOR2_TEST_MAIN(TestMoxUpdateTexts)
#include "tst_moxupdatetexts.moc"
