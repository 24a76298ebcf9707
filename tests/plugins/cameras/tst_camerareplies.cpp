/*
 * Tests the free functions in CameraReplies that read controller replies and derive display
 * values, together with CameraWdg's static flashStep. Most checks are data-driven rows of input
 * and expected output: type words to picture resources, maximum flash to slider step, sync group
 * words to channel numbers. Other checks cover chip size from sensor sizes, channel texts, and
 * reply words picked by index. picturesAreResources first constructs a CameraWdg, so that its
 * resources are registered before any pixmap is loaded.
 */
#include "camerareplies.h"
#include "camerawdg.h"
#include "testmain.h"

#include <QFile>

using namespace CameraReplies;

class TestCameraReplies : public QObject
{
    Q_OBJECT

private slots:
    void pictureByTypeWord_data()
    {
        QTest::addColumn<QString>("typeWord");
        QTest::addColumn<QString>("picture");
        const QString s1 = QStringLiteral(":/images/lumacam_s_s1_transparent.png");
        const QString unknown = QStringLiteral(":/images/unknown_transparent.png");
        // Within the 04 family, 0400 and 0405 fall back to the picture of 0402; a 0x prefix and
        // upper or lower case hex digits are read alike, while a non-hexadecimal or empty word
        // gives the unknown picture.
        QTest::newRow("0x0105") << "0105" << ":/images/lumacam1_transparent.png";
        QTest::newRow("0x0200") << "0200" << ":/images/lumacam2_transparent.png";
        QTest::newRow("0x03ff") << "03ff" << ":/images/lumacam3_transparent.png";
        QTest::newRow("0x0401") << "0401" << ":/images/lumacam_s_s0_transparent.png";
        QTest::newRow("0x0402") << "0402" << s1;
        QTest::newRow("0x0403") << "0403" << ":/images/lumacam_sc_transparent.png";
        QTest::newRow("0x0405 any other") << "0405" << s1;
        QTest::newRow("0x0400 any other") << "0400" << s1;
        QTest::newRow("0x0501") << "0501" << ":/images/lumacam_is1_transparent.png";
        QTest::newRow("0x0601") << "0601" << ":/images/lumacam_is1_transparent.png";
        QTest::newRow("0x0700") << "0700" << unknown;
        QTest::newRow("0x0801") << "0801" << ":/images/lumacam_se_transparent.png";
        QTest::newRow("0x0901") << "0901" << ":/images/lumacam5_transparent.png";
        QTest::newRow("0x0A01 upper case") << "0A01" << ":/images/lumacam5_c_transparent.png";
        QTest::newRow("0x0B00") << "0b00" << unknown;
        QTest::newRow("prefixed 0x") << "0x0901" << ":/images/lumacam5_transparent.png";
        QTest::newRow("not hexadecimal") << "arc6" << unknown;
        QTest::newRow("empty") << "" << unknown;
    }

    void pictureByTypeWord()
    {
        QFETCH(QString, typeWord);
        QFETCH(QString, picture);
        QCOMPARE(pictureForTypeCode(typeCode(typeWord)), picture);
    }

    // Every picture the page may show is in the library's resources, the
    // one no code shows as well.
    void picturesAreResources()
    {
        CameraWdg page(nullptr, nullptr, nullptr);   // registers the pictures
        QStringList names;
        // High bytes 0x00 to 0x0B with low bytes 0 to 3 give 48 lookups; after adding the picture
        // no code maps to and removing duplicates, 12 distinct names must remain.
        for (int code = 0; code <= 0x0BFF; code += 0x0100)
            for (int low : {0, 1, 2, 3})
                names << pictureForTypeCode(code + low);
        names << QStringLiteral(":/images/lumacam_ic_transparent.png");
        names.removeDuplicates();
        QCOMPARE(names.size(), 12);
        for (const QString &name : names)
            QVERIFY2(!QPixmap(name).isNull(), qPrintable(name));
    }

    void flashStepBounds_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("step");
        // Each pair is a maximum and its step: the step grows through 1, 2, 5, 10, 20, 50 and 100
        // as the maximum passes 10, 20, 50, 100, 200 and 500, and each boundary is listed together
        // with the value just above it.
        const int table[][2] = {{0, 1},    {10, 1},   {11, 2},   {20, 2},   {21, 5},    {50, 5},    {51, 10},
                                {100, 10}, {101, 20}, {200, 20}, {201, 50}, {500, 50}, {501, 100}, {4095, 100}};
        for (const auto &row : table)
            QTest::addRow("%d", row[0]) << row[0] << row[1];
    }

    void flashStepBounds()
    {
        QFETCH(int, maximum);
        QFETCH(int, step);
        QCOMPARE(CameraWdg::flashStep(maximum), step);
    }

    void chipSizeUsesTheIntegerMean()
    {
        // The two sizes are averaged in integers and divided by 100: (1000 + 1001) / 2 is 1000,
        // giving 10.0 rather than 10.005; (498 + 658) / 2 is 578, giving 5.78.
        QCOMPARE(chipSize(1000, 1001), 10.0);
        QCOMPARE(chipSize(498, 658), 5.78);
        QCOMPARE(chipSize(500, 500), 5.0);
    }

    void syncGroupChannel_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("channel");
        QTest::newRow("d01 ch03") << "d01 ch03" << true << 3;
        QTest::newRow("two digits") << "d01 ch12" << true << 12;
        QTest::newRow("blanks around") << "d01   ch02 " << true << 2;
        QTest::newRow("no number") << "d01 chx" << false << 0;
        QTest::newRow("pulsebox only") << "d01" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }

    void syncGroupChannel()
    {
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(int, channel);
        // valid starts opposite to the expected result, so the comparison passes only if
        // syncGroupChannel writes it in both the valid and the invalid case.
        bool valid = !ok;
        const int got = CameraReplies::syncGroupChannel(value, &valid);
        QCOMPARE(valid, ok);
        if (ok)
            QCOMPARE(got, channel);
    }

    void syncChannelItems()
    {
        QCOMPARE(syncChannelText(3), QStringLiteral("Channel 3"));
        QCOMPARE(syncChannelData(3), QStringLiteral("ch03"));
        // Kept as the controller's channel words have always been written here.
        QCOMPARE(syncChannelData(10), QStringLiteral("ch010"));
    }

    void replyWords()
    {
        const QString reply = QStringLiteral("milvor2 set camera model_desc 0401 \"LumaCam S one\"");
        // Words are split on blanks and counted from zero, so index 4 is the type word, and a
        // quoted description is cut into pieces that wordsFrom rejoins from index 5 to the end.
        QCOMPARE(word(reply, 4), QStringLiteral("0401"));
        QCOMPARE(word(reply, 5), QStringLiteral("\"LumaCam"));
        QCOMPARE(wordsFrom(reply, 5), QStringLiteral("\"LumaCam S one\""));
        QCOMPARE(withoutQuotes(wordsFrom(reply, 5)), QStringLiteral("LumaCam S one"));
        // Index 9 lies beyond the last word and gives a null string rather than failing.
        QCOMPARE(word(reply, 9), QString());
        // Only the second word of the second argument, 20417, enters the text; with empty
        // arguments, a single blank stays between the parentheses.
        QCOMPARE(cascadeSlaveText(QStringLiteral("tracker-b"), QStringLiteral("20 20417")),
                 QStringLiteral("slave of Cascaded System (tracker-b 20417)"));
        QCOMPARE(cascadeSlaveText(QString(), QString()), QStringLiteral("slave of Cascaded System ( )"));
    }
};

MILVOR2_TEST_MAIN(TestCameraReplies)
#include "tst_camerareplies.moc"
