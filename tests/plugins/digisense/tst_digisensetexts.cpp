/*
 * Tests the plugin's helpers without a controller. It covers DigisenseText's wire texts and reply
 * readers, HandLines' reader of "gl" lines with its pose maths and preferences file, and the check
 * box and slider delegates' reading of a cell. Each slot calls the functions directly with literal
 * inputs and compares exact strings or numbers, and the data-driven slots feed their rows through
 * QFETCH. The preferences test writes a file to a temporary directory and needs the xmllint
 * program to validate it.
 */
#include "delegates.h"
#include "digisensetexts.h"
#include "handlines.h"
#include "testmain.h"

#include <QProcess>
#include <QSlider>
#include <QStandardItemModel>
#include <QTemporaryDir>

// The plugin's wire texts, reply readers, "gl" reader, preferences file and
// the delegates' judgement of a cell, without a controller.
namespace tst_digisensetexts {

// Builds one hand group of a "gl" line. It writes a header [id quality 1 fingers], the position
// and the rotation, then three groups per tip: the tip position, an identity rotation and a fixed
// group of six numbers. The finger count is written as given, so it can disagree with the number
// of tips passed, which the failure cases rely on.
QByteArray glHand(int id, double quality, int fingers, const QByteArray &position, const QByteArray &rotation,
                  const QList<QByteArray> &tips)
{
    QByteArray out = "[" + QByteArray::number(id) + ' ' + QByteArray::number(quality) + " 1 "
                     + QByteArray::number(fingers) + "][" + position + "][" + rotation + "]";
    for (const QByteArray &tip : tips)
        out += "[" + tip + "][1 0 0 0 1 0 0 0 1][8 40 20 25 10 20]";
    return out;
}

// A quarter turn about z, written row by row; Identity leaves a pose unturned.
const QByteArray Rot90 = "0 1 0 -1 0 0 0 0 1";
const QByteArray Identity = "1 0 0 0 1 0 0 0 1";

}

class TestDigisenseTexts : public QObject
{
    Q_OBJECT

private slots:
    void tactileDevices()
    {
        DigisenseText::TactileDevice d;
        QVERIFY(DigisenseText::parseHandTactileDevice("oxawpan 12 3 45", &d));
        QCOMPARE(d.vendor, QString("12"));
        QCOMPARE(d.model, QString("3"));
        // shownSerial pads to five digits. With the cut flag true, a longer serial keeps only its
        // first five digits.
        QCOMPARE(DigisenseText::shownSerial(d.serial, false), QString("00045"));
        // These are rejected: "none", a first word other than "oxawpan", a missing serial and an
        // empty text.
        for (const char *bad : {"none", "hovrik1 12 3 45", "oxawpan 12 3", ""})
            QVERIFY2(!DigisenseText::parseHandTactileDevice(bad, &d), bad);
        // The hand table keeps long serials whole, the device list cuts them.
        QCOMPARE(DigisenseText::shownSerial("1234567", false), QString("1234567"));
        QCOMPARE(DigisenseText::shownSerial("1234567", true), QString("12345"));
        QCOMPARE(DigisenseText::shownSerial("123", true), QString("00123"));
        const DigisenseText::TactileDevice r = DigisenseText::parseTactileDeviceRecord("oxawpan 17 3 123");
        QCOMPARE(r.vendor + '/' + r.model + '/' + r.serial, QString("17/3/123"));
        // namesTactileDevice matches the whole text against the record, so a different serial or
        // "none" does not name it.
        QVERIFY(DigisenseText::namesTactileDevice("oxawpan 17 3 123", r));
        QVERIFY(!DigisenseText::namesTactileDevice("oxawpan 17 3 124", r));
        QVERIFY(!DigisenseText::namesTactileDevice("none", r));
    }

    void fingerCounts()
    {
        const int a[5] = {2, 2, 2, 0, 0};
        const int b[5] = {1, 1, 1, 1, 1};
        const int c[5] = {2, 0, 3, 0, 1};
        // The count is the number of non-zero entries, so {2,0,3,0,1} gives 3. A second argument
        // caps it, turning five into two.
        QCOMPARE(DigisenseText::fingersWithMarkers(a), 3);
        QCOMPARE(DigisenseText::fingersWithMarkers(b), 5);
        QCOMPARE(DigisenseText::fingersWithMarkers(c), 3);
        QCOMPARE(DigisenseText::fingersWithMarkers(b, 2), 2);
    }

    void importList_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("recognised");
        QTest::addColumn<int>("count");
        // A value is recognised only for the hand_geo kind with a count from 0 to 1000. The count
        // is still written for another kind and for a negative or too large count. A non-number
        // reads as 0 and is still recognised, while empty text is not recognised and writes 0.
        QTest::newRow("two") << "2 hand_geo" << true << 2;
        QTest::newRow("none") << "0 hand_geo" << true << 0;
        QTest::newRow("configurations") << "3 config" << false << 3;
        QTest::newRow("no number") << "x hand_geo" << true << 0;
        QTest::newRow("negative") << "-1 hand_geo" << false << -1;
        QTest::newRow("most") << "1000 hand_geo" << true << 1000;
        QTest::newRow("too many") << "1001 hand_geo" << false << 1001;
        QTest::newRow("empty") << "" << false << 0;
    }
    void importList()
    {
        QFETCH(QString, value);
        QFETCH(bool, recognised);
        QFETCH(int, count);
        // n starts at 77, a value no row expects, so every row shows that the count was written.
        int n = 77;
        QCOMPARE(DigisenseText::parseImportAvailable(value, &n), recognised);
        QCOMPARE(n, count);
    }

    void importItems()
    {
        // The words before the first quote form the id, trimmed and with inner spaces joined by
        // one. The quoted texts give the handedness, the finger count from its leading number and
        // the description. A text with no quotes is all id.
        DigisenseText::ImportItem i = DigisenseText::parseImportItem("  geo  7 'left' '5 fingers' 'My hand'");
        QCOMPARE(i.id, QString("geo 7"));
        QCOMPARE(i.handedness, QString("left"));
        QCOMPARE(i.fingers, 5);
        QCOMPARE(i.description, QString("My hand"));
        i = DigisenseText::parseImportItem("g 'right' '4' 'x'");
        QCOMPARE(i.fingers, 3);
        i = DigisenseText::parseImportItem("lonely");
        QCOMPARE(i.id, QString("lonely"));
        QCOMPARE(i.description, QString());
        // importItemWord pads to at least two digits: 7 gives "i07" and 123 gives "i123".
        QCOMPARE(DigisenseText::importItemWord(7), QByteArray("i07"));
        QCOMPARE(DigisenseText::importItemWord(123), QByteArray("i123"));
    }

    void operatorTexts()
    {
        // quotableText drops double quotes and control characters such as the tab and DEL. It
        // keeps '%' and writes the Latin-1 ü as a single byte.
        QCOMPARE(DigisenseText::quotableText(QString::fromUtf8("50% \"AR\" h\tand\x7f")), QByteArray("50% AR hand"));
        QCOMPARE(DigisenseText::quotableText(QString::fromLatin1("M\xfcller")), QByteArray("M\xfcller"));
        // A set command may be at most 187 bytes.
        QVERIFY(DigisenseText::fitsSetCommand(QByteArray(187, 'x')));
        QVERIFY(!DigisenseText::fitsSetCommand(QByteArray(188, 'x')));
        // geometryFileName trims the name and appends ".dat", unless the name already ends with it
        // in any case.
        QCOMPARE(DigisenseText::geometryFileName(" left "), QString("left.dat"));
        QCOMPARE(DigisenseText::geometryFileName("LEFT.DAT"), QString("LEFT.DAT"));
        QCOMPARE(DigisenseText::bodyWord(3), QByteArray("b03"));
    }

    void timeBasedIds()
    {
        // The two parts are written in lower-case hex and joined by '-': 0x5f5e100 and 1000
        // (0x3e8).
        QCOMPARE(DigisenseText::timeBasedGeometryId(0x5f5e100, 1000), QByteArray("5f5e100-3e8"));
        // Only the low 32 bits of each part.
        QCOMPARE(DigisenseText::timeBasedGeometryId(0x1234567890ULL, 0), QByteArray("34567890-0"));
    }

    void handLines()
    {
        using namespace tst_digisensetexts;
        QVector<HandLines::HandData> hands(2);
        hands[0].id = 0;
        hands[1].id = 1;
        // Hand 0 sits at (100, 0, 0), turned by Rot90, with one tip at (10, 0, 0) relative to the
        // hand. Hand 1 is not in the line and gets quality -1.
        QByteArray line = "gl 1 " + glHand(0, 1.0, 1, "100 0 0", Rot90, {"10 0 0"});
        QVERIFY(HandLines::parseHandLine(line.data(), hands));
        QCOMPARE(hands[0].quality, 1.0);
        QCOMPARE(hands[0].fingerCount, 1);
        QCOMPARE(hands[0].fingerPosition[0][0], 10.0f);
        QCOMPARE(hands[1].quality, -1.0);
        float angles[3];
        // For Rot90, handAngles gives 0 and 90 degrees in the second and third angle.
        HandLines::handAngles(hands[0].rotation, angles);
        QCOMPARE(QString::asprintf("%1.2f %1.2f", angles[1], angles[2]), QString("0.00 90.00"));
        double room[3];
        // fingerInRoom turns the tip by the rotation, from (10, 0, 0) to (0, 10, 0), and adds the
        // hand position to give (100, 10, 0).
        HandLines::fingerInRoom(hands[0], 0, room);
        QCOMPARE(QString::asprintf("%1.2f %1.2f %1.2f", room[0], room[1], room[2]), QString("100.00 10.00 0.00"));

        // Count 0 marks every hand absent; no digits change nothing.
        hands[0].tracked = true;
        line = "gl 0";
        QVERIFY(HandLines::parseHandLine(line.data(), hands));
        QCOMPARE(hands[0].quality, -1.0);
        QCOMPARE(hands[0].position[0], 100.0f);   // the last pose stays
        hands[0].quality = 0.5;
        line = "gl x";
        QVERIFY(!HandLines::parseHandLine(line.data(), hands));
        QCOMPARE(hands[0].quality, 0.5);
        line = "gl";
        QVERIFY(!HandLines::parseHandLine(line.data(), hands));

        // Ids outside the table are read and dropped, the others stored.
        line = "gl 3 " + glHand(2, 1.0, 1, "1 2 3", Identity, {"4 5 6"}) + glHand(-1, 1.0, 0, "1 2 3", Identity, {})
               + glHand(1, 0.5, 2, "7 8 9", Identity, {"1 1 1", "2 2 2"});
        // The copy proves that parsing leaves the line buffer unchanged.
        const QByteArray copy = line;
        QVERIFY(HandLines::parseHandLine(line.data(), hands));
        QCOMPARE(line, copy);
        QCOMPARE(hands[1].position[2], 9.0f);
        QCOMPARE(hands[1].fingerPosition[1][0], 2.0f);
        // Hand 0 is absent from this line, so its quality is -1.
        QCOMPARE(hands[0].quality, -1.0);

        // Six fingers fail the line; a missing group too.
        line = "gl 1 " + glHand(0, 1.0, 6, "1 2 3", Identity, {"1 1 1", "1 1 1", "1 1 1", "1 1 1", "1 1 1", "1 1 1"});
        QVERIFY(!HandLines::parseHandLine(line.data(), hands));
        line = "gl 1 [0 1.0 1 1][1 2 3]";
        QVERIFY(!HandLines::parseHandLine(line.data(), hands));
        // The header promises two fingers but only one tip follows, so the line fails.
        line = "gl 1 " + glHand(0, 1.0, 2, "1 2 3", Identity, {"1 1 1"});
        QVERIFY(!HandLines::parseHandLine(line.data(), hands));
    }

    void preferencesFile()
    {
        HandLines::Preferences prefs;
        prefs.roomCoordinates = true;
        prefs.expanded[7] = true;
        // The text is compared byte for byte: the XML declaration, the MILVOR root, the coordinate
        // flag and forty TREE_ITEM_n entries numbered 0 to 39.
        const QByteArray text = HandLines::preferencesText(prefs);
        QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n"
                              "    <COORDINATE_SYSTEM ROOM=\"true\"/>\n";
        for (int i = 0; i < 40; ++i)
            expected += "    <TREE_ITEM_" + QByteArray::number(i) + " EXPANDED=\"" + (i == 7 ? "true" : "false") + "\"/>\n";
        expected += "</MILVOR>\n";
        QCOMPARE(text, expected);

        QTemporaryDir dir;
        const QString path = dir.filePath("digisense-preferences.xml");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        // xmllint must be on the path. execute returns 0 only when the program ran and accepted
        // the file.
        QCOMPARE(QProcess::execute("xmllint", {"--noout", path}), 0);

        HandLines::Preferences back;
        int line = 0, column = 0;
        QString message;
        // Reading the text back restores the flag and leaves only item 7 expanded.
        QCOMPARE(HandLines::parsePreferences(text, &back, &line, &column, &message), HandLines::Loaded);
        QVERIFY(back.roomCoordinates);
        for (int i = 0; i < 40; ++i)
            QCOMPARE(back.expanded[i], i == 7);

        // Defaults of the attributes; "TREE_ITEM_40" and "TREE_ITEM_07" are
        // no slots.
        QCOMPARE(HandLines::parsePreferences("<MILVOR><COORDINATE_SYSTEM/><TREE_ITEM_7/><TREE_ITEM_40/>"
                                             "<TREE_ITEM_07 EXPANDED=\"true\"/><OTHER/></MILVOR>",
                                             &back, &line, &column, &message),
                 HandLines::Loaded);
        QVERIFY(!back.roomCoordinates);
        QVERIFY(back.expanded[7]);
        QCOMPARE(std::count(std::begin(back.expanded), std::end(back.expanded), true), 1L);
        // "yes" counts as true for ROOM.
        QCOMPARE(HandLines::parsePreferences("<MILVOR><COORDINATE_SYSTEM ROOM=\"yes\"/></MILVOR>", &back, &line,
                                             &column, &message),
                 HandLines::Loaded);
        QVERIFY(back.roomCoordinates);

        // Any other root element gives WrongRoot.
        QCOMPARE(HandLines::parsePreferences("<OTHER/>", &back, &line, &column, &message), HandLines::WrongRoot);
        back.roomCoordinates = true;
        QCOMPARE(HandLines::parsePreferences("<MILVOR>\n<COORDINATE_SYSTEM ROOM=\"true\">", &back, &line, &column,
                                             &message),
                 HandLines::NotWellFormed);
        QVERIFY(!back.roomCoordinates);
        QCOMPARE(line, 2);
        QVERIFY(!message.isEmpty());
    }

    void checkboxLooks()
    {
        // A stored "5" against 3 gives a disabled, unchecked box labelled "3 -> 5". A matching "3"
        // is checked, an empty text stays enabled, and with the flag false no label is given.
        CheckboxLook five = checkboxLook("5", true, 3);
        QVERIFY(!five.enabled);
        QVERIFY(!five.checked);
        QCOMPARE(five.text, QString("3 -> 5"));
        QVERIFY(checkboxLook("3", true, 3).checked);
        QVERIFY(checkboxLook("", true, 5).enabled);
        QVERIFY(!checkboxLook("x", false, 3).checked);
        QCOMPARE(checkboxLook("3", false, 5).text, QString());
    }

    void sliderGains_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("painted");
        QTest::addColumn<double>("committed");
        // Each row gives the stored gain, the slider value, the painted position and the gain
        // written back. The slider runs from -10 to 10 in tenths and drops the fraction, so 0.75
        // gives 7 and commits 0.7. An out-of-range 1.5 sets the editor to 0 but is painted at 15,
        // and text reads as 0.
        QTest::newRow("0.7") << QVariant(0.7) << 7 << 7 << 0.7;
        QTest::newRow("0.75") << QVariant(0.75) << 7 << 7 << 0.7;
        QTest::newRow("-1.0") << QVariant(-1.0) << -10 << -10 << -1.0;
        QTest::newRow("1.5") << QVariant(1.5) << 0 << 15 << 0.0;
        QTest::newRow("text") << QVariant("x") << 0 << 0 << 0.0;
    }
    void sliderGains()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, editor);
        QFETCH(int, painted);
        QFETCH(double, committed);
        QStandardItemModel model(1, 11);
        model.setData(model.index(0, 6), stored, Qt::EditRole);
        SliderDelegate delegate;
        delegate.setModel(&model);
        QWidget parent;
        // The editor for column 6 must be a QSlider, and the scoped pointer deletes it.
        QScopedPointer<QWidget> w(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 6)));
        QSlider *slider = qobject_cast<QSlider *>(w.data());
        QVERIFY(slider);
        QCOMPARE(slider->minimum(), -10);
        QCOMPARE(slider->maximum(), 10);
        delegate.setEditorData(slider, model.index(0, 6));
        QCOMPARE(slider->value(), editor);
        QCOMPARE(SliderDelegate::paintPosition(stored), painted);
        delegate.setModelData(slider, &model, model.index(0, 6));
        QCOMPARE(model.data(model.index(0, 6), Qt::EditRole).toDouble(), committed);
    }
};

MILVOR2_TEST_MAIN(TestDigisenseTexts)
#include "tst_digisensetexts.moc"
