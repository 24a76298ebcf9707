/*
 * Drives the body calibration result dialog through ModalScript. Each test queues a step and then
 * calls update_and_exec; the step runs while the dialog is modal, reads its labels and tables,
 * uses F6 and F7, and presses a button whose result update_and_exec returns. Some tests hand in a
 * record built by record() and no connection. Others hand in no record and a BodyFixture
 * connection, so the dialog asks the simulated controller for the new calibration, and the
 * commands sent are compared. The step writes what it saw into a Shown struct owned by the test,
 * which is checked after the dialog closes.
 */
#include "bodycalibrationresultdlg.h"
#include "bodytesthelpers.h"
#include "testmain.h"
#include "textfit.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>

#include <cmath>

// The result dialog with records handed in and with the controller's new
// calibration.
class TestBodyCalibrationResultDlg : public QObject
{
    Q_OBJECT

    static oxa_body6dcal_type record(int count)
    {
        // Marker i sits at (10i, 0.37i², -1.5i); for example, marker index 2 is at (20, 1.48, -3).
        // No emission or cylinder is set, and cancelRejects shows that both of those tables stay
        // empty for such a record.
        oxa_body6dcal_type cal;
        clearBody6dcal(&cal);
        cal.count = count;
        // Points on a twisted line: all pair distances differ.
        for (int i = 0; i < count; ++i) {
            cal.markers[i].position[0] = 10.0 * i;
            cal.markers[i].position[1] = 0.37 * i * i;
            cal.markers[i].position[2] = -1.5 * i;
        }
        return cal;
    }

    static QTableWidget *table(QWidget *dlg, const char *name) { return dlg->findChild<QTableWidget *>(name); }
    // An empty cell gives a null string, which joins as nothing, so a row with only its marker
    // number reads "1" followed by four blanks.
    static QString cell(QTableWidget *t, int row, int column)
    {
        QTableWidgetItem *item = t->item(row, column);
        return item ? item->text() : QString();
    }

    // Most fields start at a value the tests do not expect, such as -1 counts or flags set
    // opposite to the expected answer, so a step that never ran shows up as a failure.
    struct Shown
    {
        int markerRows = -1;
        int minimumHeight = -1;
        QStringList distances;    // "first second distance delta"
        bool detailsVisible = false;
        QString body, type;
        bool typeCaptionVisible = true;
        int emRows = -1, cylRows = -1;
        bool emEnabled = true, cylEnabled = true;
        QStringList em, cyl;
        // The tab index after each of three F7 presses.
        QList<int> tabsAfterF7;
        // Gets " (details still shown)" appended when the second F6 did not hide the tabs.
        QString buttonAfterHide;
    };

    // Opens the details with F6, reads everything, cycles the tabs with F7,
    // hides the details again and presses the given button.
    static ModalScript::Step readAndPress(Shown *shown, const QString &button)
    {
        // The lambda keeps the pointer to Shown, so the struct must outlive update_and_exec; every
        // test keeps it on its own stack around that call.
        return [shown, button](QWidget *dlg) {
            QTableWidget *marker = table(dlg, "tableWidget_marker");
            // The marker table, its height and the labels are read before F6, so they describe the
            // dialog with the details hidden.
            shown->markerRows = marker->rowCount();
            shown->minimumHeight = marker->minimumHeight();
            shown->body = dlg->findChild<QLabel *>("label_body")->text();
            shown->type = dlg->findChild<QLabel *>("label_type")->text();
            shown->typeCaptionVisible = dlg->findChild<QLabel *>("label_text_type")->isVisible();

            QTest::keyClick(dlg, Qt::Key_F6);
            auto *tabs = dlg->findChild<QTabWidget *>("tabWidget");
            shown->detailsVisible = tabs->isVisible();
            QTableWidget *dist = table(dlg, "tableWidget_marDist");
            for (int r = 0; r < dist->rowCount(); ++r)
                shown->distances << QStringList{cell(dist, r, 0), cell(dist, r, 1), cell(dist, r, 2), cell(dist, r, 3)}.join(' ');
            QTableWidget *em = table(dlg, "tableWidget_em");
            QTableWidget *cyl = table(dlg, "tableWidget_cyl");
            shown->emRows = em->rowCount();
            shown->cylRows = cyl->rowCount();
            shown->emEnabled = em->isEnabled();
            shown->cylEnabled = cyl->isEnabled();
            for (int r = 0; r < em->rowCount(); ++r)
                shown->em << QStringList{cell(em, r, 0), cell(em, r, 1), cell(em, r, 2), cell(em, r, 3), cell(em, r, 4)}.join(' ');
            for (int r = 0; r < cyl->rowCount(); ++r)
                shown->cyl << QStringList{cell(cyl, r, 0), cell(cyl, r, 1), cell(cyl, r, 2), cell(cyl, r, 3), cell(cyl, r, 4)}.join(' ');
            // Three F7 presses from the first tab must wrap around, which gives the {1, 2, 0}
            // checked in the ascending-order test.
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(dlg, Qt::Key_F7);
                shown->tabsAfterF7 << tabs->currentIndex();
            }
            QTest::keyClick(dlg, Qt::Key_F6);
            shown->buttonAfterHide = dlg->findChild<QPushButton *>("pushButton_showDetails")->text();
            if (tabs->isVisible())
                shown->buttonAfterHide += " (details still shown)";
            // The pressed button ends the modal loop; its result is what update_and_exec returns.
            ModalScript::pressButton(dlg, button);
        };
    }

private slots:
    // At its default size, with the details shown on each of their tabs,
    // every text and column title shows whole; a body text longer than the
    // form's width widens the dialog.
    void textsShownWhole_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("short") << "Pointer (standard b01)" << "bodycalibrationresult";
        QTest::newRow("long") << "Digisense Hand Target 3 (Digissense hand body 03)"
                              << "bodycalibrationresult-longbody";
    }
    // Clipped texts are gathered on the form and then on each tab with the details open.
    // Duplicates are removed because a label that is always visible is reported on every pass.
    void textsShownWhole()
    {
        QFETCH(QString, body);
        QFETCH(QString, screenshot);
        oxa_body6dcal_type cal = record(6);
        BodyCalibrationResultDlg dlg(nullptr, nullptr, nullptr);
        dlg.setBodyText(body);
        dlg.setTypeText("standard");
        QStringList clipped;
        bool saved = false;
        ModalScript script;
        script.then([&](QWidget *shownDialog) {
            clipped << clippedTexts(shownDialog);
            QTest::keyClick(shownDialog, Qt::Key_F6);
            auto *tabs = shownDialog->findChild<QTabWidget *>("tabWidget");
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                clipped << clippedTexts(shownDialog);
            }
            tabs->setCurrentIndex(0);
            saved = saveScreenshot(shownDialog, screenshot);
            ModalScript::pressButton(shownDialog, "OK");
        });
        // OK gives 1; cancelRejects shows that Cancel gives 0.
        QCOMPARE(dlg.update_and_exec(&cal), 1);
        clipped.removeDuplicates();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    // The row counts are n(n-1)/2 pairs: 3 markers give 3, 12 give 66, 30 give 435. The marker
    // table's minimum height is 84 for 3 markers and 184 for both 12 and 30.
    void distanceRowsAreAllPairsInAscendingOrder_data()
    {
        QTest::addColumn<int>("markers");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("minimumHeight");
        QTest::newRow("3 markers") << 3 << 3 << 84;
        QTest::newRow("12 markers") << 12 << 66 << 184;
        QTest::newRow("30 markers") << 30 << 435 << 184;
    }

    void distanceRowsAreAllPairsInAscendingOrder()
    {
        QFETCH(int, markers);
        QFETCH(int, rows);
        QFETCH(int, minimumHeight);

        oxa_body6dcal_type cal = record(markers);
        BodyCalibrationResultDlg dlg(nullptr, nullptr, nullptr);
        dlg.setBodyText("Pointer (standard b01)");
        dlg.setTypeText("is5dof");
        Shown shown;
        ModalScript script;
        script.then(readAndPress(&shown, "OK"));
        QCOMPARE(dlg.update_and_exec(&cal), 1);

        QCOMPARE(shown.markerRows, markers);
        QCOMPARE(shown.minimumHeight, minimumHeight);
        QCOMPARE(shown.body, QStringLiteral("Pointer (standard b01)"));
        QCOMPARE(shown.type, QStringLiteral("is5dof"));
        QVERIFY(shown.typeCaptionVisible);
        QVERIFY(shown.detailsVisible);
        QCOMPARE(shown.distances.size(), rows);

        // Every unordered pair once, ascending, the delta from the row before.
        QSet<QPair<int, int>> pairs;
        double previous = -1.0;
        // Each row reads "i j distance delta" with marker numbers from 1. The distance is
        // recomputed from the record and must match to two decimals: markers 1 and 2 of record(3)
        // are sqrt(100 + 0.1369 + 2.25) ≈ 10.12 apart.
        for (int r = 0; r < rows; ++r) {
            const QStringList f = shown.distances.at(r).split(' ');
            const int i = f.at(0).toInt(), j = f.at(1).toInt();
            QVERIFY(i >= 1 && i < j && j <= markers);
            pairs.insert({i, j});
            const double *a = cal.markers[i - 1].position, *b = cal.markers[j - 1].position;
            const double d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1])
                                       + (a[2] - b[2]) * (a[2] - b[2]));
            QCOMPARE(f.at(2), QString::number(d, 'f', 2));
            // The order is checked on the exact distances, not on the two-decimal text.
            QVERIFY(d >= previous);
            if (r == 0) {
                // The first row has no row before it, so its delta cell is empty.
                QCOMPARE(f.at(3), QString());
            } else {
                // The delta is the difference of the exact distances, rounded afterwards, not the
                // difference of the rounded texts.
                QCOMPARE(f.at(3), QString::number(d - previous, 'f', 2));
            }
            previous = d;
        }
        // With i < j enforced and the row count equal to the pair count, a set of this size proves
        // that every pair appears exactly once.
        QCOMPARE(pairs.size(), rows);

        QCOMPARE(shown.tabsAfterF7, (QList<int>{1, 2, 0}));
        // After F6 hides the details, the button text goes back to "Show &details"; the '&' marks
        // its keyboard mnemonic.
        QCOMPARE(shown.buttonAfterHide, QStringLiteral("Show &details"));
    }

    // An empty type text hides the type caption, and with no body text set, the body label reads
    // "unknown".
    void cancelRejects()
    {
        oxa_body6dcal_type cal = record(4);
        BodyCalibrationResultDlg dlg(nullptr, nullptr, nullptr);
        dlg.setTypeText(QString());
        Shown shown;
        ModalScript script;
        script.then(readAndPress(&shown, "Cancel"));
        QCOMPARE(dlg.update_and_exec(&cal), 0);
        QVERIFY(!shown.typeCaptionVisible);
        QCOMPARE(shown.body, QStringLiteral("unknown"));
        // No emission or cylinder numbers: both tables empty and disabled.
        QCOMPARE(shown.emRows, 0);
        QCOMPARE(shown.cylRows, 0);
        QVERIFY(!shown.emEnabled);
        QVERIFY(!shown.cylEnabled);
    }

    // The new calibration is read marker by marker; an emission whose
    // direction is zero is no emission, whatever its angle.
    void readsTheNewCalibrationFromTheController()
    {
        BodyFixture f;
        QVERIFY(f.connect());
        QVector<SimBodyMarker> markers(3);
        for (int i = 0; i < 3; ++i)
            markers[i].position[0] = 50.0 * i;
        markers[1].position[1] = 12.345;
        markers[0].emission[3] = 30.0;                    // angle only
        markers[2].emission[2] = 1.0;
        markers[2].emission[3] = 42.5;
        markers[1].cylinder[0] = 1.0;
        markers[1].cylinder[3] = 2.0;
        setNewCalibration(f.sim, markers);

        // Given a connection and no record, the dialog asks for the count first and then, marker
        // by marker, for position, emission and cylinder in that order. The fixture's connect()
        // cleared earlier commands, so the list below is complete.
        BodyCalibrationResultDlg dlg(f.io.get(), nullptr, &f.versions);
        Shown shown;
        ModalScript script;
        script.then(readAndPress(&shown, "OK"));
        QCOMPARE(dlg.update_and_exec(nullptr), 1);

        QCOMPARE(f.sim.commands(), (QStringList{
            "milvor2 get rigidlearn new_number_of_marker",
            "milvor2 get rigidlearn new_marker m01",
            "milvor2 get rigidlearn new_marker_emission m01",
            "milvor2 get rigidlearn new_marker_cylinder m01",
            "milvor2 get rigidlearn new_marker m02",
            "milvor2 get rigidlearn new_marker_emission m02",
            "milvor2 get rigidlearn new_marker_cylinder m02",
            "milvor2 get rigidlearn new_marker m03",
            "milvor2 get rigidlearn new_marker_emission m03",
            "milvor2 get rigidlearn new_marker_cylinder m03",
        }));
        QCOMPARE(shown.markerRows, 3);
        QCOMPARE(dlg.calibration().count, 3);
        QCOMPARE(dlg.calibration().markers[1].position[1], 12.345);
        QVERIFY(!dlg.calibration().markers[0].hasEmission);
        QVERIFY(dlg.calibration().markers[2].hasEmission);
        QVERIFY(dlg.calibration().markers[1].hasCylinder);
        // Marker 1's emission has an angle but no direction, so its row is empty. Marker 3's
        // direction (0, 0, 1) shows three decimals, while its angle shows as 42.5.
        QCOMPARE(shown.em, (QStringList{"1    ", "2    ", "3 0.000 0.000 1.000 42.5"}));
        // Unlike the emission angle, the cylinder radius shows three decimals, as 2.000.
        QCOMPARE(shown.cyl, (QStringList{"1    ", "2 1.000 0.000 0.000 2.000", "3    "}));
        QVERIFY(shown.emEnabled && shown.cylEnabled);
    }

    // A count the 30-marker record cannot hold is taken as no calibration:
    // no marker is asked for and none is shown.
    void refusesACountTheRecordCannotHold_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("31") << 31;
        QTest::newRow("negative") << -2;
    }

    void refusesACountTheRecordCannotHold()
    {
        QFETCH(int, count);
        BodyFixture f;
        QVERIFY(f.connect());
        // Three markers exist in the simulator before the count is overwritten, so a dialog that
        // ignored the bad count would go on to ask for m01 to m03.
        setNewCalibration(f.sim, QVector<SimBodyMarker>(3));
        f.sim.setParameter("rigidlearn new_number_of_marker", QString::number(count));

        BodyCalibrationResultDlg dlg(f.io.get(), nullptr, &f.versions);
        Shown shown;
        ModalScript script;
        script.then(readAndPress(&shown, "OK"));
        dlg.update_and_exec(nullptr);
        QCOMPARE(f.sim.commands(), QStringList{"milvor2 get rigidlearn new_number_of_marker"});
        QCOMPARE(shown.markerRows, 0);
        QCOMPARE(shown.distances.size(), 0);
    }

    // An error reply to one position query leaves that position at zero but keeps the count at 2.
    // Nothing is recorded in the fixture's events.
    void failedQueriesShowZeros()
    {
        BodyFixture f;
        QVERIFY(f.connect());
        QVector<SimBodyMarker> markers(2);
        markers[0].position[0] = 7.0;
        markers[1].position[0] = 8.0;
        setNewCalibration(f.sim, markers);
        f.sim.overrideReply("milvor2 get rigidlearn new_marker m02", "milvor2 err -2 \"unknown parameter\"");

        BodyCalibrationResultDlg dlg(f.io.get(), nullptr, &f.versions);
        ModalScript script;
        script.then(ModalScript::press("OK"));
        // Called without a record, the dialog still reads from the controller, as the count and
        // positions below show.
        QCOMPARE(dlg.update_and_exec(), 1);
        QCOMPARE(dlg.calibration().count, 2);
        QCOMPARE(dlg.calibration().markers[0].position[0], 7.0);
        QCOMPARE(dlg.calibration().markers[1].position[0], 0.0);
        QVERIFY(f.events.texts().isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestBodyCalibrationResultDlg)
#include "tst_bodycalibrationresultdlg.moc"
