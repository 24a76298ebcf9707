/*
 * Drives MtCalibrationDlg against a ProbekitFixture simulator and answers the modal dialogs it
 * opens with chained ModalAnswerer callbacks. The tests then check the commands the simulator
 * received, the event texts, and the widgets' states and texts. calibrateOnce chains three
 * answers: the main dialog records the calibrate button's state, clicks it and exits; the progress
 * dialog is left alone; and the result dialog has its first table row read before the given button
 * is pressed. Cases cover accept versus cancel, another tool's reference, an id with a blank,
 * protocol 1.8, an unavailable calibration, a locked configuration, and texts fitting the
 * fixed-size dialog.
 */
#include "calibrationprogressdlg.h"
#include "modalanswerer.h"
#include "mtcalibrationdlg.h"
#include "probekitfixture.h"
#include "testmain.h"
#include "textfit.h"

#include <QLabel>
#include <QPushButton>

// The tip calibration against the simulator's scripted "probekit" run.
namespace tst_mtcalibration {

// Texts of columns 0, 1 and 2 of the result table's first row.
struct ResultSeen
{
    QString tool, reference, residual;
};

// Opens the dialog, calibrates once with resultButton pressed in the result
// dialog, and exits. The calibrate button's state before the run is kept.
void calibrateOnce(MtCalibrationDlg &dialog, const QString &resultButton, ResultSeen *seen, bool *calibrateEnabled)
{
    ModalAnswerer answerer;
    answerer.closeUnansweredAfter(10000);
    // The enabled state is stored before the click, so it reflects the dialog before the run. The
    // pointers are copied into the lambda, and their targets are the caller's locals, which
    // outlive update_and_exec.
    answerer.then([=](QWidget *d) {
              QPushButton *calibrate = probekitChild<QPushButton>(d, "pushButton_calibrate");
              *calibrateEnabled = calibrate->isEnabled();
              if (calibrate->isEnabled())
                  calibrate->click();
              ModalAnswerer::pressButton(d, "pushButton_exit");
          })
        .then([](QWidget *) {})   // the progress dialog runs by itself
        .then([=](QWidget *result) {
            // probekitCell yields "<no item>" for a missing cell, so an empty table shows up in
            // the comparisons instead of crashing.
            QTableWidget *t = probekitChild<QTableWidget>(result, "tableWidget");
            *seen = ResultSeen{probekitCell(t, 0, 0), probekitCell(t, 0, 1), probekitCell(t, 0, 2)};
            ModalAnswerer::pressButton(result, resultButton);
        });
    // The dialog runs modally here, and the chained answers run from within it.
    dialog.update_and_exec();
    // Anything reported by unexpected() fails the test.
    QCOMPARE(answerer.unexpected(), QStringList());
}

}

class TestMtCalibration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A 20 ms poll lets the progress dialog notice the end of the scripted run quickly.
        CalibrationProgressDlg::setPollIntervalMs(20);
    }

    void resultShownAndAccepted_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accept") << "pushButton_accept" << true;
        QTest::newRow("cancel") << "pushButton_cancel" << false;
    }
    void resultShownAndAccepted()
    {
        QFETCH(QString, button);
        QFETCH(bool, accepted);
        ProbekitFixture f;
        // The first two tools are not body-calibrated and the third has reference 3. The result
        // for b03 with "1.5" should read M3, MR3 and "1.50".
        SimProbekitTool uncalibrated;
        uncalibrated.bodyCalibrated = false;
        SimProbekitTool third;
        third.reference = 3;
        setProbekitTools(f.sim, {uncalibrated, uncalibrated, third});
        setProbekitReferences(f.sim, {true, true, true});
        setProbekitCalibrationResult(f.sim, "b03", "1.5");
        QVERIFY(f.start());
        MtCalibrationDlg dialog(f.io.get(), nullptr, &f.versions);
        tst_mtcalibration::ResultSeen seen;
        bool enabled = false;
        tst_mtcalibration::calibrateOnce(dialog, button, &seen, &enabled);
        // The third tool is calibrated, so the button was on before the run.
        QVERIFY(enabled);
        QCOMPARE(seen.tool, QString("M3"));
        QCOMPARE(seen.reference, QString("MR3"));
        QCOMPARE(seen.residual, QString("1.50"));

        const QStringList c = f.sim.commands();
        // The dialog asked about each of the three tools, in order.
        const QStringList checks = f.commandsStartingWith("milvor2 get body calibrated probekit");
        QCOMPARE(checks, QStringList({"milvor2 get body calibrated probekit b01",
                                      "milvor2 get body calibrated probekit b02",
                                      "milvor2 get body calibrated probekit b03"}));
        const int start = c.indexOf("milvor2 cal probekit start");
        // The start must come after other commands, hence greater than 0 and not just found.
        QVERIFY(start > 0);
        const int accept = c.indexOf("milvor2 probekit accept_new_calibration");
        // On cancel indexOf gives -1, which is not after the start.
        QCOMPARE(accept > start, accepted);
        // The measurement runs again after the result, whatever the answer.
        const int restart = c.indexOf("milvor2 tracking start", qMax(start, accept));
        QVERIFY(restart > qMax(start, accept));
        QVERIFY(c.lastIndexOf("milvor2 tracking stop") > restart);
        // The simulator's pending calibration is cleared to "none" only by the accept; after
        // cancel it stays "b03".
        QCOMPARE(f.sim.parameter("sim probekit new_calibration"), accepted ? QString("none") : QString("b03"));
        QVERIFY(f.events.texts().contains("Vidavododiv Odav calibration finished"));
    }

    void otherToolsResultTexts()
    {
        ProbekitFixture f;
        // The tool b12 with reference b03 is shown as M12 and MR3, the number after "b" without
        // leading zeros.
        setProbekitCalibrationResult(f.sim, "b12", "1.5");
        f.sim.setParameter("probekit reference_of_tool b12", "b03");
        QVERIFY(f.start());
        MtCalibrationDlg dialog(f.io.get(), nullptr, &f.versions);
        tst_mtcalibration::ResultSeen seen;
        bool enabled = false;
        tst_mtcalibration::calibrateOnce(dialog, "pushButton_cancel", &seen, &enabled);
        QCOMPARE(seen.tool, QString("M12"));
        QCOMPARE(seen.reference, QString("MR3"));
    }

    // A calibration id that is no body word is never sent back.
    void oddCalibrationIdNotSentBack()
    {
        ProbekitFixture f;
        // An id containing a blank yields M0 and an empty reference, no reference query is sent,
        // and an error event is raised.
        setProbekitCalibrationResult(f.sim, "b01 extra", "0.2");
        QVERIFY(f.start());
        MtCalibrationDlg dialog(f.io.get(), nullptr, &f.versions);
        tst_mtcalibration::ResultSeen seen;
        bool enabled = false;
        tst_mtcalibration::calibrateOnce(dialog, "pushButton_cancel", &seen, &enabled);
        QCOMPARE(seen.tool, QString("M0"));
        QCOMPARE(seen.reference, QString());
        QVERIFY(f.commandsStartingWith("milvor2 get probekit reference_of_tool b01").isEmpty());
        QVERIFY(f.events.texts().contains("Error: Unable to get reference body id"));
    }

    // Protocol 1.8 knows no configuration lock; no calibrated tool keeps
    // the button off with its reason.
    void protocol18SkipsTheLockAndNeedsACalibratedTool()
    {
        ProbekitFixture f;
        f.setProtocol(1, 8);
        SimProbekitTool uncalibrated;
        uncalibrated.bodyCalibrated = false;
        setProbekitTools(f.sim, {uncalibrated});
        // The lock is set, yet under 1.8 it must never be asked for.
        f.sim.setParameter("config is_changeable", "no");
        QVERIFY(f.start());
        MtCalibrationDlg dialog(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        QString error;
        bool enabled = true;
        answerer.then([&](QWidget *d) {
            error = probekitChild<QLabel>(d, "label_error")->text();
            enabled = probekitChild<QPushButton>(d, "pushButton_calibrate")->isEnabled();
            ModalAnswerer::pressButton(d, "pushButton_exit");
        });
        dialog.update_and_exec();
        // The reason appears as HTML markup in the error label.
        QCOMPARE(error, QString("<b><font color=red>No Vidavododiv Odav is calibrated!</font></b>"));
        QVERIFY(!enabled);
        QVERIFY(!f.sim.commands().contains("milvor2 get config is_changeable"));
        QVERIFY(!f.sim.commands().contains("milvor2 tracking start"));
    }

    // The controller cannot run the calibration: its notice, the button
    // off, and the tools tracked all the same.
    void calibrationNotAvailable()
    {
        ProbekitFixture f;
        f.sim.setParameter("cal available probekit", "no");
        QVERIFY(f.start());
        MtCalibrationDlg dialog(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        QString error;
        bool enabled = true;
        answerer.then([&](QWidget *d) {
            error = probekitChild<QLabel>(d, "label_error")->text();
            enabled = probekitChild<QPushButton>(d, "pushButton_calibrate")->isEnabled();
            ModalAnswerer::pressButton(d, "pushButton_exit");
        });
        dialog.update_and_exec();
        QCOMPARE(error, QString("<b><font color=red>Calibration Vidavododiv Odav is not available!</font></b>"));
        QVERIFY(!enabled);
        const QStringList c = f.sim.commands();
        // Even without the calibration, tracking starts and is stopped again when the dialog
        // exits.
        QVERIFY(c.contains("milvor2 tracking start"));
        QVERIFY(c.indexOf("milvor2 tracking stop") > c.indexOf("milvor2 tracking start"));
    }

    // The fixed-size dialog shows its steps and its notice whole.
    void textsShownWhole_data()
    {
        QTest::addColumn<QString>("calAvailable");
        QTest::newRow("ready") << "yes";
        QTest::newRow("with notice") << "no";
    }
    void textsShownWhole()
    {
        QFETCH(QString, calAvailable);
        ProbekitFixture f;
        f.sim.setParameter("cal available probekit", calAvailable);
        QVERIFY(f.start());
        MtCalibrationDlg dialog(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(10000);
        QStringList clipped;
        QSize size;
        answerer.then([&](QWidget *d) {
            // With the seesaw picture in place.
            QLabel *picture = probekitChild<QLabel>(d, "label_picMesstaster");
            // Waiting for the pixmap means the clipping check runs on the final layout.
            QTRY_VERIFY(!picture->pixmap(Qt::ReturnByValue).isNull());
            clipped = clippedTexts(d);
            size = d->size();
            // Blanks in the data tag become dashes, as in "mtcalibration-with-notice".
            saveScreenshot(d, QStringLiteral("mtcalibration-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
            ModalAnswerer::pressButton(d, "pushButton_exit");
        });
        dialog.update_and_exec();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        // A size equal to both the minimum and the maximum confirms the dialog is fixed-size.
        QCOMPARE(size, dialog.minimumSize());
        QCOMPARE(size, dialog.maximumSize());
    }

    void lockedConfigurationKeepsCalibrateOff()
    {
        ProbekitFixture f;
        f.sim.setParameter("config is_changeable", "no");
        QVERIFY(f.start());
        MtCalibrationDlg dialog(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        bool enabled = true;
        answerer.then([&](QWidget *d) {
            enabled = probekitChild<QPushButton>(d, "pushButton_calibrate")->isEnabled();
            ModalAnswerer::pressButton(d, "pushButton_exit");
        });
        dialog.update_and_exec();
        QVERIFY(!enabled);
        // Under the fixture's protocol 1.14 the lock is asked for, and a "no" answer keeps the
        // button off.
        QVERIFY(f.sim.commands().contains("milvor2 get config is_changeable"));
    }
};

MILVOR2_TEST_MAIN(TestMtCalibration)
#include "tst_mtcalibration.moc"
