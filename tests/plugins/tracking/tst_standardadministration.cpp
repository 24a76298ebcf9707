/*
 * Tests the standard-body administration tab against a simulated controller: each test seeds
 * bodies, sensor and parameters in the fixture's sim, opens the tab, acts on it through clicks,
 * the spin box, buttons or queued answers to modal boxes, and then checks the commands sent, the
 * events reported and the cell texts. StandardTabFixture connects first, then builds and shows the
 * tab, spies on selection_changed and runs update_tab once. It clears commands and events only
 * after that first read, so each check sees only what the test's own action caused. HovrikTab is a
 * minimal second tab that checks the shared base class with a body type other than standard.
 */
#include "bodyrecords.h"
#include "filterdialog.h"
#include "modalanswerer.h"
#include "standardadministration.h"
#include "testmain.h"
#include "trackingtesthelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

// Registering the type lets QTest::addColumn and QFETCH carry a whole BodyRowRecord as one
// data-driven column.
Q_DECLARE_METATYPE(BodyRowRecord)

namespace {

// Column indices of the standard table in display order, Id = 0 through Reset = 8. HovrikTab's
// three-column table does not use this numbering.
enum Col { Id, Active, Name, Model, DeviceId, Calibration, Filter, Delete, Reset };

// A three-word sensor text; per the sensorTextGivesModelAndDevice data, the first two words are
// the model and the quoted third word, without its quotes, is the device id.
const QString StandardSensor = QStringLiteral("oxa imu3 '00B4417A'");

// Extras with only the active flag set; as the default for body(), it makes every seeded body
// active unless extras(false) is passed.
SimBodyExtras extras(bool active = true)
{
    SimBodyExtras e;
    e.active = active;
    return e;
}

// Wraps trackedBody and replaces its extras, so one call sets the description, the calibrated flag
// and all the extras.
SimTrackedBody body(const QString &desc, bool calibrated = true, const SimBodyExtras &e = extras())
{
    SimTrackedBody b = trackedBody(desc, calibrated);
    b.extras = e;
    return b;
}

// Extras that assign a sensor and leave the other fields at their defaults, so the row shows Model
// and DeviceId from that text.
SimBodyExtras withSensor(const QString &sensor = StandardSensor)
{
    SimBodyExtras e;
    e.inertialSensor = sensor;
    return e;
}

// Extras for a body calibrated from a target library; an empty name with recalibrated true still
// counts as a custom body in the table test.
SimBodyExtras fromLibrary(const QString &name, bool recalibrated)
{
    SimBodyExtras e;
    e.targetLibrary = name;
    e.recalibrated = recalibrated;
    return e;
}

// QIcon has no equality, so icons are compared by rendering them at 16x16 in a given mode; the
// table test renders the last row's red icon in Disabled mode.
QImage picture(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(16, 16), mode).toImage();
}

// The least a tab of another body type writes: one type with a table.
class HovrikTab : public BodyTypeAdministrationTab
{
public:
    // Registers one type and maps Id, Calibration and Filter to columns 0, 1 and 2. The "H%1" id
    // format gets the 1-based body number, so row 1 reads "H2".
    HovrikTab(IOManager *io, BackendVersions *versions) : BodyTypeAdministrationTab(io, versions)
    {
        registerBodyType("hovrik");
        auto *table = new QTableWidget(this);
        table->setColumnCount(3);
        attachTable("hovrik", table, {IdColumn, CalibrationColumn, FilterColumn}, "H%1");
        setLayout(new QVBoxLayout);
        layout()->addWidget(table);
    }
    // Fixed answers keep the base class's table handling the only behaviour in play; readMaxNumber
    // gives 8 for any type.
    bool isAvailable() override { return true; }
    int currentRow() override { return -1; }
    void updateView() override {}
    int readMaxNumber(const QString &) override { return 8; }
    void writeNumber(const QString &, int) override {}
};

// Fixture for the standard tab; the tab and the spy are created in open() because they need the
// connection made there.
struct StandardTabFixture : TrackingFixture
{
    std::unique_ptr<StandardAdministration> tab;
    std::unique_ptr<QSignalSpy> selections;

    // The fourth field is the sensor's storage flag and the fifth its hand-eye state, as the reset
    // tests vary them; the default sensor has storage and no hand-eye calibration.
    StandardTabFixture() { setInertialSensor(sim, {StandardSensor, "IMU-3", true, true, "none"}); }

    // Builds the tab, shows it and reads the controller as the dialog's
    // first run does; then forgets the commands and events so far.
    bool open()
    {
        // A failed connection returns false before any widget is built, so tests wrap open() in
        // QVERIFY and stop early.
        if (!connect())
            return false;
        tab.reset(new StandardAdministration(io.get(), nullptr, &versions));
        tab->resize(900, 400);
        tab->show();
        // The spy exists before update_tab, so a selection emitted by the first read is recorded
        // too.
        selections.reset(new QSignalSpy(tab.get(), SIGNAL(selection_changed(QString, int))));
        tab->update_tab();
        // Clearing here is what lets checks like deleteAnsweredNoSendsNothing expect an empty
        // command list.
        sim.clearReceived();
        events.clear();
        return true;
    }

    QTableWidget *table() { return child<QTableWidget>(*tab, "tableWidget_standard"); }
    QSpinBox *spin() { return child<QSpinBox>(*tab, "spinBox_standard_bodies"); }
    QTableWidgetItem *cell(int row, int column) { return table()->item(row, column); }
    QString text(int row, int column)
    {
        QTableWidgetItem *item = cell(row, column);
        // A missing item yields a marker string that cannot match real cell text, so a comparison
        // fails instead of dereferencing null.
        return item ? item->text() : QString("<no item>");
    }
    QStringList column(int c)
    {
        QStringList out;
        for (int r = 0; r < table()->rowCount(); ++r)
            out << text(r, c);
        return out;
    }
    void click(int row, int column)
    {
        // Scrolling first keeps visualItemRect on screen; a rect outside the viewport would make
        // the click land nowhere.
        table()->scrollToItem(cell(row, column));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualItemRect(cell(row, column)).center());
    }
    // A press and release, then the double click.
    void doubleClick(int row, int column)
    {
        // Unlike click(), no scrolling is done, so it is used only on cells of the first row.
        const QPoint at = table()->visualItemRect(cell(row, column)).center();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, at);
    }
    // An empty list when nothing was emitted, so comparisons fail cleanly rather than calling
    // last() on an empty spy.
    QList<QVariant> lastSelection() { return selections->isEmpty() ? QList<QVariant>() : selections->last(); }
    // Commands up to the first reread of a body.
    QStringList commandsBeforeReread()
    {
        QStringList out;
        // After a delete or reset the tab rereads the body starting with its description; stopping
        // there leaves only the action's own commands, e.g. a single calibrate_from_targetlib for
        // a library reset.
        for (const QString &c : commands()) {
            if (c.startsWith("milvor2 get body desc"))
                break;
            out << c;
        }
        return out;
    }
};

}

class TestStandardAdministration : public QObject
{
    Q_OBJECT

private slots:
    // Each row changes one field of the same record. Not calibrated wins over everything, even a
    // sensor with hand-eye; otherwise a sensor gives Optical or, with hand-eye, Full ahead of a
    // library, and library or custom bodies gain ", re-calibrated".
    void calibrationTextFollowsTheBodysState_data()
    {
        QTest::addColumn<BodyRowRecord>("row");
        QTest::addColumn<QString>("text");
        BodyRowRecord r;
        QTest::newRow("not calibrated") << r << "not calibrated";
        r.calibrated = true;
        QTest::newRow("custom") << r << "Custom";
        r.recalibrated = true;
        QTest::newRow("custom again") << r << "Custom, re-calibrated";
        r.targetLibrary = "lib_wand";
        QTest::newRow("library again") << r << "Target Library, re-calibrated";
        r.recalibrated = false;
        QTest::newRow("library") << r << "Target Library";
        r.inertialSensor = StandardSensor;
        QTest::newRow("optical") << r << "Optical";
        r.handEye = true;
        QTest::newRow("full") << r << "Full";
        r.calibrated = false;
        QTest::newRow("sensor, no geometry") << r << "not calibrated";
    }

    void calibrationTextFollowsTheBodysState()
    {
        QFETCH(BodyRowRecord, row);
        QFETCH(QString, text);
        QCOMPARE(calibrationTextOf(row), text);
    }

    // Three words split into model and device; two words give a model with no device; an empty
    // text gives both empty.
    void sensorTextGivesModelAndDevice_data()
    {
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("device");
        QTest::newRow("three words") << StandardSensor << "oxa imu3" << "00B4417A";
        QTest::newRow("two words") << "oxa imu3" << "oxa imu3" << "";
        QTest::newRow("none") << "" << "" << "";
    }

    void sensorTextGivesModelAndDevice()
    {
        QFETCH(QString, sensor);
        QFETCH(QString, model);
        QFETCH(QString, device);
        QCOMPARE(sensorModel(sensor), model);
        QCOMPARE(sensorDeviceId(sensor), device);
    }

    // Five bodies cover each calibration and filter case; the hybrid body uses the fixture's
    // sensor, which has no hand-eye, so it shows Optical, while glove's sensor is reset to a
    // calibrated hand-eye and shows Full.
    void tableShowsStateIconsAndFilter()
    {
        StandardTabFixture f;
        SimBodyExtras hybridFilter = withSensor();
        hybridFilter.filterEnabled = true;
        hybridFilter.filterPreset = "preset6d_hybrid_custom";
        hybridFilter.filterPrediction = 0.02;
        hybridFilter.filterMode = "mode6d_hybrid_target";
        SimBodyExtras full = withSensor("oxa imu3 '00C1'");
        full.filterEnabled = true;
        full.filterPreset = "preset6d_custom";
        full.filterStrength = 0.5;
        full.filterPrediction = 0.01;
        full.filterMode = "mode6d_fast";
        SimBodyExtras library = fromLibrary("lib_wand", true);
        library.filterEnabled = true;
        library.filterPreset = "preset6d_smooth";
        // Only glove's sensor is described here; hybrid keeps StandardSensor, which the fixture
        // set up with hand-eye "none".
        setInertialSensor(f.sim, {"oxa imu3 '00C1'", "IMU-3", true, true, "calibrated"});
        setTrackedBodies(f.sim, "standard",
                         {body("hybrid", true, hybridFilter), body("glove", true, full), body("wand", true, library),
                          body("plain", true, fromLibrary("", true)), body("", false, extras(false))});
        QVERIFY(f.open());
        QCOMPARE(f.column(Id), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(f.column(Name), (QStringList{"hybrid", "glove", "wand", "plain", ""}));
        QCOMPARE(f.column(Calibration), (QStringList{"Optical", "Full", "Target Library, re-calibrated",
                                                      "Custom, re-calibrated", "not calibrated"}));
        // Filter text traced: a hybrid preset shows prediction 0.02 as 20ms plus the mode; the
        // custom preset shows strength with two decimals, 10ms and the mode; a named preset shows
        // its name; filter off shows "not active"; the uncalibrated body shows nothing.
        QCOMPARE(f.column(Filter), (QStringList{"20ms/Hybrid target", "0.50/10ms/Fast", "Smooth", "not active", ""}));
        // Model is the sensor's model description "IMU-3", not the two words of the sensor text.
        QCOMPARE(f.column(Model), (QStringList{"IMU-3", "IMU-3", "", "", ""}));
        QCOMPARE(f.column(DeviceId), (QStringList{"00B4417A", "00C1", "", "", ""}));
        QCOMPARE(picture(f.cell(0, Calibration)->icon()), picture(QIcon(":/yellow.png")));
        QCOMPARE(picture(f.cell(1, Calibration)->icon()), picture(QIcon(":/green.png")));
        QCOMPARE(picture(f.cell(3, Calibration)->icon()), picture(QIcon(":/green.png")));
        QCOMPARE(picture(f.cell(4, Calibration)->icon()), picture(QIcon(":/red.png"), QIcon::Disabled));
        QVERIFY(picture(QIcon(":/yellow.png")) != picture(QIcon(":/green.png")));
        // Delete: geometry or sensor; reset: library body re-calibrated, or
        // sensor while the warm-up does not run (it runs).
        QList<int> deletes, resets;
        // Qt::UserRole + 1 holds 1 where the action cell is usable and 0 where it is greyed.
        for (int r = 0; r < 5; ++r) {
            deletes << f.cell(r, Delete)->data(Qt::UserRole + 1).toInt();
            resets << f.cell(r, Reset)->data(Qt::UserRole + 1).toInt();
        }
        QCOMPARE(deletes, (QList<int>{1, 1, 1, 1, 0}));
        // Only wand resets: plain is re-calibrated but has an empty library name, and the sensor
        // bodies are blocked because the default warm-up runs.
        QCOMPARE(resets, (QList<int>{0, 0, 1, 0, 0}));
        // Check boxes: calibrated or active bodies only.
        QCOMPARE(f.cell(0, Active)->checkState(), Qt::Checked);
        QVERIFY(!(f.cell(4, Active)->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(!f.table()->isColumnHidden(Model));
        QVERIFY(!f.table()->isColumnHidden(Filter));
    }

    // With the warm-up stopped, a sensor body's Reset cell becomes usable, the other half of the
    // rule stated in the table test.
    void sensorBodiesResetWhileTheWarmupIsStopped()
    {
        StandardTabFixture f;
        f.sim.setParameter("inertial warmup", "no");
        setTrackedBodies(f.sim, "standard", {body("hybrid", true, withSensor())});
        QVERIFY(f.open());
        QCOMPARE(f.cell(0, Reset)->data(Qt::UserRole + 1).toInt(), 1);
    }

    // Each failed read gets its own message naming the body as "standard b01"; the hand-eye read
    // names the sensor text instead, and the two counts name no body.
    void failedReadsAreReportedWithTheBodyNumber_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("event");
        QTest::newRow("desc") << "milvor2 get body desc standard b01" << "Error: Unable to get description of body standard b01 ";
        QTest::newRow("targetlib") << "milvor2 get body targetlib_name standard b01"
                                   << "Error: Unable to get targetlib name of body standard b01";
        QTest::newRow("active") << "milvor2 get body active standard b01" << "Error: Unable to get activeness of body standard b01";
        QTest::newRow("calibrated") << "milvor2 get body calibrated standard b01"
                                    << "Error: Unable to get calibration state of body standard b01";
        QTest::newRow("recalibrated") << "milvor2 get body recalibrated standard b01"
                                      << "Error: Unable to get recalibrated state of body standard b01";
        QTest::newRow("sensor") << "milvor2 get body inertial_sensor standard b01"
                                << "Error: Unable to get inertial sensor of body standard b01";
        QTest::newRow("hand-eye") << "milvor2 get inertial sensor_handeye" << "Error: Unable to get handeye status of sensor " + StandardSensor;
        QTest::newRow("number") << "milvor2 get body number_of_bodies" << "Error: Unable to get number of standard bodies";
        QTest::newRow("maximum") << "milvor2 get standard max_number_of_bodies"
                                 << "Error: Unable to get max number of standard bodies";
    }

    void failedReadsAreReportedWithTheBodyNumber()
    {
        QFETCH(QString, read);
        QFETCH(QString, event);
        StandardTabFixture f;
        setTrackedBodies(f.sim, "standard", {body("hybrid", true, withSensor())});
        QVERIFY(f.open());
        // Only the one read is made to fail, so exactly one event is expected after the next
        // update_tab.
        f.sim.overrideReply(read, "milvor2 err -2 \"unknown parameter\"");
        f.tab->update_tab();
        QCOMPARE(f.events.texts(), QStringList{event});
    }

    // A failed calibrated read is taken as not calibrated rather than keeping the earlier
    // "Custom".
    void failedCalibratedReadCountsAsNotCalibrated()
    {
        StandardTabFixture f;
        QVERIFY(f.open());
        QCOMPARE(f.tab->calibrationText("standard", 0), QString("Custom"));
        f.sim.overrideReply("milvor2 get body calibrated standard b01", "milvor2 err -2 \"unknown parameter\"");
        f.tab->update_tab();
        QVERIFY(!f.tab->isCalibrated("standard", 0));
        QCOMPARE(f.text(0, Calibration), QString("not calibrated"));
    }

    // At protocol 0.2 update_tab sends no body command, leaving the count at 0 and the table
    // empty.
    void earlyProtocolReadsNoBody()
    {
        StandardTabFixture f;
        f.setProtocol(0, 2);
        QVERIFY(f.connect());
        StandardAdministration tab(f.io.get(), nullptr, &f.versions);
        tab.show();
        tab.update_tab();
        QCOMPARE(f.commandsWith("body"), QStringList());
        QCOMPARE(child<QSpinBox>(tab, "spinBox_standard_bodies")->value(), 0);
        QCOMPARE(child<QTableWidget>(tab, "tableWidget_standard")->rowCount(), 0);
        // Below 1.12 the filter column stays hidden and the global filter
        // is left alone.
        QVERIFY(child<QTableWidget>(tab, "tableWidget_standard")->isColumnHidden(Filter));
        // On a new configuration no filter_bodies command is sent at this protocol.
        tab.ON_activeConfigurationChanged();
        QCOMPARE(f.commandsWith("filter_bodies"), QStringList());
    }

    // The second body is neither calibrated nor active, so its cell has no check box.
    void activeBoxSetsCalibratedBodiesOnly()
    {
        StandardTabFixture f;
        setTrackedBodies(f.sim, "standard", {body("wand"), body("", false, extras(false))});
        QVERIFY(f.open());
        f.cell(0, Active)->setCheckState(Qt::Unchecked);
        // Clicks are emitted as cellClicked after setting the state, so the slot reads the new
        // check state and sends it.
        emit f.table()->cellClicked(0, Active);
        f.cell(0, Active)->setCheckState(Qt::Checked);
        emit f.table()->cellClicked(0, Active);
        QCOMPARE(f.lastSelection(), (QList<QVariant>{"standard", 0}));
        // Clicking the row without a check box sends nothing, yet the selection still moves to it.
        emit f.table()->cellClicked(1, Active);
        QCOMPARE(f.commandsWith("milvor2 set"), (QStringList{"milvor2 set body active standard b01 no",
                                                              "milvor2 set body active standard b01 yes"}));
        QCOMPARE(f.lastSelection(), (QList<QVariant>{"standard", 1}));
    }

    // After the refusal the tab reports the body inactive, following the unchecked box rather than
    // the controller.
    void refusedActiveIsReportedAndKeptInTheRow()
    {
        StandardTabFixture f;
        QVERIFY(f.open());
        f.sim.overrideReply("milvor2 set body active", "milvor2 err -5 \"refused\"");
        f.cell(0, Active)->setCheckState(Qt::Unchecked);
        emit f.table()->cellClicked(0, Active);
        QCOMPARE(f.events.texts(), QStringList{"Error: Unable to set activeness of body standard b01"});
        QVERIFY(!f.tab->isActive("standard", 0));
    }

    // The name editor drops characters outside its allowed set, so "w@a-n.d!" becomes "wand", and
    // the command sends the name in quotes.
    void nameIsEditedWithinItsCharacters()
    {
        StandardTabFixture f;
        QVERIFY(f.open());
        // ID and Calibration cells open no editor.
        for (int column : {Id, Calibration}) {
            f.doubleClick(0, column);
            QVERIFY(!f.table()->viewport()->findChild<QLineEdit *>());
        }
        f.doubleClick(0, Name);
        QLineEdit *editor = f.table()->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "w@a-n.d!");
        QCOMPARE(editor->text(), QString("wand"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits from the event loop.
        QTRY_COMPARE(f.commandsWith("milvor2 set"), QStringList{"milvor2 set body desc standard b01 \"wand\""});
        QCOMPARE(f.text(0, Name), QString("wand"));
        QCOMPARE(f.sim.parameter("body desc standard b01"), QString("\"wand\""));
    }

    // Delete resets the filter preset to default, removes the sensor, empties the marker geometry
    // and clears the name; from 1.21 the default preset's availability is read first.
    void deleteResetsFilterSensorAndGeometry_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("commands");
        const QStringList sets{"milvor2 set body filter6d_preset standard b01 preset6d_default",
                               "milvor2 set body inertial_sensor standard b01 none",
                               "milvor2 set body number_of_marker standard b01 0",
                               "milvor2 set body desc standard b01 \"\""};
        QTest::newRow("1.20") << 20 << sets;
        QTest::newRow("1.21") << 21
                              << QStringList{"milvor2 get body filter6d_preset_available standard b01 preset6d_default"} + sets;
    }

    void deleteResetsFilterSensorAndGeometry()
    {
        QFETCH(int, minor);
        QFETCH(QStringList, commands);
        StandardTabFixture f;
        f.setProtocol(1, minor);
        setTrackedBodies(f.sim, "standard", {body("hybrid", true, withSensor())});
        QVERIFY(f.open());
        ModalAnswerer answers;
        answers.answer("Yes");
        f.click(0, Delete);
        // The question names the device id from the sensor text and the 1-based body number, with
        // a line break before the geometry part.
        QCOMPARE(answers.seenTexts(), QStringList{"Delete assignment of sensor 00B4417A and \ndelete geometry of Standard 1?"});
        QCOMPARE(f.commandsBeforeReread(), commands);
        QCOMPARE(f.text(0, Calibration), QString("not calibrated"));
        QCOMPARE(f.text(0, Name), QString());
        // Once deleted, the body has nothing left to delete, so the cell is greyed after the
        // reread.
        QCOMPARE(f.cell(0, Delete)->data(Qt::UserRole + 1).toInt(), 0);
    }

    // The fixture's second default body has no sensor, so the question covers the geometry alone,
    // and answering No sends no command.
    void deleteAnsweredNoSendsNothing()
    {
        StandardTabFixture f;
        QVERIFY(f.open());
        ModalAnswerer answers;
        answers.answer("No");
        f.click(1, Delete);
        QCOMPARE(answers.seenTexts(), QStringList{"Delete geometry of Standard 2?"});
        QCOMPARE(f.commands(), QStringList());
    }

    // Default bodies are custom, so Reset is greyed; the wait gives any queued box time to appear
    // before checking that none did.
    void greyedActionCellsDoNothing()
    {
        StandardTabFixture f;
        QVERIFY(f.open());
        ModalAnswerer answers;
        answers.answerAlways("Yes");
        f.click(0, Reset);
        QTest::qWait(100);
        QCOMPARE(answers.seenTexts(), QStringList());
        QCOMPARE(f.commands(), QStringList());
    }

    // The reset sends the stored library name; after the reread the body is no longer
    // re-calibrated, so the suffix and the Reset action both go.
    void resetFromTheTargetLibrary()
    {
        StandardTabFixture f;
        setTrackedBodies(f.sim, "standard", {body("wand", true, fromLibrary("lib_wand", true))});
        QVERIFY(f.open());
        ModalAnswerer answers;
        answers.answer("Yes");
        f.click(0, Reset);
        QCOMPARE(answers.seenTexts(), QStringList{"Reset Standard 1\nto Target-Library geometry?"});
        QCOMPARE(f.commandsBeforeReread(), QStringList{"milvor2 body calibrate_from_targetlib standard b01 lib_wand"});
        QCOMPARE(f.text(0, Calibration), QString("Target Library"));
        QCOMPARE(f.cell(0, Reset)->data(Qt::UserRole + 1).toInt(), 0);
    }

    // Anything but "milvor2 ok" is a refusal: the table stays as it was.
    void refusedResetLeavesTheTable_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("error") << QByteArray("milvor2 err -7 \"refused\"");
        QTest::newRow("other") << QByteArray("milvor2 busy");
    }

    // The failure box needs its own OK answer; both boxes are titled Warning, no get command is
    // sent because nothing is reread, and the row keeps its old text.
    void refusedResetLeavesTheTable()
    {
        QFETCH(QByteArray, reply);
        StandardTabFixture f;
        setTrackedBodies(f.sim, "standard", {body("wand", true, fromLibrary("lib_wand", true))});
        QVERIFY(f.open());
        f.sim.overrideReply("milvor2 body calibrate_from_targetlib", reply);
        ModalAnswerer answers;
        answers.answer("Yes");
        answers.answer("OK");
        f.click(0, Reset);
        QCOMPARE(answers.seenTexts(), (QStringList{"Reset Standard 1\nto Target-Library geometry?", "Reset of Standard 1 failed!"}));
        QCOMPARE(answers.seenTitles(), (QStringList{"Warning", "Warning"}));
        QCOMPARE(f.events.texts(), QStringList{"Error: Unable to reset body from target library"});
        QCOMPARE(f.commandsWith("milvor2 get"), QStringList());
        QCOMPARE(f.text(0, Calibration), QString("Target Library, re-calibrated"));
    }

    // The library name goes into the command as an argument; a command
    // that grows too long is refused by the connection, never sent.
    void overlongLibraryNameFailsTheReset()
    {
        StandardTabFixture f;
        // A 150-character name is read back whole, so the failure comes from building the command,
        // not from reading the name.
        const QString name = "lib_" + QString(146, 'w');
        setTrackedBodies(f.sim, "standard", {body("wand", true, fromLibrary(name, true))});
        QVERIFY(f.open());
        QCOMPARE(f.tab->targetLibrary("standard", 0), name);
        ModalAnswerer answers;
        answers.answer("Yes");
        answers.answer("OK");
        f.click(0, Reset);
        QCOMPARE(answers.seenTexts().value(1), QString("Reset of Standard 1 failed!"));
        QCOMPARE(f.commandsWith("calibrate_from_targetlib"), QStringList());
    }

    // A sensor with storage gets sensor_default, and hand-eye is not read; without storage the
    // hand-eye is read and cleared only when set. In every case the warm-up is read, stopped
    // before the change and started after it.
    void resetFromTheSensorStopsAndRestartsTheWarmup_data()
    {
        QTest::addColumn<bool>("storage");
        QTest::addColumn<QString>("handEye");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("commands");
        const QString has = "milvor2 get inertial sensor_has_storage " + StandardSensor;
        const QString warmup = "milvor2 get inertial warmup";
        const QString stop = "milvor2 set inertial warmup no", start = "milvor2 set inertial warmup yes";
        QTest::newRow("stored values") << true << "none" << "Reset Standard 1\nto sensor stored values?"
                                       << QStringList{has, warmup, stop, "milvor2 set inertial sensor_default " + StandardSensor, start};
        QTest::newRow("hand-eye") << false << "calibrated" << "Reset Standard 1?\nHand eye calibration will be deleted!"
                                  << QStringList{has, "milvor2 get inertial sensor_handeye " + StandardSensor, warmup, stop,
                                                 "milvor2 set inertial sensor_handeye " + StandardSensor + " none", start};
        QTest::newRow("plain") << false << "none" << "Reset Standard 1?"
                               << QStringList{has, "milvor2 get inertial sensor_handeye " + StandardSensor, warmup, stop, start};
    }

    void resetFromTheSensorStopsAndRestartsTheWarmup()
    {
        QFETCH(bool, storage);
        QFETCH(QString, handEye);
        QFETCH(QString, question);
        QFETCH(QStringList, commands);
        StandardTabFixture f;
        setInertialSensor(f.sim, {StandardSensor, "IMU-3", true, storage, handEye});
        // The warm-up is off while opening so the Reset cell is usable, then switched on so the
        // reset must stop and restart it.
        f.sim.setParameter("inertial warmup", "no");
        setTrackedBodies(f.sim, "standard", {body("glove", true, withSensor())});
        QVERIFY(f.open());
        f.sim.setParameter("inertial warmup", "yes");
        ModalAnswerer answers;
        answers.answer("Yes");
        f.click(0, Reset);
        QCOMPARE(answers.seenTexts(), QStringList{question});
        QCOMPARE(f.commandsBeforeReread(), commands);
        QCOMPARE(f.sim.parameter("inertial warmup"), QString("yes"));
        QCOMPARE(f.sim.parameter("inertial sensor_handeye " + StandardSensor), QString("none"));
        QCOMPARE(f.events.texts(), QStringList());
    }

    // Lowering the count from 3 to 2 removes the selected last row, so the selection moves to the
    // new last row, index 1.
    void loweringTheNumberMovesTheSelection()
    {
        StandardTabFixture f;
        setTrackedBodies(f.sim, "standard", {body("a"), body("b"), body("c")});
        QVERIFY(f.open());
        f.click(2, Id);
        QCOMPARE(f.lastSelection(), (QList<QVariant>{"standard", 2}));
        f.spin()->setValue(2);
        QCOMPARE(f.lastSelection(), (QList<QVariant>{"standard", 1}));
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList{"milvor2 set standard number_of_bodies 2"});
        QCOMPARE(f.table()->rowCount(), 2);
        QCOMPARE(f.sim.parameter("body number_of_bodies standard"), QString("2"));
    }

    // Going from the two default bodies to four rereads only the new ones, with one calibrated
    // read for b04; the new bodies show not calibrated.
    void raisingTheNumberReadsOnlyTheNewBodies()
    {
        StandardTabFixture f;
        QVERIFY(f.open());
        f.spin()->setValue(4);
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList{"milvor2 set standard number_of_bodies 4"});
        QCOMPARE(f.commandsWith("b01"), QStringList());
        QCOMPARE(f.commandsWith("b02"), QStringList());
        QVERIFY(f.commandsWith("milvor2 get body calibrated standard b04").size() == 1);
        QCOMPARE(f.column(Calibration), (QStringList{"Custom", "Custom", "not calibrated", "not calibrated"}));
    }

    // Even when the controller refuses the count, the table follows the spin box to 3 rows and the
    // refusal is reported.
    void refusedNumberStillResizesTheList()
    {
        StandardTabFixture f;
        QVERIFY(f.open());
        f.sim.overrideReply("milvor2 set standard number_of_bodies", "milvor2 err -5 \"refused\"");
        f.spin()->setValue(3);
        QCOMPARE(f.events.texts().value(0), QString("Error: Unable to set number of standard bodies to 3"));
        QCOMPARE(f.table()->rowCount(), 3);
    }

    // With a maximum of 2 and two default bodies, the spin box is capped at 2 and the label shows
    // the limit; going below the maximum clears it.
    void limitLabelAtTheMaximum()
    {
        StandardTabFixture f;
        f.sim.setParameter("standard max_number_of_bodies", "2");
        QVERIFY(f.open());
        QLabel *label = child<QLabel>(*f.tab, "label_error");
        QCOMPARE(label->text(), QString("<b><font color=red>Max. number of bodies is reached!</font></b>"));
        QCOMPARE(f.spin()->maximum(), 2);
        f.spin()->setValue(1);
        QCOMPARE(label->text(), QString());
    }

    // A maximum that fails or lies below the bodies present is never the
    // count: rereading the table sends no number and keeps every body.
    void rereadWithAMaximumBelowTheBodiesSendsNothing_data()
    {
        QTest::addColumn<QString>("maximum");   // empty: the read fails
        QTest::newRow("maximum unreadable") << "";
        QTest::newRow("maximum below") << "4";
    }

    // Six bodies are seeded with the default maximum, then the maximum is made to fail or is
    // lowered to 4; the reread keeps all six and sends no set command.
    void rereadWithAMaximumBelowTheBodiesSendsNothing()
    {
        QFETCH(QString, maximum);
        StandardTabFixture f;
        setTrackedBodies(f.sim, "standard", {body("a"), body("b"), body("c"), body("d"), body("e"), body("f")});
        QVERIFY(f.open());
        QCOMPARE(f.spin()->value(), 6);
        if (maximum.isEmpty())
            f.sim.overrideReply("milvor2 get standard max_number_of_bodies", "milvor2 err -5 \"no reply\"");
        else
            f.sim.setParameter("standard max_number_of_bodies", maximum);
        f.tab->update_tab();
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList());
        QCOMPARE(f.spin()->value(), 6);
        QCOMPARE(f.table()->rowCount(), 6);
        QCOMPARE(f.sim.parameter("body number_of_bodies standard"), QString("6"));
    }

    void filterCellOpensTheDialogForThatBody()
    {
        StandardTabFixture f;
        setTrackedBodies(f.sim, "standard", {body("a"), body("b"), body("wand")});
        QVERIFY(f.open());
        QStringList bodies;
        bool bodyChoice = true;
        // The dialog is modal and the click blocks until it closes, so a timer polls every 10 ms
        // for the active modal widget and drives it from inside.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dlg = qobject_cast<FilterDialog *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            QComboBox *body = child<QComboBox>(*dlg, "comboBox_body");
            for (int i = 0; i < body->count(); ++i)
                bodies << body->itemData(i).toString();
            bodyChoice = body->isEnabled();
            child<QCheckBox>(*dlg, "checkBox_active")->setChecked(true);
            dlg->done(0);
        });
        poll.start(10);
        f.click(2, Filter);
        // The body choice holds only the clicked body, as "standard b03", and is disabled so
        // another body cannot be picked.
        QCOMPARE(bodies, QStringList{"standard b03"});
        QVERIFY(!bodyChoice);
        QCOMPARE(f.sim.parameter("body filter6d_enabled standard b03"), QString("yes"));
        // Checking active and closing the dialog leaves the filter enabled on the controller, and
        // the cell shows the default preset.
        QCOMPARE(f.text(2, Filter), QString("Default"));
    }

    // Exercises the base class through HovrikTab, whose table was wired only through attachTable.
    void filterCellOfAnotherTypeOpensTheSecondTab()
    {
        TrackingFixture f;
        setTrackedBodies(f.sim, "hovrik", {trackedBody(""), trackedBody("")});
        QVERIFY(f.connect());
        HovrikTab tab(f.io.get(), &f.versions);
        tab.resize(600, 300);
        tab.show();
        tab.update_tab();
        QTableWidget *table = tab.findChild<QTableWidget *>();
        QCOMPARE(table->item(1, 0)->text(), QString("H2"));
        QStringList bodies;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *dlg = qobject_cast<FilterDialog *>(QApplication::activeModalWidget())) {
                QComboBox *body = child<QComboBox>(*dlg, "comboBox_body");
                for (int i = 0; i < body->count(); ++i)
                    bodies << body->itemText(i) + "|" + body->itemData(i).toString();
                dlg->done(0);
            }
        });
        poll.start(10);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 2)).center());
        // The dialog lists the type's body with a two-digit number as text and "hovrik b02" as
        // data.
        QCOMPARE(bodies, QStringList{"Hovrik body 02|hovrik b02"});
        QCOMPARE(tab.filterText("hovrik", 1), QString("not active"));
    }

    // Model and DeviceId stay hidden until some body has a sensor; the two-word sensor text gives
    // a model but an empty device id.
    void sensorColumnsAppearWithTheFirstSensor()
    {
        StandardTabFixture f;
        QVERIFY(f.open());
        QVERIFY(f.table()->isColumnHidden(Model));
        QVERIFY(f.table()->isColumnHidden(DeviceId));
        setBodyExtras(f.sim, "standard", 2, withSensor("oxa imu3"));
        setInertialSensor(f.sim, {"oxa imu3", "IMU-3", true, true, "none"});
        f.tab->update_tab();
        QVERIFY(!f.table()->isColumnHidden(Model));
        QVERIFY(!f.table()->isColumnHidden(DeviceId));
        QCOMPARE(f.column(Model), (QStringList{"", "IMU-3"}));
        QCOMPARE(f.column(DeviceId), (QStringList{"", ""}));
        // A model the controller cannot describe leaves the cell empty.
        f.sim.overrideReply("milvor2 get inertial sensor_model_desc", "milvor2 err -2 \"unknown parameter\"");
        f.tab->update_tab();
        QCOMPARE(f.column(Model), (QStringList{"", ""}));
        QCOMPARE(f.events.texts(), QStringList());
    }

    // Up is usable only above the first row and Down only above the last; with nothing selected or
    // one body, neither is.
    void upAndDownFollowTheSelection_data()
    {
        QTest::addColumn<int>("bodies");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("none selected") << 3 << -1 << false << false;
        QTest::newRow("first") << 3 << 0 << false << true;
        QTest::newRow("middle") << 3 << 1 << true << true;
        QTest::newRow("last") << 3 << 2 << true << false;
        QTest::newRow("single") << 1 << 0 << false << false;
    }

    void upAndDownFollowTheSelection()
    {
        QFETCH(int, bodies);
        QFETCH(int, row);
        QFETCH(bool, up);
        QFETCH(bool, down);
        StandardTabFixture f;
        QList<SimTrackedBody> list;
        for (int i = 0; i < bodies; ++i)
            list << body(QString("b%1").arg(i));
        setTrackedBodies(f.sim, "standard", list);
        QVERIFY(f.open());
        if (row >= 0)
            f.click(row, Id);
        QCOMPARE(child<QPushButton>(*f.tab, "pushButton_up")->isEnabled(), up);
        QCOMPARE(child<QPushButton>(*f.tab, "pushButton_down")->isEnabled(), down);
    }

    // From 1.11 Up sends a switch of b02 with b01 and the names swap; at 1.10 no command is sent
    // and only the selection moves up.
    void upSwitchesTheBodiesOnTheController_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("1.11") << 11 << QStringList{"milvor2 body switch standard b02 standard b01"}
                              << QStringList{"Head", "Pointer", "wand"};
        QTest::newRow("1.10: only the selection moves") << 10 << QStringList() << QStringList{"Pointer", "Head", "wand"};
    }

    void upSwitchesTheBodiesOnTheController()
    {
        QFETCH(int, minor);
        QFETCH(QStringList, switches);
        QFETCH(QStringList, names);
        StandardTabFixture f;
        f.setProtocol(1, minor);
        setTrackedBodies(f.sim, "standard", {body("Pointer"), body("Head"), body("wand")});
        QVERIFY(f.open());
        f.click(1, Id);
        child<QPushButton>(*f.tab, "pushButton_up")->click();
        QCOMPARE(f.commandsWith("switch"), switches);
        QCOMPARE(f.column(Name), names);
        QCOMPARE(f.table()->selectedItems().value(0)->row(), 0);
        QCOMPARE(f.lastSelection(), (QList<QVariant>{"standard", 0}));
        QVERIFY(!child<QPushButton>(*f.tab, "pushButton_up")->isEnabled());
    }

    // The fixture's default bodies are named Pointer and Head; a refused switch shows a box and an
    // event, leaves the names, but still moves the selection down to row 1.
    void refusedSwitchShowsTheBox()
    {
        StandardTabFixture f;
        QVERIFY(f.open());
        f.sim.overrideReply("milvor2 body switch", "milvor2 busy");
        f.click(0, Id);
        ModalAnswerer answers;
        answers.answer("OK");
        child<QPushButton>(*f.tab, "pushButton_down")->click();
        QCOMPARE(answers.seenTexts(), QStringList{"Switching Standard 1 and 2 failed!"});
        QCOMPARE(f.events.texts(), QStringList{"Error: Unable to switch bodies"});
        QCOMPARE(f.column(Name), (QStringList{"Pointer", "Head"}));
        QCOMPARE(f.lastSelection(), (QList<QVariant>{"standard", 1}));
    }

    // On a new configuration the global filter is turned on only when it reads "no" and the tab is
    // unlocked; an unreadable state is reported and nothing is set.
    void newConfigurationTurnsTheGlobalFilterOn_data()
    {
        QTest::addColumn<QString>("filterBodies");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QByteArray>("readReply");
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("off") << "no" << false << QByteArray() << QStringList{"milvor2 set standard filter_bodies yes"}
                             << QStringList();
        QTest::newRow("on") << "yes" << false << QByteArray() << QStringList() << QStringList();
        QTest::newRow("locked") << "no" << true << QByteArray() << QStringList() << QStringList();
        QTest::newRow("unreadable") << "no" << false << QByteArray("milvor2 err -2 \"unknown parameter\"")
                                    << QStringList()
                                    << QStringList{"Error: Unable to get global filter6d status of standard bodies"};
    }

    void newConfigurationTurnsTheGlobalFilterOn()
    {
        QFETCH(QString, filterBodies);
        QFETCH(bool, locked);
        QFETCH(QByteArray, readReply);
        QFETCH(QStringList, sets);
        QFETCH(QStringList, events);
        StandardTabFixture f;
        f.sim.setParameter("standard filter_bodies", filterBodies);
        QVERIFY(f.open());
        if (!readReply.isEmpty())
            f.sim.overrideReply("milvor2 get standard filter_bodies", readReply);
        f.tab->setConfigLocked(locked);
        f.tab->ON_activeConfigurationChanged();
        QCOMPARE(f.commandsWith("milvor2 set"), sets);
        QCOMPARE(f.events.texts(), events);
    }

    // Locking greys the table and the spin box and denies calibrate, filter and adjust; unlocking
    // with update_tab enables the table again.
    void lockedTabDisablesItsWidgets()
    {
        StandardTabFixture f;
        QVERIFY(f.open());
        f.tab->setConfigLocked(true);
        f.tab->update_tab();
        QVERIFY(!f.table()->isEnabled());
        QVERIFY(!f.spin()->isEnabled());
        QVERIFY(!f.tab->canCalibrate() && !f.tab->canOpenFilter() && !f.tab->canAdjust());
        f.tab->setConfigLocked(false);
        f.tab->update_tab();
        QVERIFY(f.table()->isEnabled());
    }

    // With no selection calibrate is denied; an uncalibrated body allows only calibrate; a
    // calibrated body allows adjust and filter; hybrid calibration needs a sensor body.
    void enablementFollowsTheSelectedBody()
    {
        StandardTabFixture f;
        SimBodyExtras hybrid = withSensor();
        setTrackedBodies(f.sim, "standard", {body("wand"), body("", false, extras(false)), body("glove", true, hybrid)});
        QVERIFY(f.open());
        QVERIFY(!f.tab->canCalibrate());
        f.click(1, Id);
        QVERIFY(f.tab->canCalibrate() && !f.tab->canAdjust() && !f.tab->canOpenFilter());
        f.click(0, Id);
        QVERIFY(f.tab->canAdjust() && f.tab->canOpenFilter() && !f.tab->canHybridCalibrate());
        f.click(2, Id);
        QVERIFY(f.tab->canHybridCalibrate());
        // Changing the sensor without update_tab still turns hybrid calibration off, so the answer
        // is taken when asked rather than from the table, and the selection stays at row 2.
        setInertialSensor(f.sim, {StandardSensor, "IMU-3", false, true, "none"});
        QVERIFY(!f.tab->canHybridCalibrate());
        QCOMPARE(f.tab->currentRow(), 2);
    }
};

MILVOR2_TEST_MAIN(TestStandardAdministration)
#include "tst_standardadministration.moc"
