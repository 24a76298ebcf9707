/*
 * Tests the Apply button of the target library page against a simulated controller. Each test
 * builds a Page: connect sets up standard bodies and a maximum. accept opens and closes the dialog
 * once, marks targets tracked, ticks their accept boxes and clears the received commands, so that
 * only what Apply sends is recorded. Steps made by answer record each message box as
 * title|text|informative text and press a named button. Expected boxes and body commands are
 * compared afterwards. accept must run before apply, because it sets library.
 */
#include "bodycalibrationdlg.h"
#include "rigidlearnfixture.h"
#include "targetlibrary.h"
#include "testmain.h"

#include <QPushButton>

#include <memory>

// "&Apply" on the target library page: accepted targets go into free bodies
// of their default body type, with the increase of the number of bodies, the
// removal of calibrations left in bodies it brings back, and the warning on
// a bad similarity.
class TestApplyTargets : public QObject
{
    Q_OBJECT

    struct Page
    {
        RigidlearnFixture f;
        std::unique_ptr<BodyCalibrationDlg> dlg;
        TargetLibrary *library = nullptr;
        QStringList boxes; // "title|text|informative text" of every box answered

        // Standard bodies b01, b02, ... calibrated as given; maximum max.
        bool connect(const QList<bool> &calibrated, int max)
        {
            if (!f.connect())
                return false;
            // There is one body type, standard, with as many bodies as flags. Calibrated bodies
            // get a description and uncalibrated ones an empty one.
            setBodyTypes(f.sim, {{"standard", "6DOF standard body", int(calibrated.size())}});
            for (int b = 0; b < calibrated.size(); ++b) {
                SimBody body;
                body.number = b + 1;
                body.calibrated = calibrated.at(b);
                body.desc = calibrated.at(b) ? QString("Body %1").arg(b + 1) : QString();
                setBody(f.sim, body);
                // The padded arg gives b01, b02 and so on. Each body starts with inertial sensor
                // none, so none is skipped for a sensor.
                f.sim.setParameter(QString("body inertial_sensor standard b%1").arg(b + 1, 2, 10, QChar('0')), "none");
            }
            f.sim.setParameter("standard max_number_of_bodies", QString::number(max));
            return true;
        }
        // Opens and closes the dialog once, then accepts the targets, which
        // the cameras see now.
        void accept(const QStringList &ids, int minor = 12)
        {
            f.setProtocol(1, minor);
            dlg.reset(new BodyCalibrationDlg(f.io.get(), &f.mainWindow, &f.versions));
            // Opening and closing once fills the page from the controller before the library page
            // pointer is taken.
            openAndClose(*dlg);
            library = dlg->targetLibraryPage();
            for (const QString &id : ids) {
                // Only targets reported as not tracked are switched, to yes 1 1.0, a similarity
                // that raises no warning (see similarity).
                if (f.sim.parameter("targetlib target_status_tracked " + id) == "no")
                    f.sim.setParameter("targetlib target_status_tracked " + id, "yes 1 1.0");
            }
            // The table is refreshed from the new tracked status before the accept column is
            // ticked.
            library->updateTrackedAndAcceptStatus();
            auto *table = library->findChild<QTableWidget *>("tableWidget");
            for (int r = 0; r < table->rowCount(); ++r) {
                if (ids.contains(table->item(r, TargetLibrary::ColumnId)->text()))
                    table->item(r, TargetLibrary::ColumnAccept)->setCheckState(Qt::Checked);
            }
            // Clearing here leaves only Apply's commands for bodyChanges.
            f.sim.clearReceived();
        }
        ModalScript::Step answer(const QString &button)
        {
            return [this, button](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                // A modal that is not a QMessageBox is recorded as <no box>, so an unexpected
                // dialog shows up in the comparison.
                boxes << (box ? box->windowTitle() + '|' + box->text() + '|' + box->informativeText() : QString("<no box>"));
                ModalScript::pressButton(modal, button);
            };
        }
        void apply() { library->findChild<QPushButton *>("pushButton_apply")->click(); }
        // Settings and commands that change bodies.
        QStringList bodyChanges() const
        {
            QStringList out;
            for (const QString &c : f.changes()) {
                // changes() has already dropped the reads. Of the rest, only settings and body
                // commands are kept.
                if (c.startsWith("set ") || c.startsWith("body "))
                    out << c;
            }
            return out;
        }
    };

    static const QString allDone;
    static const QString notAllDone;
    static const QString question;

private slots:
    void increaseAsked_data()
    {
        QTest::addColumn<int>("max");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("changes");
        // b01 and b03 are calibrated and b02 is free. Two targets need two free bodies, so Yes
        // raises the count from 3 to 4, t02 goes to b02 and t05 goes to the new b04.
        QTest::newRow("maximum 10, yes")
            << 10 << QStringList{"Yes", "OK"} << QStringList{question, allDone}
            << QStringList{"set standard number_of_bodies 4", "body calibrate_from_targetlib standard b02 t02",
                           "body calibrate_from_targetlib standard b04 t05"};
        // No: as many as there are free bodies.
        QTest::newRow("maximum 10, no")
            << 10 << QStringList{"No", "OK"} << QStringList{question, notAllDone}
            << QStringList{"body calibrate_from_targetlib standard b02 t02"};
        // A maximum of 3 leaves no room to grow, so a warning replaces the question and nothing is
        // changed.
        QTest::newRow("maximum 3")
            << 3 << QStringList{"OK", "OK"}
            << QStringList{"Warning|6DOF standard bodies cannot be calibrated. To little space for this process.\n"
                           "Delete some 6DOF standard bodies using the body administration and retry the calibration.|",
                           notAllDone}
            << QStringList();
    }
    void increaseAsked()
    {
        QFETCH(int, max);
        QFETCH(QStringList, answers);
        Page p;
        QVERIFY(p.connect({true, false, true}, max));
        p.accept({"t02", "t05"});
        ModalScript script;
        for (const QString &a : answers)
            script.then(p.answer(a));
        p.apply();
        QTEST(p.boxes, "boxes");
        QTEST(p.bodyChanges(), "changes");
        QVERIFY(script.unexpected().isEmpty());
        // Apply ends up disabled after every outcome.
        QVERIFY(!p.library->findChild<QPushButton *>("pushButton_apply")->isEnabled());
    }

    void unusedCalibrationOfABodyBroughtBack_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("result");
        // Raising the count to 4 brings back b04, which still holds an old calibration. Yes clears
        // its markers and description before both targets are calibrated.
        QTest::newRow("remove") << "Yes"
                                << QStringList{"set standard number_of_bodies 4", "set body number_of_marker standard b04 0",
                                               "set body desc standard b04 \"\"",
                                               "body calibrate_from_targetlib standard b02 t02",
                                               "body calibrate_from_targetlib standard b04 t05"}
                                << allDone;
        // No keeps the old calibration, so the count is set back to 3 and no target is calibrated.
        QTest::newRow("keep") << "No"
                              << QStringList{"set standard number_of_bodies 4", "set standard number_of_bodies 3"}
                              << notAllDone;
    }
    void unusedCalibrationOfABodyBroughtBack()
    {
        QFETCH(QString, answer);
        Page p;
        QVERIFY(p.connect({true, false, true}, 10));
        // Body 4 was removed with its calibration still in place.
        SimBody old;
        old.number = 4;
        old.desc = "Old head";
        setBody(p.f.sim, old);
        p.f.sim.setParameter("body inertial_sensor standard b04", "none");
        p.accept({"t02", "t05"});
        ModalScript script;
        script.then(p.answer("Yes")).then(p.answer(answer)).then(p.answer("OK"));
        p.apply();
        QCOMPARE(p.boxes.value(1), QString("|Following body has an unused calibration:\nOld head (body 04)"
                                           "|Do you want to remove the calibration?"));
        QTEST(p.boxes.value(2), "result");
        QTEST(p.bodyChanges(), "changes");
    }

    // A body with an inertial sensor counts as free but never gets a target.
    void bodyWithInertialSensorIsSkipped()
    {
        Page p;
        QVERIFY(p.connect({true, false, true}, 10));
        // b02 carries sensor s01, so t02 goes to the new b04 and t05 finds no body; the result is
        // not all done.
        p.f.sim.setParameter("body inertial_sensor standard b02", "s01");
        p.accept({"t02", "t05"});
        ModalScript script;
        script.then(p.answer("Yes")).then(p.answer("OK"));
        p.apply();
        QCOMPARE(p.bodyChanges(), QStringList({"set standard number_of_bodies 4",
                                               "body calibrate_from_targetlib standard b04 t02"}));
        QCOMPARE(p.boxes.value(1), notAllDone);
    }

    void similarity_data()
    {
        QTest::addColumn<QString>("tracked");
        QTest::addColumn<QStringList>("boxes");
        // A similarity of 1.2 brings up the bad-similarity box for the target before the success
        // box; 1.0 gives only the success box.
        QTest::newRow("1.2 warns")
            << "yes 1 1.2"
            << QStringList{"|Found target hand but similarity is bad!\nA re-calibration could be necessary.|", allDone};
        QTest::newRow("1.0 does not") << "yes 1 1.0" << QStringList{allDone};
    }
    void similarity()
    {
        QFETCH(QString, tracked);
        QFETCH(QStringList, boxes);
        Page p;
        QVERIFY(p.connect({true, false}, 10));
        p.accept({"t02"});
        // This is set after accept, so the status Apply reads is the one under test.
        p.f.sim.setParameter("targetlib target_status_tracked t02", tracked);
        ModalScript script;
        for (int i = 0; i < boxes.size(); ++i)
            script.then(p.answer("OK"));
        p.apply();
        QCOMPARE(p.boxes, boxes);
        QCOMPARE(p.bodyChanges(), QStringList{"body calibrate_from_targetlib standard b02 t02"});
    }

    void nothingAccepted()
    {
        Page p;
        QVERIFY(p.connect({true, false}, 10));
        p.accept({});
        // The slot is called directly. With nothing accepted, Apply only logs an event: it shows
        // no box and sends no change.
        p.library->on_pushButton_apply_clicked();
        QCOMPARE(p.f.eventTexts().filter("target library"), QStringList{"No body to calibrate from target library"});
        QVERIFY(p.boxes.isEmpty());
        QVERIFY(p.f.changes().isEmpty());
    }

    // Two targets of one short name: only the accepted one is calibrated.
    void acceptedTargetsGoByTheirId()
    {
        Page p;
        QVERIFY(p.connect({true, false, false}, 10));
        SimTargetLibrary library;
        // t01 and t02 share the short name twin. Only the accepted t02 is sent, so targets are
        // matched by id, not by name.
        for (const char *longName : {"First twin", "Second twin"}) {
            SimLibraryTarget twin;
            twin.shortName = "twin";
            twin.longName = longName;
            library.targets << twin;
        }
        library.groups = {{"Twins", {"t01", "t02"}}};
        setTargetLibrary(p.f.sim, library);
        p.accept({"t02"});
        ModalScript script;
        script.then(p.answer("OK"));
        p.apply();
        QCOMPARE(p.bodyChanges(), QStringList{"body calibrate_from_targetlib standard b02 t02"});
        QCOMPARE(p.boxes, QStringList{allDone});
    }

    // Targets whose default body type the controller does not list are not
    // sent; the box says so instead of a success.
    void unknownBodyTypeIsNotCalibrated_data()
    {
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("box");
        // t01's body type digisense is not among the controller's types, so only t02, of type
        // standard, can be sent.
        QTest::newRow("only unknown")
            << QStringList{"t01"} << QStringList{}
            << "Milvor2|No identified target calibrated: the controller knows none of their body types.|";
        QTest::newRow("unknown and known") << QStringList{"t01", "t02"}
                                           << QStringList{"body calibrate_from_targetlib standard b02 t02"} << notAllDone;
    }
    void unknownBodyTypeIsNotCalibrated()
    {
        QFETCH(QStringList, accepted);
        QFETCH(QStringList, changes);
        QFETCH(QString, box);
        Page p;
        QVERIFY(p.connect({true, false, false}, 10));
        SimTargetLibrary library;
        SimLibraryTarget foreign;
        foreign.shortName = "glove";
        foreign.longName = "Glove target";
        foreign.bodyType = "digisense";
        SimLibraryTarget known;
        known.shortName = "tree";
        known.longName = "Tree target";
        library.targets << foreign << known;
        library.groups = {{"Mixed", {"t01", "t02"}}};
        setTargetLibrary(p.f.sim, library);
        p.accept(accepted);
        ModalScript script;
        script.then(p.answer("OK"));
        p.apply();
        QCOMPARE(p.bodyChanges(), changes);
        QCOMPARE(p.boxes, QStringList{box});
    }

    void refusedCalibrationStopsTheType()
    {
        Page p;
        QVERIFY(p.connect({true, false, false}, 10));
        // Every calibrate_from_targetlib gets error -6. After the first refusal the second target
        // of the same type is not tried.
        p.f.sim.overrideReply("milvor2 body calibrate_from_targetlib", "milvor2 err -6 \"body or target does not exist\"");
        p.accept({"t02", "t05"});
        ModalScript script;
        script.then(p.answer("OK"));
        p.apply();
        QCOMPARE(p.bodyChanges(), QStringList{"body calibrate_from_targetlib standard b02 t02"});
        QVERIFY(p.f.eventTexts().contains("Error: Unable to calibrate body from target library"));
        QCOMPARE(p.boxes.value(0), notAllDone);
    }
};

// The expected boxes use the same title|text|informative text form that Page::answer records.
const QString TestApplyTargets::allDone = "Milvor2|Identified targets calibrated.|";
const QString TestApplyTargets::notAllDone =
    "Milvor2|Not all identified targets calibrated.\nRetry selecting targets and 'Apply'|";
const QString TestApplyTargets::question =
    "Target Library|Number of 6DOF standard bodies too small for calibration of 2 6DOF standard bodies from target "
    "library.|Do you want to increase the number of 6DOF standard bodies to 4?";

MILVOR2_TEST_MAIN(TestApplyTargets)
#include "tst_applytargets.moc"
