/*
 * Drives the hybrid body calibration dialog and its result dialog against the simulated controller
 * in GyrofusionFixture. Each test fills the simulator (often through hybridBodies), starts the
 * fixture, and only then builds the dialog. Modal windows are answered by ModalAnswerer callbacks,
 * which are queued before the call that opens the windows, one per expected window and in the
 * order the windows appear. The tests check how bus requests are routed, which bodies the body
 * combo offers, the exact controller command order of a full run, the path taken when the
 * controller keeps waiting, and how the result dialog lays out and accepts the matrix. Tests that
 * build a HybridBodyCalibrationDlg call unregisterReceiver on it before returning.
 */
#include "gyrofusionfixture.h"
#include "hybridbodycalibrationdlg.h"
#include "hybridbodyresultcalibrationdlg.h"
#include "testmain.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

namespace tst_hybridbodycalibration {

// Sensor ids of bodies 1 and 3. The full run names OnThree because body 3 is chosen there, and the
// wait test names OnOne because body 1 is the combo's first entry.
const char OnOne[] = "0x5476 0x0021 '0001'";
const char OnThree[] = "0x5476 0x0021 '0003'";

// Bodies 1 to 5: b01 and b03 with present sensors, b02 inactive with a
// sensor, b04 with an absent sensor, b05 with a sensor id of two words.
void hybridBodies(ControllerSim &sim)
{
    QList<SimTrackedBody> bodies;
    // Body numbers run from 1 to 5, and the sensor loop below pairs index i with body b0(i+1).
    for (int b = 1; b <= 5; ++b) {
        SimTrackedBody body;
        body.body.number = b;
        // Only body 3 gets a description, so the combo is expected to show "Tool (standard body
        // 03)" for it but "standard body 01" for body 1.
        body.body.desc = b == 3 ? QStringLiteral("Tool") : QString();
        // Body 2 is inactive. Bodies 2, 4 and 5 are all missing from the expected combo items,
        // which leaves only 1 and 3.
        body.extras.active = b != 2;
        bodies << body;
    }
    setTrackedBodies(sim, "standard", bodies);
    QList<SimSensor> sensors;
    // The fifth id has two words instead of three, and body 5 does not appear in the combo.
    const QStringList ids = {OnOne, "0x5476 0x0021 '0002'", OnThree, "0x5476 0x0021 '0004'", "0x5476 '0005'"};
    for (int i = 0; i < 5; ++i) {
        SimSensor s;
        s.id = ids.at(i);
        // For i = 0 to 4, "%1" gets 1 to 5, which gives "standard b01" to "standard b05". The zero
        // is fixed text, so this works only for single-digit numbers.
        s.body = QStringLiteral("standard b0%1").arg(i + 1);
        // Index 3 is body b04, which is the only sensor marked absent.
        s.present = i != 3;
        sensors << s;
    }
    setSensors(sim, sensors);
}

// Looks a widget up by object name. findChild returns nullptr when nothing matches, and the tests
// dereference the result directly.
template<typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

} // namespace tst_hybridbodycalibration

// The hybrid body calibration dialog, its bus request and its result dialog.
class TestHybridBodyCalibration : public QObject
{
    Q_OBJECT

private slots:
    // Checks the bus entry point. Only a type 1 message that has a sender and the
    // OpenHybridBodyCalibration command emits the signal.
    void requestsOnTheBus()
    {
        GyrofusionFixture f;
        QVERIFY(f.start());
        HybridBodyCalibrationDlg d(f.io.get(), nullptr, &f.versions);
        QSignalSpy spy(&d, &HybridBodyCalibrationDlg::openHybridBodyCalibrationDialog);
        // A type 2 message and a different command both return 0 without a signal. A null sender
        // returns 1.
        QCOMPARE(d.receiveMessage(2, "BodyAdministrationModule", "OpenHybridBodyCalibration standard|3|full"), 0);
        QCOMPARE(d.receiveMessage(1, "BodyAdministrationModule", "OpenRigidlearnDialog standard b03"), 0);
        QCOMPARE(d.receiveMessage(1, nullptr, "OpenHybridBodyCalibration standard|3|full"), 1);
        QCOMPARE(spy.count(), 0);
        // The signal fires only for this, the fourth message.
        QCOMPARE(d.receiveMessage(1, "BodyAdministrationModule", "OpenHybridBodyCalibration standard|3|calibrated"), 0);
        QCOMPARE(spy.count(), 1);
        // The signal carries the sender first and then the text after the command word.
        QCOMPARE(spy.first().at(0).toString(), QString("BodyAdministrationModule"));
        QCOMPARE(spy.first().at(1).toString(), QString("standard|3|calibrated"));
        d.unregisterReceiver();
        // The dialog is reachable under the name "HybridBodyCalibration" while registered. After
        // unregisterReceiver, the bus has no such receiver and the send returns -1.
        QCOMPARE(f.io->sendMessage("HybridBodyCalibration", "x", 1, "OpenHybridBodyCalibration a|1|b"), -1);
    }

    // A bus request names body 3. The dialog must open with that body selected and, once closed,
    // send "reopen" back to the module that asked.
    void requestSelectsItsBodyAndReopensTheRequester()
    {
        using namespace tst_hybridbodycalibration;
        GyrofusionFixture f;
        hybridBodies(f.sim);
        QVERIFY(f.start());
        HybridBodyCalibrationDlg d(f.io.get(), nullptr, &f.versions);
        // Registered as BodyAdministrationModule, so it records whatever the dialog sends back to
        // the requester.
        RecordingReceiver administration;
        f.io->registerReceiver("BodyAdministrationModule", &administration);
        ModalAnswerer answerer;
        QStringList items;
        QString selected, device;
        bool calibrateEnabled = false;
        // Runs while the modal dialog is open. It reads the combo, the device label and the button
        // state, then closes the dialog with Escape.
        answerer.then([&](QWidget *dialog) {
            QComboBox *combo = child<QComboBox>(dialog, "comboBox_body");
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            selected = combo->currentText();
            device = child<QLabel>(dialog, "label_deviceId")->text();
            calibrateEnabled = child<QPushButton>(dialog, "pushButton_calibrate")->isEnabled();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // The send itself returns 0 at once, but the dialog opens and replies later, so
        // QTRY_COMPARE polls until "reopen" arrives.
        QCOMPARE(f.io->sendMessage("HybridBodyCalibration", "BodyAdministrationModule", 1,
                                   "OpenHybridBodyCalibration standard|3|calibrated"), 0);
        QTRY_COMPARE(administration.texts(), QStringList({"reopen"}));
        QCOMPARE(items, QStringList({"standard body 01", "Tool (standard body 03)"}));
        QCOMPARE(selected, QString("Tool (standard body 03)"));
        // The label holds the quoted last word of the sensor id without its quotes: "0x5476 0x0021
        // '0003'" gives "0003".
        QCOMPARE(device, QString("0003"));
        QVERIFY(calibrateEnabled);
        QCOMPARE(administration.messages().first().sender, QByteArray("HybridBodyCalibration"));
        // The requester is empty once the reopen has been sent.
        QVERIFY(d.requester().isEmpty());
        // The animation timer is still running after the modal dialog has closed, and it has
        // stopped once unregisterReceiver returns.
        QVERIFY(d.animationTimer()->isActive());
        d.unregisterReceiver();
        QVERIFY(!d.animationTimer()->isActive());
        // Unregisters the local receiver before it goes out of scope with the test.
        f.io->unregisterReceiver("BodyAdministrationModule", &administration);
    }

    void fullRunInOrder_data()
    {
        // The protocol value is passed to f.setProtocol. delayAsked says whether the run must
        // query the sensor delay.
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("delayAsked");
        QTest::newRow("1.21") << 21 << true;
        QTest::newRow("1.20") << 20 << false;
    }
    // Runs a whole calibration through the three modal windows, then checks the shown results and
    // the exact order of the controller commands.
    void fullRunInOrder()
    {
        using namespace tst_hybridbodycalibration;
        QFETCH(int, protocol);
        QFETCH(bool, delayAsked);
        GyrofusionFixture f;
        hybridBodies(f.sim);
        f.setProtocol(protocol);
        QVERIFY(f.start());
        HybridBodyCalibrationDlg d(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        QString matrixCell, residual, delay;
        answerer.then([&](QWidget *dialog) {
            QComboBox *combo = child<QComboBox>(dialog, "comboBox_body");
            // Index 1 is body 3 ("Tool"). setCurrentIndex does not emit activated, so the slot is
            // invoked by hand with the same index.
            combo->setCurrentIndex(1);
            QMetaObject::invokeMethod(dialog, "on_comboBox_body_activated", Q_ARG(int, 1));
            // Empties the simulator log and the prepared list, so that only the calibrate click
            // and what follows it get checked.
            f.sim.clearReceived();
            f.io->prepared.clear();
            child<QPushButton>(dialog, "pushButton_calibrate")->click();
            // The next two queued callbacks answer the progress window and then the result window.
            dialog->close();
        });
        // Only checks the type of the second window and does nothing to it.
        answerer.then([&](QWidget *progress) { QVERIFY(progress->inherits("CalibrationProgressDlg")); });
        answerer.then([&](QWidget *result) {
            residual = child<QLabel>(result, "label_residual")->text();
            delay = child<QLabel>(result, "label_sensorDelay")->text();
            // In the result table, cell (row r, column c) shows entry 3 + r + 3c of the twelve
            // values (see resultDialog), so (0, 1) is entry 6, as the compare below notes.
            matrixCell = child<QTableWidget>(result, "tableWidget")->item(0, 1)->text();
            ModalAnswerer::pressButton(result, "pushButton_ok");
        });
        // Returns only after all three modal windows have been handled.
        d.update_and_exec();
        QCOMPARE(residual, QString("0.12"));
        // Without the delay query, the label shows zero with two decimals.
        QCOMPARE(delay, delayAsked ? QString("12.50") : QString("0.00"));
        QCOMPARE(matrixCell, QString("0.0000"));   // value 6
        const QString id = OnThree;
        QStringList log;
        // Drops the status, cal, hand-eye progress, version and port commands. Their count depends
        // on timing, while the remaining steps must come in a fixed order.
        for (const QString &c : f.sim.commands())
            if (!c.startsWith("milvor2 get status") && !c.startsWith("milvor2 get cal ")
                && !c.startsWith("milvor2 cal inertial_handeye") && c != "milvor2 get system version"
                && c != "milvor2 get output net_sender_port chmon")
                log << c;
        // The expected order is: stop tracking, mark the sensor, activate body 3, start tracking,
        // stop again, then read the results.
        QStringList expected = {"milvor2 tracking stop",
                                "milvor2 set inertial sensor_handeye_calibrate " + id + " yes",
                                "milvor2 set body active standard b03 yes",
                                "milvor2 tracking start",
                                "milvor2 tracking stop",   // the progress dialog's own start
                                "milvor2 get inertial new_sensor_handeye_residual " + id};
        // Only protocol 21 inserts the delay query, between the residual and the matrix.
        if (delayAsked)
            expected << "milvor2 get inertial new_sensor_delay " + id;
        expected << "milvor2 get inertial new_sensor_handeye " + id
                 << "milvor2 inertial accept_new_sensor_handeye " + id
                 << "milvor2 set inertial sensor_handeye_calibrate " + id + " no"
                 << "milvor2 tracking start";
        // Compares only the first expected.size() entries, so later commands do not fail the test.
        QCOMPARE(log.mid(0, expected.size()).join("\n"), expected.join("\n"));
        // The start command is filtered out of the log above, so its presence is checked on its
        // own.
        QVERIFY(f.sim.commands().contains("milvor2 cal inertial_handeye start"));
        // The marking command goes through prepared, with a sync prefix, as the first prepared
        // entry.
        QCOMPARE(f.io->prepared.value(0), "sync 5000 loud|milvor2 set inertial sensor_handeye_calibrate " + id + " yes");
        // After the accept, the simulator holds this hand-eye value for the sensor.
        QCOMPARE(f.sim.parameter("inertial sensor_handeye " + id), QString("0.1 0.2 0.3 1 0 0 0 0.8 0.6 0 -0.6 0.8"));
        d.unregisterReceiver();
    }

    void waitStatusEndsWithTheCameraTextAndResets()
    {
        using namespace tst_hybridbodycalibration;
        GyrofusionFixture f;
        hybridBodies(f.sim);
        QVERIFY(f.start());
        // The controller waits for its sync signal whatever it is told.
        f.sim.overrideReply("milvor2 get status active", "milvor2 set status active wait");
        HybridBodyCalibrationDlg d(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        // Guards against a window that no queued callback answers. The test expects unexpected()
        // to be empty afterwards.
        answerer.closeUnansweredAfter(3000);
        answerer.then([&](QWidget *dialog) {
            f.sim.clearReceived();
            // No body is picked, so the combo's first entry, body 1 with sensor OnOne, is
            // calibrated.
            child<QPushButton>(dialog, "pushButton_calibrate")->click();
            dialog->close();
        });
        d.update_and_exec();
        // With status stuck at "wait", the run ends with this error in the event log instead of
        // starting.
        QVERIFY(f.eventTexts().contains("Error: Cannot start hybrid calibration. Maybe camera is disconnected"));
        QCOMPARE(answerer.unexpected(), QStringList());
        // The calibration itself never starts.
        QVERIFY(!f.sim.commands().contains("milvor2 cal inertial_handeye start"));
        // The sensor's marking is reset to "no" even though the run failed.
        QVERIFY(f.sim.commands().contains(QString("milvor2 set inertial sensor_handeye_calibrate %1 no").arg(OnOne)));
        d.unregisterReceiver();
    }

    void resultDialog()
    {
        using namespace tst_hybridbodycalibration;
        GyrofusionFixture f;
        // The result dialog joins its id words with spaces and quotes the last one, so {"v", "m",
        // "s"} reads this parameter as "v m 's'".
        f.sim.setParameter("inertial new_sensor_handeye v m 's'", "0 1 2 3 4 5 6 7 8 9 10 11");
        QVERIFY(f.start());
        {
            // The residual 0.123456 is expected to show as "0.12", and "s" as the device id.
            HybridBodyResultCalibrationDlg r(f.io.get(), nullptr, {"v", "m", "s"}, "Tool", "OXA", "IMU", 0.123456, 3);
            ModalAnswerer answerer;
            QStringList cells;
            answerer.then([&](QWidget *dialog) {
                QTableWidget *t = child<QTableWidget>(dialog, "tableWidget");
                // Reads the 3×3 table row by row into cells.
                for (int row = 0; row < 3; ++row)
                    for (int c = 0; c < 3; ++c)
                        cells << t->item(row, c)->text();
                QCOMPARE(child<QLabel>(dialog, "label_residual")->text(), QString("0.12"));
                QCOMPARE(child<QLabel>(dialog, "label_deviceId")->text(), QString("s"));
                f.sim.clearReceived();
                ModalAnswerer::pressButton(dialog, "pushButton_cancel");
            });
            QCOMPARE(r.update_and_execute(), 0);
            // The first three values are skipped, and the remaining nine fill the columns: row 0
            // holds entries 3, 6 and 9, row 1 holds 4, 7 and 10, and so on.
            QCOMPARE(cells, QStringList({"3.0000", "6.0000", "9.0000", "4.0000", "7.0000", "10.0000", "5.0000",
                                         "8.0000", "11.0000"}));
            // Cancel sends no command to the controller.
            QCOMPARE(f.sim.commands(), QStringList());
        }
        // The simulator now refuses the accept.
        f.sim.setParameter("sim inertial refuse_accept", "yes");
        // The id words {"0x5476", "0x0021", "0002"} become "0x5476 0x0021 '0002'" in the accept
        // command checked below.
        HybridBodyResultCalibrationDlg r(f.io.get(), nullptr, {"0x5476", "0x0021", "0002"}, "Head", "", "", 1, 0);
        ModalAnswerer answerer;
        answerer.then([](QWidget *dialog) { ModalAnswerer::pressButton(dialog, "pushButton_ok"); });
        // OK still sends the accept command, but the refusal makes update_and_execute return -1.
        QCOMPARE(r.update_and_execute(), -1);
        QVERIFY(f.sim.commands().contains("milvor2 inertial accept_new_sensor_handeye 0x5476 0x0021 '0002'"));
    }
};

MILVOR2_TEST_MAIN(TestHybridBodyCalibration)
#include "tst_hybridbodycalibration.moc"
