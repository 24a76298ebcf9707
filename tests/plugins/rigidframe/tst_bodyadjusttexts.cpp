/*
 * Checks the text helpers of the body adjustment: formatting a 4×4 matrix as a transform command,
 * building and splitting body entry strings, detecting emissions, and parsing the "6d", "6df" and
 * "6df2" live lines. Live lines are generated by simLine6d, simLine6df and simLine6df2 from
 * records made by rec. The parse wrapper runs one parser and collects its return code, every
 * callback value and the filled record into one Parsed. That lets a single data-driven test
 * compare all three parsers row by row.
 */
#include "bodyadjusttexts.h"
#include "simrigidframe.h"
#include "testmain.h"

#include <QLocale>
#include "testmain.h"

#include <cmath>

// Lets QList<bool> serve as a QTest data column, used for the expected "tracked" callback
// sequence.
Q_DECLARE_METATYPE(QList<bool>)

namespace {

// Everything one parser call yields, gathered so rows can compare it as a whole.
struct Parsed
{
    // The parser's return value; rows expect 0 for a well-formed line and -1 for a malformed one.
    int result = 0;
    // Each bool the parser passed to its callback, in call order; stays empty when the callback
    // was never called.
    QList<bool> tracked;
    BodyLiveRecord record;
};

enum Kind { SixD, SixDf, SixDf2 };

// Runs the parser chosen by kind; shift reaches parse6dLine alone. line is a by-value QByteArray,
// so data() detaches and the caller's bytes are not the ones handed to the parser.
Parsed parse(Kind kind, QByteArray line, int bodyIndex, bool shift = false)
{
    Parsed p;
    // No row's line carries quality -5, so finding it afterwards means the parser never wrote the
    // quality.
    p.record.quality = -5; // marks "untouched"
    // Appending every argument records both how many times and with which value the parser
    // reported tracking.
    auto tracked = [&p](bool on) { p.tracked << on; };
    switch (kind) {
    case SixD: p.result = parse6dLine(line.data(), bodyIndex, shift, p.record, tracked); break;
    case SixDf: p.result = parse6dfLine(line.data(), bodyIndex, p.record, tracked); break;
    case SixDf2: p.result = parse6df2Line(line.data(), bodyIndex, p.record, tracked); break;
    }
    return p;
}

// Position x is 100 + id, so the parsed position shows which record was taken; for example, id 2
// gives x = 102.
SimLiveRecord rec(int id, double quality)
{
    SimLiveRecord r;
    r.id = id;
    r.quality = quality;
    r.position[0] = 100 + id;
    // A quarter turn about z: columns (0 1 0), (-1 0 0), (0 0 1).
    const double rot[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    std::copy(rot, rot + 9, r.rotation);
    return r;
}

}

class TestBodyAdjustTexts : public QObject
{
    Q_OBJECT

private slots:
    // The translation prints with three decimals (-12.3456 → -12.346, 0.0004 → 0.000) and the
    // rotation with eight, column by column. Element (r, c) is 0.1(r+1) + 0.01(c+1), so column 0
    // reads 0.11 0.21 0.31 and the 4e-9 vanishes at eight decimals. Body 3 prints as b03.
    void transformCommandColumnOrderAndDecimals()
    {
        bsMatrix m;
        m.setIdentity();
        // Every element different, so the order shows.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                m.at(r, c) = 0.1 * (r + 1) + 0.01 * (c + 1) + 0.000000004;
        m.at(0, 3) = -12.3456;
        m.at(1, 3) = 0.0004;
        m.at(2, 3) = 1500.5;
        const QByteArray expected = "milvor2 body transform standard b03 -12.346 0.000 1500.500 "
                                    "0.11000000 0.21000000 0.31000000 0.12000000 0.22000000 0.32000000 "
                                    "0.13000000 0.23000000 0.33000000";
        QCOMPARE(bodyTransformCommand("standard", 3, m), expected);
        // The text never follows a comma-decimal locale of Qt's.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(bodyTransformCommand("standard", 3, m), expected);
        // Restores the C locale so the German default does not leak into later tests.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(bodyTransformCommand("hovrik", 12, bsMatrix::identity()),
                 QByteArray("milvor2 body transform hovrik b12 0.000 0.000 0.000 1.00000000 0.00000000 0.00000000 "
                            "0.00000000 1.00000000 0.00000000 0.00000000 0.00000000 1.00000000"));
    }

    // bodyEntryText puts the name before the type and two-digit number in parentheses, and drops
    // name and parentheses when the name is empty. The data string joins four '|' fields; a
    // trailing empty field parses, three fields or an empty string do not.
    void bodyEntries()
    {
        QCOMPARE(bodyEntryText("Wand", "Standard Body", 3), QString("Wand (Standard Body 03)"));
        QCOMPARE(bodyEntryText("", "Standard Body", 3), QString("Standard Body 03"));
        QCOMPARE(bodyEntryData("standard", 3, true, "tt_std"), QString("standard|3|calibrated|tt_std"));
        QCOMPARE(bodyEntryData("hovrik", 12, false, "tt_5dof_cyl"), QString("hovrik|12|uncalibrated|tt_5dof_cyl"));
        const BodyEntryInfo info = parseBodyEntry("hovrik|12|uncalibrated|tt_5dof_cyl");
        QVERIFY(info.ok);
        QCOMPARE(info.type, QString("hovrik"));
        QCOMPARE(info.number, 12);
        QVERIFY(!info.calibrated);
        QCOMPARE(info.target, QString("tt_5dof_cyl"));
        QVERIFY(parseBodyEntry("standard|3|calibrated|").ok);  // empty target kept
        QVERIFY(!parseBodyEntry("standard|3|calibrated").ok);
        QVERIFY(!parseBodyEntry("").ok);
    }

    // hasEmissions is false for no entries and for all-zero ones, and true as soon as any
    // component is nonzero, even -1, or NaN.
    void emissions()
    {
        QVERIFY(!hasEmissions({}));
        QVERIFY(!hasEmissions({{0, 0, 0, 0}, {0, 0, 0, 0}}));
        QVERIFY(hasEmissions({{0, 0, 0, 0}, {0, 0, -1, 0}}));
        QVERIFY(hasEmissions({{std::nan(""), 0, 0, 0}}));
    }

    // quality -5 means the record must stay untouched, and then id is not read, so those rows
    // carry -1. For 6d and 6df, bodyIndex is matched against ids; for 6df2 it is a position in the
    // list.
    void liveLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("bodyIndex");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<bool>>("tracked");
        QTest::addColumn<double>("quality");   // -5: record untouched
        QTest::addColumn<int>("id");

        QTest::newRow("6d tracked") << int(SixD) << simLine6d({rec(0, 1.0), rec(2, 1.0)}) << 2 << false << 0
                                    << QList<bool>{true} << 1.0 << 2;
        // 0.87 survives the text round trip and the narrowing to float.
        QTest::newRow("6d 0.87") << int(SixD) << simLine6d({rec(2, 0.87)}) << 2 << false << 0 << QList<bool>{true}
                                 << 0.87 << 2;
        // A quality of -1 on the matching body gives no callback and leaves the record, yet the
        // line still counts as parsed.
        QTest::newRow("6d -1 changes nothing") << int(SixD) << simLine6d({rec(2, -1)}) << 2 << false << 0
                                               << QList<bool>{} << -5.0 << -1;
        // A body that is missing from a 6d line is reported once as not tracked.
        QTest::newRow("6d absent") << int(SixD) << simLine6d({rec(0, 1.0), rec(1, 1.0)}) << 2 << false << 0
                                   << QList<bool>{false} << -5.0 << -1;
        QTest::newRow("6d empty") << int(SixD) << QByteArray("6d 0") << 0 << false << 0 << QList<bool>{false}
                                  << -5.0 << -1;
        QTest::newRow("6d no count") << int(SixD) << QByteArray("6d x") << 0 << false << -1 << QList<bool>{}
                                     << -5.0 << -1;
        // Leaving out the rotation group makes the line end early; parsing fails before any
        // callback.
        SimLiveRecord broken = rec(2, 1.0);
        broken.missingRotation = true;
        QTest::newRow("6d missing group") << int(SixD) << simLine6d({broken}) << 2 << false << -1
                                          << QList<bool>{} << -5.0 << -1;
        // The line announces two bodies but holds one: body 0 (x = 100) is still parsed and
        // reported before the parser returns -1.
        QTest::newRow("6d shorter than announced") << int(SixD) << QByteArray("6d 2 [0 1.0][100 2 3][0 1 0 -1 0 0 0 0 1]")
                                                   << 0 << false << -1 << QList<bool>{true} << 1.0 << 0;
        // With shift, liveLines expects x = 100 + 4 + 1 = 105, one more than the record with id 4
        // carries.
        QTest::newRow("6d multi-user with head") << int(SixD) << simLine6d({rec(4, 1.0), rec(5, 1.0)}) << 4 << true
                                                 << 0 << QList<bool>{true} << 1.0 << 4;
        // bodyIndex 1 picks id 1, which is the second record, showing that 6df matches by id, not
        // position.
        QTest::newRow("6df by id") << int(SixDf) << simLine6df({rec(3, 1.0), rec(1, 1.0)}) << 1 << false << 0
                                   << QList<bool>{true} << 1.0 << 1;
        // Unlike 6d, a -1 quality in 6df is reported as not tracked.
        QTest::newRow("6df -1") << int(SixDf) << simLine6df({rec(1, -1)}) << 1 << false << 0 << QList<bool>{false}
                                << -5.0 << -1;
        // A 6df body that is absent gives no callback at all, where 6d reports false.
        QTest::newRow("6df absent: no signal") << int(SixDf) << simLine6df({rec(0, 1.0)}) << 1 << false << 0
                                               << QList<bool>{} << -5.0 << -1;
        QTest::newRow("6df count 0") << int(SixDf) << QByteArray("6df 0") << 0 << false << 0 << QList<bool>{}
                                     << -5.0 << -1;
        // Position 1 picks the second record, id 9 with quality 0.5.
        QTest::newRow("6df2 by position") << int(SixDf2) << simLine6df2({rec(7, 1.0), rec(9, 0.5)}) << 1 << false
                                          << 0 << QList<bool>{true} << 0.5 << 9;
        QTest::newRow("6df2 -1") << int(SixDf2) << simLine6df2({rec(0, -1)}) << 0 << false << 0
                                 << QList<bool>{false} << -5.0 << -1;
        QTest::newRow("6df2 no count") << int(SixDf2) << QByteArray("6df2 1") << 0 << false << -1 << QList<bool>{}
                                       << -5.0 << -1;
    }

    // The expected quality is narrowed with float() before comparing, since the record holds a
    // float.
    void liveLines()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, line);
        QFETCH(int, bodyIndex);
        QFETCH(bool, shift);
        const QByteArray original = line;
        const Parsed p = parse(Kind(kind), line, bodyIndex, shift);
        QTEST(p.result, "result");
        QTEST(p.tracked, "tracked");
        QFETCH(double, quality);
        QCOMPARE(p.record.quality, float(quality));
        if (quality != -5.0) {
            QTEST(p.record.id, "id");
            // The rotation arrives column by column: a quarter turn about z.
            QCOMPARE(p.record.orientation.element(1, 0), 1.0);
            QCOMPARE(p.record.orientation.element(0, 1), -1.0);
            QCOMPARE(p.record.orientation.element(3, 3), 1.0);
            // The 1e-4 tolerance absorbs rounding in the generated text; shift adds 1 to the
            // expected x.
            QVERIFY(std::fabs(p.record.position.x - (100 + p.record.id + (shift ? 1 : 0))) < 1e-4);
        }
    }

    // Quality -1 on the matching body keeps quality 1.0 but resets the orientation: the 5 written
    // at (0, 1) must be gone.
    void sixDQualityMinusOneResetsOrientationOnly()
    {
        QByteArray line = simLine6d({rec(2, -1)});
        BodyLiveRecord record;
        record.id = 2;
        record.quality = 1.0f;
        record.orientation.at(0, 1) = 5;
        QCOMPARE(parse6dLine(line.data(), 2, false, record, [](bool) {}), 0);
        QCOMPARE(record.quality, 1.0f);
        // Equality goes through !=, which tolerates differences below 1e-7.
        QVERIFY(!(record.orientation != bsMatrix::identity()));
    }

    // 200 bodies make a line longer than 10000 characters, and the last one, id 199, must still be
    // found at its end.
    void longLineIsReadWhole()
    {
        QList<SimLiveRecord> many;
        for (int i = 0; i < 200; ++i)
            many << rec(i, 1.0);
        QByteArray line = simLine6d(many);
        QVERIFY(line.size() > 10000);
        BodyLiveRecord record;
        QCOMPARE(parse6dLine(line.data(), 199, false, record, [](bool) {}), 0);
        QCOMPARE(record.id, 199);
    }
};

MILVOR2_TEST_MAIN(TestBodyAdjustTexts)
#include "tst_bodyadjusttexts.moc"
