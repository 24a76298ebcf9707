// The grid's lines (through the pure helper drawGrid draws with) and the
// help dialog of the 3D views.

#include "gldraw.h"
#include "helpdialog.h"
#include "mathprint.h"
#include "testmain.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {
// One drawn segment as the callback hands it over, with its two endpoints kept in the order they
// were passed.
struct Line
{
    bsVector from;
    bsVector to;
};

// Collects every segment forEachGridLine reports, in call order, so the tests can index lines: the
// lines of fixed x come first, then those of fixed y.
QVector<Line> gridLines(double a, double b, double sx, double sy)
{
    QVector<Line> lines;
    forEachGridLine(a, b, sx, sy, [&lines](const bsVector &from, const bsVector &to) { lines.append({from, to}); });
    return lines;
}
}

class TestDrawHelpers : public QObject
{
    Q_OBJECT
private slots:
    void bodyGrid();
    void gridCutsHalfSizes();
    void gridIsBounded_data();
    void gridIsBounded();
    void helpDialog_data();
    void helpDialog();
};

void TestDrawHelpers::bodyGrid()
{
    const QVector<Line> lines = gridLines(500, 500, 25, 25);
    QCOMPARE(lines.size(), 82);
    for (int i = 0; i < 41; ++i) {
        QCOMPARE(lines[i].from, bsVector(-500 + 25 * i, -500, 0));
        QCOMPARE(lines[i].to, bsVector(-500 + 25 * i, 500, 0));
        QCOMPARE(lines[41 + i].from, bsVector(-500, -500 + 25 * i, 0));
        QCOMPARE(lines[41 + i].to, bsVector(500, -500 + 25 * i, 0));
    }
}

void TestDrawHelpers::gridCutsHalfSizes()
{
    // A half size of 10.7 with step 5 gives lines only at -10, -5, 0, 5 and 10, and each line also
    // ends at ±10 rather than ±10.7.
    const QVector<Line> lines = gridLines(10.7, 10.7, 5, 5);
    QCOMPARE(lines.size(), 10);
    const double at[] = {-10, -5, 0, 5, 10};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(lines[i].from, bsVector(at[i], -10, 0));
        QCOMPARE(lines[i].to, bsVector(at[i], 10, 0));
        QCOMPARE(lines[5 + i].from, bsVector(-10, at[i], 0));
        QCOMPARE(lines[5 + i].to, bsVector(10, at[i], 0));
    }
    // Different sizes and steps per direction.
    const QVector<Line> narrow = gridLines(4.9, 3.9, 2, 3);
    // Half 4.9 with step 2 gives x lines at -4, -2, 0, 2, 4; half 3.9 with step 3 gives y lines at
    // -3, 0, 3; so narrow[5] starts the fixed-y lines and narrow[7] is the last one.
    QCOMPARE(narrow.size(), 5 + 3);
    QCOMPARE(narrow[0].from, bsVector(-4, -3, 0));
    QCOMPARE(narrow[5].from, bsVector(-4, -3, 0));
    QCOMPARE(narrow[7].to, bsVector(4, 3, 0));
}

void TestDrawHelpers::gridIsBounded_data()
{
    QTest::addColumn<double>("half");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("lines");         // of each direction; -1: MaxGridLines, give or take the last
    QTest::addColumn<double>("drawnStep");  // 0: some whole multiple of step
    // With half = 50·m and step 100 the width is 100·m, that is m intervals, so exactly
    // MaxGridLines lines at the given step.
    const double m = MaxGridLines - 1;
    QTest::newRow("at the limit: the step kept") << 50 * m << 100.0 << MaxGridLines << 100.0;
    // Fifty more per side adds one interval beyond the limit, so the drawn step doubles to 200.
    QTest::newRow("one step beyond: twice the step") << 50 * m + 50 << 100.0 << (MaxGridLines + 1) / 2 << 200.0;
    // The room view's grid with the frames 1e6 mm and 1e18 mm apart.
    QTest::newRow("room at the offset boxes' largest") << 5000 * 9580.0 << 100.0 << 4990 << 19200.0;
    // Here only the line count near MaxGridLines and a whole-multiple step are checked, as the
    // drawnStep of 0 says.
    QTest::newRow("room 1e18 mm apart") << 4.8e19 << 100.0 << -1 << 0.0;
    QTest::newRow("largest number") << 1e308 << 100.0 << -1 << 0.0;
    // Rows with 0 lines expect no segment in either direction.
    QTest::newRow("infinite half size") << qInf() << 100.0 << 0 << 0.0;
    QTest::newRow("half size not a number") << qQNaN() << 100.0 << 0 << 0.0;
    QTest::newRow("step 0") << 500.0 << 0.0 << 0 << 0.0;
    QTest::newRow("negative step") << 500.0 << -25.0 << 0 << 0.0;
    QTest::newRow("step not a number") << 500.0 << qQNaN() << 0 << 0.0;
}

// However wide the grid, at most MaxGridLines lines a direction, spread
// over the whole width by a whole multiple of the step; nothing for sizes
// and steps that would never end the loop.
void TestDrawHelpers::gridIsBounded()
{
    QFETCH(double, half);
    QFETCH(double, step);
    QFETCH(int, lines);
    QFETCH(double, drawnStep);
    // Segments whose x changes are counted in alongY; the rest, of fixed x, are counted in alongX
    // and their x values recorded.
    int alongX = 0, alongY = 0;
    QVector<double> xs; // the first two and the last
    forEachGridLine(half, half, step, step, [&](const bsVector &from, const bsVector &to) {
        if (from.x != to.x) {
            ++alongY;
            return;
        }
        // The first two x values are appended, then a third; each later value overwrites that
        // third slot, so xs ends as first, second, last.
        if (alongX++ < 2 || xs.size() < 3)
            xs.append(from.x);
        else
            xs.last() = from.x;
    });
    // Both directions share the same half size and step, so their counts must agree.
    QCOMPARE(alongY, alongX);
    if (lines == 0) {
        QCOMPARE(alongX, 0);
        return;
    }
    if (lines > 0)
        QCOMPARE(alongX, lines);
    else
        QVERIFY2(alongX >= MaxGridLines - 1 && alongX <= MaxGridLines, qPrintable(QString::number(alongX)));
    // The grid starts at the truncated half size, and gridStep is asked for the step that was
    // actually drawn for that width.
    const double a = std::trunc(half);
    const double drawn = gridStep(a, step);
    if (drawnStep > 0)
        QCOMPARE(drawn, drawnStep);
    const double multiple = drawn / step;
    // The drawn step must be at least the given step and an integer multiple of it, within a
    // relative 1e-9.
    QVERIFY(multiple >= 1 && std::fabs(multiple - std::round(multiple)) <= 1e-9 * multiple);
    QCOMPARE(xs.at(0), -a);
    QVERIFY(std::fabs(xs.at(1) - xs.at(0) - drawn) <= 1e-9 * drawn);
    // The last line may stop short of a, but by less than one drawn step, with a slack of one part
    // in a million.
    QVERIFY2(xs.last() <= a && xs.last() > a - drawn * 1.000001, qPrintable(QString::number(xs.last(), 'g', 17)));
}

void TestDrawHelpers::helpDialog_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("title");
    // An empty title argument gives the default title; a given one is used as it stands.
    QTest::newRow("body adjustment") << QString() << "Body Adjustment Help";
    QTest::newRow("room adjustment") << "Help" << "Help";
}

void TestDrawHelpers::helpDialog()
{
    QFETCH(QString, given);
    QFETCH(QString, title);
    HelpDialog dialog(nullptr, given);
    QCOMPARE(dialog.windowTitle(), title);
    // The width is fixed at 768, while the height may grow from 299 up to 10000.
    QCOMPARE(dialog.size(), QSize(768, 299));
    QCOMPARE(dialog.minimumSize(), QSize(768, 299));
    QCOMPARE(dialog.maximumSize(), QSize(768, 10000));
    QVERIFY(dialog.windowFlags() & Qt::WindowTitleHint);
    QVERIFY(dialog.windowFlags() & Qt::WindowSystemMenuHint);

    QStringList texts;
    // Gathers the text of every label in the dialog so each expected text can be matched exactly.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        texts << label->text();
    // The last text has to match including its "<br>\n" line break.
    for (const char *text : {"Control of the graphic view", "panning:", "rotating:", "zoom in / out:",
                             "Ctrl + left mouse button", "Ctrl + right mouse button",
                             "Ctrl + mouse wheel<br>\nShift + left mouse button"})
        QVERIFY2(texts.contains(text), text);

    for (const char *name : {"picture_panning", "picture_rotation", "picture_zooming"}) {
        QLabel *picture = dialog.findChild<QLabel *>(name);
        QVERIFY(picture);
        // Each picture label holds a 180×135 pixmap and is sized to it.
        QCOMPARE(picture->pixmap(Qt::ReturnByValue).size(), QSize(180, 135));
        QCOMPARE(picture->size(), QSize(180, 135));
    }
    // The three images must load from the Qt resource system.
    for (const char *resource : {":/panning.png", ":/rotation.png", ":/zooming.png"})
        QVERIFY2(!QPixmap(resource).isNull(), resource);

    dialog.show();
    // The dialog is shown and exposed first, so that !isVisible() after the click proves the
    // button closed it.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton *exit = dialog.findChild<QPushButton *>("exit_button");
    // The "&" marks x as the button's mnemonic.
    QCOMPARE(exit->text(), QString("E&xit"));
    exit->click();
    QVERIFY(!dialog.isVisible());
}

MILVOR2_TEST_MAIN(TestDrawHelpers)
#include "tst_drawhelpers.moc"
