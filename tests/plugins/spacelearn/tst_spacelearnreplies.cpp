/*
 * Table-driven tests of the free functions in Spacelearn that turn controller replies and bus
 * messages into numbers, flags and display text for the calibration screens, plus the log block
 * written with a calibration. Each _data slot adds rows, and the slot of the same name calls one
 * function per row and compares its result with the expected column. No controller or widget is
 * involved, so each row depends only on its input.
 */
#include "spacelearnreplies.h"
#include "testmain.h"

#include <limits>

using namespace Spacelearn;

class TestSpacelearnReplies : public QObject
{
    Q_OBJECT

private slots:
    void gridColumns_data()
    {
        QTest::addColumn<int>("cameras");
        QTest::addColumn<int>("columns");
        // Pairs of camera count and expected column count; the expected counts do not grow with
        // the camera count, for example 12 gives 6 but 13 gives 5.
        const int table[][2] = {{0, 0},  {1, 1},  {5, 5},  {6, 3},  {7, 4},  {12, 6}, {13, 5}, {19, 5}, {24, 6},
                                {25, 5}, {26, 6}, {27, 6}, {42, 6}, {43, 7}, {49, 7}, {50, 8}, {51, 10}, {60, 10}};
        for (const auto &row : table)
            QTest::addRow("%d", row[0]) << row[0] << row[1];
        // A negative camera count gives 0 columns, the same as 0.
        QTest::addRow("negative") << -3 << 0;
    }
    void gridColumns()
    {
        QFETCH(int, cameras);
        QFETCH(int, columns);
        QCOMPARE(Spacelearn::gridColumns(cameras), columns);
    }

    void cameraTabs_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("panels");
        QTest::addColumn<QVector<int>>("tabs");
        // The first word is the number of cameras per tab, then a list of panel indexes; the list
        // position divided by that number is the tab. "2 3,0,1,2": positions 0 and 1 (panels 3 and
        // 0) go to tab 0, positions 2 and 3 (panels 1 and 2) go to tab 1, indexed by panel that is
        // {0,1,1,0}.
        QTest::newRow("two per tab") << "2 3,0,1,2" << 4 << QVector<int>{0, 1, 1, 0};
        // Rejected parts still use up a position: "1" sits at position 3, so panel 1 goes to tab
        // 3; "zz", 9 and -1 name no panel, and panel 2 never appears, so it gets -1.
        QTest::newRow("skips words and outsiders") << "1 0,zz,9,1,-1" << 3 << QVector<int>{0, 3, -1};
        // The two empty parts fill positions 0 and 1, so panel 2 at position 2 goes to tab 2 / 2 =
        // 1.
        QTest::newRow("empty parts kept in the count") << "2 ,,2" << 3 << QVector<int>{-1, -1, 1};
        // Without a list every panel gets -1, and the vector still has one entry per panel.
        QTest::newRow("no list") << "3" << 2 << QVector<int>{-1, -1};
        // A per-tab count that is not a positive number gives an empty vector, not one filled with
        // -1.
        QTest::newRow("zero per tab ignored") << "0 0,1" << 2 << QVector<int>();
        QTest::newRow("negative per tab ignored") << "-2 0,1" << 2 << QVector<int>();
        QTest::newRow("word per tab ignored") << "two 0,1" << 2 << QVector<int>();
        QTest::newRow("empty ignored") << "" << 2 << QVector<int>();
    }
    void cameraTabs()
    {
        QFETCH(QString, message);
        QFETCH(int, panels);
        QFETCH(QVector<int>, tabs);
        QCOMPARE(Spacelearn::cameraTabs(message, panels), tabs);
    }

    void mostActive_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QVector<bool>>("active");
        // A comma list of camera indexes flags those cameras among 4; "02" and " 1" flag nothing,
        // and 7 lies outside the 4 while 3 is still flagged.
        QTest::newRow("0,2") << "0,2" << QVector<bool>{true, false, true, false};
        QTest::newRow("leading zero names none") << "02" << QVector<bool>{false, false, false, false};
        QTest::newRow("blank names none") << " 1" << QVector<bool>{false, false, false, false};
        QTest::newRow("outside") << "7,3" << QVector<bool>{false, false, false, true};
        QTest::newRow("empty") << "" << QVector<bool>{false, false, false, false};
    }
    void mostActive()
    {
        QFETCH(QString, message);
        QFETCH(QVector<bool>, active);
        QCOMPARE(mostActiveCameras(message, 4), active);
    }

    void cameraProgress_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("percent");
        // The sixth word is read as a fraction and cut toward zero to a percent: 0.999 gives 99,
        // not 100.
        QTest::newRow("0.999") << QByteArray("milvor2 set status camera_progress c01 0.999") << 99;
        QTest::newRow("1.0") << QByteArray("milvor2 set status camera_progress c01 1.0") << 100;
        QTest::newRow("0.5") << QByteArray("milvor2 set status camera_progress c03 0.500000") << 50;
        QTest::newRow("0") << QByteArray("milvor2 set status camera_progress c01 0") << 0;
        // A negative value, a missing or non-numeric sixth word, an error reply or an empty reply
        // all give 0.
        QTest::newRow("negative") << QByteArray("milvor2 set status camera_progress c01 -0.4") << 0;
        QTest::newRow("no sixth word") << QByteArray("milvor2 set status camera_progress c01") << 0;
        QTest::newRow("word") << QByteArray("milvor2 set status camera_progress c01 done") << 0;
        QTest::newRow("error reply") << QByteArray("milvor2 err -2 \"unknown camera\"") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void cameraProgress()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, percent);
        QCOMPARE(cameraProgressPercent(reply.constData()), percent);
    }

    void roomCalibrationReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("camera");
        QTest::addColumn<bool>("storable");
        QTest::addColumn<bool>("uncalibrated");
        // isRoomCalibrationOf needs a "set tracking room" reply for exactly that camera, written
        // with two digits, and at least one value after it.
        QTest::newRow("calibrated") << QByteArray("milvor2 set tracking room c02 1280 1024 1.5") << 2 << true << false;
        // Of these rows only the "none" reply counts as uncalibrated, and it is still storable.
        QTest::newRow("none") << QByteArray("milvor2 set tracking room c01 none") << 1 << true << true;
        QTest::newRow("other camera") << QByteArray("milvor2 set tracking room c03 1280 1024") << 2 << false << false;
        // Camera 2 is written c02, so "c2" does not match even though the number is the same.
        QTest::newRow("c2 is not c02") << QByteArray("milvor2 set tracking room c2 1280") << 2 << false << false;
        QTest::newRow("error reply") << QByteArray("milvor2 err -2 \"unknown camera\"") << 1 << false << false;
        QTest::newRow("no value") << QByteArray("milvor2 set tracking room c01") << 1 << false << false;
        QTest::newRow("other parameter") << QByteArray("milvor2 set tracking roomy c01 1") << 1 << false << false;
    }
    void roomCalibrationReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, camera);
        QFETCH(bool, storable);
        QFETCH(bool, uncalibrated);
        QCOMPARE(isRoomCalibrationOf(reply.constData(), camera), storable);
        QCOMPARE(isUncalibrated(reply.constData()), uncalibrated);
    }

    void adjustment_data()
    {
        QTest::addColumn<QByteArray>("rotation");
        QTest::addColumn<QByteArray>("translation");
        QTest::addColumn<bool>("rotationNeutral");
        QTest::addColumn<bool>("translationNeutral");
        // The rotation is nine numbers and the translation three; zeros written with decimals
        // still count as neutral, as does the "-0.0" in the last row's translation.
        QTest::newRow("identity") << QByteArray("1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 "
                                                "0.000000 1.000000")
                                  << QByteArray("0.000 0.000 0.000") << true << true;
        QTest::newRow("slightly off") << QByteArray("1 0.000001 0 0 1 0 0 0 1") << QByteArray("0 0 5") << false
                                      << false;
        QTest::newRow("tilted about x") << QByteArray("1 0 0 0 1 0.01 0 0 1") << QByteArray("0 0 0") << false << true;
        QTest::newRow("half turn") << QByteArray("-1 0 0 0 -1 0 0 0 1") << QByteArray("0.1 0 0") << false << false;
        // Elements off the three angles' formulas do not count.
        QTest::newRow("scaled diagonal") << QByteArray("2 0 0 0 2 0 0 0 2") << QByteArray("-0.0 0 0") << true << true;
    }
    void adjustment()
    {
        QFETCH(QByteArray, rotation);
        QFETCH(QByteArray, translation);
        QFETCH(bool, rotationNeutral);
        QFETCH(bool, translationNeutral);
        QCOMPARE(rotationIsNeutral(rotation.constData()), rotationNeutral);
        QCOMPARE(translationIsNeutral(translation.constData()), translationNeutral);
    }

    void lastDate_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("shown");
        // Single quotes are dropped and the T becomes a blank; the epoch start in either form, or
        // none, is shown as a dash.
        QTest::newRow("quoted iso") << QByteArray("'2018-07-24T10:11:12'") << "2018-07-24 10:11:12";
        QTest::newRow("epoch T") << QByteArray("1970-01-01T00:00:00") << "-";
        QTest::newRow("epoch blank quoted") << QByteArray("'1970-01-01 00:00:00'") << "-";
        QTest::newRow("none") << QByteArray("none") << "-";
    }
    void lastDate()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, shown);
        QCOMPARE(lastCalibrationDate(value.constData()), shown);
    }

    void markerQuality_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("index");
        // The index of the last of the three thresholds that the value reaches: 0.3 and 0.5 reach
        // the second, 0.9 the third, and a value below the first still gives 0.
        QTest::newRow("0.3") << 0.3 << 1;
        QTest::newRow("0.5") << 0.5 << 1;
        QTest::newRow("0.9") << 0.9 << 2;
        QTest::newRow("0.01") << 0.01 << 0;
        QTest::newRow("below all") << 0.001 << 0;
    }
    void markerQuality()
    {
        QFETCH(double, value);
        QFETCH(int, index);
        QCOMPARE(markerQualityIndex({0.01, 0.3, 0.7}, value), index);
    }

    void sharePercentCutsTowardZero()
    {
        // 0.987 times 100 is cut to 98, not rounded up to 99.
        QCOMPARE(sharePercent(0.987), 98);
        QCOMPARE(sharePercent(1.0), 100);
        QCOMPARE(sharePercent(0.0), 0);
    }

    // Two cameras: 2n + 3 entries, the rule carrying the extra line end; a
    // value that was not read is empty, never another camera's.
    void logBlockForm()
    {
        const QDateTime accepted(QDate(2024, 3, 5), QTime(9, 15, 0));
        const double wand[2] = {0.2134, 0.8745};
        // Each camera gives a name, its residual text and its room values; the second camera's
        // residual was not read and is left empty.
        const QList<QByteArray> lines =
            logBlock(accepted, wand, {{"arc6 30411", "0.120 0.990", "1 2 3"}, {"arc6 30412", QByteArray(), "4 5 6"}});
        // Header, the wand line with both values at three decimals, one residual line per camera
        // with an upper-case C and two digits, the rule, then one set command per camera.
        const QList<QByteArray> expected = {
            "# Roomcalibration  created " + accepted.toString(Qt::TextDate).toLatin1(),
            "# Wand residual: 0.213   wand range 0.875",
            "# Cam residual C01 (arc6 30411): 0.120 0.990",
            "# Cam residual C02 (arc6 30412): ",
            "#---------------------------------------------------------------------\n",
            "milvor2 set tracking room c01 1 2 3",
            "milvor2 set tracking room c02 4 5 6",
        };
        QCOMPARE(lines, expected);
        // With no wand values the numbers are left out, but the spacing around them stays.
        QCOMPARE(logBlock(accepted, nullptr, {}).at(1), QByteArray("# Wand residual:    wand range "));
    }
};

MILVOR2_TEST_MAIN(TestSpacelearnReplies)
#include "tst_spacelearnreplies.moc"
