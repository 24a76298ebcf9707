/*
 * Tests the room calibration dialog against a simulated controller. Each test starts a Fixture,
 * sets controller parameters in the simulator, and opens the dialog through open(). The one
 * Operator step in open() runs the test's checks on the shown dialog and then presses "Exit". The
 * checks follow the calibration set, distances and wand length, and when re-calibration and the
 * static camera table are offered. They also cover the locked and tracking-less states, coordinate
 * types by protocol version, the duration warning and last date, and whether texts fit. Some tests
 * then read the simulator's command log.
 */
#include "roomcalibrationdialog.h"
#include "spacelearntestkit.h"
#include "testmain.h"
#include "textfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>

using namespace SpacelearnTest;

namespace {

// Opens the dialog, runs inspect while it is shown, then leaves by "Exit".
void open(Fixture &f, BackendVersions &v, const std::function<void(RoomCalibrationDialog &)> &inspect)
{
    RoomCalibrationDialog dlg(f.io.get(), nullptr, &v);
    Operator op;
    // The step answers only the dialog itself; any other modal window gets no step, so the
    // Operator fails the test after 10 s.
    op.then([&](QWidget *modal) {
        if (modal != &dlg)
            return false;
        inspect(dlg);
        // press queues the click, so inspect finishes before the dialog closes; if no visible
        // "Exit" button is found, the step returns false and is tried again on the next poll.
        return Operator::press(modal, "Exit");
    });
    // Leaving by "Exit" must make update_and_exec return 0, and op.done() confirms the one step
    // was used.
    QCOMPARE(dlg.update_and_exec(), 0);
    QVERIFY(op.done());
}

// The operator's choice of a set: the list has the focus.
void choose(RoomCalibrationDialog &dlg, const QString &set)
{
    auto list = child<QComboBox>(&dlg, "cb_calibrationSet");
    dlg.activateWindow();
    list->setFocus();
    // Activation and focus arrive through the event loop, so the set changes only once the list
    // really holds the focus, as an operator's choice would.
    QTRY_VERIFY(list->hasFocus());
    list->setCurrentIndex(list->findText(set));
}

QList<double> distances(RoomCalibrationDialog &dlg)
{
    // Returns the distances in the order A, B, C, matching the data column of
    // angleToolSelectsItsSet.
    return {child<QDoubleSpinBox>(&dlg, "dsb_a")->value(), child<QDoubleSpinBox>(&dlg, "dsb_b")->value(),
            child<QDoubleSpinBox>(&dlg, "dsb_c")->value()};
}

// How many pixels the list's text field leaves beside its current name.
int roomBesideName(QComboBox *list)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.currentText = list->currentText();
    option.frame = list->hasFrame();
    // Builds the same style option the combo box paints with and asks its style for the edit
    // field; the field width minus the text's advance is the free room, e.g. a 200 px field and a
    // 180 px name leave 20.
    const QRect field =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    return field.width() - list->fontMetrics().horizontalAdvance(list->currentText());
}

QStringList items(QComboBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

}

class TestRoomCalibrationDialog : public QObject
{
    Q_OBJECT

private slots:
    void angleToolSelectsItsSet_data()
    {
        QTest::addColumn<QString>("angle");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QList<double>>("shown"); // A, B, C
        // The angle parameter lists A, C, B: "384 225 114" shows as A = 384, B = 114, C = 225.
        QTest::newRow("set M") << "384.000 225.000 114.000" << "Room Calibration Set M" << QList<double>{384, 114, 225};
        QTest::newRow("expert") << "300.000 200.000 100.000" << "expert" << QList<double>{300, 100, 200};
    }
    // The opening selects without touching the wand; the operator's choice
    // fills distances and wand; "expert" brings back what the controller had.
    void angleToolSelectsItsSet()
    {
        QFETCH(QString, angle);
        QFETCH(QString, selected);
        QFETCH(QList<double>, shown);
        Fixture f;
        QVERIFY(f.start());
        // Set before the dialog opens, so they are in place for its opening.
        f.sim.setParameter("spacelearn angle", angle);
        f.sim.setParameter("spacelearn wand_length", "500.000");
        BackendVersions v = versions();
        open(f, v, [&](RoomCalibrationDialog &dlg) {
            auto list = child<QComboBox>(&dlg, "cb_calibrationSet");
            auto wand = child<QDoubleSpinBox>(&dlg, "dsb_wand");
            QCOMPARE(list->currentText(), selected);
            QCOMPARE(distances(dlg), shown);
            QCOMPARE(wand->value(), 500.0);
            // The distance fields are editable only when the opening selected "expert".
            QCOMPARE(child<QDoubleSpinBox>(&dlg, "dsb_a")->isEnabled(), selected == "expert");

            choose(dlg, "Room Calibration Set L");
            // Unlike the opening, the operator's choice of set L overwrites the wand, here with
            // 710.
            QCOMPARE(wand->value(), 710.0);
            QCOMPARE(distances(dlg), (QList<double>{710, 200, 550}));
            choose(dlg, "expert");
            // "expert" brings back the controller's distances when they were expert ones; after a
            // named set it gives 240, 90, 150 instead.
            const QList<double> expert = selected == "expert" ? shown : QList<double>{240, 90, 150};
            QCOMPARE(distances(dlg), expert);
            QVERIFY(child<QDoubleSpinBox>(&dlg, "dsb_a")->isEnabled());

            // A zero distance disables "Calibrate" until it is set again.
            auto calibrate = child<QPushButton>(&dlg, "pb_calibrate");
            QVERIFY(calibrate->isEnabled());
            child<QDoubleSpinBox>(&dlg, "dsb_b")->setValue(0);
            QVERIFY(!calibrate->isEnabled());
            child<QDoubleSpinBox>(&dlg, "dsb_b")->setValue(90);
            QVERIFY(calibrate->isEnabled());
        });
        // Opening and leaving: measuring while open, stopped at the end.
        QVERIFY(f.commands().contains("milvor2 tracking start"));
        // commands() drops the status reads, so the last command left must be the stop sent on
        // leaving.
        QCOMPARE(f.commands().last(), QString("milvor2 tracking stop"));
    }

    // A ZENTIQ offers two sets and never the static camera table.
    void zentiq()
    {
        Fixture f;
        QVERIFY(f.start());
        BackendVersions v = versions(18, "ZENTIQ");
        open(f, v, [&](RoomCalibrationDialog &dlg) {
            // For this model the list holds only set M and "expert", and even a checked
            // re-calibration box does not bring up the static camera table.
            QCOMPARE(items(child<QComboBox>(&dlg, "cb_calibrationSet")), (QStringList{"Room Calibration Set M", "expert"}));
            child<QCheckBox>(&dlg, "checkBox_recal")->setChecked(true);
            QVERIFY(!child<QTableWidget>(&dlg, "tableStaticCameras")->isVisible());
        });
    }

    // Only the re-calibration offered: checked and fixed, with the static
    // cameras; a camera without reference cannot be static.
    void onlyRecalibrationOffered()
    {
        Fixture f;
        QVERIFY(f.start());
        // With no wand type only re-calibration is offered; c02 has no reference and c03 is not
        // fixed, which the table rows below reflect.
        f.sim.setParameter("spacelearn has_type wand", "no");
        f.sim.setParameter("spacelearn has_reference c02", "no");
        f.sim.setParameter("spacelearn fixed_camera c03", "no");
        BackendVersions v = versions();
        open(f, v, [&](RoomCalibrationDialog &dlg) {
            auto recal = child<QCheckBox>(&dlg, "checkBox_recal");
            QVERIFY(recal->isChecked());
            QVERIFY(!recal->isEnabled());
            auto table = child<QTableWidget>(&dlg, "tableStaticCameras");
            QVERIFY(table->isVisible());
            QCOMPARE(table->rowCount(), 4);
            const QStringList row0 = {table->item(0, 0)->text(), table->item(0, 1)->text(), table->item(0, 2)->text(),
                                      table->item(0, 3)->text()};
            // Row 0 is c01, shown static, since only c03 was made not fixed.
            QCOMPARE(row0, (QStringList{"c01", "static", "ARC-6", "30411"}));
            QCOMPARE(table->item(2, 1)->text(), QString("moved"));
            // c02 has no reference, so its first and last cells carry no item flags and can be
            // neither checked nor selected.
            QCOMPARE(table->item(1, 0)->flags(), Qt::ItemFlags(Qt::NoItemFlags));
            QCOMPARE(table->item(1, 3)->flags(), Qt::ItemFlags(Qt::NoItemFlags));
            // The operator's check changes the status; the table's own fill did not.
            table->item(2, 0)->setCheckState(Qt::Checked);
            QCOMPARE(table->item(2, 1)->text(), QString("static"));
        });
    }

    // A controller without re-calibration keeps the box off and disabled,
    // whatever coordinate type it holds or the operator picks.
    void noRecalibrationOffered_data()
    {
        QTest::addColumn<QString>("coordinateType");
        QTest::newRow("normal") << "normal";
        QTest::newRow("powerwall") << "powerwall";
    }
    void noRecalibrationOffered()
    {
        QFETCH(QString, coordinateType);
        Fixture f;
        QVERIFY(f.start());
        // Without the wand_no_angle type the controller offers no re-calibration.
        f.sim.setParameter("spacelearn has_type wand_no_angle", "no");
        f.sim.setParameter("spacelearn coordinate_type", coordinateType);
        BackendVersions v = versions();
        open(f, v, [&](RoomCalibrationDialog &dlg) {
            auto recal = child<QCheckBox>(&dlg, "checkBox_recal");
            QVERIFY(!recal->isChecked());
            QVERIFY(!recal->isEnabled());
            auto types = child<QComboBox>(&dlg, "cb_coordinateType");
            // Switches between the first two types, whichever is current, and the box must stay
            // disabled.
            types->setCurrentIndex(types->currentIndex() == 0 ? 1 : 0);
            QVERIFY(!recal->isEnabled());
        });
    }

    // At its default size, with the details hidden or shown, the dialog
    // shows every text whole (each calibration set's name too, with a
    // letter's room to spare before the list's arrow).
    void textsShownWhole_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::newRow("details hidden") << "30.0";
        // A 45 s duration differs from the 30 s default, which brings up the details (see
        // durationAndDate).
        QTest::newRow("details shown") << "45.0";
    }
    void textsShownWhole()
    {
        QFETCH(QString, duration);
        Fixture f;
        QVERIFY(f.start());
        f.sim.setParameter("spacelearn duration", duration);
        BackendVersions v = versions();
        QStringList clipped;
        bool saved = false;
        open(f, v, [&](RoomCalibrationDialog &dlg) {
            auto list = child<QComboBox>(&dlg, "cb_calibrationSet");
            for (int i = 0; i < list->count(); ++i) {
                // Every set is selected in turn, since each shows its own name in the list.
                list->setCurrentIndex(i);
                clipped << clippedTexts(&dlg);
                // Besides the clipped-text check, each name needs at least one average character
                // width free before the arrow.
                if (roomBesideName(list) < list->fontMetrics().averageCharWidth())
                    clipped << "cb_calibrationSet, no room beside: " + list->currentText();
            }
            // Set M is selected again so the screenshot shows it rather than whichever set came
            // last.
            list->setCurrentIndex(list->findText("Room Calibration Set M"));
            saved = saveScreenshot(&dlg, duration == "30.0" ? "roomcalibration" : "roomcalibration-details");
        });
        // Texts that stay clipped across sets are reported once per set, so duplicates are dropped
        // before the report.
        clipped.removeDuplicates();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    // Locked: settings visible but not editable, the lock as window icon.
    void lockedConfiguration()
    {
        Fixture f;
        QVERIFY(f.start());
        // The controller reports its configuration as not changeable, which locks the dialog.
        f.sim.setParameter("config is_changeable", "no");
        BackendVersions v = versions();
        open(f, v, [&](RoomCalibrationDialog &dlg) {
            for (const char *name : {"dsb_wand", "cb_calibrationSet", "cb_coordinateType", "checkBox_recal",
                                     "doubleSpinBox_duration", "pushButton_durationDefault", "pb_calibrate"})
                QVERIFY2(!child<QWidget>(&dlg, name)->isEnabled(), name);
            const QImage lock(":/lock.png");
            QVERIFY(!lock.isNull());
            // The icon is rendered at the lock image's own size, and both images go to ARGB32 so
            // the comparison ignores format differences.
            QCOMPARE(dlg.windowIcon().pixmap(lock.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                     QPixmap::fromImage(lock).toImage().convertToFormat(QImage::Format_ARGB32));
        });
    }

    // The controller's types without "first_camera"; "mid_camera" hides the
    // distances and the re-calibration.
    void coordinateTypes()
    {
        Fixture f;
        QVERIFY(f.start());
        BackendVersions v = versions();
        open(f, v, [&](RoomCalibrationDialog &dlg) {
            auto types = child<QComboBox>(&dlg, "cb_coordinateType");
            // "first_camera" is not offered; index 3 below is "mid camera".
            QCOMPARE(items(types), (QStringList{"normal", "powerwall", "powerwall standing", "mid camera"}));
            QVERIFY(!child<QLabel>(&dlg, "l_CoordinateSystem")->pixmap(Qt::ReturnByValue).isNull());
            types->setCurrentIndex(3);
            QVERIFY(!child<QWidget>(&dlg, "dsb_a")->isVisible());
            QVERIFY(!child<QWidget>(&dlg, "cb_calibrationSet")->isVisible());
            QVERIFY(!child<QCheckBox>(&dlg, "checkBox_recal")->isEnabled());
        });
        // Protocol minor 8 offers only the first three types; a second fixture gives this run its
        // own simulator and connection.
        BackendVersions old = versions(8);
        Fixture f2;
        QVERIFY(f2.start());
        open(f2, old, [&](RoomCalibrationDialog &dlg) {
            QCOMPARE(items(child<QComboBox>(&dlg, "cb_coordinateType")),
                     (QStringList{"normal", "powerwall", "powerwall standing"}));
        });
    }

    void durationAndDate_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<bool>("details");
        QTest::addColumn<QString>("warning");
        QTest::newRow("30") << "30.0" << false << QString();
        QTest::newRow("45") << "45.0" << true
                            << "<font color=red>Room calibration duration differs from the default of 30 s!</font>";
    }
    void durationAndDate()
    {
        QFETCH(QString, duration);
        QFETCH(bool, details);
        QFETCH(QString, warning);
        Fixture f;
        QVERIFY(f.start());
        f.sim.setParameter("spacelearn duration", duration);
        f.sim.setParameter("spacelearn last_date", "'2018-07-24T10:11:12'");
        BackendVersions v = versions();
        open(f, v, [&](RoomCalibrationDialog &dlg) {
            QCOMPARE(child<QWidget>(&dlg, "doubleSpinBox_duration")->isVisible(), details);
            auto error = child<QLabel>(&dlg, "label_error");
            // A hidden label counts as no warning, so the 30 s row expects an empty string.
            QCOMPARE(error->isVisible() ? error->text() : QString(), warning);
            // The stored timestamp, quoted and with its T separator, shows with a space between
            // date and time.
            QCOMPARE(child<QLabel>(&dlg, "label_lastSpacelearn")->text(),
                     QString("Date and time of the last room calibration: 2018-07-24 10:11:12"));
        });
    }

    // Tracking not available: everything disabled, the dialog still opens.
    void trackingNotAvailable()
    {
        Fixture f;
        QVERIFY(f.start());
        f.sim.setParameter("tracking available", "no");
        BackendVersions v = versions();
        open(f, v, [&](RoomCalibrationDialog &dlg) {
            QCOMPARE(child<QLabel>(&dlg, "label_error")->text(),
                     QString("<b><font color=red>Tracking is not available!</font></b>"));
            QVERIFY(!child<QWidget>(&dlg, "pb_calibrate")->isEnabled());
            QVERIFY(!child<QWidget>(&dlg, "dsb_wand")->isEnabled());
        });
        // The dialog still opens, but never sends the tracking start that angleToolSelectsItsSet
        // sees.
        QVERIFY(!f.commands().contains("milvor2 tracking start"));
    }
};

// Supplies main for this test class; the .moc include provides the meta-object code for the
// Q_OBJECT class in this .cpp.
MILVOR2_TEST_MAIN(TestRoomCalibrationDialog)
#include "tst_roomcalibrationdialog.moc"
