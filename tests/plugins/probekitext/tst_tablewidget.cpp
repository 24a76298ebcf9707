/*
 * Tests TableWidget on its own, owned by a plain QDialog. addPoint fills a row with a running
 * index, three coordinates with two decimals and the distance to the previous filled point.
 * Inserting an empty row or deleting rows renumbers the rows and rebuilds the distance chain.
 * saveTable asks for a file name through a replaceable question; initTestCase installs
 * answerWithChosenName, so each test puts its answer in chosenName before saving and finds the
 * proposed name there afterwards. The written file is checked byte for byte and also parsed by a
 * separate python3 reader.
 */
#include "iomanager.h"
#include "modalanswerer.h"
#include "tablewidget.h"
#include "testmain.h"
#include "textfit.h"

#include <QDialog>
#include <QProcess>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>

// The measured point table: filling, inserting, deleting, and the export
// file read back by an independent reader.
namespace tst_tablewidget {

// Before a save, holds the answer the question gives; after it, holds the name the table proposed.
QString chosenName;

// Swaps the two: returns the prepared answer and keeps the proposal. An empty chosenName answers
// with an empty name, which makes saveTable fail.
QString answerWithChosenName(QWidget *, const QString &, const QString &proposal, const QString &)
{
    const QString answer = chosenName;
    chosenName = proposal;   // what the dialog proposed, for the test to see
    return answer;
}

// Returns "<no item>" for a cell without an item, so a missing cell shows up in the comparison.
QString tableCell(TableWidget &t, int row, int column)
{
    QTableWidgetItem *item = t.table()->item(row, column);
    return item ? item->text() : QStringLiteral("<no item>");
}

QStringList row(TableWidget &t, int r)
{
    // Collects the five columns of a row: index, x, y, z, distance.
    QStringList out;
    for (int c = 0; c < 5; ++c)
        out << tableCell(t, r, c);
    return out;
}

// The reader's view of the file: "id x y z distance" per point.
QStringList readBack(const QString &path)
{
    // Runs the script named by CHECK_MEASURED_POINTS on the file. A timeout after 30000 ms or a
    // nonzero exit logs stderr and returns the single line "<reader failed>".
    QProcess reader;
    reader.start(QStringLiteral("python3"), {QStringLiteral(CHECK_MEASURED_POINTS), path});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
        qWarning("%s", reader.readAllStandardError().constData());
        return {QStringLiteral("<reader failed>")};
    }
    // Output is read as Latin-1, with one entry per non-empty line.
    return QString::fromLatin1(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

}

class TestTableWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The question is a static hook, so installing it once covers every test in the class.
        TableWidget::setFileNameQuestion(tst_tablewidget::answerWithChosenName);
    }

    void pointsAndDistances()
    {
        QDialog owner;
        TableWidget t(nullptr, &owner);
        t.setupHeaders();
        // The header text must match exactly, including its padding spaces.
        QCOMPARE(t.table()->horizontalHeaderItem(4)->text(), QString("   Distance  [mm] "));
        t.addPoint(0, 0, 0);
        QCOMPARE(tst_tablewidget::row(t, 0), QStringList({"1", "0.00", "0.00", "0.00", ""}));
        // Any added point makes the table unsaved.
        QVERIFY(!t.isSaved());
        t.addPoint(3, 4, 0);
        // Worked distance: from (0,0,0) to (3,4,0) is sqrt(9+16) = 5.00. The new row also becomes
        // current.
        QCOMPARE(tst_tablewidget::tableCell(t, 1, 4), QString("5.00"));
        QCOMPARE(t.currentRow(), 1);
        t.addPoint(3, 4, 12);
        // An empty row before the second point: the next point fills it.
        t.update_row_selection(1);
        t.insertEmptyPoint();
        // Rows are now: 1 at origin, 2 empty, 3 at (3,4,0), 4 at (3,4,12).
        QCOMPARE(t.rowCount(), 4);
        QCOMPARE(tst_tablewidget::row(t, 1), QStringList({"2", "", "", "", ""}));
        QCOMPARE(tst_tablewidget::tableCell(t, 2, 0), QString("3"));
        // A row that follows the empty row has no distance.
        QCOMPARE(tst_tablewidget::tableCell(t, 2, 4), QString());
        // The next point fills the selected empty row instead of being appended.
        t.addPoint(0, 0, 1);
        // From (0,0,0) to (0,0,1) is 1.00; the next row chains from (0,0,1) to (3,4,0), which is
        // sqrt(26).
        QCOMPARE(tst_tablewidget::tableCell(t, 1, 4), QString("1.00"));
        QCOMPARE(tst_tablewidget::tableCell(t, 2, 4), QString::asprintf("%1.2f", std::sqrt(9.0 + 16.0 + 1.0)));
        // Deleting the middle of three keeps the distance chain; the first
        // row's removal empties the new first distance.
        t.update_row_selection(2);
        t.deletePoint(true);
        // Deleting row 2, the point (3,4,0), renumbers (3,4,12) as 3.
        QCOMPARE(tst_tablewidget::tableCell(t, 2, 0), QString("3"));
        // Its distance now chains from (0,0,1): sqrt(9+16+121) = sqrt(146).
        QCOMPARE(tst_tablewidget::tableCell(t, 2, 4), QString::asprintf("%1.2f", std::sqrt(9.0 + 16.0 + 121.0)));
        t.update_row_selection(0);
        t.deletePoint(true);
        QCOMPARE(tst_tablewidget::tableCell(t, 0, 4), QString());
        // After the first row is deleted, numbering starts at 1 again.
        QCOMPARE(tst_tablewidget::tableCell(t, 0, 0), QString("1"));
        t.clearTable();
        // A cleared, empty table counts as saved.
        QVERIFY(t.isEmpty() && t.isSaved());
    }

    void exportReadByAnIndependentReader()
    {
        QTemporaryDir dir;
        QDialog owner;
        TableWidget t(nullptr, &owner);
        // Tool index 2 makes the proposed file name end in b03.
        t.setToolIndex(2);
        t.setupHeaders();
        t.addPoint(12.5, -3.25, 100);
        t.addPoint(12.5, -3.25, 103);
        t.update_row_selection(1);
        t.insertEmptyPoint();   // rows 1, empty, 3
        tst_tablewidget::chosenName = dir.path() + "/points.TXT";
        QVERIFY(t.saveTable());
        // The table proposed "measured points b03.txt" before taking the chosen name.
        QVERIFY(tst_tablewidget::chosenName.endsWith("/measured points b03.txt"));
        QVERIFY(t.isSaved());
        // ".TXT" is not taken as the extension: ".txt" is appended, giving points.TXT.txt.
        const QString path = dir.path() + "/points.TXT.txt";
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // Fixed layout: the index is padded to 5 characters and every number is right-aligned in
        // 14. The first point's distance is written as 0.00 even though its table cell is empty.
        QVERIFY(content.startsWith("index         x[mm]         y[mm]         z[mm]      distance\n"
                                   "1    "
                                   "         12.50"
                                   "         -3.25"
                                   "        100.00"
                                   "          0.00\n"));
        // The empty row is left out of the file. Point 3's distance, 3.00, is measured from point
        // 1 (z 100 to 103).
        QCOMPARE(tst_tablewidget::readBack(path), QStringList({"1 12.50 -3.25 100.00 0.00", "3 12.50 -3.25 103.00 3.00"}));
        // No .bak file is left next to the saved file.
        QVERIFY(!QFile::exists(path + ".bak"));

        // The next proposal is the folder written to.
        tst_tablewidget::chosenName = QString();
        // An empty answer makes the save fail; the proposal that was captured shows what the table
        // offered this time.
        QVERIFY(!t.saveTable());
        // This time the proposal is the folder last written to, with the default name.
        QCOMPARE(tst_tablewidget::chosenName, dir.path() + "/measured points b03.txt");
    }

    void nothingToSave()
    {
        QDialog owner;
        TableWidget t(nullptr, &owner);
        ModalAnswerer answerer;
        answerer.then(answerer.box("OK"));
        // A table without rows refuses to save and shows the notice, which the queued step answers
        // with "OK".
        QVERIFY(!t.saveTable());
        QCOMPARE(answerer.boxes(), QStringList({"Vidavododiv Odav|There is no data to save!"}));
    }

    // The columns share the width equally, but every title is shown whole:
    // a table too narrow for them scrolls sideways, a wide one does not.
    void columnTitlesShownWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("narrow") << 300 << true;
        // At the form's width of 417 the titles still do not fit, so the table scrolls.
        QTest::newRow("form's own width") << 417 << true;
        QTest::newRow("wide enough") << 700 << false;
        QTest::newRow("wider") << 1000 << false;
    }
    void columnTitlesShownWhole()
    {
        QFETCH(int, width);
        QFETCH(bool, scrolls);
        QDialog owner;
        TableWidget t(nullptr, &owner);
        t.setupHeaders();
        t.addPoint(1234.5, -2345.25, 3456.75);
        t.addPoint(1, 2, 3);
        t.resize(width, 300);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // Called after the window is exposed, so the widths are measured on a shown widget.
        t.fitColumnWidths();
        const QStringList clipped = clippedTexts(&t);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QCOMPARE(t.table()->horizontalScrollBar()->isVisible(), scrolls);
        if (!scrolls) {
            // Without scrolling, the columns share the width equally; columns 1 and 3 are checked
            // against column 0.
            QCOMPARE(t.table()->columnWidth(1), t.table()->columnWidth(0));
            QCOMPARE(t.table()->columnWidth(3), t.table()->columnWidth(0));
        }
        saveScreenshot(&t, QStringLiteral("pointtable-%1").arg(width));
    }

    void unwritableLocation()
    {
        QDialog owner;
        TableWidget t(nullptr, &owner);
        // Without setupHeaders(): the table holds its point all the same.
        t.addPoint(1, 2, 3);
        QCOMPARE(tst_tablewidget::row(t, 0), QStringList({"1", "1.00", "2.00", "3.00", ""}));
        // A path under /proc whose folder does not exist, so the write cannot succeed.
        tst_tablewidget::chosenName = "/proc/no such folder/points.txt";
        ModalAnswerer answerer;
        answerer.then(answerer.box("OK"));
        QVERIFY(!t.saveTable());
        QCOMPARE(answerer.boxes(),
                 QStringList({"Save Measurement Data|You have no authority to write in this location.\n Please choose "
                              "another location."}));
        // A failed save leaves the table unsaved.
        QVERIFY(!t.isSaved());
    }
};

MILVOR2_TEST_MAIN(TestTableWidget)
#include "tst_tablewidget.moc"
