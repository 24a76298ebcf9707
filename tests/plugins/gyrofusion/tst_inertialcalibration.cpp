/*
 * Checks the gyro calibration dialog against the simulated controller. It covers the availability
 * message and calibrate button state for each controller setup, the command order of a run with
 * one of two sensors ticked, that nothing ticked starts nothing, when the progress bar shows text,
 * and that Escape stops a run. Setup goes through twoHybridBodies and simulator parameters before
 * f.start(). The dialog then opens in update_and_exec, where a queued ModalAnswerer callback
 * drives it while it is modal. Everything the callback reads is stored in locals and compared
 * after update_and_exec returns.
 */
#include "gyrofusionfixture.h"
#include "inertialcalibrationdlg.h"
#include "testmain.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace tst_inertialcalibration {

// The two sensor ids. Their rows are expected to read "0001" and "0002", in that order.
const char First[] = "0x5476 0x0021 '0001'";
const char Second[] = "0x5476 0x0021 '0002'";

// Two present sensors with hand-eye calibrations on the standard bodies 1
// and 2.
void twoHybridBodies(ControllerSim &sim)
{
    // Both sensors get a hand-eye value. Setup 4 of availabilityTexts runs without this helper and
    // expects the "no hybrid calibration" message.
    SimSensor first, second;
    first.id = First;
    first.body = "standard b01";
    first.handEye = "0.1 0.2 0.3";
    second.id = Second;
    second.body = "standard b02";
    second.handEye = "0.4 0.5 0.6";
    setSensors(sim, {first, second});
}

// Same lookup as in the hybrid calibration test: nullptr when no widget has that object name.
template<typename T>
T *gyroChild(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

} // namespace tst_inertialcalibration

// The gyro calibration of the sensors of active hybrid bodies.
class TestInertialCalibration : public QObject
{
    Q_OBJECT

private slots:
    void availabilityTexts_data()
    {
        // setup picks one change to the simulator. text is the red message expected, and empty
        // means the label stays hidden.
        QTest::addColumn<int>("setup");
        QTest::addColumn<QString>("text");
        QTest::newRow("older controller") << 0 << "This controller does not support hybrid sensors - please update your controller";
        QTest::newRow("not available") << 1 << "Hybrid tracking is not available";
        QTest::newRow("no hybrid body") << 2 << "No hybrid body is available";
        QTest::newRow("no room calibration") << 3 << "No valid room calibration";
        QTest::newRow("no hand-eye calibration") << 4 << "No active body with hybrid calibration found";
        // The 0.94 and 0.95 rows bound the warm-up level at which the message disappears. Both
        // rows keep the calibrate button enabled.
        QTest::newRow("warm-up at 0.94") << 5
                                         << "Not all sensors have been warmed up, to get a valid calibration please start the warmup!";
        QTest::newRow("warm-up at 0.95") << 6 << "";
    }
    void availabilityTexts()
    {
        using namespace tst_inertialcalibration;
        QFETCH(int, setup);
        QFETCH(QString, text);
        GyrofusionFixture f;
        // Only setups 5 and 6 get hand-eye calibrated sensors. Setups 0 to 3 each break one
        // earlier condition, and setup 4 changes nothing.
        if (setup >= 5)
            twoHybridBodies(f.sim);
        switch (setup) {
        case 0: f.setProtocol(11); break;
        case 1: f.sim.setParameter("inertial available", "no"); break;
        // Moves the second default sensor off its body, which is expected to leave no hybrid body.
        case 2: f.sim.setParameter("inertial body_of_sensor 0x5476 0x0021 '0002'", "none"); break;
        case 3: f.sim.setParameter("cal available inertial_gyro", "no"); break;
        case 5: f.sim.setParameter("inertial warmup_status", "0.94"); break;
        case 6: f.sim.setParameter("inertial warmup_status", "0.95"); break;
        default: break;
        }
        QVERIFY(f.start());
        InertialCalibrationDlg d(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        QString shown;
        bool calibrateEnabled = true;
        answerer.then([&](QWidget *dialog) {
            QLabel *label = gyroChild<QLabel>(dialog, "label_error");
            // A label hidden inside the dialog reads as empty, to match the rows that expect no
            // message.
            shown = label->isVisibleTo(dialog) ? label->text() : QString();
            calibrateEnabled = gyroChild<QPushButton>(dialog, "pushButton_calibrate")->isEnabled();
            dialog->close();
        });
        d.update_and_exec();
        // The message is shown in bold red HTML around the row's text.
        QCOMPARE(shown, text.isEmpty() ? QString() : "<b><font color=red>" + text + "</font></b>");
        // Calibrate is enabled from setup 5 on, so an unfinished warm-up only warns.
        QCOMPARE(calibrateEnabled, setup >= 5);
        // For setups 0 to 3, the dialog sends no set command at all.
        QVERIFY(f.sets().isEmpty() || setup >= 4);
    }

    // Ticks one of two sensors, runs the calibration, then applies it. The test checks the
    // marking, the polling, the results and the accept commands.
    void gyroRunMarksWatchesAndAccepts()
    {
        using namespace tst_inertialcalibration;
        GyrofusionFixture f;
        twoHybridBodies(f.sim);
        QVERIFY(f.start());
        InertialCalibrationDlg d(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        QStringList rows, residuals;
        bool closedWhileRunning = true, acceptTicked = false, secondAcceptOpen = true;
        QStringList sentBeforeApply;
        answerer.then([&](QWidget *dialog) {
            QTableWidget *t = gyroChild<QTableWidget>(dialog, "tableWidget");
            for (int r = 0; r < t->rowCount(); ++r)
                rows << t->item(r, 0)->text() + "|" + t->item(r, 3)->text();
            // Unticks the second sensor, so only "0001" is calibrated.
            t->item(1, InertialCalibrationDlg::ColumnCalibrate)->setCheckState(Qt::Unchecked);
            f.sim.clearReceived();
            gyroChild<QPushButton>(dialog, "pushButton_calibrate")->click();
            // close() returns false while the run is going, meaning the dialog refuses to close.
            closedWhileRunning = dialog->close();
            // The exit button becoming enabled marks the end of the run. The test waits up to 5 s
            // for it.
            QTRY_VERIFY_WITH_TIMEOUT(gyroChild<QPushButton>(dialog, "pushButton_exit")->isEnabled(), 5000);
            // The ticked row gets a residual, while the unticked row stays empty.
            residuals << t->item(0, InertialCalibrationDlg::ColumnResidual)->text()
                      << t->item(1, InertialCalibrationDlg::ColumnResidual)->text();
            acceptTicked = t->item(0, InertialCalibrationDlg::ColumnAccept)->checkState() == Qt::Checked;
            // The enabled flag is masked out of the flags and converted to bool.
            secondAcceptOpen = t->item(1, InertialCalibrationDlg::ColumnAccept)->flags() & Qt::ItemIsEnabled;
            // Saves the run's commands, then clears the log so that only Apply's commands remain
            // afterwards.
            sentBeforeApply = f.sim.commands();
            f.sim.clearReceived();
            gyroChild<QPushButton>(dialog, "pushButton_apply")->click();
            dialog->close();
        });
        // The window after Apply lists only the one accepted sensor.
        answerer.then([](QWidget *result) {
            QCOMPARE(result->windowTitle(), QString("Calibration successful"));
            QCOMPARE(result->findChild<QTableWidget *>()->rowCount(), 1);
            QCOMPARE(result->findChild<QTableWidget *>()->item(0, 0)->text(), QString("0001"));
            ModalAnswerer::pressButton(result, "pushButton_exit");
        });
        d.update_and_exec();
        QCOMPARE(rows, QStringList({"0001|Pointer", "0002|Head"}));
        QVERIFY(!closedWhileRunning);
        QCOMPARE(residuals, QStringList({"0.0123", ""}));
        QVERIFY(acceptTicked);
        QVERIFY(!secondAcceptOpen);
        const QString first = First, second = Second;
        QStringList marks;
        // Keeps just the marking and cal commands: first sensor yes, second no, then the start.
        for (const QString &c : sentBeforeApply)
            if (c.startsWith("milvor2 set inertial sensor_gyro_calibrate") || c.startsWith("milvor2 cal "))
                marks << c;
        QCOMPARE(marks, QStringList({"milvor2 set inertial sensor_gyro_calibrate " + first + " yes",
                                     "milvor2 set inertial sensor_gyro_calibrate " + second + " no",
                                     "milvor2 cal inertial_gyro start"}));
        // The first sensor's residual is requested exactly once, and the unticked sensor's
        // progress is never polled.
        QCOMPARE(sentBeforeApply.count("milvor2 get inertial new_sensor_gyro_residual " + first), 1);
        QVERIFY(!sentBeforeApply.contains("milvor2 get inertial sensor_gyro_progress " + second));
        const QStringList applied = f.sim.commands();
        // Apply first accepts the new gyro value and then unmarks the sensor.
        QCOMPARE(applied.mid(0, 2), QStringList({"milvor2 inertial accept_new_sensor_gyro " + first,
                                                 "milvor2 set inertial sensor_gyro_calibrate " + first + " no"}));
        // Both queued callbacks were used.
        QCOMPARE(answerer.pending(), 0);
    }

    void nothingTickedStartsNothing()
    {
        using namespace tst_inertialcalibration;
        GyrofusionFixture f;
        twoHybridBodies(f.sim);
        QVERIFY(f.start());
        InertialCalibrationDlg d(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        QStringList sent;
        answerer.then([&](QWidget *dialog) {
            // Unticking "calibrate all" and then ticking and unticking row 0 leaves no sensor
            // ticked.
            gyroChild<QCheckBox>(dialog, "checkBox_calibrateAll")->setChecked(false);
            f.sim.clearReceived();
            QTableWidget *t = gyroChild<QTableWidget>(dialog, "tableWidget");
            t->item(0, InertialCalibrationDlg::ColumnCalibrate)->setCheckState(Qt::Checked);
            t->item(0, InertialCalibrationDlg::ColumnCalibrate)->setCheckState(Qt::Unchecked);
            // Calls the slot directly, so it runs even if the button is disabled, which would make
            // a click do nothing.
            QMetaObject::invokeMethod(dialog, "on_pushButton_calibrate_clicked");
            sent = f.sim.commands();
            dialog->close();
        });
        d.update_and_exec();
        // With nothing ticked, only the two unmark commands go out, and no cal start.
        QCOMPARE(sent, QStringList({QString("milvor2 set inertial sensor_gyro_calibrate %1 no").arg(First),
                                    QString("milvor2 set inertial sensor_gyro_calibrate %1 no").arg(Second)}));
    }

    // The progress bar shows its text for a run only: from the start until
    // the bar is reset (the finished run's 100 % stays).
    void progressTextOnlyForARun_data()
    {
        // state names the moment at which the progress bar text is read, and text is the expected
        // text, empty when hidden.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("no hybrid body") << "no hybrid body" << "";
        QTest::newRow("ready, nothing run") << "ready" << "";
        QTest::newRow("running") << "running" << "Calibrating 0%...";
        QTest::newRow("run finished") << "finished" << "Calibrating 100%...";
        QTest::newRow("run cancelled") << "cancelled" << "";
    }
    void progressTextOnlyForARun()
    {
        using namespace tst_inertialcalibration;
        QFETCH(QString, state);
        QFETCH(QString, text);
        GyrofusionFixture f;
        // "no hybrid body" starts with an empty sensor list, while every other state uses the two
        // hybrid sensors.
        if (state != "no hybrid body")
            twoHybridBodies(f.sim);
        else
            setSensors(f.sim, {});
        QVERIFY(f.start());
        InertialCalibrationDlg d(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        // The default text fails the compare if the callback never runs.
        QString shown = "<not looked at>";
        answerer.then([&](QWidget *dialog) {
            QPushButton *exit = gyroChild<QPushButton>(dialog, "pushButton_exit");
            // Each of the three run states starts a run.
            if (state == "running" || state == "finished" || state == "cancelled")
                gyroChild<QPushButton>(dialog, "pushButton_calibrate")->click();
            if (state == "finished")
                QTRY_VERIFY_WITH_TIMEOUT(exit->isEnabled(), 5000);
            // While running, exit is disabled, and the cancel button enables it again.
            if (state == "cancelled") {
                QVERIFY(!exit->isEnabled());
                gyroChild<QPushButton>(dialog, "pushButton_cancel")->click();
                QVERIFY(exit->isEnabled());
            }
            const QProgressBar *bar = gyroChild<QProgressBar>(dialog, "progressBar");
            // Hidden text reads as empty.
            shown = bar->isTextVisible() ? bar->text() : QString();
            // A run that is still going is cancelled, so the dialog can be closed.
            if (!exit->isEnabled())
                gyroChild<QPushButton>(dialog, "pushButton_cancel")->click();
            dialog->close();
        });
        d.update_and_exec();
        QCOMPARE(shown, text);
    }

    void escapeStopsARunningCalibration()
    {
        using namespace tst_inertialcalibration;
        GyrofusionFixture f;
        twoHybridBodies(f.sim);
        QVERIFY(f.start());
        InertialCalibrationDlg d(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        bool stopped = false;
        answerer.then([&](QWidget *dialog) {
            // Starts a run. The cancel button must then be enabled before Escape is pressed.
            gyroChild<QPushButton>(dialog, "pushButton_calibrate")->click();
            QVERIFY(gyroChild<QPushButton>(dialog, "pushButton_cancel")->isEnabled());
            QTest::keyClick(dialog, Qt::Key_Escape);
            // Escape is expected to send the cal stop command and stop the measure timer.
            stopped = f.sim.commands().contains("milvor2 cal inertial_gyro stop");
            QVERIFY(!d.measureTimer()->isActive());
            dialog->close();
        });
        d.update_and_exec();
        QVERIFY(stopped);
    }
};

MILVOR2_TEST_MAIN(TestInertialCalibration)
#include "tst_inertialcalibration.moc"
