// The matching's number texts, reference files and pairing, without a window.

#include "matchingcore.h"
#include "testmain.h"
#include "trianglepoints.h"

#include <QElapsedTimer>
#include "testmain.h"

#include <cmath>

namespace tst_matchingcore {

// Builds match points from rows of a three-column array in the given order; {2, 0, 1} puts the
// third row first.
QVector<MatchPoint> points(const double (*p)[3], const QList<int> &order)
{
    QVector<MatchPoint> out;
    for (int i : order)
        out.append({p[i][0], p[i][1], p[i][2]});
    return out;
}

}

class TestMatchingCore : public QObject
{
    Q_OBJECT

private slots:
    // The measuring bar's range: a duration it cannot count, or none, is
    // refused; one shorter than a hundredth still gets a range to fill.
    void measurementTicks_data()
    {
        // Examples: 0.255 s gives 25 hundredths because the rest is dropped, and 0.001 s or the
        // least positive double still gives 1. 21474836.0 s gives 2147483600, but 21474836.48 s
        // would give 2147483648, more than an int holds, so it is refused like zero, negative
        // zero, negatives, NaN and infinity.
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("hundredths"); // -1: refused
        QTest::newRow("one second") << 1.0 << 100;
        QTest::newRow("part of a hundredth dropped") << 0.255 << 25;
        QTest::newRow("shorter than a hundredth") << 0.001 << 1;
        QTest::newRow("least positive") << 5e-324 << 1;
        QTest::newRow("largest counted") << 21474836.0 << 2147483600;
        QTest::newRow("too long to count") << 21474836.48 << -1;
        QTest::newRow("zero") << 0.0 << -1;
        QTest::newRow("negative zero") << -0.0 << -1;
        QTest::newRow("negative") << -1.0 << -1;
        QTest::newRow("not a number") << qQNaN() << -1;
        QTest::newRow("infinite") << qInf() << -1;
    }
    void measurementTicks()
    {
        QFETCH(double, seconds);
        QFETCH(int, hundredths);
        // counted starts at -1 and must stay so for refused rows.
        int counted = -1;
        QCOMPARE(::measurementTicks(seconds, &counted), hundredths >= 0);
        QCOMPARE(counted, hundredths);
    }

    // Numbers are cut to two decimals, not rounded, and a comma counts as the decimal point. "4.x"
    // gives "4.0" with false, and "1.2.3" gives "1.20" with true because everything after the
    // second dot is dropped.
    void normalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("number");
        QTest::newRow("comma") << "12,5" << "12.50" << true;
        QTest::newRow("integer") << "7" << "7.00" << true;
        QTest::newRow("cut, not rounded") << "3.14159" << "3.14" << true;
        QTest::newRow("cut 3.456") << "3.456" << "3.45" << true;
        QTest::newRow("negative") << "-20" << "-20.00" << true;
        QTest::newRow("word") << "abc" << "0.00" << false;
        QTest::newRow("x") << "x" << "0.00" << false;
        QTest::newRow("bad fraction") << "4.x" << "4.0" << false;
        QTest::newRow("two dots") << "1.2.3" << "1.20" << true;
    }

    void normalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(bool, number);
        // isNumber starts at the opposite of the expected value, so the test proves the function
        // writes it.
        bool isNumber = !number;
        QCOMPARE(normalizeNumberText(text, &isNumber), shown);
        QCOMPARE(isNumber, number);
    }

    // Row rules: a header line and lines without numbers are skipped, the first column is an
    // index, possibly in parentheses, and is dropped, and CRLF or a missing last line end is
    // accepted. Documentation_mPos lines with index 0, 1 and 2 fill x, y and z, missing
    // coordinates are -999, and an extra y value is dropped. Values are read in single precision,
    // and an overlong line is skipped.
    void referenceFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("points");
        QTest::newRow("header skipped") << QByteArray("x y z\n1 10 20 30\n2 40 50 60\n3 70 80 95\n") << true
                                        << "10 20 30;40 50 60;70 80 95";
        QTest::newRow("no last line end") << QByteArray("1 10 20 30\r\n2 40 50 60") << true << "10 20 30;40 50 60";
        QTest::newRow("parenthesised") << QByteArray("(1) 1.5 2 3\n(2)  4 5 6\nbad\n") << true << "1.5 2 3;4 5 6";
        QTest::newRow("documentation x only")
            << QByteArray("Documentation_mPos[3][0]:3:\xB6" "5\xB6\nend\n") << true << "5 -999 -999";
        QTest::newRow("documentation xyz, extra y dropped")
            << QByteArray("Documentation_mPos[3][0]:3:\xB6" "1\xB6\n"
                          "Documentation_mPos[3][0]:3:\xB6" "2\xB6\n"
                          "Documentation_mPos[3][1]:3:\xB6" "3\xB6\n"
                          "Documentation_mPos[3][1]:3:\xB6" "4\xB6\n"
                          "Documentation_mPos[3][1]:3:\xB6" "9\xB6\n"
                          "Documentation_mPos[3][2]:3:\xB6" "5\xB6\n"
                          "Documentation_mPos[3][2]:3:\xB6" "6\xB6\n")
            << true << "1 3 5;2 4 6";
        QTest::newRow("unknown") << QByteArray("hello\nworld\n") << false << "";
        QTest::newRow("single precision") << QByteArray("1 0.1 0 0\n") << true << QString::number(double(0.1f), 'g', 17) + " 0 0";
        QTest::newRow("long line skipped")
            << QByteArray("1 " + QByteArray(1100, '7') + " 2 3\n1 4 5 6\n2 7 8 9\n") << true << "4 5 6;7 8 9";
    }

    void referenceFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, known);
        QFETCH(QString, points);
        const ReferenceFile file = readReferenceFile(text);
        QCOMPARE(file.known, known);
        QStringList got;
        for (const MatchPoint &p : file.points)
            got << QStringLiteral("%1 %2 %3").arg(p.x, 0, 'g', 17).arg(p.y, 0, 'g', 17).arg(p.z, 0, 'g', 17);
        QCOMPARE(got.join(QLatin1Char(';')), points);
    }

    void savedFileReadsBack()
    {
        // The saved text numbers its lines from 1 and normalizes each value the way
        // normalizeNumberText does: "2,5" becomes 2.50, "3.456" becomes 3.45 and "x" becomes 0.00.
        const QByteArray text = referenceFileText({{"1", "2,5", "3.456"}, {"-20", "x", "0"}});
        QCOMPARE(text, QByteArray("1 1.00 2.50 3.45\n2 -20.00 0.00 0.00\n"));
        const ReferenceFile file = readReferenceFile(text);
        QCOMPARE(file.points.size(), 2);
        QCOMPARE(file.points.at(0).y, 2.5);
        QCOMPARE(file.points.at(1).x, -20.0);
    }

    void shuffledTriangle()
    {
        const QVector<MatchPoint> reference = tst_matchingcore::points(TrianglePoints::source, {0, 1, 2});
        // The measured list holds the moved points in the order {2, 0, 1}. Reference point 1 is
        // therefore measured point 2, which is what the report lines below expect.
        const QVector<MatchPoint> measured = tst_matchingcore::points(TrianglePoints::target, {2, 0, 1});
        const MatchResult r = matchPointSets(reference, measured, false);
        QVERIFY2(r.ok, qPrintable(r.text));
        QVERIFY(r.text.startsWith(QLatin1String("Transformation evaluation report :\nResidual error : ")));
        QVERIFY2(r.text.contains(QLatin1String("\n Point 1 -> 2 : (0.00, 0.00, 0.00) ; distance to reference point = 0.00")),
                 qPrintable(r.text));
        QVERIFY(r.text.contains(QLatin1String("\n Point 2 -> 3 : (100.00, 0.00, 0.00) ;")));
        QVERIFY(r.text.contains(QLatin1String("\n Point 3 -> 1 : (30.00, 70.00, 0.00) ;")));
        QVERIFY(r.text.endsWith(QLatin1String("\nAll values are in [mm]")));
        // The residual is read from the second report line, after ": ".
        const double residual = r.text.section(QLatin1Char('\n'), 1, 1).section(QLatin1String(": "), 1).toDouble();
        QVERIFY(residual < 1e-6);
        // M maps measured onto reference points: the inverse of the known move.
        double p[3];
        const double *t = TrianglePoints::target[1];
        for (int i = 0; i < 3; ++i)
            p[i] = r.matrix[4 * i] * t[0] + r.matrix[4 * i + 1] * t[1] + r.matrix[4 * i + 2] * t[2] + r.matrix[4 * i + 3];
        QVERIFY(std::fabs(p[0] - 100) < 1e-6 && std::fabs(p[1]) < 1e-6 && std::fabs(p[2]) < 1e-6);

        // When the order is preserved, points are paired 1 to 1 against the shuffled list, so the
        // fit is wrong and the residual goes above 10.
        const MatchResult ordered = matchPointSets(reference, measured, true);
        QVERIFY(ordered.ok);
        const double wrong = ordered.text.section(QLatin1Char('\n'), 1, 1).section(QLatin1String(": "), 1).toDouble();
        QVERIFY2(wrong > 10, qPrintable(ordered.text));
        QVERIFY(ordered.text.contains(QLatin1String("\n Point 1 -> 1 :")));
    }

    void refusals_data()
    {
        QTest::addColumn<int>("references");
        QTest::addColumn<int>("measured");
        QTest::addColumn<bool>("preserve");
        QTest::addColumn<QString>("text");
        // Rows: fewer than three points, unequal counts, 12 points without preserved order, and 51
        // with preserved order must all be refused.
        QTest::newRow("two points") << 2 << 2 << false
                                    << "Cannot evaluate the transformation : not enough points.";
        QTest::newRow("4 vs 3") << 4 << 3 << false
                                << "Cannot evaluate the transformation : number of reference and measured points is different.";
        QTest::newRow("12 unordered") << 12 << 12 << false
                                      << "Cannot evaluate the transformation : too many points for unordered matching, "
                                         "check 'preserve order of points'.";
        QTest::newRow("51 ordered") << 51 << 51 << true << "Cannot evaluate the transformation : too many points.";
    }

    void refusals()
    {
        QFETCH(int, references);
        QFETCH(int, measured);
        QFETCH(bool, preserve);
        QFETCH(QString, text);
        QVector<MatchPoint> a, b;
        // The points are (i², 3i, i mod 5), the same for both lists.
        for (int i = 0; i < references; ++i)
            a.append({double(i * i), double(3 * i), double(i % 5)});
        for (int i = 0; i < measured; ++i)
            b.append({double(i * i), double(3 * i), double(i % 5)});
        QElapsedTimer clock;
        clock.start();
        const MatchResult r = matchPointSets(a, b, preserve);
        // The refusal must come within one second, without trying any pairings.
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(!r.ok);
        QCOMPARE(r.text, text);
    }

    void collinearPoints()
    {
        // Collinear points have no valid pairing without preserved order; with preserved order the
        // calculation reports code -1.
        const QVector<MatchPoint> line = {{0, 0, 0}, {1, 1, 1}, {5, 5, 5}};
        const MatchResult r = matchPointSets(line, line, false);
        QVERIFY(!r.ok);
        QCOMPARE(r.text, QStringLiteral("No valid permutation to match transformation."));
        const MatchResult ordered = matchPointSets(line, line, true);
        QCOMPARE(ordered.text, QStringLiteral("Error when calculating matching transformation (trafo3d_3trafo) : -1"));
    }

    void eightPointsUnorderedInTime()
    {
        QVector<MatchPoint> a;
        for (int i = 0; i < 8; ++i)
            a.append({double(i * i), double(37 * i % 11), double(i % 3) * 10});
        QVector<MatchPoint> b = a;
        // The second list is reversed, so reference point 1 must pair with measured point 8.
        std::reverse(b.begin(), b.end());
        QElapsedTimer clock;
        clock.start();
        const MatchResult r = matchPointSets(a, b, false);
        QVERIFY2(r.ok, qPrintable(r.text));
        QVERIFY(r.text.contains(QLatin1String("\n Point 1 -> 8 :")));
        // The unordered search over eight points must finish within 20000 ms.
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    }
};

MILVOR2_TEST_MAIN(TestMatchingCore)
#include "tst_matchingcore.moc"
