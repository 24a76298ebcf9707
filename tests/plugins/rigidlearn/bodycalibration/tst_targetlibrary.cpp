/*
 * Drives the target library page of the body calibration dialog against the simulated controller's
 * library. The Page helper builds a dialog on the fixture's simulator, opens and closes it once,
 * and then reads the page's table by target id, column, accept check and group combo box. Tests
 * first set simulator parameters or override its replies, then call the page's update slots by
 * hand so that tracked and calibrated states are read again. They then check the table, the counts
 * line, the commands and changes sent and the events logged. Identification tests that wait for
 * the result connect with a short identify time; those that must interrupt a run keep the long
 * default.
 */
#include "bodycalibrationdlg.h"
#include "custombodycalibration.h"
#include "rigidlearnfixture.h"
#include "targetlibrary.h"
#include "testmain.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

// The target library page against the simulated controller's library: the
// table and its groups, the tracked and calibrated states, "accept all",
// the counts line and the identification run.
class TestTargetLibrary : public QObject
{
    Q_OBJECT

    struct Page
    {
        // Members are destroyed in reverse order, so the dialog goes before the fixture and its
        // connection.
        RigidlearnFixture f;
        std::unique_ptr<BodyCalibrationDlg> dlg;
        // Null until build, then taken from dlg.
        TargetLibrary *library = nullptr;

        // identifyMs goes to the fixture's connect; the 60000 default keeps an identification
        // running for a whole test, and the tests that wait for its end pass 1500.
        bool connect(int identifyMs = 60000) { return f.connect(identifyMs); }
        // Builds the dialog on the simulator's state and opens and closes it
        // once, as the operator would: the page then is the one of that
        // opening, in its place before the custom page.
        void build(int minor = 12)
        {
            // Protocol 1.12 unless a test asks otherwise; the older-controller test passes minor
            // version 10.
            f.setProtocol(1, minor);
            dlg.reset(new BodyCalibrationDlg(f.io.get(), &f.mainWindow, &f.versions));
            openAndClose(*dlg);
            library = dlg->targetLibraryPage();
        }
        template<typename T>
        T *child(const char *name) const { return library->findChild<T *>(name); }
        QTableWidget *table() const { return child<QTableWidget>("tableWidget"); }
        // Searches the id column from the top and gives -1 when no row carries the id.
        int row(const QString &id) const
        {
            for (int r = 0; r < table()->rowCount(); ++r) {
                if (table()->item(r, TargetLibrary::ColumnId)->text() == id)
                    return r;
            }
            return -1;
        }
        QTableWidgetItem *cell(const QString &id, int column) const { return table()->item(row(id), column); }
        // Enabled is read from the ItemIsEnabled flag alone, apart from the cell's check state.
        bool acceptEnabled(const QString &id) const { return cell(id, TargetLibrary::ColumnAccept)->flags() & Qt::ItemIsEnabled; }
        bool acceptChecked(const QString &id) const
        {
            return cell(id, TargetLibrary::ColumnAccept)->checkState() == Qt::Checked;
        }
        void showGroup(const QString &name) const
        {
            auto *groups = child<QComboBox>("comboBox_group");
            // The group is chosen by its shown text, and the choice decides which rows are
            // visible.
            groups->setCurrentIndex(groups->findText(name));
        }
        // Only sets the simulator's answer for this target; the page sees it on its next read,
        // such as updateTrackedAndAcceptStatus or a poll of an identification run.
        void tracked(const QString &id, const QString &state) { f.sim.setParameter("targetlib target_status_tracked " + id, state); }
    };

private slots:
    void olderControllerShowsOnlyTheNotice()
    {
        Page p;
        QVERIFY(p.connect());
        // Minor version 10 takes the older-controller path.
        p.build(10);
        QVERIFY(!p.child<QLabel>("label_info")->isHidden());
        QCOMPARE(p.table()->rowCount(), 0);
        for (const char *name : {"comboBox_group", "checkBox_selectAll", "tableWidget", "pushButton_calibrate",
                                 "pushButton_cancel", "pushButton_apply"})
            QVERIFY2(!p.child<QWidget>(name)->isEnabled(), name);
        // Neither the opening nor a refresh asks for the library.
        p.library->refreshStatus();
        // Every command sent since connect is checked, so none of them, from the opening or the
        // refresh, mentions targetlib.
        for (const QString &c : p.f.commands())
            QVERIFY2(!c.contains("targetlib"), qPrintable(c));
    }

    void tableHasOneRowPerTarget()
    {
        Page p;
        QVERIFY(p.connect());
        // Set before build, so the opening's refresh already finds t04 custom calibrated for the
        // body standard b02.
        p.f.sim.setParameter("targetlib target_status_calibrated_custom t04", "standard b02");
        p.build();
        QVERIFY(p.child<QLabel>("label_info")->isHidden());
        QStringList ids;
        for (int r = 0; r < p.table()->rowCount(); ++r)
            ids << p.table()->item(r, TargetLibrary::ColumnId)->text();
        // t03 is in two groups and has one row; the rows after it follow on.
        QCOMPARE(ids, QStringList({"t01", "t02", "t03", "t04", "t05", "t06", "t07"}));
        // Each entry shows a group name with its index; the found targets group sorts first
        // although it is the last group, at index 3.
        QCOMPARE(comboEntries(p.child<QComboBox>("comboBox_group")),
                 QStringList({"*- Found Targets -|3", "Flat targets|1", "Others|2", "Standard targets|0"}));
        QCOMPARE(p.cell("t02", TargetLibrary::ColumnShortName)->text(), QString("hand"));
        QCOMPARE(p.cell("t01", TargetLibrary::ColumnName)->text(), QString("Pointer (Tree with 4 markers)"));
        QCOMPARE(p.cell("t01", TargetLibrary::ColumnCalibrated)->text(), QString("yes"));
        // The aliases of t03 are listed in its name's tooltip, each followed by a blank.
        QCOMPARE(p.cell("t03", TargetLibrary::ColumnName)->toolTip(), QString("identical with flat5a flat5b "));
        QCOMPARE(p.cell("t03", TargetLibrary::ColumnCalibrated)->text(), QString("no"));
        p.showGroup("Flat targets");
        QCOMPARE(shownRows(p.table()), QStringList({"flat5", "glasses"}));

        // A page not yet refreshed marks the targets with aliases; the
        // refresh of an opening reads the names again, without the marker.
        BodyCalibrationDlg fresh(p.f.io.get(), &p.f.mainWindow, &p.f.versions);
        auto *freshTable = fresh.targetLibraryPage()->findChild<QTableWidget *>("tableWidget");
        QCOMPARE(freshTable->item(p.row("t03"), TargetLibrary::ColumnName)->text(), QString("Flat with 5 markers ..."));
        // Clearing the simulator's record first lets the next check see what this refresh sends.
        p.f.sim.clearReceived();
        p.library->refreshStatus();
        QVERIFY(p.f.changes().contains("targetlib check_custom_calibration"));
        QCOMPARE(p.cell("t03", TargetLibrary::ColumnName)->text(), QString("Flat with 5 markers"));
        // A custom calibration puts the body's description ahead of the long name in brackets, and
        // the Calibrated cell reads custom and stays enabled.
        QCOMPARE(p.cell("t04", TargetLibrary::ColumnName)->text(), QString("Head (Cross with 4 markers)"));
        QCOMPARE(p.cell("t04", TargetLibrary::ColumnCalibrated)->text(), QString("custom"));
        QVERIFY(p.cell("t04", TargetLibrary::ColumnCalibrated)->flags() & Qt::ItemIsEnabled);
        // The refresh keeps the group filter chosen before it.
        QCOMPARE(shownRows(p.table()), QStringList({"flat5", "glasses"}));
    }

    void foundTargetsShowsTheTrackedRows()
    {
        Page p;
        QVERIFY(p.connect());
        p.build();
        // After build the found targets group is the one shown, so only tracked rows are visible,
        // in table order: t02 as hand and t05 as glasses.
        p.tracked("t02", "yes 1 1.0");
        p.tracked("t05", "yes 1 0.9");
        p.library->updateTrackedAndAcceptStatus();
        QCOMPARE(shownRows(p.table()), QStringList({"hand", "glasses"}));
        // The visible rows follow the latest read: t02 drops out and t07, shown as wand3, joins;
        // an answer with 2 as its second word counts as tracked too.
        p.tracked("t02", "no");
        p.tracked("t07", "yes 2 1.0");
        p.library->updateTrackedAndAcceptStatus();
        QCOMPARE(shownRows(p.table()), QStringList({"glasses", "wand3"}));
        // A calibrated target that is seen is shown but not new.
        p.tracked("t01", "yes 1 1.0");
        p.library->updateTrackedAndAcceptStatus();
        QCOMPARE(shownRows(p.table()), QStringList({"tree4", "glasses", "wand3"}));
        // t01 is calibrated, so its accept cell stays disabled, while the new t07 can be accepted.
        QVERIFY(!p.acceptEnabled("t01"));
        QVERIFY(p.acceptEnabled("t07"));
    }

    void acceptAllChecksLaterTargetsAndUncheckingRestores()
    {
        Page p;
        QVERIFY(p.connect());
        p.build();
        p.tracked("t02", "yes 1 1.0");
        p.library->updateTrackedAndAcceptStatus();
        // The accept cell of a tracked, uncalibrated target is enabled but starts unchecked.
        QVERIFY(p.acceptEnabled("t02"));
        QVERIFY(!p.acceptChecked("t02"));
        auto *all = p.child<QCheckBox>("checkBox_selectAll");
        auto *apply = p.child<QPushButton>("pushButton_apply");
        all->setChecked(true);
        QVERIFY(p.acceptChecked("t02"));
        QVERIFY(apply->isEnabled());

        p.tracked("t05", "yes 1 1.0");
        p.library->updateTrackedAndAcceptStatus();
        // While accept all is checked, a target that becomes acceptable on a later update is
        // checked at once.
        QVERIFY(p.acceptChecked("t05"));

        all->setChecked(false);
        QVERIFY(!p.acceptChecked("t02"));
        QVERIFY(!p.acceptChecked("t05"));
        // Back to the cells' state when "accept all" was checked.
        QVERIFY(p.acceptEnabled("t02"));
        // t05 was not yet tracked when accept all was checked, so its cell returns to disabled
        // though it is tracked now; with nothing checked, Apply is disabled.
        QVERIFY(!p.acceptEnabled("t05"));
        QVERIFY(!apply->isEnabled());
    }

    void clickOnAnAcceptCellDisarmsAcceptAll()
    {
        Page p;
        QVERIFY(p.connect());
        p.build();
        p.tracked("t02", "yes 1 1.0");
        p.tracked("t05", "yes 1 1.0");
        p.library->updateTrackedAndAcceptStatus();
        auto *all = p.child<QCheckBox>("checkBox_selectAll");
        all->setChecked(true);
        // The check is cleared directly, then the page's click slot is called by hand with that
        // row and the accept column.
        p.cell("t02", TargetLibrary::ColumnAccept)->setCheckState(Qt::Unchecked);
        p.library->on_tableWidget_cellClicked(p.row("t02"), TargetLibrary::ColumnAccept);
        QVERIFY(!all->isChecked());
        // Its handler did not run: the other cell keeps its check.
        QVERIFY(p.acceptChecked("t05"));
        // t05 is still checked, so Apply stays enabled.
        QVERIFY(p.child<QPushButton>("pushButton_apply")->isEnabled());
    }

    void countsLine()
    {
        Page p;
        QVERIFY(p.connect());
        SimTargetLibrary library;
        // Eight targets, t01 to t08, the first five calibrated for standard b01.
        for (int i = 1; i <= 8; ++i) {
            SimLibraryTarget t;
            t.shortName = QString("target%1").arg(i);
            t.longName = QString("Target %1").arg(i);
            if (i <= 5)
                t.calibrated = "standard b01";
            library.targets << t;
        }
        // Shown holds t01, t02, t06 and t07; Other holds t03, t04, t05 and t08.
        library.groups = {{"Shown", {"t01", "t02", "t06", "t07"}}, {"Other", {"t03", "t04", "t05", "t08"}}};
        setTargetLibrary(p.f.sim, library);
        p.build();
        for (const char *id : {"t06", "t07", "t08"})
            p.tracked(id, "yes 1 1.0");
        p.showGroup("Shown");
        // The first update reads the three tracked targets, all new because uncalibrated; the
        // second update counts the check put on t07 in between.
        p.library->updateTrackedAndAcceptStatus();
        p.cell("t07", TargetLibrary::ColumnAccept)->setCheckState(Qt::Checked);
        p.library->updateTrackedAndAcceptStatus();
        // Traced: the new targets in Shown are t06 and t07, giving 2; t08 adds to the total,
        // giving 3; only t07 is accepted, giving 1; and t01 to t05 make 5 calibrated.
        QCOMPARE(p.child<QLabel>("label_targets")->text(),
                 QString("found new targets: 2 in current group, 3 total, 1 accepted; already calibrated: 5 total"));
        QCOMPARE(p.library->newTargetsTotal(), 3);
    }

    // Reads that fail contribute nothing, never an earlier answer.
    void failedReadsCountAsNothing()
    {
        Page p;
        QVERIFY(p.connect());
        // Overridden before build, so the name read of the opening fails for t03.
        p.f.sim.overrideReply("milvor2 get targetlib target_name t03", "milvor2 err -2 \"unknown parameter\"");
        p.build();
        QCOMPARE(p.cell("t03", TargetLibrary::ColumnShortName)->text(), QString());
        // The failed read leaves both names empty, and the long name keeps only the alias marker,
        // since t03 has aliases.
        QCOMPARE(p.cell("t03", TargetLibrary::ColumnName)->text(), QString(" ..."));

        p.f.sim.overrideReply("milvor2 get targetlib target_status_calibrated t01", "milvor2 err -2 \"unknown parameter\"");
        p.library->updateStatusCalibrated();
        // The failed read shows no with a disabled cell, not the yes read at the opening.
        QCOMPARE(p.cell("t01", TargetLibrary::ColumnCalibrated)->text(), QString("no"));
        QVERIFY(!(p.cell("t01", TargetLibrary::ColumnCalibrated)->flags() & Qt::ItemIsEnabled));

        p.tracked("t02", "yes 1 1.0");
        // The error reply wins over the yes set just before, so t02 is neither acceptable nor
        // shown among the found targets.
        p.f.sim.overrideReply("milvor2 get targetlib target_status_tracked t02", "milvor2 err -2 \"unknown parameter\"");
        p.library->updateTrackedAndAcceptStatus();
        QVERIFY(!p.acceptEnabled("t02"));
        QCOMPARE(shownRows(p.table()), QStringList());
    }

    void identificationEndsWithTheResult()
    {
        Page p;
        // A 1500 ms identification, short enough for the test to wait for its end.
        QVERIFY(p.connect(1500));
        p.build();
        p.tracked("t02", "yes 1 1.0");
        p.tracked("t05", "yes 1 1.0");
        ModalScript script;
        // The script presses OK on the result box and records it for the comparison below.
        script.then(script.box("OK"));
        p.child<QPushButton>("pushButton_calibrate")->click();
        QVERIFY(p.f.changes().contains("cal targetlib start"));
        // While the run lasts, Exit and the custom page are disabled and only Cancel is offered,
        // not Calibrate again.
        QVERIFY(!p.dlg->findChild<QPushButton *>("pushButton_exit")->isEnabled());
        QVERIFY(!p.dlg->customPage()->findChild<QLabel *>("label_body")->isEnabled());
        QVERIFY(p.child<QPushButton>("pushButton_cancel")->isEnabled());
        QVERIFY(!p.child<QPushButton>("pushButton_calibrate")->isEnabled());

        // The two tracked, uncalibrated targets t02 and t05 make the count 2.
        QTRY_COMPARE(script.boxes(), QStringList{"Milvor2|2 targets could be identified in library.\n\nPlease accept wanted targets."});
        const QStringList events = p.f.eventTexts();
        QVERIFY(events.contains("target library calibration started"));
        QVERIFY(events.contains("tree4 already calibrated"));
        QVERIFY(events.contains("target library calibration stopped"));
        // The bar ends full, and once the run has ended Exit and the custom page come back and
        // tracking is started again.
        QCOMPARE(p.child<QProgressBar>("progressBar")->value(), 100);
        QTRY_VERIFY(p.dlg->findChild<QPushButton *>("pushButton_exit")->isEnabled());
        QVERIFY(p.dlg->customPage()->findChild<QLabel *>("label_body")->isEnabled());
        QVERIFY(p.f.changes().contains("tracking start"));
    }

    // Another tab shown during the identification does not stop its poll:
    // the run ends with its result and "E&xit" comes back.
    void identificationGoesOnBehindAnotherTab()
    {
        Page p;
        QVERIFY(p.connect(1500));
        p.build();
        p.tracked("t02", "yes 1 1.0");
        // Shown without modality, so that the result box is the one modal.
        p.dlg->setWindowModality(Qt::NonModal);
        p.dlg->show();
        auto *tabs = p.dlg->findChild<QTabWidget *>("tabWidget");
        tabs->setCurrentWidget(p.library);
        ModalScript script;
        script.then(script.box("OK"));
        p.child<QPushButton>("pushButton_calibrate")->click();
        // Waiting for the first poll ensures the run is under way before the tab changes.
        QTRY_VERIFY(p.f.commands().count("get status step_active") >= 1);
        tabs->setCurrentWidget(p.dlg->customPage());
        QVERIFY(!p.library->isVisible());
        // Counts the polls so far; a higher count later proves polling went on while the page was
        // hidden.
        const int polls = p.f.commands().count("get status step_active");
        QTRY_VERIFY(p.f.commands().count("get status step_active") > polls);
        QTRY_VERIFY(p.f.eventTexts().contains("target library calibration stopped"));
        QTRY_VERIFY(p.dlg->findChild<QPushButton *>("pushButton_exit")->isEnabled());
        // Exactly one result box, so the run reported its end once.
        QCOMPARE(script.boxes().size(), 1);
        p.dlg->hide();
    }

    void cancelStillShowsTheIdentifiedCount()
    {
        Page p;
        QVERIFY(p.connect());
        p.build();
        p.tracked("t05", "yes 1 1.0");
        // The long default identify time keeps the run going until the cancel.
        p.child<QPushButton>("pushButton_calibrate")->click();
        // Two polls of the run, so the tracked states have been read.
        QTRY_VERIFY(p.f.commands().count("get status step_active") >= 2);
        // Set up after the start but before the cancel, since the box comes from the cancel; it is
        // compared without waiting, so it is shown within the click.
        ModalScript script;
        script.then(script.box("OK"));
        p.child<QPushButton>("pushButton_cancel")->click();
        // Only t05 is tracked, so the count is one, worded in the singular.
        QCOMPARE(script.boxes(), QStringList{"Milvor2|One target could be identified in library.\n\nPlease accept wanted target."});
        QVERIFY(p.f.changes().contains("cal targetlib stop"));
        QVERIFY(p.f.eventTexts().contains("target library calibration cancelled"));
        QVERIFY(p.dlg->findChild<QPushButton *>("pushButton_exit")->isEnabled());
        // A cancelled run resets the bar to 0.
        QCOMPARE(p.child<QProgressBar>("progressBar")->value(), 0);
    }

    void failedStepReadAbortsWithoutStop()
    {
        Page p;
        QVERIFY(p.connect());
        p.build();
        // Every step read now fails, so the run's first poll aborts it.
        p.f.sim.overrideReply("milvor2 get status step_active", "milvor2 err -1 \"read failed\"");
        p.child<QPushButton>("pushButton_calibrate")->click();
        QTRY_VERIFY(p.f.eventTexts().contains("Error during target library calibration. Calibration aborted"));
        // The aborted run sends no stop, yet the page returns to idle, with Exit enabled and
        // Cancel disabled.
        QVERIFY(!p.f.changes().contains("cal targetlib stop"));
        QVERIFY(p.dlg->findChild<QPushButton *>("pushButton_exit")->isEnabled());
        QVERIFY(!p.child<QPushButton>("pushButton_cancel")->isEnabled());
    }

    void refusedStartLeavesThePageIdle()
    {
        Page p;
        QVERIFY(p.connect());
        p.build();
        // The controller refuses the start, so no run begins.
        p.f.sim.overrideReply("milvor2 cal targetlib start", "milvor2 err -3 \"calibration not possible now\"");
        p.child<QPushButton>("pushButton_calibrate")->click();
        // Checked without waiting, since the refusal is handled within the click, which also
        // starts tracking again.
        QVERIFY(p.f.eventTexts().contains("Error: Unable to start target library calibration"));
        QVERIFY(!p.child<QPushButton>("pushButton_cancel")->isEnabled());
        QVERIFY(p.dlg->findChild<QPushButton *>("pushButton_exit")->isEnabled());
        QVERIFY(p.f.changes().contains("tracking start"));
    }
};

MILVOR2_TEST_MAIN(TestTargetLibrary)
#include "tst_targetlibrary.moc"
