/*
 * Exercises the body adjustment widgets. It covers the data and emission tables of BodyTable, the
 * linked combo boxes and setAxis signal of SetAxisDialog, BodyAdjustmentMessageReceiver turning
 * message text into an open-dialog signal, and whether dialog texts fit. Widgets are shown
 * wherever isVisible or geometry is checked, since a widget never shown reports itself invisible.
 * QSignalSpy records emitted arguments, and column flattens a table column into strings.
 */
#include "bodyadjustmentmessagereceiver.h"
#include "bodytable.h"
#include "mathprint.h"
#include "setaxisdialog.h"
#include "helpdialog.h"
#include "testmain.h"
#include "textfit.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include "testmain.h"

// Registers the emission vector so it can be a QTest data column.
Q_DECLARE_METATYPE(QVector<abcBody::Emission>)

namespace {

QStringList column(QTableWidget *table, int c)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << (table->item(r, c) ? table->item(r, c)->text() : QStringLiteral("<none>"));
    return out;
}

}

class TestBodyAdjustWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Coordinates print with two decimals and right alignment (3.14159 → 3.14), and the first
    // column numbers rows from 1. Column 3 of the emission table shows each entry's third
    // component, and {0, 0, 1, 0} is enough to show that table.
    void tableCells()
    {
        BodyTable table;
        // Showing the table is needed, or the emission table could never report itself visible.
        table.show();
        table.setData(2, {bsVector(-12.5, 3.14159, 0), bsVector(1, 2, 3)}, {{0, 0, 1, 0}, {0, 0, 0, 0}});
        QTableWidget *data = table.dataTable();
        QCOMPARE(data->rowCount(), 2);
        QCOMPARE(column(data, 0), QStringList({"1", "2"}));
        QCOMPARE(column(data, 1), QStringList({"-12.50", "1.00"}));
        QCOMPARE(column(data, 2), QStringList({"3.14", "2.00"}));
        QCOMPARE(column(data, 3), QStringList({"0.00", "3.00"}));
        QCOMPARE(data->item(0, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(data->horizontalHeaderItem(1)->text(), QString("x [mm]"));
        QVERIFY(table.emissionTable()->isVisible());
        QCOMPARE(column(table.emissionTable(), 3), QStringList({"1.00", "0.00"}));
        QCOMPARE(table.emissionTable()->horizontalHeaderItem(4)->text(), QString("Angle [deg]"));
    }

    // The emission part shows when an entry's sum lies strictly above 0.001. The check runs entry
    // by entry: a -1 in one entry does not cancel 0.002 in another, although their total is below
    // the threshold.
    void emissionPartShownOnlyAboveThreshold_data()
    {
        QTest::addColumn<QVector<abcBody::Emission>>("emissions");
        QTest::addColumn<bool>("shown");
        QTest::newRow("all zero") << QVector<abcBody::Emission>{{0, 0, 0, 0}, {0, 0, 0, 0}} << false;
        QTest::newRow("sum 1") << QVector<abcBody::Emission>{{0, 0, 0, 0}, {0, 0, 1, 0}} << true;
        QTest::newRow("sum -1") << QVector<abcBody::Emission>{{0, 0, -1, 0}, {0, 0, 0, 0}} << false;
        QTest::newRow("sum -1 and another above") << QVector<abcBody::Emission>{{0, 0, -1, 0}, {0, 0, 0, 0.002}}
                                                  << true;
        QTest::newRow("sum 0.001 exactly") << QVector<abcBody::Emission>{{0, 0, 0, 0.001}, {0, 0, 0, 0}} << false;
    }

    void emissionPartShownOnlyAboveThreshold()
    {
        QFETCH(QVector<abcBody::Emission>, emissions);
        BodyTable table;
        table.show();
        table.setData(1, {bsVector(1, 2, 3), bsVector(4, 5, 6)}, emissions);
        QTEST(table.emissionTable()->isVisible(), "shown");
        QTEST(table.emissionLabel()->isVisible(), "shown");
    }

    // Five positions and three emissions yield three rows in both tables. clear empties every cell
    // but keeps the row count.
    void shorterSequenceGivesTheRows()
    {
        BodyTable table;
        QVector<bsVector> positions(5, bsVector(1, 1, 1));
        table.setData(1, positions, {{0, 0, 1, 10}, {0, 0, 1, 10}, {0, 0, 1, 10}});
        QCOMPARE(table.dataTable()->rowCount(), 3);
        QCOMPARE(table.emissionTable()->rowCount(), 3);
        table.clear();
        QCOMPARE(table.dataTable()->rowCount(), 3);
        QVERIFY(!table.dataTable()->item(0, 0));
    }

    // A left click must neither set a current cell nor select. A right press must open the menu
    // passed to setContextMenu, again without changing the current row.
    void leftClickSelectsNothingRightClickOpensMenu()
    {
        BodyTable table;
        QMenu menu;
        menu.addAction("Graphic view");
        table.setContextMenu(&menu);
        table.show();
        table.setData(1, {bsVector(1, 2, 3), bsVector(4, 5, 6)}, {{0, 0, 0, 0}, {0, 0, 0, 0}});
        QTableWidget *data = table.dataTable();
        // Starting with no current cell makes any change caused by the click visible.
        data->setCurrentCell(-1, -1);
        const QPoint cell = data->visualItemRect(data->item(1, 1)).center();
        QTest::mouseClick(data->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QCOMPARE(data->currentRow(), -1);
        QVERIFY(data->selectedItems().isEmpty());

        bool shown = false;
        // The zero timer fires inside the menu's own event loop, after it has opened. It records
        // that the menu is visible and closes it, which is what lets sendEvent return.
        QTimer::singleShot(0, &menu, [&] {
            shown = menu.isVisible();
            menu.close();
        });
        QMouseEvent press(QEvent::MouseButtonPress, cell, data->viewport()->mapToGlobal(cell), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(data->viewport(), &press);   // returns when the menu closes
        QVERIFY(shown);
        QCOMPARE(data->currentRow(), -1);
    }

    // By default X is set, Y preserved and Z calculated. The calculate box is disabled and always
    // takes the axis left over. The preserve box offers the two axes other than the one being set,
    // and OK emits the set and preserved axes before hiding the dialog.
    void setAxisChoices()
    {
        SetAxisDialog dialog;
        // QSignalSpy can store abcAxis arguments only once the type is registered.
        qRegisterMetaType<abcAxis>("abcAxis");
        QSignalSpy spy(&dialog, &SetAxisDialog::setAxis);
        QCOMPARE(dialog.axisToPreserveComboBox->count(), 2);
        QCOMPARE(dialog.axisToPreserveComboBox->currentText(), QString("Y"));
        QCOMPARE(dialog.axisToCalculateComboBox->currentText(), QString("Z"));
        QVERIFY(!dialog.axisToCalculateComboBox->isEnabled());
        // 250 x 180, or larger where the texts need it; never resized.
        QCOMPARE(dialog.size().expandedTo(QSize(250, 180)), dialog.size());
        QCOMPARE(dialog.minimumSize(), dialog.size());
        QCOMPARE(dialog.maximumSize(), dialog.size());

        // OK at once.
        dialog.show();
        dialog.pushButton_ok->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<abcAxis>(), AxisX);
        QCOMPARE(spy.at(0).at(1).value<abcAxis>(), AxisY);
        QVERIFY(!dialog.isVisible());

        // Z to set: X and Y to preserve, X current, Y to calculate.
        dialog.show();
        // Index 2 of the set box is Z, so X and Y are left to preserve.
        dialog.axisToSetComboBox->setCurrentIndex(2);
        QCOMPARE(dialog.axisToPreserveComboBox->itemText(0), QString("X"));
        QCOMPARE(dialog.axisToPreserveComboBox->itemText(1), QString("Y"));
        QCOMPARE(dialog.axisToPreserveComboBox->currentText(), QString("X"));
        QCOMPARE(dialog.axisToCalculateComboBox->currentText(), QString("Y"));
        // Preserving Y leaves X as the axis to calculate.
        dialog.axisToPreserveComboBox->setCurrentIndex(1);
        QCOMPARE(dialog.axisToCalculateComboBox->currentText(), QString("X"));
        dialog.pushButton_ok->click();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).value<abcAxis>(), AxisZ);
        QCOMPARE(spy.at(1).at(1).value<abcAxis>(), AxisY);

        // Cancel emits nothing.
        dialog.show();
        dialog.pushButton_cancel->click();
        QCOMPARE(spy.count(), 2);
        QVERIFY(!dialog.isVisible());
    }

    // A signal is emitted for text beginning with "OpenBodyAdjustmentDialog", matched
    // case-sensitively. The request is what follows the first blank, with inner blanks kept, and
    // it is empty when nothing follows.
    void receiverTurnsOpenRequestsIntoSignals_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("emitted");
        QTest::addColumn<QString>("request");
        QTest::newRow("request") << QByteArray("OpenBodyAdjustmentDialog standard|3|calibrated") << true
                                 << QString("standard|3|calibrated");
        QTest::newRow("blanks kept") << QByteArray("OpenBodyAdjustmentDialog a b  c") << true << QString("a b  c");
        QTest::newRow("no blank") << QByteArray("OpenBodyAdjustmentDialog") << true << QString();
        QTest::newRow("reopen") << QByteArray("reopen") << false << QString();
        QTest::newRow("other") << QByteArray("close dialog") << false << QString();
        QTest::newRow("case") << QByteArray("openBodyAdjustmentDialog x") << false << QString();
    }

    // receiveMessage returns 0 for every row, handled or not. The signal carries the sender name
    // that was passed in, followed by the request.
    void receiverTurnsOpenRequestsIntoSignals()
    {
        QFETCH(QByteArray, text);
        BodyAdjustmentMessageReceiver receiver;
        QSignalSpy spy(&receiver, &BodyAdjustmentMessageReceiver::OpenBodyAdjustmentDialog);
        QCOMPARE(receiver.receiveMessage(7, "BodyAdministrationModule", text.constData()), 0);
        QFETCH(bool, emitted);
        QCOMPARE(spy.count(), emitted ? 1 : 0);
        if (emitted) {
            QCOMPARE(spy.at(0).at(0).toString(), QString("BodyAdministrationModule"));
            QTEST(spy.at(0).at(1).toString(), "request");
        }
    }

    // Every text of the set-axis dialog and of the view's help shows whole.
    void textsShownWhole()
    {
        SetAxisDialog axis;
        HelpDialog help;
        // The casts give the initializer list a single element type.
        for (QDialog *dialog : {static_cast<QDialog *>(&axis), static_cast<QDialog *>(&help)}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            const QStringList clipped = clippedTexts(dialog);
            // The screenshot is saved before the clipping check, so it exists even when that check
            // fails.
            QVERIFY(saveScreenshot(dialog, dialog == &axis ? "bodyadjustmentsetaxis" : "bodyadjustmenthelp"));
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
            dialog->close();
        }
    }
};

MILVOR2_TEST_MAIN(TestBodyAdjustWidgets)
#include "tst_bodyadjustwidgets.moc"
