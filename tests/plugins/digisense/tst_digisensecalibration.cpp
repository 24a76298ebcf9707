/*
 * Runs the digisense administration dialog's calibration pages against the simulated controller.
 * Each test seeds the simulator before DigisenseFixture::start(), opens the dialog with
 * openDialog(), and calls its private slots by name through QMetaObject::invokeMethod. Those slots
 * block on modal dialogs, so handlers are queued on a ModalAnswerer beforehand, in the exact order
 * the modals will appear. Results are checked on the recorded commands, the event texts, the
 * dialog's target and hand models, and widgets found by object name. A few helpers in the
 * namespace filter commands, read the calibration log and write temporary body files.
 */
#include "bodycalfile.h"
#include "calibrationhelpdlg.h"
#include "calibrationprogressdlg.h"
#include "digisensefiledialogs.h"
#include "digisensefixture.h"
#include "modalanswerer.h"
#include "resultdlg.h"
#include "simrigidlearn.h"
#include "testmain.h"
#include "textfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

// The calibration pages against the simulated controller: the target
// library run and its Select, the custom body calibration with its log
// entry, the finger calibration with its result, and the help.
namespace tst_digisensecalibration {

// Sets, whole commands and the library calibration, in order.
QStringList changes(const DigisenseFixture &f)
{
    // Read commands match none of the prefixes and drop out, so only state changes and actions
    // remain, in the order they were recorded.
    QStringList out;
    for (const QString &c : f.sim.commands())
        if (c.startsWith("milvor2 set ") || c.startsWith("milvor2 body ") || c.startsWith("milvor2 digisense ")
            || c.startsWith("milvor2 cal ") || c.startsWith("milvor2 rigidlearn "))
            out << c;
    return out;
}

QString logText()
{
    QFile log(BodyCalFile::calibrationLogPath());
    // A missing or unreadable log gives an empty string, so "no log written" and "empty log" look
    // the same to the tests.
    return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
}

int targetRow(DigisenseAdministrationDlg *d, const QString &shortName)
{
    // Column 1 of the target model holds the short name; the first match wins.
    for (int r = 0; r < d->targetModel()->rowCount(); ++r)
        if (modelText(d->targetModel(), r, 1) == shortName)
            return r;
    // -1 when absent; an index built from it is invalid, so no target would be current.
    return -1;
}

// A file in dir with the given bytes; its path, or empty when it cannot be
// written.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure, just like a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

// The progress dialog runs by itself (and its pause countdown), the next
// modal gets then.
void runThrough(ModalAnswerer &answerer, int countdowns)
{
    // The empty handlers leave each modal alone, so it finishes and closes by itself.
    answerer.then([](QWidget *) {});
    for (int i = 0; i < countdowns; ++i)
        answerer.then([](QWidget *) {});
}

}

class TestDigisenseCalibration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The poll interval is static, so this 20 ms setting applies to every test and shortens
        // each run.
        CalibrationProgressDlg::setPollIntervalMs(20);
        // Creates the log's directory, so a calibration that succeeds can write its log.
        QVERIFY(QDir().mkpath(QFileInfo(BodyCalFile::calibrationLogPath()).absolutePath()));
    }

    void targetLibraryReadsHandTargetsOnly()
    {
        DigisenseFixture f;
        QVERIFY(f.start());
        auto d = f.openDialog();
        QStringList shortNames;
        for (const TargetRecord &t : d->targets())
            shortNames << t.shortName + '=' + t.id;
        // Only the two hand targets of the simulated library are read, each as short name and id.
        QCOMPARE(shortNames, QStringList({"HandA=t08", "HandB=t09"}));
        QCOMPARE(d->targetModel()->rowCount(), 2);
        QCOMPARE(modelText(d->targetModel(), 0, 2), QString("Hand target A"));
        // Column 2 shows the long name; column 4 shows whether the target is tracked ("no" at
        // opening).
        QCOMPARE(modelText(d->targetModel(), 0, 4), QString("no"));
    }

    void identificationRun()
    {
        DigisenseFixture f;
        QVERIFY(f.start());
        auto d = f.openDialog();
        f.sim.setStatus("cal");
        // Starting while the status reads "cal" is refused with an error event, and no run begins.
        QMetaObject::invokeMethod(d.get(), "on_pushButton_calibrate_tl_clicked");
        QVERIFY(f.events.texts().contains(
            "Error: Unable to start target library calibration. Calibration is already active."));
        f.sim.setStatus("none");
        f.sim.overrideReply("milvor2 get status step_active", "milvor2 set status step_active cal 1", 1);
        f.sim.overrideReply("milvor2 get status progress", "milvor2 set status progress 0.456", 1);
        QMetaObject::invokeMethod(d.get(), "doMeasurement_tl");
        // The progress 0.456 becomes 45, not 46: the percentage is truncated, not rounded.
        QCOMPARE(child<QProgressBar>(d.get(), "progressBar_tl")->value(), 45);
    }

    // A progress far outside 0..1 is bounded before it becomes the bar's
    // number (a plain conversion of it is undefined); the bar keeps a value
    // in its range.
    void identificationProgressOutOfRange_data()
    {
        QTest::addColumn<QByteArray>("progress");
        QTest::newRow("huge") << QByteArray("1e300");
        QTest::newRow("huge negative") << QByteArray("-1e300");
        QTest::newRow("not a number") << QByteArray("nan");
    }
    void identificationProgressOutOfRange()
    {
        QFETCH(QByteArray, progress);
        DigisenseFixture f;
        QVERIFY(f.start());
        auto d = f.openDialog();
        f.sim.overrideReply("milvor2 get status step_active", "milvor2 set status step_active cal 1", 1);
        f.sim.overrideReply("milvor2 get status progress", "milvor2 set status progress " + progress, 1);
        f.sim.clearReceived();
        QMetaObject::invokeMethod(d.get(), "doMeasurement_tl");
        // One call makes exactly one progress read, even when the reply is out of range.
        QCOMPARE(f.commands("milvor2 get status progress").size(), 1);
        QProgressBar *bar = child<QProgressBar>(d.get(), "progressBar_tl");
        // For ±1e300 and nan, only the range is checked, not a particular value.
        QVERIFY(bar->value() >= bar->minimum() && bar->value() <= bar->maximum());
    }

    // The simulated controller as it starts: the hand targets shown to the
    // cameras are identified, offered for acceptance and counted.
    void identificationFindsTheShownHandTargets()
    {
        DigisenseFixture f;
        QVERIFY(f.start());
        auto d = f.openDialog();
        ModalAnswerer answerer;
        answerer.then(answerer.box("OK"));
        QMetaObject::invokeMethod(d.get(), "on_pushButton_calibrate_tl_clicked");
        // The run is polled by the measurement timer, so the later checks must wait with QTRY.
        QVERIFY(d->measurementTimer()->isActive());
        QLabel *found = child<QLabel>(d.get(), "label_targets_tl");
        QTRY_COMPARE(found->text(), QString("found new targets: 2, already calibrated: 0"));
        // The 15 s limit covers the whole simulated run, up to the end-of-run box.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.boxes(), QStringList{"Milvor2|2 targets could be identified in library.\n\n"
                                                                "Please accept wanted targets."},
                                  15000);
        QCOMPARE(d->newTargetCount(), 2);
        QCOMPARE(child<QProgressBar>(d.get(), "progressBar_tl")->value(), 100);
        // Each identified target's Accept cell can be ticked.
        QTableView *targets = child<QTableView>(d.get(), "tableView_targets_tl");
        QStandardItem *accept = d->targetModel()->item(0, 5);
        // The Accept cell can be checked and enabled but cannot be edited or selected.
        QCOMPARE(accept->flags(), Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        QVERIFY(!accept->data(Qt::EditRole).toBool());
        // clickCell emits clicked() instead of sending a mouse event, so the tick comes from the
        // dialog's own click handler.
        clickCell(targets, 0, 5);
        QVERIFY(accept->data(Qt::EditRole).toBool());
    }

    // Save lists the calibrated hands of the simulated controller as it
    // starts.
    void saveListsTheCalibratedHands()
    {
        DigisenseFixture f;
        QVERIFY(f.start());
        auto d = f.openDialog();
        QStringList listed;
        bool noneShown = true;
        ModalAnswerer answerer;
        answerer.then([&](QWidget *save) {
            QListWidget *list = save->findChild<QListWidget *>("listWidget");
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            // The error label shows only when no calibrated hand can be offered; it should be
            // hidden here.
            noneShown = save->findChild<QLabel *>("label_error")->isVisible();
            // Escape cancels the save dialog, so nothing is written.
            QTest::keyClick(save, Qt::Key_Escape);
        });
        QMetaObject::invokeMethod(d.get(), "on_pushButton_save_bc_clicked");
        QVERIFY(!noneShown);
        QCOMPARE(listed, QStringList{"Left glove (Hand 01)"});
        // The body type is read exactly once, and only for t05.
        QCOMPARE(f.commands("milvor2 get body type t05"), QStringList{"milvor2 get body type t05"});
    }

    void endOfRunBoxes_data()
    {
        QTest::addColumn<int>("tracked");
        QTest::addColumn<QString>("box");
        // Zero, one and several tracked targets each get their own wording, with singular and
        // plural forms.
        QTest::newRow("none") << 0 << "Milvor2|No targets could be identified in library";
        QTest::newRow("one") << 1 << "Milvor2|One target could be identified in library.\n\nPlease accept wanted target.";
        QTest::newRow("three") << 3
                               << "Milvor2|3 targets could be identified in library.\n\nPlease accept wanted targets.";
    }
    void endOfRunBoxes()
    {
        QFETCH(int, tracked);
        QFETCH(QString, box);
        DigisenseFixture f;
        SimTargetLibrary library;
        // Four digisense targets; the first `tracked` of them report as tracked, the rest "no".
        for (int i = 0; i < 4; ++i) {
            SimLibraryTarget t;
            t.shortName = QString("'H%1'").arg(i);
            t.longName = QString("Hand %1").arg(i);
            t.bodyType = "digisense";
            t.tracked = i < tracked ? "yes 4 0.9" : "no";
            library.targets << t;
        }
        setTargetLibrary(f.sim, library);
        QVERIFY(f.start());
        auto d = f.openDialog();
        // The run reads as finished, so the next measurement step ends it and raises the box.
        f.sim.overrideReply("milvor2 get status step_active", "milvor2 set status step_active none", 1);
        ModalAnswerer answerer;
        answerer.then(answerer.box("OK"));
        QMetaObject::invokeMethod(d.get(), "on_pushButton_cancel_tl_clicked");
        // Cancel ends the run before any tracked status is read, so its box always reports no
        // targets.
        QCOMPARE(answerer.boxes().value(0), QString("Milvor2|No targets could be identified in library"));
        // The tracked status is read first, so the box raised next counts the tracked targets.
        QMetaObject::invokeMethod(d.get(), "updateTrackedAndAcceptStatus_tl");
        answerer.then(answerer.box("OK"));
        QMetaObject::invokeMethod(d.get(), "doMeasurement_tl");
        QCOMPARE(answerer.boxes().value(1), box);
        // The count shown in the box is also kept as newTargetCount().
        QCOMPARE(d->newTargetCount(), tracked);
    }

    void selectReleasesTheTargetFromOtherHands()
    {
        using namespace tst_digisensecalibration;
        DigisenseFixture f;
        QList<SimHand> hands;
        for (int i = 0; i < 5; ++i)
            hands << SimHand();
        // Hand row 4 is body b05: hand rows map to bodies b01, b02 and so on.
        hands[4].desc = "Old";
        hands[4].calibrated = true;
        hands[4].targetLibrary = "HandA";
        setHands(f.sim, hands);
        // Raised above the five hands set, so the dialog shows every simulated hand.
        f.sim.setParameter("digisense max_number_of_hands", "6");
        QVERIFY(f.start());
        auto d = f.openDialog();
        QCOMPARE(modelText(d->handModel(), 4, 7), QString("HandA"));
        child<QTableView>(d.get(), "tableView_selectedHands_tl")->setCurrentIndex(d->handModel()->index(1, 0));
        child<QTableView>(d.get(), "tableView_targets_tl")->setCurrentIndex(d->targetModel()->index(targetRow(d.get(), "HandA"), 1));
        f.sim.clearReceived();
        QMetaObject::invokeMethod(d.get(), "on_pushButton_select_tl_clicked");
        // b05 is freed first (geometry dropped, description cleared, markers zeroed), then b02 is
        // cleared, then b02 is calibrated from HandA.
        QCOMPARE(changes(f), QStringList({"milvor2 set digisense hand_geometry_of_body b05 none",
                                          "milvor2 set body desc digisense b05 \"\"",
                                          "milvor2 set body number_of_marker digisense b05 0",
                                          "milvor2 set body number_of_marker digisense b02 0",
                                          "milvor2 set body desc digisense b02 \"\"",
                                          "milvor2 body calibrate_from_targetlib digisense b02 HandA"}));
        QCOMPARE(modelText(d->handModel(), 1, 7), QString("HandA"));
        QCOMPARE(modelText(d->handModel(), 4, 7), QString());
        // The library's record moves with the target: t08 now names b02.
        QCOMPARE(f.sim.parameter("targetlib target_status_calibrated t08"), QString("digisense b02"));
    }

    void deselectDeletesTheBodyCalibration()
    {
        DigisenseFixture f;
        SimHand h1, h2;
        h2.desc = "Calibrated";
        h2.calibrated = true;
        h2.targetLibrary = "HandB";
        setHands(f.sim, {h1, h2});
        // Marks HandB (t09) as held by b02 in the library, matching the hand's calibration.
        f.sim.setParameter("targetlib target_status_calibrated t09", "digisense b02");
        QVERIFY(f.start());
        auto d = f.openDialog();
        child<QTableView>(d.get(), "tableView_selectedHands_tl")->setCurrentIndex(d->handModel()->index(1, 0));
        ModalAnswerer answerer;
        answerer.then(answerer.box("Cancel"));
        f.sim.clearReceived();
        QMetaObject::invokeMethod(d.get(), "on_pushButton_deselect_tl_clicked");
        // The question names the hand as H2 for model row 1.
        QCOMPARE(answerer.boxes(), QStringList{"Delete Calibration|Delete the calibration of digisense hand H2?"});
        // Cancel sends nothing.
        QCOMPARE(f.sets(), QStringList());
        answerer.then(answerer.box("OK"));
        QMetaObject::invokeMethod(d.get(), "on_pushButton_deselect_tl_clicked");
        // OK zeroes the marker count and then clears the description, in that order.
        QCOMPARE(f.sets(), QStringList({"milvor2 set body number_of_marker digisense b02 0",
                                        "milvor2 set body desc digisense b02 \"\""}));
        QCOMPARE(modelText(d->handModel(), 1, 1), QString());
    }

    void oneBodyFileDropsTheGeometryEvenWhenUnreadable()
    {
        QTemporaryDir dir;
        // The file name matches body b03, but the content is not a usable body file.
        const QString path = tst_digisensecalibration::writeFile(dir, "digisense_b03.txt", "no body file\n");
        QVERIFY(!path.isEmpty());
        DigisenseFixture f;
        SimHand h;
        h.geometry = "geo-left";
        // All three hands carry a geometry, so the test can check that only the selected one loses
        // it.
        setHands(f.sim, {h, h, h});
        QVERIFY(f.start());
        auto d = f.openDialog();
        child<QTableView>(d.get(), "tableView_selectedHands_bc")->setCurrentIndex(d->handModel()->index(2, 0));
        // Replaces the file dialog so the slot receives this path without user input.
        DigisenseFileDialogs::setFunction([path](int, QWidget *, const QString &, const QString &, const QString &) {
            return QStringList{path};
        });
        ModalAnswerer answerer;
        // Answers every box the failed load raises, however many there are.
        answerer.answerAlways("OK");
        f.sim.clearReceived();
        QMetaObject::invokeMethod(d.get(), "on_pushButton_load_bc_clicked");
        // Resets the hook so no later code receives this file dialog.
        DigisenseFileDialogs::setFunction(nullptr);
        // The geometry of b03 is dropped even though the file then fails to load.
        QCOMPARE(f.sets(), QStringList{"milvor2 set digisense hand_geometry_of_body b03 none"});
        QCOMPARE(modelText(d->handModel(), 2, 2), QString());
    }

    // A rebuild of the hand table takes its current row away: Calibrate and
    // Load follow it, and neither acts without a hand ("b00" is no body).
    void customPageNeedsAHand()
    {
        using namespace tst_digisensecalibration;
        QTemporaryDir dir;
        const QString path = writeFile(dir, "digisense_b01.txt", "1\n1 0.0 0.0 0.0\n");
        QVERIFY(!path.isEmpty());
        DigisenseFixture f;
        QVERIFY(f.start());
        auto d = f.openDialog();
        QTableView *hands = child<QTableView>(d.get(), "tableView_selectedHands_bc");
        QWidget *calibrate = child(d.get(), "pushButton_calibrate_bc");
        QWidget *load = child(d.get(), "pushButton_load_bc");
        QWidget *picture = child(d.get(), "label_png_bc");
        // At opening, the first hand is current and all three controls are enabled.
        QCOMPARE(hands->currentIndex().row(), 0);
        QVERIFY(calibrate->isEnabled() && load->isEnabled() && picture->isEnabled());

        // Deselect on the first page rebuilds the hand table.
        child<QTableView>(d.get(), "tableView_selectedHands_ft")->setCurrentIndex(d->handModel()->index(0, 0));
        QMetaObject::invokeMethod(d.get(), "on_pushButton_deselect_ft_clicked");
        // The rebuilt table on this page has no current row, which would map to body "b00".
        QCOMPARE(hands->currentIndex().row(), -1);

        // The handlers do nothing without a hand: no run, no file dialog, no
        // body "b00".
        int fileDialogs = 0;
        // Counts calls, so a file dialog that was opened would show up even though it returns a
        // path.
        DigisenseFileDialogs::setFunction([path, &fileDialogs](int, QWidget *, const QString &, const QString &, const QString &) {
            ++fileDialogs;
            return QStringList{path};
        });
        // Answers are queued so that any modal a handler opened would be closed and show up in the
        // checks, instead of blocking the test.
        ModalAnswerer answerer;
        runThrough(answerer, 0);
        answerer.then(ModalAnswerer::press("OK"));
        answerer.answerAlways("OK");
        f.sim.clearReceived();
        QMetaObject::invokeMethod(d.get(), "on_pushButton_calibrate_bc_clicked");
        QMetaObject::invokeMethod(d.get(), "on_pushButton_load_bc_clicked");
        DigisenseFileDialogs::setFunction(nullptr);
        // No command may address body b00 and no calibration may start.
        QCOMPARE(f.commands().filter("b00"), QStringList());
        QCOMPARE(f.commands("milvor2 cal "), QStringList());
        QCOMPARE(fileDialogs, 0);
        QCOMPARE(f.boxes.boxes().size(), 0);
        // Nor are they offered.
        QVERIFY(!calibrate->isEnabled());
        QVERIFY(!load->isEnabled());
        QVERIFY(!picture->isEnabled());

        // Choosing a hand offers them again.
        hands->setCurrentIndex(d->handModel()->index(1, 0));
        // Any valid current row enables all three controls again.
        QVERIFY(calibrate->isEnabled() && load->isEnabled() && picture->isEnabled());
    }

    // The shared result dialog widens for a long hand body text: every text
    // shows whole.
    void customResultShownWhole()
    {
        using namespace tst_digisensecalibration;
        DigisenseFixture f;
        setHands(f.sim, {SimHand(), SimHand(), SimHand()});
        QVERIFY(f.start());
        auto d = f.openDialog();
        // Row 2 is body b03, so the result text names target 3.
        child<QTableView>(d.get(), "tableView_selectedHands_bc")->setCurrentIndex(d->handModel()->index(2, 0));
        ModalAnswerer answerer;
        runThrough(answerer, 0);
        QString body;
        QStringList clipped;
        bool saved = false;
        answerer.then([&](QWidget *result) {
            body = result->findChild<QLabel *>("label_body")->text();
            // clippedTexts() lists every text that does not fit its widget; an empty list means
            // every text is shown in full.
            clipped = clippedTexts(result);
            saved = saveScreenshot(result, "digisense-bodycalibrationresult");
            // Cancel in the result dialog discards the calibration and logs "calibration
            // discarded".
            ModalAnswerer::pressButton(result, "Cancel");
        });
        QMetaObject::invokeMethod(d.get(), "on_pushButton_calibrate_bc_clicked");
        QCOMPARE(body, QString("Digisense Hand Target 3 (Digissense hand body 03)"));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
        QVERIFY(f.events.texts().contains("calibration discarded"));
    }

    void customSettingsByProtocol_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("sets");
        // Protocol 1.10 sends a marker quality floor, 1.11 sends no setting, and 1.12 sends the
        // target and coordinate types.
        QTest::newRow("1.10") << 10 << QStringList{"milvor2 set rigidlearn marker_min_quality 0.01"};
        QTest::newRow("1.11") << 11 << QStringList();
        QTest::newRow("1.12") << 12 << QStringList({"milvor2 set rigidlearn target_type tt_std",
                                                    "milvor2 set rigidlearn coordinate_type due_to_body"});
    }
    void customSettingsByProtocol()
    {
        QFETCH(int, minor);
        QFETCH(QStringList, sets);
        DigisenseFixture f;
        // Body calibration reads as unavailable, so the start fails after the settings have been
        // sent.
        f.sim.setParameter("cal available body", "no");
        f.setProtocol(1, minor);
        QVERIFY(f.start());
        auto d = f.openDialog();
        child<QTableView>(d.get(), "tableView_selectedHands_bc")->setCurrentIndex(d->handModel()->index(0, 0));
        f.sim.clearReceived();
        ModalAnswerer answerer;
        answerer.then(answerer.box("OK"));
        QMetaObject::invokeMethod(d.get(), "on_pushButton_calibrate_bc_clicked");
        QCOMPARE(f.sets(), sets);
        QCOMPARE(answerer.boxes(), QStringList{"Milvor2|Calibration start unsuccessful."});
    }

    void markerMessageEveryFivePercent()
    {
        DigisenseFixture f;
        f.sim.setParameter("status number_of_marker", "4");
        QVERIFY(f.start());
        auto d = f.openDialog();
        CalibrationProgressDlg progress(f.io.get(), d.get(), &f.versions, false);
        // String-based connect reaches the dialog's private slot by name.
        QObject::connect(&progress, SIGNAL(progress_changed(double, double)), d.get(), SLOT(onCalProgress_bc(double, double)));
        f.sim.clearReceived();
        for (double p : {0.02, 0.05, 0.08, 0.11})
            emit progress.progress_changed(p, p);
        // The four updates cross the 0.05 and 0.10 marks, and two marker count reads follow.
        QCOMPARE(f.commands("milvor2 get status number_of_marker").size(), 2);
    }

    void customCalibrationAndLog_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("targetType");
        QTest::newRow("cylinder") << false << "tt_5dof_cyl";
        QTest::newRow("standard") << false << "tt_std";
        QTest::newRow("refused") << true << "tt_std";
    }
    void customCalibrationAndLog()
    {
        using namespace tst_digisensecalibration;
        QFETCH(bool, refused);
        QFETCH(QString, targetType);
        // Removed first, so logText() sees only what this run writes.
        QFile::remove(BodyCalFile::calibrationLogPath());
        DigisenseFixture f;
        SimBodyMarker m1, m2, m3;
        // 12.3456 is written to the log as 12.346: three decimals in a 15-character column.
        m1.position[0] = 12.3456;
        m2.position[1] = 40;
        m3.position[2] = -7.5;
        // Gives marker m01 cylinder data, which the cylinder row's log lines must carry.
        m1.cylinder[3] = 2;
        setNewCalibration(f.sim, {m1, m2, m3});
        f.sim.setParameter("rigidlearn new_target_type", targetType);
        if (refused)
            f.sim.overrideReply("milvor2 rigidlearn accept_new_calibration", "milvor2 err -5 \"refused\"");
        QVERIFY(f.start());
        auto d = f.openDialog();
        child<QTableView>(d.get(), "tableView_selectedHands_bc")->setCurrentIndex(d->handModel()->index(0, 0));
        ModalAnswerer answerer;
        runThrough(answerer, 0);
        QString bodyText;
        answerer.then([&bodyText](QWidget *result) {
            for (QLabel *l : result->findChildren<QLabel *>())
                if (l->text().contains("Digisense Hand Target"))
                    bodyText = l->text();
            ModalAnswerer::pressButton(result, "OK");
        });
        f.sim.clearReceived();
        QMetaObject::invokeMethod(d.get(), "on_pushButton_calibrate_bc_clicked");
        QCOMPARE(bodyText, QString("Digisense Hand Target 1 (Digissense hand body 01)"));
        const QStringList all = changes(f);
        // The geometry of b01 is dropped whether or not the acceptance succeeds.
        QVERIFY(all.contains("milvor2 set digisense hand_geometry_of_body b01 none"));
        if (refused) {
            QVERIFY(f.events.texts().contains("Error: Unable to accept the new calibration"));
            QVERIFY(!f.events.texts().contains("calibration applied"));
            QVERIFY(!all.contains("milvor2 set rigidlearn reference digisense b01"));
            // A refused calibration writes no log.
            QCOMPARE(logText(), QString());
            return;
        }
        QVERIFY(f.events.texts().contains("calibration applied"));
        // The reference set is always the last change of a successful calibration.
        QCOMPARE(all.last(), QString("milvor2 set rigidlearn reference digisense b01"));
        // An external script validates the log against the body, the target type and the marker
        // count 3; it must exit with 0.
        QCOMPARE(QProcess::execute("python3", {DIGISENSE_LOG_CHECK, BodyCalFile::calibrationLogPath(), "digisense b01",
                                               targetType, "3"}),
                 0);
        if (targetType != "tt_5dof_cyl")
            return;
        // The exact layout is checked only for the cylinder type, whose marker lines are followed
        // by cylinder lines.
        const QStringList lines = logText().split('\n');
        QVERIFY2(lines.value(0).startsWith("#Bodycalibration digisense b01 created "), qPrintable(lines.value(0)));
        // The separator is "#" followed by 69 dashes.
        const QString separator = "#" + QString(69, '-');
        QCOMPARE(lines.value(1), separator);
        QCOMPARE(lines.value(2), QString("milvor2 set body number_of_marker digisense b01 3"));
        QCOMPARE(lines.value(3), QString("milvor2 set body target_type digisense b01 tt_5dof_cyl"));
        QCOMPARE(lines.value(4), QString("milvor2 set body marker digisense b01 m01         12.346          0.000          0.000"));
        QVERIFY(lines.value(5).startsWith("milvor2 set body marker_cylinder digisense b01 m01 "));
        QCOMPARE(lines.value(10), separator);
        // The split leaves three empty entries, so the text ends with the separator followed by
        // three line breaks.
        QCOMPARE(lines.mid(11), QStringList({"", "", ""}));
    }

    void fingerCalibrationPreChecks_data()
    {
        QTest::addColumn<int>("hands");
        QTest::addColumn<QString>("thimbleSet");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("box");
        // The checks run in order: hands, thimble set, name, name length; the 100-character row
        // passes them all and then fails on availability.
        QTest::newRow("no hands") << 0 << "3_finger_AR" << "x" << "Please set at least one hand\nSee digisense settings dialog";
        QTest::newRow("no set") << 2 << "" << "x" << "Please select a thimble set";
        QTest::newRow("no name") << 2 << "3_finger_AR" << "" << "Please select or enter a name for the hand geometry";
        QTest::newRow("101") << 2 << "3_finger_AR" << QString(101, 'n')
                             << "Maximun length of the hand geometry name is 100 characters";
        QTest::newRow("100") << 2 << "3_finger_AR" << QString(100, 'n') << "Digisense calibration is not available";
    }
    void fingerCalibrationPreChecks()
    {
        QFETCH(int, hands);
        QFETCH(QString, thimbleSet);
        QFETCH(QString, name);
        QFETCH(QString, box);
        DigisenseFixture f;
        f.sim.setParameter("digisense calibration_thimble_set", thimbleSet);
        f.sim.setParameter("cal available digisense", "no");
        QVERIFY(f.start());
        auto d = f.openDialog();
        child<QSpinBox>(d.get(), "spinBox_numberOfHands")->setValue(hands);
        child<QComboBox>(d.get(), "comboBox_geoName_ftc")->setEditText(name);
        ModalAnswerer answerer;
        answerer.then(answerer.box("OK"));
        f.sim.clearReceived();
        QMetaObject::invokeMethod(d.get(), "on_pushButton_calibrate_ftc_clicked");
        QCOMPARE(answerer.boxes(), QStringList{"Digisense Calibration|" + box});
        // Only a row that passes every check sends handedness and thimble set; none of the earlier
        // failures sends anything.
        if (name.size() == 100)
            QCOMPARE(f.sets(), QStringList({"milvor2 set digisense calibration_handedness left",
                                            "milvor2 set digisense calibration_thimble_set 3_finger_AR"}));
        else
            QCOMPARE(f.sets(), QStringList());
    }

    void fingerCalibration_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        // The quotes inside this name test how the description command is built.
        QTest::newRow("new") << "50% \"AR\" hand" << false;
        QTest::newRow("existing") << "Left hand" << false;
        QTest::newRow("refused") << "Refused" << true;
    }
    void fingerCalibration()
    {
        using namespace tst_digisensecalibration;
        QFETCH(QString, name);
        QFETCH(bool, refused);
        DigisenseFixture f;
        f.sim.setParameter("digisense calibration_thimble_set", "3_finger_AR");
        f.sim.setParameter("digisense calibration_handedness", "right");
        if (refused)
            f.sim.overrideReply("milvor2 digisense accept_new_calibration", "milvor2 err -5 \"refused\"");
        QVERIFY(f.start());
        auto d = f.openDialog();
        QComboBox *names = child<QComboBox>(d.get(), "comboBox_geoName_ftc");
        names->setEditText(name);
        QVERIFY(child<QRadioButton>(d.get(), "radioButton_right_ftc")->isChecked());
        // The picture is chosen from the thimble set and the handedness, "R" for right.
        QCOMPARE(d->fingerSetPicture(), QString(":/res/3_finger_AR_R.png"));
        ModalAnswerer answerer;
        // Reusing an existing geometry name raises one box first, which OK confirms.
        if (name == "Left hand")
            answerer.then(answerer.box("OK"));
        // A countdown before each of the two steps.
        runThrough(answerer, 2);
        QStringList tree;
        answerer.then([&tree](QWidget *result) {
            QTreeWidget *t = result->findChild<QTreeWidget *>("treeWidget");
            for (int i = 0; i < t->topLevelItemCount(); ++i) {
                QTreeWidgetItem *finger = t->topLevelItem(i);
                // Each row joins the finger name, its columns 1 and 2, and column 1 of its first
                // and third child.
                tree << finger->text(0) + ' ' + finger->text(1) + ' ' + finger->text(2) + ' '
                            + finger->child(0)->text(1) + ' ' + finger->child(2)->text(1);
            }
            ModalAnswerer::pressButton(result, "pushButton_ok");
        });
        f.sim.clearReceived();
        QMetaObject::invokeMethod(d.get(), "on_pushButton_calibrate_ftc_clicked");
        QCOMPARE(tree, QStringList({"thumb 85.0 16.0 40.0 20.0", "index finger 93.0 16.0 45.0 20.0",
                                    "middle finger 99.0 16.0 48.0 21.0"}));
        const QStringList all = changes(f);
        QCOMPARE(all.value(0), QString("milvor2 set digisense calibration_handedness right"));
        QCOMPARE(all.value(1), QString("milvor2 set digisense calibration_thimble_set 3_finger_AR"));
        // One start_step is sent, for step s02.
        QCOMPARE(all.filter("start_step").size(), 1);
        QCOMPARE(all.filter("start_step").first(), QString("milvor2 cal digisense start_step s02"));
        const QStringList accepts = all.filter("accept_new_calibration");
        QCOMPARE(accepts.size(), 1);
        // Takes the fourth field onward, the geometry id of the accept command.
        const QString id = accepts.first().section(' ', 3);
        if (name == "Left hand") {
            QCOMPARE(id, QString("geo-left"));
            QVERIFY(all.indexOf("milvor2 digisense delete_hand_geometry geo-left") >= 0);
            // The old geometry under the reused id is deleted before the new one is accepted.
            QVERIFY(all.indexOf("milvor2 digisense delete_hand_geometry geo-left") < all.indexOf(accepts.first()));
        } else {
            // A new name gets a fresh id made of two hex groups joined by a dash.
            QVERIFY2(QRegularExpression("^[0-9a-f]+-[0-9a-f]+$").match(id).hasMatch(), qPrintable(id));
        }
        if (refused) {
            QVERIFY(f.events.texts().contains("Error: Unable to accept hand geometry " + id));
            QVERIFY(!f.events.texts().contains("Digisense calibration applied"));
            QVERIFY(all.filter("hand_geometry_desc").isEmpty());
            return;
        }
        // Double quotes are removed from the typed name before it is quoted: 50% "AR" hand becomes
        // "50% AR hand".
        const QString desc = name == "Left hand" ? "\"Left hand\"" : "\"50% AR hand\"";
        QVERIFY(all.contains("milvor2 set digisense hand_geometry_desc " + id + ' ' + desc));
        QVERIFY(f.events.texts().contains("Digisense calibration applied"));
        // The combo shows the geometry when its stored name is the typed one.
        if (name == "Left hand")
            QCOMPARE(names->currentText(), name);
    }

    // The thimble set's marker counts: the fingers whose counts came count,
    // up to a value that does not read; the rest get no row.
    void resultFingersFromTheDeliveredCounts_data()
    {
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QStringList>("fingers");
        QTest::addColumn<bool>("reported");
        // Five readable counts with zeros: the zero fingers get no row, and nothing is reported.
        QTest::newRow("all") << "3 3 3 0 0" << QStringList({"thumb", "index finger", "middle finger"}) << false;
        // Reading stops at "x", so only the fingers before it get a row; the bad value is
        // reported.
        QTest::newRow("third bad") << "3 3 x 3 3" << QStringList({"thumb", "index finger"}) << true;
        // Fewer than five counts are reported, and zero still hides its finger.
        QTest::newRow("three only") << "3 0 3" << QStringList({"thumb", "middle finger"}) << true;
        // A sixth count is reported, and the rows stop at the five named fingers.
        QTest::newRow("six") << "3 3 3 3 3 3"
                             << QStringList({"thumb", "index finger", "middle finger", "ring finger", "small finger"})
                             << true;
        QTest::newRow("first bad") << "- 3 3 3 3" << QStringList() << true;
    }
    void resultFingersFromTheDeliveredCounts()
    {
        QFETCH(QString, counts);
        QFETCH(QStringList, fingers);
        QFETCH(bool, reported);
        DigisenseFixture f;
        f.sim.setParameter("digisense number_of_thimble_set_marker 3_finger_AR", counts);
        QVERIFY(f.start());
        ResultDlg result(f.io.get(), nullptr, 2);
        // Succeeds even when the counts are reported as faulty.
        QVERIFY(result.setThimbleSetId("3_finger_AR"));
        QStringList shown;
        ModalAnswerer answerer;
        answerer.then([&shown](QWidget *dialog) {
            QTreeWidget *tree = dialog->findChild<QTreeWidget *>("treeWidget");
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                shown << tree->topLevelItem(i)->text(0);
            ModalAnswerer::pressButton(dialog, "pushButton_cancel");
        });
        // Cancel ends exec() with 0.
        QCOMPARE(result.exec(), 0);
        QCOMPARE(shown, fingers);
        QCOMPARE(f.events.texts().contains("Error ln45: Unable to get marker of thimble set 3_finger_AR"), reported);
    }

    void helpPictures()
    {
        CalibrationHelpDlg help(nullptr, nullptr);
        QVERIFY(help.pictureTimer()->isActive());
        QCOMPARE(help.pictureTimer()->interval(), 400);
        // Stopped, so only the manual update_image() calls below change the picture.
        help.pictureTimer()->stop();
        QCOMPARE(help.stepPicture(), QString(":/res/calibration2.png"));
        help.update_image();
        QCOMPARE(help.stepPicture(), QString(":/res/calibration3.png"));
        for (int i = 0; i < 3; ++i)
            help.update_image();
        // Four updates in all bring back the first picture.
        QCOMPARE(help.stepPicture(), QString(":/res/calibration2.png"));
        ModalAnswerer answerer;
        answerer.then(ModalAnswerer::press("pushButton_exit"));
        // The exit button also ends exec() with 0.
        QCOMPARE(help.exec(), 0);
    }
};

MILVOR2_TEST_MAIN(TestDigisenseCalibration)
#include "tst_digisensecalibration.moc"
