/*
 * Drives the add-sensor dialog, owned by an InertialSettingsDlg, against the simulated controller
 * with its body, tracking and inertial areas. The run helper finds the AddInertialSensorDlg child
 * and executes it modally. A ModalAnswerer lets a step act on the open dialog before Exit closes
 * it, so each check either runs inside the step or reads values the step copied out. Widgets are
 * looked up by object name, and a scan's end is awaited by waiting for the Scan button to be
 * enabled again. Command order is checked from the simulator's log and from the connection's
 * record of commands sent with prepared options.
 */
#include "addinertialsensordlg.h"
#include "gyrofusionfixture.h"
#include "testmain.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace tst_addinertialsensor {

// Ids compared against the commands: the dongle of transceiver 1 and the sensor that a scan finds.
const char Dongle[] = "0x5476 0x0010 '00A1'";
const char Found[] = "0x5476 0x0021 '0003'";

template<typename T>
T *part(QWidget *dialog, const char *name)
{
    // Qt's findChild searches recursively and returns nullptr when no child has that object name.
    return dialog->findChild<T *>(QLatin1String(name));
}

QStringList modes(QWidget *dialog)
{
    QStringList out;
    QComboBox *combo = part<QComboBox>(dialog, "comboBox_scanMode");
    // Item texts of the scan-mode combo, in display order.
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

void selectMode(QWidget *dialog, const QString &mode)
{
    QComboBox *combo = part<QComboBox>(dialog, "comboBox_scanMode");
    // findText gives -1 for an unknown text, which leaves the combo with no current item.
    combo->setCurrentIndex(combo->findText(mode));
}

// The commands from the first scan step on, without the reads that only
// fill the dialog.
QStringList scanCommands(const QStringList &commands)
{
    QStringList out;
    bool started = false;
    for (const QString &c : commands) {
        // started stays true once the first one-channel count is set. Everything from the first
        // scan step on is kept, including later steps and final resets.
        started = started || c == "milvor2 set inertial number_of_scan_channels 1";
        if (started)
            out << c;
    }
    return out;
}

} // namespace tst_addinertialsensor

// The add-sensor dialog against the simulated controller: scan modes, the
// scan tick with its asynchronous scan command, the found list and apply.
class TestAddInertialSensor : public QObject
{
    Q_OBJECT

private:
    // Runs the dialog; step works on it (and may wait), then Exit closes it.
    void run(InertialSettingsDlg &owner, const std::function<void(QWidget *)> &step)
    {
        // The add dialog exists as a child of the settings dialog before it is run.
        AddInertialSensorDlg *add = owner.findChild<AddInertialSensorDlg *>();
        QVERIFY(add);
        ModalAnswerer answerer;
        bool ran = false;
        // Runs once the modal dialog is open, inside its event loop.
        answerer.then([&](QWidget *dialog) {
            ran = true;
            step(dialog);
            // Exit ends the dialog after the step, so the exec call returns.
            tst_addinertialsensor::part<QPushButton>(dialog, "pushButton_exit")->click();
            // A dialog that a failed step left with Exit disabled ends too.
            dialog->hide();
        });
        // Blocks until the dialog closes, then the test goes on with what the step stored.
        add->update_and_exec();
        // ran stays false when the dialog never opened, and the test fails here.
        QVERIFY(ran);
    }

private slots:
    void withoutTransceiversOnlyUsb()
    {
        GyrofusionFixture f;
        // With an empty transceiver list, USB is the only mode offered and the one selected.
        setTransceivers(f.sim, {});
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        QStringList shown;
        QString current;
        run(d, [&](QWidget *dialog) {
            shown = tst_addinertialsensor::modes(dialog);
            current = tst_addinertialsensor::part<QComboBox>(dialog, "comboBox_scanMode")->currentText();
        });
        QCOMPARE(shown, QStringList({"USB"}));
        QCOMPARE(current, QString("USB"));
    }

    void scanOfTheDefaultChannels()
    {
        using namespace tst_addinertialsensor;
        GyrofusionFixture f;
        // The scan command's reply comes 300 ms late, so scan ticks arrive while the link is still
        // busy.
        f.sim.delayReply("milvor2 inertial scan_sensors", 300);
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        QStringList table;
        QString label;
        bool applyEnabled = false;
        run(d, [&](QWidget *dialog) {
            QCOMPARE(modes(dialog), QStringList({"default channels", "single channel", "all channels", "USB"}));
            selectMode(dialog, "default channels");
            f.sim.clearReceived();
            f.io->prepared.clear();
            part<QPushButton>(dialog, "pushButton_scan")->click();
            // Cancel is usable while the scan runs.
            QVERIFY(part<QPushButton>(dialog, "pushButton_cancel")->isEnabled());
            // The scan counts as finished when Scan is enabled again. The wait fails after 5
            // seconds.
            QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>(dialog, "pushButton_scan")->isEnabled(), 5000);
            QTableWidget *t = part<QTableWidget>(dialog, "tableWidget");
            for (int r = 0; r < t->rowCount(); ++r)
                table << t->item(r, 0)->text() + "|" + t->item(r, 2)->text() + "|" + t->item(r, 3)->text();
            label = part<QLabel>(dialog, "label_channel")->text();
            applyEnabled = part<QPushButton>(dialog, "pushButton_apply")->isEnabled();
        });
        QCOMPARE(table, QStringList({"0003|IMU radio|35"}));
        QCOMPARE(label, QString("Scanning channels done"));
        QVERIFY(applyEnabled);
        const QString dongle = Dongle;
        // The sequence for one channel: scan on one channel, dongle set to channel 35, scan, three
        // polls of the found count, then the found sensor, its model and vendor descriptions, and
        // the count reset to 0.
        const QStringList channel35 = {"milvor2 set inertial number_of_scan_channels 1",
                                       "milvor2 set inertial scan_transceiver_channel t01 " + dongle + " 35",
                                       "milvor2 inertial scan_sensors",
                                       "milvor2 get inertial number_of_scanned_sensors",
                                       "milvor2 get inertial number_of_scanned_sensors",
                                       "milvor2 get inertial number_of_scanned_sensors",
                                       "milvor2 get inertial scanned_sensor d01",
                                       "milvor2 get inertial sensor_model_desc 0x5476 0x0021",
                                       "milvor2 get inertial sensor_vendor_desc 0x5476",
                                       "milvor2 set inertial number_of_scan_channels 0"};
        const QStringList commands = scanCommands(f.sim.commands());
        // The ticks during the delayed reply returned at once: nothing between
        // the scan command and the first poll.
        QCOMPARE(commands.mid(0, channel35.size()), channel35);
        // One command after the first channel's sequence, the dongle moves to channel 55, the next
        // default channel.
        QCOMPARE(commands.at(channel35.size() + 1), "milvor2 set inertial scan_transceiver_channel t01 " + dongle + " 55");
        QCOMPARE(commands.last(), QString("milvor2 set inertial number_of_scan_channels 0"));
        // The connection logged two prepared scans, one per default channel. Each is asynchronous,
        // has a 20000 ms timeout and is quiet.
        QCOMPARE(f.io->prepared, QStringList({"async 20000 quiet|milvor2 inertial scan_sensors",
                                              "async 20000 quiet|milvor2 inertial scan_sensors"}));
    }

    void progressOfTheSecondOfThreeChannels()
    {
        using namespace tst_addinertialsensor;
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        QList<int> values;
        run(d, [&](QWidget *dialog) {
            QComboBox *combo = part<QComboBox>(dialog, "comboBox_scanMode");
            selectMode(dialog, "default channels");
            // Replaces this mode's channel list with three channels, so each finished channel adds
            // one third.
            combo->setItemData(combo->currentIndex(), QVariantList({35, 45, 55}));
            QProgressBar *bar = part<QProgressBar>(dialog, "progressBar_overall");
            connect(bar, &QProgressBar::valueChanged, this, [&values](int v) { values << v; });
            part<QPushButton>(dialog, "pushButton_scan")->click();
            QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>(dialog, "pushButton_scan")->isEnabled(), 5000);
        });
        // 1/3, 2/3 and 3/3 of 100 give 33, 67 and 100, rounded to the nearest whole number.
        QCOMPARE(values, QList<int>({33, 67, 100}));
    }

    void applyRaisesTheBodyCountToAFreeBody()
    {
        using namespace tst_addinertialsensor;
        GyrofusionFixture f;
        f.setProtocol(21);
        // Body 3 is kept from earlier, calibrated: the count goes up past it.
        QList<SimTrackedBody> bodies;
        for (int b = 1; b <= 3; ++b) {
            SimTrackedBody body;
            body.body.number = b;
            bodies << body;
        }
        // Three stored bodies against a count of 2, so body 3 exists but lies beyond the count.
        setTrackedBodies(f.sim, "standard", bodies);
        f.sim.setParameter("standard number_of_bodies", "2");
        f.sim.setParameter("body number_of_bodies standard", "2");
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        run(d, [&](QWidget *dialog) {
            selectMode(dialog, "default channels");
            part<QPushButton>(dialog, "pushButton_scan")->click();
            QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>(dialog, "pushButton_scan")->isEnabled(), 5000);
            QTableWidget *t = part<QTableWidget>(dialog, "tableWidget");
            // Column 4's check box selects the found sensor for apply.
            t->item(0, 4)->setCheckState(Qt::Checked);
            f.sim.clearReceived();
            part<QPushButton>(dialog, "pushButton_apply")->click();
        });
        const QString id = Found;
        QStringList sent;
        for (const QString &c : f.sim.commands())
            if (c.startsWith("milvor2 set ") || c.startsWith("milvor2 inertial "))
                sent << c;
        // The sensor is added on channel 35. The count goes to 3, then to 4 because body 3 is
        // taken, and the sensor is assigned to b04.
        QCOMPARE(sent, QStringList({"milvor2 inertial add_sensor " + id + " 35",
                                    "milvor2 set standard number_of_bodies 3",
                                    "milvor2 set standard number_of_bodies 4",
                                    "milvor2 set body inertial_sensor standard b04 " + id}));
        // At protocol 1.21 the sensor's storage is asked before it is assigned.
        QVERIFY(f.sim.commands().contains("milvor2 get inertial sensor_has_storage " + id));
        QCOMPARE(f.sim.parameter("inertial body_of_sensor " + id), QString("standard b04"));
        // The owner's table shows the new sensor.
        bool listed = false;
        // The settings dialog's table lists the sensor once apply returns.
        for (int r = 0; r < d.form().tableWidget->rowCount(); ++r)
            listed = listed || d.sensor_id_of_row(r) == id;
        QVERIFY(listed);
    }

    void sensorWithoutStorageIsAddedButNotAssigned_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("assigned");
        // From 1.21 storage is asked, and a sensor without storage is not assigned.
        QTest::newRow("asked from 1.21") << 21 << false;
        // At 1.20 storage is not asked, so the sensor is assigned anyway.
        QTest::newRow("not asked on 1.20") << 20 << true;
    }
    void sensorWithoutStorageIsAddedButNotAssigned()
    {
        using namespace tst_addinertialsensor;
        QFETCH(int, protocol);
        QFETCH(bool, assigned);
        GyrofusionFixture f;
        f.setProtocol(protocol);
        SimScannableSensor plain;
        plain.sensor.id = Found;
        // Channel 0 is the channel the USB scan finds it on, and it is added with 0.
        plain.channel = 0;
        plain.hasStorage = false;
        setScannableSensors(f.sim, {plain});
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        Qt::ItemFlags flags = Qt::ItemIsEnabled;
        run(d, [&](QWidget *dialog) {
            selectMode(dialog, "USB");
            part<QPushButton>(dialog, "pushButton_scan")->click();
            QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>(dialog, "pushButton_scan")->isEnabled(), 5000);
            QTableWidget *t = part<QTableWidget>(dialog, "tableWidget");
            t->item(0, 4)->setCheckState(Qt::Checked);
            part<QPushButton>(dialog, "pushButton_apply")->click();
            flags = t->item(0, 4)->flags();
        });
        const QString id = Found;
        QVERIFY(f.sim.commands().contains("milvor2 inertial add_sensor " + id + " 0"));
        QCOMPARE(f.sim.commands().contains("milvor2 get inertial sensor_has_storage " + id), !assigned);
        QCOMPARE(f.sim.parameter("inertial body_of_sensor " + id) != "none", assigned);
        // After apply the check box is disabled in both rows, assigned or not.
        QCOMPARE(flags, Qt::NoItemFlags);
    }

    void fullSystemDeletesTheSensorAgain()
    {
        using namespace tst_addinertialsensor;
        GyrofusionFixture f;
        // A maximum of two bodies leaves no free body for the new sensor.
        f.sim.setParameter("standard max_number_of_bodies", "2");
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        ModalAnswerer boxes;
        QStringList seen;
        run(d, [&](QWidget *dialog) {
            selectMode(dialog, "USB");
            part<QPushButton>(dialog, "pushButton_scan")->click();
            QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>(dialog, "pushButton_scan")->isEnabled(), 5000);
            part<QTableWidget>(dialog, "tableWidget")->item(0, 4)->setCheckState(Qt::Checked);
            // Accepts the failure message box that apply raises.
            boxes.answer("OK");
            part<QPushButton>(dialog, "pushButton_apply")->click();
            seen = boxes.seenTitles();
            // The failed row stays checked and enabled, so apply can be tried again.
            QCOMPARE(part<QTableWidget>(dialog, "tableWidget")->item(0, 4)->checkState(), Qt::Checked);
            QVERIFY(part<QTableWidget>(dialog, "tableWidget")->item(0, 4)->flags() & Qt::ItemIsEnabled);
        });
        QCOMPARE(seen, QStringList({"Sensor adding failed"}));
        QVERIFY(boxes.seenTexts().value(0).startsWith("Following sensors are not added:\n\n'00C1'"));
        // The added sensor is deleted again, and the body count is left at 2.
        QVERIFY(f.sim.commands().contains("milvor2 inertial delete_sensor oxa imu3 '00C1'"));
        QCOMPARE(f.sim.parameter("standard number_of_bodies"), QString("2"));
    }

    void escapeDuringAllChannelsCancels()
    {
        using namespace tst_addinertialsensor;
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        QString label;
        bool exitEnabled = false, cancelEnabled = true, closedWhileScanning = true;
        run(d, [&](QWidget *dialog) {
            selectMode(dialog, "all channels");
            part<QPushButton>(dialog, "pushButton_scan")->click();
            // Waits until the scan command has gone out, so the dialog is mid-scan.
            QTRY_VERIFY(f.sim.commands().contains("milvor2 inertial scan_sensors"));
            // Closing is refused while a scan runs.
            closedWhileScanning = dialog->close();
            // Escape cancels the scan instead of closing the dialog.
            QTest::keyClick(dialog, Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>(dialog, "pushButton_exit")->isEnabled(), 5000);
            label = part<QLabel>(dialog, "label_channel")->text();
            exitEnabled = part<QPushButton>(dialog, "pushButton_exit")->isEnabled();
            cancelEnabled = part<QPushButton>(dialog, "pushButton_cancel")->isEnabled();
        });
        QVERIFY(!closedWhileScanning);
        QCOMPARE(label, QString("Scanning channels aborted"));
        QVERIFY(exitEnabled);
        QVERIFY(!cancelEnabled);
    }

    // However a running scan is left, the dialog ends in its idle state
    // (Scan and Exit usable, Cancel off, no tick pending, closing accepted)
    // and the controller is not left scanning. F3 restarts a scan; while the
    // scan command waits, the link refuses the restart's dongle read.
    void everyWayOutOfAScanLeavesTheDialogUsable_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("label");
        // The label shown when the restart cannot read dongle 1.
        const QString noDongle = "Scanning channel(s) aborted, could not get informations of dongle 1";
        QTest::newRow("F3 while the scan command waits") << "F3 waiting" << noDongle;
        QTest::newRow("F3 between channels, dongle unreadable") << "F3 between" << noDongle;
        QTest::newRow("Cancel while the scan command waits") << "Cancel waiting" << "Scanning channels aborted";
        QTest::newRow("Escape while the scan command waits") << "Escape waiting" << "Scanning channels aborted";
    }
    void everyWayOutOfAScanLeavesTheDialogUsable()
    {
        using namespace tst_addinertialsensor;
        QFETCH(QString, way);
        QFETCH(QString, label);
        GyrofusionFixture f;
        f.sim.delayReply("milvor2 inertial scan_sensors", 300);
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        AddInertialSensorDlg *add = d.findChild<AddInertialSensorDlg *>();
        QVERIFY(add);
        QString shownLabel;
        bool scanEnabled = false, exitEnabled = false, cancelEnabled = true, ticking = true, closed = false;
        run(d, [&](QWidget *dialog) {
            selectMode(dialog, "all channels");
            // Acts once from inside the wait for the scan command's reply.
            QTimer inWait;
            bool acted = false;
            connect(&inWait, &QTimer::timeout, this, [&] {
                // Acts only once, only while the link is busy with the delayed scan command, and
                // only for the "waiting" ways.
                if (acted || !f.io->isBusy() || !way.endsWith("waiting"))
                    return;
                acted = true;
                if (way.startsWith("F3"))
                    QTest::keyClick(dialog, Qt::Key_F3);
                else if (way.startsWith("Escape"))
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else
                    part<QPushButton>(dialog, "pushButton_cancel")->click();
            });
            // Checks every 5 ms, well inside the 300 ms wait.
            inWait.start(5);
            part<QPushButton>(dialog, "pushButton_scan")->click();
            // Waits until a channel has finished, then makes the dongle read fail before pressing
            // F3 between channels.
            if (way == "F3 between") {
                QTRY_VERIFY_WITH_TIMEOUT(f.sim.commands().contains("milvor2 set inertial number_of_scan_channels 0"),
                                         5000);
                f.sim.overrideReply("milvor2 get inertial transceiver d01", "milvor2 err -1 \"no dongle\"");
                QTest::keyClick(dialog, Qt::Key_F3);
            }
            // Every way out ends with Exit enabled again.
            QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>(dialog, "pushButton_exit")->isEnabled(), 5000);
            // Waits for any pending reply to finish, so the idle state is read after the link is
            // free.
            QTRY_VERIFY(!f.io->isBusy());
            shownLabel = part<QLabel>(dialog, "label_channel")->text();
            scanEnabled = part<QPushButton>(dialog, "pushButton_scan")->isEnabled();
            exitEnabled = part<QPushButton>(dialog, "pushButton_exit")->isEnabled();
            cancelEnabled = part<QPushButton>(dialog, "pushButton_cancel")->isEnabled();
            // No scan tick stays scheduled.
            ticking = add->scanTimer()->isActive();
            closed = dialog->close();
        });
        QCOMPARE(shownLabel, label);
        QVERIFY(scanEnabled);
        QVERIFY(exitEnabled);
        QVERIFY(!cancelEnabled);
        QVERIFY(!ticking);
        QVERIFY(closed);
        // The controller's scan channel count is back at 0, so it is not left scanning.
        QCOMPARE(f.sim.parameter("inertial number_of_scan_channels"), QString("0"));
    }
};

MILVOR2_TEST_MAIN(TestAddInertialSensor)
#include "tst_addinertialsensor.moc"
