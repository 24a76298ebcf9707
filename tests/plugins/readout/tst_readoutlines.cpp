/*
 * Tests the ReadoutLines parsers and the angle conversion. The lines come from the simulator
 * helpers or from its named bad-line cases. Body and marker tests start from rows left by an
 * earlier line, so each case shows whether a parse replaces, resizes or leaves those rows, and
 * what it returns (0 or -1). Rows are joined into space-separated strings so a whole row set is
 * compared at once. The angle test builds a rotation from known angles and checks that
 * anglesFromRotation gives them back.
 */
#include "readoutlines.h"
#include "simreadout.h"
#include "testmain.h"

#include <cmath>

namespace {

// Every pose value is derived from x and id so a test can predict it. For example, body(4, 1, 2,
// 12.5) gives position 12.5, -12.5, 25 and first angle 40.
SimReadoutBody body(int id, double quality, int state, double x)
{
    SimReadoutBody b;
    b.id = id;
    b.quality = quality;
    b.state = state;
    b.position[0] = x;
    b.position[1] = -x;
    b.position[2] = 2 * x;
    b.angles[0] = 10 * id;
    return b;
}

// Looks up a named bad line in the simulator's case list. qFatal stops the run when a name is
// mistyped, so a row never runs with an empty line.
QByteArray lineCase(const char *name)
{
    for (const SimReadoutLineCase &c : simReadoutLineCases())
        if (c.name == name)
            return c.line;
    qFatal("no line case %s", name);
    return QByteArray();
}

// Marker i (counted from 0) gets id i + 1 and x = i. So markers(301) ends with id 301 at x 300,
// and the 300th marker has id 300 at x 299.
QList<SimReadoutMarker> markers(int count)
{
    QList<SimReadoutMarker> list;
    for (int i = 0; i < count; ++i) {
        SimReadoutMarker m;
        m.id = i + 1;
        m.position[0] = i;
        list << m;
    }
    return list;
}

template <typename Row>
QString join(const std::vector<Row> &rows, float Row::*field)
{
    QStringList out;
    for (const Row &r : rows)
        out << QString::number(r.*field);
    return out.join(QLatin1Char(' '));
}

QString states(const std::vector<BodyRow> &rows)
{
    QStringList out;
    for (const BodyRow &r : rows)
        out << QString::number(r.state);
    return out.join(QLatin1Char(' '));
}

// Three rows from an earlier line, quality 5.
std::vector<BodyRow> earlierBodies()
{
    // A result of three rows with qualities "5 5 5" and states "2 2 2" shows the parser left these
    // earlier rows untouched.
    std::vector<BodyRow> rows(3);
    for (int i = 0; i < 3; ++i) {
        rows[size_t(i)].id = i;
        rows[size_t(i)].quality = 5;
        rows[size_t(i)].state = 2;
    }
    return rows;
}

// M = Rx(a) * Ry(b) * Rz(c) by multiplying the three rotations, written
// column by column.
void rotation(double a, double b, double c, float out[9])
{
    // The angles are in degrees; d converts them to radians for cos and sin.
    const double d = M_PI / 180;
    const double rx[3][3] = {{1, 0, 0}, {0, std::cos(a * d), -std::sin(a * d)}, {0, std::sin(a * d), std::cos(a * d)}};
    const double ry[3][3] = {{std::cos(b * d), 0, std::sin(b * d)}, {0, 1, 0}, {-std::sin(b * d), 0, std::cos(b * d)}};
    const double rz[3][3] = {{std::cos(c * d), -std::sin(c * d), 0}, {std::sin(c * d), std::cos(c * d), 0}, {0, 0, 1}};
    // Both products start from zero because the k loops add each entry up term by term.
    double xy[3][3] = {}, m[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                xy[i][j] += rx[i][k] * ry[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                m[i][j] += xy[i][k] * rz[k][j];
    // The matrix is written column-major: entry (row, column) goes to out[3 * column + row]. So
    // out[0], out[4] and out[8] are the diagonal, all 1 for angles 0, 0, 0.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out[3 * column + row] = float(m[row][column]);
}

}

class TestReadoutLines : public QObject
{
    Q_OBJECT

private slots:
    // Rows start as three rows of an earlier line (quality 5).
    void bodyLines_data()
    {
        // result is the parser's return value and rows the row count after it. qualities and
        // states are the rows' fields joined by spaces.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("qualities");
        QTest::addColumn<QString>("states");
        const QByteArray two = simBodyLine({body(0, 1, 2, 10), body(1, 0.5, 2, 20)});
        QTest::newRow("6d two bodies") << two << 0 << 2 << "1 0.5" << "2 2";
        QTest::newRow("6d tracked and not") << simBodyLine({body(0, -1, 2, 1), body(1, 1, 2, 2)}) << 0 << 2 << "-1 1"
                                            << "2 2";
        // A failed record still counts: the line's count of 2 sets the rows, and the failed second
        // row shows quality -1.
        QTest::newRow("6d second body cut short") << lineCase("6d second body cut short") << -1 << 2 << "1 -1"
                                                  << "2 2";
        // A negative count is not an error: it returns 0 and empties the rows.
        QTest::newRow("6d negative count") << lineCase("6d negative count") << 0 << 0 << "" << "";
        // Counts above 1000, beyond the range of long, not numeric or missing all fail with -1 and
        // leave the three earlier rows as they were.
        QTest::newRow("6d count above 1000") << lineCase("6d count above 1000") << -1 << 3 << "5 5 5" << "2 2 2";
        QTest::newRow("6d count beyond long") << QByteArray("6d 99999999999999999999999") << -1 << 3 << "5 5 5"
                                              << "2 2 2";
        QTest::newRow("6d count not a number") << lineCase("6d count not a number") << -1 << 3 << "5 5 5" << "2 2 2";
        QTest::newRow("6d count missing") << lineCase("6d count missing") << -1 << 3 << "5 5 5" << "2 2 2";
        // The first four characters of the two-body line give way to "6d 0x1". The count is read
        // as hexadecimal 1, so only the first body is parsed, the leftover group does not cause a
        // failure, and 0 is returned.
        QTest::newRow("6d hexadecimal count") << QByteArray("6d 0x1" + two.mid(4)) << 0 << 1 << "1" << "2";
        QTest::newRow("6di states 0 1 2") << simInertialBodyLine({body(0, 0.1, 0, 1), body(1, 0.2, 1, 2),
                                                                  body(2, 0.3, 2, 3)})
                                          << 0 << 3 << "0.1 0.2 0.3" << "0 1 2";
        QTest::newRow("6di error missing") << lineCase("6di error missing") << -1 << 1 << "-1" << "2";
        // The 6di parser keeps the same count rules: a negative count empties the rows, and a
        // count above 1000 fails and keeps them.
        QTest::newRow("6di negative count") << QByteArray("6di -1") << 0 << 0 << "" << "";
        QTest::newRow("6di count above 1000") << QByteArray("6di 5000") << -1 << 3 << "5 5 5" << "2 2 2";
    }

    void bodyLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, result);
        QFETCH(int, rows);
        QFETCH(QString, qualities);
        QFETCH(QString, states);
        // Rows start from an earlier line so a parse that stops early is seen to keep or drop
        // them.
        std::vector<BodyRow> parsed = earlierBodies();
        bool watched = false;
        // The parser works on a writable copy, so the untouched line stays available for the
        // comparison below.
        QByteArray text = line;
        // Lines starting with "6di " go to the inertial parser with an empty watch list; watched
        // is not checked here.
        const int r = line.startsWith("6di ") ? ReadoutLines::parseInertialBodyLine(text.data(), parsed, {}, &watched)
                                              : ReadoutLines::parseBodyLine(text.data(), parsed);
        QCOMPARE(r, result);
        QCOMPARE(int(parsed.size()), rows);
        QCOMPARE(join(parsed, &BodyRow::quality), qualities);
        QCOMPARE(::states(parsed), states);
        QCOMPARE(text, line); // the groups are read in place and restored
    }

    void bodyLineFillsPoseAndIds()
    {
        // The ids 4 and 7 differ from the row indexes, which shows each row's id comes from the
        // line and not from its position.
        QByteArray line = simBodyLine({body(4, 1, 2, 12.5), body(7, 1, 2, -3)});
        std::vector<BodyRow> rows;
        QCOMPARE(ReadoutLines::parseBodyLine(line.data(), rows), 0);
        QCOMPARE(rows[0].id, 4);
        QCOMPARE(rows[1].id, 7);
        QCOMPARE(rows[0].position[0], 12.5f);
        QCOMPARE(rows[0].position[2], 25.0f);
        QCOMPARE(rows[1].position[1], 3.0f);
        QCOMPARE(rows[1].angles[0], 70.0f);
        // With id 4 the only angle is 40, a turn about x, which leaves entry 0 at 1.
        QCOMPARE(rows[0].rotation[0], 1.0f);
        QCOMPARE(rows[0].rotation[8], 0.766044f); // cos 40 degrees, as the line writes it
    }

    // The failed record's row keeps its id and shows not tracked; a "6di"
    // line keeps the ids of rows it does not reach and the angles.
    void inertialLineKeepsIdsAndAngles()
    {
        std::vector<BodyRow> rows = earlierBodies();
        rows[1].id = 9;
        rows[1].angles[2] = 33;
        // The second record's second group ends after two numbers, so the parse fails there.
        QByteArray line = "6di 2 [4 2 0.100][1 2 3][1 0 0 0 1 0 0 0 1] [5 2 0.200][1 2]";
        bool watched = false;
        QCOMPARE(ReadoutLines::parseInertialBodyLine(line.data(), rows, {}, &watched), -1);
        // Row 0 was read fully and takes its id from the line. Row 1 keeps id 9 although its
        // record names 5.
        QCOMPARE(rows[0].id, 4);
        QCOMPARE(rows[1].id, 9);
        QCOMPARE(rows[1].quality, -1.0f);
        QCOMPARE(rows[1].angles[2], 33.0f);
    }

    void watchedSensorReady_data()
    {
        QTest::addColumn<QList<int>>("watch");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("ready");
        // watched becomes true only when a listed row reports state 1 or 3.
        QTest::newRow("watched, state 1") << QList<int>{1} << 1 << true;
        QTest::newRow("watched, state 3") << QList<int>{1} << 3 << true;
        QTest::newRow("watched, state 2") << QList<int>{1} << 2 << false;
        QTest::newRow("watched, state 0") << QList<int>{1} << 0 << false;
        // With rows 0 and 2 listed, their states 2 and 0 leave watched false whatever row 1
        // reports.
        QTest::newRow("other row watched") << QList<int>{0, 2} << 1 << false;
    }

    void watchedSensorReady()
    {
        QFETCH(QList<int>, watch);
        QFETCH(int, state);
        QFETCH(bool, ready);
        QByteArray line = simInertialBodyLine({body(0, 0.1, 2, 1), body(1, 0.1, state, 2), body(2, 0.1, 0, 3)});
        std::vector<BodyRow> rows;
        bool watched = false;
        QCOMPARE(ReadoutLines::parseInertialBodyLine(line.data(), rows, watch, &watched), 0);
        QCOMPARE(watched, ready);
    }

    void markerLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("firstIds");
        QTest::newRow("none") << simMarkerLine({}) << 0 << 0 << "";
        QTest::newRow("two") << simMarkerLine(markers(2)) << 0 << 2 << "1 2";
        QTest::newRow("300") << simMarkerLine(markers(300)) << 0 << 300 << "1 2";
        // Counts above 300 still parse with 0, keeping only the first 300 markers.
        QTest::newRow("301 shows 300") << simMarkerLine(markers(301)) << 0 << 300 << "1 2";
        QTest::newRow("negative count") << QByteArray("3d -4") << 0 << 0 << "";
        // Unlike body lines, a marker count that is not a number returns -1 and empties the five
        // earlier rows.
        QTest::newRow("count not a number") << lineCase("3d count not a number") << -1 << 0 << "";
        // The first marker stays; the second row is the earlier one.
        QTest::newRow("second marker cut short") << lineCase("3d second marker cut short") << -1 << 2 << "1 8";
    }

    // Rows start as five rows of an earlier line (ids 7 to 11).
    void markerLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, result);
        QFETCH(int, rows);
        QFETCH(QString, firstIds);
        std::vector<MarkerRow> parsed(5);
        for (int i = 0; i < 5; ++i)
            parsed[size_t(i)].id = 7 + i;
        QByteArray text = line;
        QCOMPARE(ReadoutLines::parseMarkerLine(text.data(), parsed), result);
        QCOMPARE(int(parsed.size()), rows);
        // Only the first two ids are compared. That is enough to see whether row 1 came from the
        // line or kept the earlier id 8.
        QStringList ids;
        for (size_t i = 0; i < parsed.size() && i < 2; ++i)
            ids << QString::number(parsed[i].id);
        QCOMPARE(ids.join(QLatin1Char(' ')), firstIds);
    }

    void marker301HasTheFirst300()
    {
        QByteArray line = simMarkerLine(markers(301));
        std::vector<MarkerRow> rows;
        // The last kept row is marker 300, with id 300 at x 299, so the cut drops the 301st marker
        // and not the first.
        QCOMPARE(ReadoutLines::parseMarkerLine(line.data(), rows), 0);
        QCOMPARE(rows.back().id, 300);
        QCOMPARE(rows.back().position[0], 299.0f);
    }

    void angles_data()
    {
        QTest::addColumn<double>("rx");
        QTest::addColumn<double>("ry");
        QTest::addColumn<double>("rz");
        // The cases cover negative angles, rx and rz beyond ±90, and ry close to ±90. ry stops
        // short of 90 because at exactly ±90 the x and z turns cannot be told apart.
        QTest::newRow("identity") << 0.0 << 0.0 << 0.0;
        QTest::newRow("each axis") << 10.0 << 20.0 << 30.0;
        QTest::newRow("negative") << -45.0 << -60.0 << -170.0;
        QTest::newRow("large rx and rz") << 170.0 << 35.0 << -120.0;
        QTest::newRow("ry near 90") << 25.0 << 85.0 << 40.0;
        QTest::newRow("ry near -90") << -25.0 << -85.0 << 140.0;
    }

    void angles()
    {
        QFETCH(double, rx);
        QFETCH(double, ry);
        QFETCH(double, rz);
        float r[9];
        // The matrix built from rx, ry and rz must give them back, compared at two decimals.
        rotation(rx, ry, rz, r);
        float a[3];
        ReadoutLines::anglesFromRotation(r, a);
        QCOMPARE(QString::number(a[0], 'f', 2), QString::number(rx, 'f', 2));
        QCOMPARE(QString::number(a[1], 'f', 2), QString::number(ry, 'f', 2));
        QCOMPARE(QString::number(a[2], 'f', 2), QString::number(rz, 'f', 2));
    }
};

MILVOR2_TEST_MAIN(TestReadoutLines)
#include "tst_readoutlines.moc"
