// The matching dialog's reference table, its files and the fit it hands
// back, without a controller (no tool: nothing is measured).

#include "abcmatchingdialog.h"
#include "modalanswerer.h"
#include "testmain.h"
#include "textfit.h"
#include "trianglepoints.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include "testmain.h"

#include <functional>

namespace tst_matchingtables {

// Like Rig::run, but the scenario may already have closed the dialog itself, so reject is called
// only while it is still visible.
void runDialog(AbcMatchingDialog &dialog, const std::function<void()> &scenario)
{
    QTimer::singleShot(0, &dialog, [&dialog, scenario] {
        scenario();
        if (dialog.isVisible())
            dialog.reject();
    });
    dialog.update_and_exec();
}

// Writes into the home folder and returns the path even if the file could not be opened, so a
// later load shows the failure.
QString writeFile(const QString &name, const QByteArray &text)
{
    const QString path = QDir::homePath() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// A read failure gives a marker text, so the comparison shows it instead of comparing empty data.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}

class TestMatchingTables : public QObject
{
    Q_OBJECT

private slots:
    void picturesAreThere()
    {
        // The dialog is created with no connection, versions or parent before the pictures are
        // loaded.
        AbcMatchingDialog dialog(nullptr, nullptr, nullptr);
        for (const char *name : {"lock", "normal", "powerwall_standing", "mid_camera", "background", "transformation",
                                 "ref_point_format", "grey", "green", "red"})
            QVERIFY2(!QPixmap(QStringLiteral(":/%1.png").arg(QLatin1String(name))).isNull(), name);
        // The background picture must be exactly 206 by 206 pixels.
        QCOMPARE(QPixmap(":/background.png").size(), QSize(206, 206));
    }

    void editedCellsAreNormalised()
    {
        AbcMatchingDialog dialog(nullptr, nullptr, nullptr);
        // Answers the next message box with OK. boxes() records each box as title|text.
        ModalAnswerer answerer;
        answerer.then(answerer.box("OK"));
        QStringList cells;
        tst_matchingtables::runDialog(dialog, [&] {
            QTableWidget *table = dialog.findChild<QTableWidget *>("tableWidget_referencePoints");
            QTest::mouseClick(dialog.findChild<QPushButton *>("pushButton_addRefPoint"), Qt::LeftButton);
            // A comma is taken as the decimal point, and cells are rewritten with two decimals:
            // "12,5" becomes "12.50".
            table->item(0, 0)->setText("12,5");
            // A non-number raises one error box and the cell becomes 0.00.
            table->item(0, 1)->setText("abc"); // the box comes up
            // 3.14159 is shown as 3.14.
            table->item(0, 2)->setText("3.14159");
            cells << table->item(0, 0)->text() << table->item(0, 1)->text() << table->item(0, 2)->text();
        });
        QCOMPARE(cells, QStringList({"12.50", "0.00", "3.14"}));
        QCOMPARE(answerer.boxes(), QStringList({"Error|'abc' is not a number!"}));
        QCOMPARE(dialog.referencePointList().size(), 1);
        // The point list keeps 12.5, not the rounded cell text.
        QCOMPARE(dialog.referencePointList().at(0).x, 12.5);
    }

    void savedFileReadsBack()
    {
        AbcMatchingDialog dialog(nullptr, nullptr, nullptr);
        // The file goes into the home folder.
        const QString path = QDir::homePath() + "/points.txt";
        QByteArray written;
        tst_matchingtables::runDialog(dialog, [&] {
            QTableWidget *table = dialog.findChild<QTableWidget *>("tableWidget_referencePoints");
            QTest::mouseClick(dialog.findChild<QPushButton *>("pushButton_addRefPoint"), Qt::LeftButton);
            table->item(0, 0)->setText("1");
            table->item(0, 1)->setText("2,5");
            table->item(0, 2)->setText("3.456");
            QVERIFY(dialog.saveFile(path));
            written = tst_matchingtables::readFile(path);
            // The rows are cleared, so the reloaded point can only come from the file.
            table->setRowCount(0);
            QVERIFY(dialog.loadFile(path));
        });
        // Each file line is the row number followed by the three coordinates with two decimals;
        // the test expects 3.456 to be written as 3.45.
        QCOMPARE(written, QByteArray("1 1.00 2.50 3.45\n"));
        QCOMPARE(dialog.referencePointList().size(), 1);
        QCOMPARE(dialog.referencePointList().at(0).y, 2.5);
    }

    void unwritableFileIsReported()
    {
        AbcMatchingDialog dialog(nullptr, nullptr, nullptr);
        ModalAnswerer answerer;
        answerer.then(answerer.box("OK"));
        // The folder does not exist, so the save cannot open its file.
        const QString path = QDir::homePath() + "/no such folder/points.txt";
        bool saved = true;
        tst_matchingtables::runDialog(dialog, [&] {
            QTest::mouseClick(dialog.findChild<QPushButton *>("pushButton_addRefPoint"), Qt::LeftButton);
            saved = dialog.saveFile(path);
        });
        QVERIFY(!saved);
        // The failure is reported in a box titled Save that names the path.
        QCOMPARE(answerer.boxes(), QStringList({"Save|Cannot write the file '" + path + "'."}));
    }

    void unknownFormat()
    {
        AbcMatchingDialog dialog(nullptr, nullptr, nullptr);
        ModalAnswerer answerer;
        answerer.then(answerer.box("OK"));
        // Two lines of words match no point layout the loader knows.
        const QString path = tst_matchingtables::writeFile("unknown.txt", "hello\nworld\n");
        tst_matchingtables::runDialog(dialog, [&] { QVERIFY(!dialog.loadFile(path)); });
        QCOMPARE(answerer.boxes(), QStringList({"Error loading file|Unknown format !"}));
    }

    // The triangle's object points loaded, the moved points measured in
    // another order: OK hands back the object's pose in the room.
    void shuffledTriangleHandsBackThePose()
    {
        AbcMatchingDialog dialog(nullptr, nullptr, nullptr);
        QSignalSpy handed(&dialog, &AbcMatchingDialog::applyTrafoRequest);
        QByteArray file;
        // Builds "n x y z" lines from the triangle's source points, the same layout saveFile
        // writes.
        for (int i = 0; i < 3; ++i)
            file += QByteArray::number(i + 1) + ' ' + QByteArray::number(TrianglePoints::source[i][0]) + ' '
                    + QByteArray::number(TrianglePoints::source[i][1]) + ' '
                    + QByteArray::number(TrianglePoints::source[i][2]) + '\n';
        const QString path = tst_matchingtables::writeFile("triangle.txt", file);
        QString report, orderedReport;
        bool okEnabled = false;
        int result = -1;
        // A plain timer is used instead of runDialog, because clicking apply accepts the dialog
        // and the result is checked.
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(dialog.loadFile(path));
            // The measured points are added in the order 1, 2, 0, so reference point 1 pairs with
            // measured point 3, 2 with 1 and 3 with 2, as the report lines show.
            for (int i : {1, 2, 0}) {
                const double *p = TrianglePoints::target[i];
                // addMeasuredPoint is reached by name through the meta-object system, on the
                // dialog's own thread.
                QMetaObject::invokeMethod(&dialog, "addMeasuredPoint", Q_ARG(double, p[0]), Q_ARG(double, p[1]),
                                          Q_ARG(double, p[2]));
            }
            QTextEdit *text = dialog.findChild<QTextEdit *>("w_trafoText");
            report = text->toPlainText();
            okEnabled = dialog.findChild<QPushButton *>("w_applyButton")->isEnabled();
            const bsMatrix pose = dialog.transformation();
            // Pairing the points in listed order is expected to give a residual above 10 on the
            // report's second line. Unchecking it again must restore the same pose.
            dialog.findChild<QCheckBox *>("w_orderCheckBox")->setChecked(true);
            orderedReport = text->toPlainText();
            dialog.findChild<QCheckBox *>("w_orderCheckBox")->setChecked(false);
            QVERIFY(!(pose != dialog.transformation()));
            // Apply emits applyTrafoRequest once and accepts the dialog.
            QTest::mouseClick(dialog.findChild<QPushButton *>("w_applyButton"), Qt::LeftButton);
        });
        result = dialog.update_and_exec();
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(okEnabled);
        QVERIFY2(report.contains("\n Point 1 -> 3 : (0.00, 0.00, 0.00) ; distance to reference point = 0.00"),
                 qPrintable(report));
        QVERIFY(report.contains("\n Point 2 -> 1 : (100.00, 0.00, 0.00) ;"));
        QVERIFY(report.contains("\n Point 3 -> 2 : (30.00, 70.00, 0.00) ;"));
        // Takes the second line of the ordered report and reads the number after its first ": ".
        const double wrong = orderedReport.section('\n', 1, 1).section(": ", 1).toDouble();
        QVERIFY2(wrong > 10, qPrintable(orderedReport));

        QCOMPARE(handed.count(), 1);
        const bsMatrix pose = qvariant_cast<bsMatrix>(handed.at(0).at(0));
        // The handed pose must map each source point to within 0.01 of its target in every axis.
        for (int i = 0; i < 3; ++i) {
            const bsVector mapped = pose.transformPoint(
                bsVector(TrianglePoints::source[i][0], TrianglePoints::source[i][1], TrianglePoints::source[i][2]));
            QVERIFY(std::fabs(mapped.x - TrianglePoints::target[i][0]) < 0.01);
            QVERIFY(std::fabs(mapped.y - TrianglePoints::target[i][1]) < 0.01);
            QVERIFY(std::fabs(mapped.z - TrianglePoints::target[i][2]) < 0.01);
        }
    }

    // Both point lists filled until they scroll: the three columns share
    // what the table shows beside its row numbers and scroll bar, so no
    // column is pressed under the header's least width and the list never
    // scrolls sideways; their titles and numbers stay whole.
    void scrollingListsShowTheirColumnsWhole_data()
    {
        QTest::addColumn<int>("widen");
        QTest::newRow("as opened") << 0;
        QTest::newRow("widened") << 300;
    }
    void scrollingListsShowTheirColumnsWhole()
    {
        // The widened row makes the dialog 300 pixels wider before loading the points.
        QFETCH(int, widen);
        AbcMatchingDialog dialog(nullptr, nullptr, nullptr);
        QByteArray file;
        // Thirty rows with wide negative numbers, enough for both lists to need a vertical scroll
        // bar.
        for (int i = 1; i <= 30; ++i)
            file += QByteArray::number(i) + " -1234.56 -2345.67 -3456.78\n";
        const QString path = tst_matchingtables::writeFile("many.txt", file);
        QStringList clipped, faults;
        tst_matchingtables::runDialog(dialog, [&] {
            if (widen)
                dialog.resize(dialog.width() + widen, dialog.height());
            QVERIFY(dialog.loadFile(path));
            for (int i = 0; i < 30; ++i)
                QMetaObject::invokeMethod(&dialog, "addMeasuredPoint", Q_ARG(double, -1234.56), Q_ARG(double, -2345.67),
                                          Q_ARG(double, -3456.78));
            clipped = clippedTexts(&dialog);
            for (const char *name : {"tableWidget_referencePoints", "tableWidget_measuredPoints"}) {
                QTableWidget *t = dialog.findChild<QTableWidget *>(name);
                if (!t->verticalScrollBar()->isVisible())
                    faults << QStringLiteral("%1 does not scroll").arg(name);
                // Sideways scrolling counts as a fault even when the scroll bar is hidden, as long
                // as the header is wider than the viewport.
                if (t->horizontalScrollBar()->isVisible()
                    || t->horizontalHeader()->length() > t->viewport()->width())
                    faults << QStringLiteral("%1 scrolls sideways").arg(name);
                // The last column may not be narrower than the first.
                if (t->columnWidth(2) < t->columnWidth(0))
                    faults << QStringLiteral("%1: last column %2 wide, the first %3")
                                  .arg(name)
                                  .arg(t->columnWidth(2))
                                  .arg(t->columnWidth(0));
            }
            // Spaces in the data tag are replaced so the screenshot name has none.
            saveScreenshot(&dialog, QStringLiteral("matching-scrolling-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
    }
};

MILVOR2_TEST_MAIN(TestMatchingTables)
#include "tst_matchingtables.moc"
