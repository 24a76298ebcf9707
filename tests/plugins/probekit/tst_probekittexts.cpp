/*
 * Checks the plain helpers of the vidavododiv odav plugins without any dialog: the limit message,
 * the device and body-word readers, the unsaved-data question, the export text and file names, the
 * rotation angles, and ToolLines parsing of data lines. Each case feeds fixed input and compares
 * exact strings, bytes or numbers. The ToolLines cases also check that parse leaves its buffer as
 * it was. They further check that a rejected line keeps the tools from the last accepted one.
 */
#include "probekittexts.h"
#include "testmain.h"
#include "tooldata.h"

#include "testmain.h"

#include <cmath>
#include <cstring>

// The reply readers, the texts and the export format of the vidavododiv
// odav plugins, and the tool values they take from the data lines.
class TestProbekitTexts : public QObject
{
    Q_OBJECT

private slots:
    void limitMessage_data()
    {
        QTest::addColumn<int>("tools");
        QTest::addColumn<int>("references");
        QTest::addColumn<int>("maxTools");
        QTest::addColumn<int>("maxReferences");
        QTest::addColumn<QString>("text");
        const QString both = "<b><font color=red>Max. number of Vidavododiv Odavs and references are reached!</font></b>";
        const QString bodies = "<b><font color=red>Max. number of bodies is reached!</font></b>";
        const QString tools = "<b><font color=red>Max. number of Vidavododiv Odavs is reached!</font></b>";
        const QString references = "<b><font color=red>Max. number of references is reached!</font></b>";
        // In these rows, both counts at their maxima give the bodies text, except 4 and 4, which
        // names both. One count at its maximum names that kind, and none at a maximum gives an
        // empty string.
        QTest::newRow("4 and 4") << 4 << 4 << 4 << 4 << both;
        QTest::newRow("4 tools, references at their maximum") << 4 << 2 << 4 << 2 << bodies;
        QTest::newRow("tools at their maximum, 4 references") << 2 << 4 << 2 << 4 << bodies;
        QTest::newRow("4 tools") << 4 << 1 << 4 << 2 << tools;
        QTest::newRow("4 references") << 1 << 4 << 2 << 4 << references;
        QTest::newRow("room left") << 1 << 1 << 4 << 4 << QString();
        QTest::newRow("shared limit reached") << 3 << 3 << 3 << 3 << bodies;
    }
    void limitMessage()
    {
        QFETCH(int, tools);
        QFETCH(int, references);
        QFETCH(int, maxTools);
        QFETCH(int, maxReferences);
        QFETCH(QString, text);
        QCOMPARE(Probekit::limitMessage(tools, references, maxTools, maxReferences), text);
    }

    void devices_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("radioList");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("fullSerial");
        // The second word is the vendor and the third the model. A tool's serial is padded to five
        // digits, and a long one is kept. The list pads short serials too, but shows only the
        // first five digits of a long one while fullSerial keeps all seven. "none" and a reply
        // with too few words are not read.
        QTest::newRow("tool's device padded") << QByteArray("oxawpan 0x00c7 0x0031 42") << false << "0x00c7" << "00042"
                                              << "00042";
        QTest::newRow("tool's long serial kept") << QByteArray("oxawpan 0x00c7 0x0031 1234567") << false << "0x00c7"
                                                 << "1234567" << "1234567";
        QTest::newRow("list serial padded") << QByteArray("oxawpan 0x00c7 0x0031 42") << true << "0x00c7" << "00042"
                                            << "00042";
        QTest::newRow("list serial shown cut to five") << QByteArray("oxawpan 0x00c7 0x0031 1234567") << true
                                                       << "0x00c7" << "12345" << "1234567";
        QTest::newRow("none") << QByteArray("none") << false << QString() << QString() << QString();
        QTest::newRow("words missing") << QByteArray("oxawpan 0x00c7") << true << QString() << QString() << QString();
    }
    void devices()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, radioList);
        QFETCH(QString, vendor);
        QFETCH(QString, serial);
        QFETCH(QString, fullSerial);
        Probekit::RadioDeviceRecord r;
        // A read must succeed exactly when a vendor is expected, and only then is the model
        // 0x0031.
        const bool read = radioList ? Probekit::parseRadioDevice(reply, &r) : Probekit::parseToolDevice(reply, &r);
        QCOMPARE(read, !vendor.isEmpty());
        QCOMPARE(r.vendor, vendor);
        QCOMPARE(r.serial, serial);
        QCOMPARE(r.fullSerial, fullSerial);
        QCOMPARE(r.model, vendor.isEmpty() ? QString() : QString("0x0031"));
    }

    void referenceIndexes()
    {
        // referenceIndex is the body number minus one, so b02 gives 1 and b99 gives 98. Words
        // outside b1 to b99 give -1. isBodyWord rejects leading zeros, three digits, trailing text
        // and a missing b, while bodyNumber of a non-body word is 0.
        QCOMPARE(Probekit::referenceIndex("b02"), 1);
        QCOMPARE(Probekit::referenceIndex("b99"), 98);
        QCOMPARE(Probekit::referenceIndex("none"), -1);
        QCOMPARE(Probekit::referenceIndex("bx"), -1);
        QCOMPARE(Probekit::referenceIndex("b0"), -1);
        QCOMPARE(Probekit::referenceIndex("b100"), -1);
        QCOMPARE(Probekit::bodyNumber("b12"), 12);
        QVERIFY(Probekit::isBodyWord("b12") && Probekit::isBodyWord("b1"));
        QVERIFY(!Probekit::isBodyWord("b00") && !Probekit::isBodyWord("b100") && !Probekit::isBodyWord("b1 x")
                && !Probekit::isBodyWord("12"));
        QCOMPARE(Probekit::bodyNumber("x"), 0);
    }

    void unsavedQuestion()
    {
        // Indexes are zero-based and shown one higher: {1, 3} becomes M2, M4 with "have", and a
        // single index takes "has".
        QCOMPARE(Probekit::unsavedDataQuestion({1, 3}),
                 QString("Vidavododiv Odav M2, M4 have unsaved data.\n\nExit without saving?"));
        QCOMPARE(Probekit::unsavedDataQuestion({1}), QString("Vidavododiv Odav M2 has unsaved data.\n\nExit without saving?"));
    }

    void exportIsByteExact()
    {
        const QList<Probekit::PointTexts> rows = {{"1", "12.50", "-3.25", "100.00", ""}};
        // The id is left-aligned in 5 characters, and each number is right-aligned in 14, as in
        // the header. An empty distance in the first row is written as 0.00. An empty list gives
        // the header line alone.
        QCOMPARE(Probekit::exportText(Probekit::exportedRows(rows)),
                 QByteArray("index         x[mm]         y[mm]         z[mm]      distance\n"
                            "1    "
                            "         12.50"
                            "         -3.25"
                            "        100.00"
                            "          0.00\n"));
        QCOMPARE(Probekit::exportText({}), QByteArray("index         x[mm]         y[mm]         z[mm]      distance\n"));
    }

    // Rows 1, an empty row and 3: row 3's distance is taken to row 1.
    void exportLeavesEmptyRowsOut()
    {
        const QList<Probekit::PointTexts> rows = {{"1", "0.00", "0.00", "0.00", ""},
                                                  {"2", "", "", "", ""},
                                                  {"3", "3.00", "4.00", "0.00", ""},
                                                  {"4", "3.00", "4.00", "1.00", "1.00"}};
        const QList<Probekit::PointTexts> out = Probekit::exportedRows(rows);
        QCOMPARE(out.size(), 3);
        QCOMPARE(out.at(0).id, QString("1"));
        QCOMPARE(out.at(0).distance, QString("0.00"));
        QCOMPARE(out.at(1).id, QString("3"));
        QCOMPARE(out.at(1).distance, QString("5.00"));
        // Row 2 has no coordinates and is dropped. Row 4's distance is 1.00, its gap to row 3
        // along z.
        QCOMPARE(out.at(2).distance, QString("1.00"));
    }

    void exportNames()
    {
        // Index 2 is named b03. Only a lower-case .txt ending is kept, so a.TXT gains a second
        // extension.
        QCOMPARE(Probekit::exportProposal("/home/op", 2), QString("/home/op/measured points b03.txt"));
        QCOMPARE(Probekit::exportFileName("/tmp/a.TXT"), QString("/tmp/a.TXT.txt"));
        QCOMPARE(Probekit::exportFileName("/tmp/a.txt"), QString("/tmp/a.txt"));
        QCOMPARE(Probekit::exportFileName("/tmp/a"), QString("/tmp/a.txt"));
    }

    void anglesOfAKnownRotation()
    {
        // rx 30, ry 20, rz 10 degrees as the display reads them.
        const double a = 30 * M_PI / 180, b = 20 * M_PI / 180, c = 10 * M_PI / 180;
        // Only five entries are filled, the rest left 0, and the three angles still come out. ry
        // follows the sine in r[6].
        double r[9] = {std::cos(b) * std::cos(c), 0, 0, -std::cos(b) * std::sin(c), 0, 0, std::sin(b),
                       -std::sin(a) * std::cos(b), std::cos(a) * std::cos(b)};
        double rx = 0, ry = 0, rz = 0;
        Probekit::rotationAngles(r, &rx, &ry, &rz);
        QVERIFY(std::fabs(rx - 30) < 0.01);
        QVERIFY(std::fabs(ry - 20) < 0.01);
        QVERIFY(std::fabs(rz - 10) < 0.01);
        r[6] = 1.0000001;   // a sine a hair above 1 is 90 degrees, not NaN
        Probekit::rotationAngles(r, &rx, &ry, &rz);
        QVERIFY(std::fabs(ry - 90) < 0.01);
    }

    void toolLines()
    {
        ToolLines lines;
        char tool2[] = "6dmt2 2 2 [0 1.000 20 2.500][1 2 3][1 0 0 0 1 0 0 0 1][3][0 0 0 0 0 0] "
                       "[1 -1.000 4 1.000][4 5 6][1 0 0 0 1 0 0 0 1][0][0 0 0 0 0 0]";
        const QByteArray before(tool2);
        // parse takes a writable buffer, yet the bytes must match afterwards.
        QVERIFY(lines.parse(tool2));
        QCOMPARE(QByteArray(tool2), before);
        QCOMPARE(lines.toolCount(), 2);
        ToolPose pose;
        QVERIFY(lines.tool(0, &pose));
        QCOMPARE(pose.buttonCount, 16);
        QVERIFY(pose.buttons[0] && pose.buttons[1] && !pose.buttons[2]);
        QCOMPARE(pose.position[2], 3.0);
        QVERIFY(lines.tool(1, &pose));
        // A -1.000 in tool 1's first group is read back as quality -1.
        QCOMPARE(pose.quality, -1.0);
        QVERIFY(!lines.tool(2, &pose));
        // A count the wire cannot number leaves the last line's tools as
        // they were: the displays size their rows by it.
        char tooMany[] = "6dmt2 2 100 [0 1.000 0 1.000][1 2 3][1 0 0 0 1 0 0 0 1][][0 0 0 0 0 0]";
        // The count 100 rejects the whole line, so tool 1 still has the x of 4 from the line
        // before.
        QVERIFY(!lines.parse(tooMany));
        QCOMPARE(lines.toolCount(), 2);
        QVERIFY(lines.tool(1, &pose));
        QCOMPARE(pose.position[0], 4.0);

        char old[] = "6dmt 1 [0 0.500 5][7 8 9][1 0 0 0 1 0 0 0 1]";
        QVERIFY(lines.parse(old));
        QCOMPARE(lines.toolCount(), 1);
        QVERIFY(lines.tool(0, &pose));
        QVERIFY(pose.buttons[0] && !pose.buttons[1] && pose.buttons[2]);

        // The reference count is 2, but only entry 1 is listed: reference 0 is still readable,
        // with quality -1.
        char references[] = "6dmtr 2 1 [1 1.000][1 2 3][1 0 0 0 1 0 0 0 1]";
        QVERIFY(lines.parse(references));
        QCOMPARE(lines.referenceCount(), 2);
        QVERIFY(lines.reference(0, &pose));
        QCOMPARE(pose.quality, -1.0);
        QVERIFY(lines.reference(1, &pose));
        QCOMPARE(pose.quality, 1.0);

        char ts[] = "ts 12.5";
        QVERIFY(lines.parse(ts));
        QCOMPARE(lines.timestamp(), 12.5);
        char other[] = "6d 0";
        // A line of another kind is accepted too, without changing the counts checked here.
        QVERIFY(lines.parse(other));
    }

    void malformedToolLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        // Every row must be rejected: an entry id out of order or range, a short group, a missing
        // group, a count above 99, below 0 or beyond int, or a timestamp that is not a number.
        QTest::newRow("entry 0 with id 1") << QByteArray("6dmt 1 [1 1.000 0][1 2 3][1 0 0 0 1 0 0 0 1]");
        QTest::newRow("position cut short") << QByteArray("6dmt 1 [0 1.000 0][1 2][1 0 0 0 1 0 0 0 1]");
        QTest::newRow("count above the wire's 99") << QByteArray("6dmt2 100 100");
        QTest::newRow("negative count") << QByteArray("6dmt -1");
        QTest::newRow("old format count above 99") << QByteArray("6dmt 100 [0 1.000 0][1 2 3][1 0 0 0 1 0 0 0 1]");
        QTest::newRow("reference count above 99") << QByteArray("6dmtr 100 0");
        QTest::newRow("count beyond the int range") << QByteArray("6dmt2 1 99999999999");
        QTest::newRow("reference id out of range") << QByteArray("6dmtr 2 1 [5 1.000][1 2 3][1 0 0 0 1 0 0 0 1]");
        QTest::newRow("covariance missing") << QByteArray("6dmt2 1 1 [0 1.000 4 1.500][1 2 3][1 0 0 0 1 0 0 0 1][0]");
        QTest::newRow("timestamp not a number") << QByteArray("ts x");
    }
    void malformedToolLines()
    {
        QFETCH(QByteArray, line);
        ToolLines lines;
        QByteArray text = line;
        // The buffer must be unchanged after a rejected line as well.
        QVERIFY(!lines.parse(text.data()));
        QCOMPARE(text, line);
    }
};

// The .moc include after this line is needed because the Q_OBJECT test class is declared in this
// .cpp.
MILVOR2_TEST_MAIN(TestProbekitTexts)
#include "tst_probekittexts.moc"
