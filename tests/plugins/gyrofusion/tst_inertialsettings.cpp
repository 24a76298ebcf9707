/*
 * Exercises the inertial settings dialog against a simulated controller that records every command
 * it receives and serves the parameters the test seeds. Each test builds a GyrofusionFixture,
 * seeds its sim with transceivers, sensors, bodies or overridden replies, calls start(), then
 * builds InertialSettingsDlg on the fixture's io and versions. Tests then drive the dialog's slots
 * directly or through runDialog, which runs a callback while the dialog is open. Results are
 * checked through the sim's received commands, sets() and parameters, the event texts, and the
 * widgets of the form. The helpers in the namespace build sim sensors, transceivers, bodies and
 * comparable icon images.
 */
#include "gyrofusionfixture.h"
#include "hybridbodycalibrationdlg.h"
#include "testmain.h"
#include "textfit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBox>

namespace tst_inertialsettings {

// Sensor and transceiver ids end in a quoted serial; the Settings table shows that serial without
// its quotes, so Radio1 appears as "0001" and DongleA as "00A1".
const char Radio1[] = "0x5476 0x0021 '0001'";
const char Radio2[] = "0x5476 0x0021 '0002'";
const char DongleA[] = "0x5476 0x0010 '00A1'";
const char DongleB[] = "0x5476 0x0010 '00B2'";

// Builds a sim sensor that hangs under the given transceiver id; all other fields keep their
// SimSensor defaults.
SimSensor radioSensor(const QString &id, const QString &transceiver)
{
    SimSensor s;
    s.id = id;
    s.transceiver = transceiver;
    return s;
}

// Builds a sensor reached over a cable: its id wraps the serial in the same quoted form as the
// radio ids, and its radio channel reads "usb" instead of a channel.
SimSensor cableSensor(const QString &serial)
{
    SimSensor s;
    s.id = QStringLiteral("oxa imu3 '%1'").arg(serial);
    s.radioChannel = QStringLiteral("usb");
    return s;
}

// Builds a sim transceiver; passing false for present yields one the dialog must grey out.
SimTransceiver dongle(const QString &id, bool present = true)
{
    SimTransceiver t;
    t.id = id;
    t.present = present;
    return t;
}

// Standard bodies 1..n, calibrated unless listed, without sensors.
void standardBodies(ControllerSim &sim, int n, const QList<int> &uncalibrated = {})
{
    // Bodies are numbered from 1, so n = 3 with {2} yields Body 1 and Body 3 calibrated and Body 2
    // not.
    QList<SimTrackedBody> bodies;
    for (int b = 1; b <= n; ++b) {
        SimTrackedBody body;
        body.body.number = b;
        body.body.desc = QStringLiteral("Body %1").arg(b);
        body.body.calibrated = !uncalibrated.contains(b);
        bodies << body;
    }
    // All bodies go into the set named "standard", the name every body command below uses.
    setTrackedBodies(sim, QStringLiteral("standard"), bodies);
}

// Rendering at a fixed 16 x 16 in a given mode turns icons into images that QCOMPARE can check
// pixel by pixel, so a Disabled rendering differs from a Normal one.
QImage iconImage(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(16, 16), mode).toImage();
}

// A plain substring test: any received command containing "inertial" anywhere counts.
bool mentionsInertial(const QStringList &commands)
{
    for (const QString &c : commands)
        if (c.contains("inertial"))
            return true;
    return false;
}

} // namespace tst_inertialsettings

// The inertial settings dialog against the simulated controller: its gates,
// the Settings table and the Hybrid Bodies page.
class TestInertialSettings : public QObject
{
    Q_OBJECT

private slots:
    // Protocol 11 stands for a controller too old for hybrid sensors; the dialog must say so and
    // send no inertial command at all.
    void olderControllerIsToldToUpdateAndAskedNothing()
    {
        GyrofusionFixture f;
        f.setProtocol(11);
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        // Switching pages before the dialog opens must also stay silent, which the later
        // mentionsInertial check covers because clearReceived runs only after this line.
        d.form().toolBox->setCurrentIndex(1);   // a page change before opening asks nothing either
        f.sim.clearReceived();
        QString text;
        bool tableEnabled = false, bodiesEnabled = true, addEnabled = true;
        QVERIFY(f.runDialog(d, [&] {
            text = d.form().label_error->text();
            tableEnabled = d.form().tableWidget->isEnabled();
            // Either the bodies table or the body count spin box being enabled counts as the
            // Hybrid Bodies page still being usable.
            bodiesEnabled = d.form().tableWidget_bodies->isEnabled() || d.form().spinBox_numBodies->isEnabled();
            addEnabled = d.form().pushButton_addSensor->isEnabled();
        }));
        QCOMPARE(text, QString("<b><font color=red>This controller does not support hybrid sensors - please update "
                               "your controller</font></b>"));
        // The Settings table stays enabled even though hybrid features are refused.
        QVERIFY(tableEnabled);
        QVERIFY(!bodiesEnabled);
        QVERIFY(!addEnabled);
        QVERIFY2(!tst_inertialsettings::mentionsInertial(f.sim.commands()), qPrintable(f.sim.commands().join('\n')));
    }

    // A controller reporting "config is_changeable" as "no" must show the lock window icon and
    // leave nothing on the first page clickable.
    void lockedConfigurationShowsTheLockAndDisablesEveryButton()
    {
        GyrofusionFixture f;
        f.sim.setParameter("config is_changeable", "no");
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        bool lockShown = false;
        QStringList enabled;
        QVERIFY(f.runDialog(d, [&] {
            // QIcon cache keys identify the icon instance, so equal keys mean the window uses the
            // lock icon itself.
            lockShown = d.windowIcon().cacheKey() == d.lockWindowIcon().cacheKey();
            // Widgets whose parent or grandparent is a QTableWidget are skipped: cell widgets live
            // in the table's viewport, and the table as a whole is checked separately below.
            for (QWidget *w : d.form().toolBox->widget(0)->findChildren<QWidget *>())
                if ((qobject_cast<QPushButton *>(w) || qobject_cast<QComboBox *>(w)
                     || qobject_cast<QDoubleSpinBox *>(w))
                    && w->isEnabled() && !w->parentWidget()->inherits("QTableWidget")
                    && !w->parentWidget()->parentWidget()->inherits("QTableWidget"))
                    enabled << w->objectName();
        }));
        QVERIFY(lockShown);
        QCOMPARE(enabled, QStringList());
        QVERIFY(!d.form().tableWidget->isEnabled());
        // A locked configuration must also keep the dialog from writing any value.
        QVERIFY(f.sets().isEmpty());
    }

    // Two cases in one test: the inner block checks the "not available" state and is torn down
    // before the warmup fixture starts.
    void unavailableAndWarmupStates()
    {
        {
            GyrofusionFixture f;
            f.sim.setParameter("inertial available", "no");
            QVERIFY(f.start());
            InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
            QString text;
            QVERIFY(f.runDialog(d, [&] { text = d.form().label_error->text(); }));
            QCOMPARE(text, QString("<b><font color=red>Hybrid tracking is not available!</font></b>"));
            // With hybrid tracking unavailable no body can be selected at all.
            QCOMPARE(d.form().tableWidget_bodies->selectionMode(), QAbstractItemView::NoSelection);
        }
        GyrofusionFixture f;
        f.sim.setParameter("inertial warmup", "yes");
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        QString button;
        // Initial values are the opposite of the expected ones, so a callback that never ran would
        // fail each check.
        bool warmupPolling = false, presencePolling = true, tableEnabled = true;
        QVERIFY(f.runDialog(d, [&] {
            button = d.form().pushButton_warmup->text();
            warmupPolling = d.warmupPollTimer()->isActive();
            presencePolling = d.presencePollTimer()->isActive();
            tableEnabled = d.form().tableWidget->isEnabled();
        }));
        // While the controller warms up the button offers to stop it, the warmup poll runs, the
        // presence poll pauses and the Settings table is locked.
        QCOMPARE(button, QString("Warmup stop"));
        QVERIFY(warmupPolling);
        QVERIFY(!presencePolling);
        QVERIFY(!tableEnabled);
        // Closing stops the polls.
        QVERIFY(!d.warmupPollTimer()->isActive() && !d.refreshPollTimer()->isActive());
    }

    void sensorsSitUnderTheirTransceiverSortedAndCableSensorsReversed()
    {
        using namespace tst_inertialsettings;
        GyrofusionFixture f;
        // The sim is given Radio2 before Radio1 and cable sensors C1, C2, C3 so the expected order
        // shows both rules: radio sensors sorted by id under their transceiver, cable sensors in
        // reverse after a "cable connected:" header row.
        f.setProtocol(21);   // sensors tell their radio channel, or "usb"
        setTransceivers(f.sim, {dongle(DongleA)});
        setSensors(f.sim, {radioSensor(Radio2, DongleA), radioSensor(Radio1, DongleA), cableSensor("C1"),
                           cableSensor("C2"), cableSensor("C3")});
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_table();
        QTableWidget *t = d.form().tableWidget;
        QCOMPARE(GyrofusionFixture::firstColumn(t),
                 QStringList({"00A1", "0001", "0002", "cable connected:", "C3", "C2", "C1"}));
        // The transceiver row carries a combo box for its radio channel, while sensor rows get a
        // SensorChannelCombo and a cable row gets a plain "USB" item.
        QVERIFY(qobject_cast<QComboBox *>(t->cellWidget(0, InertialSettingsDlg::ColumnChannel)));
        QCOMPARE(t->item(0, InertialSettingsDlg::ColumnModel)->text(), QString("Dongle (USB) radio transceiver"));
        QCOMPARE(t->item(1, InertialSettingsDlg::ColumnModel)->text(), QString("IMU radio"));   // quotes gone
        QCOMPARE(t->item(1, InertialSettingsDlg::ColumnVersion)->text(), QString("v2.0.1"));
        QVERIFY(t->item(4, InertialSettingsDlg::ColumnChannel));
        QCOMPARE(t->item(4, InertialSettingsDlg::ColumnChannel)->text(), QString("USB"));
        QVERIFY(t->cellWidget(1, InertialSettingsDlg::ColumnChannel)->inherits("SensorChannelCombo"));
        // Row 2 maps back to Radio2: row 0 is the dongle, row 1 Radio1, row 2 Radio2.
        QCOMPARE(d.sensor_id_of_row(2), QString(Radio2));
        // sensors_of_transceiver keeps the sim's order, Radio2 then Radio1, unlike the sorted
        // table rows.
        QCOMPARE(d.sensors_of_transceiver(DongleA), QStringList({Radio2, Radio1}));
        // Five sensors in all, two radio and three cable; the transceiver and header rows do not
        // count.
        QCOMPARE(d.sensors().size(), 5);

        // A Delete click on a transceiver or header row sends nothing.
        f.sim.clearReceived();
        // Row 0 is the transceiver and row 3 the cable header; a Delete click on either must
        // produce no command.
        d.on_tableWidget_cellClicked(0, InertialSettingsDlg::ColumnDelete);
        d.on_tableWidget_cellClicked(3, InertialSettingsDlg::ColumnDelete);
        QCOMPARE(f.sim.commands(), QStringList());

        // Without cable sensors the header goes.
        setSensors(f.sim, {radioSensor(Radio1, DongleA)});
        // Rebuilding with only one radio sensor drops the header row, since no cable sensor is
        // left to head.
        d.update_table();
        QCOMPARE(GyrofusionFixture::firstColumn(t), QStringList({"00A1", "0001"}));
    }

    // A sensor on a USB cable has no radio channel: neither the table build
    // nor the refresh polls ask for one, so the event display stays quiet.
    void cableSensorIsNeverAskedForARadioChannel_data()
    {
        // The same check runs for a protocol that reads channels as numbers and one that reads
        // them as text.
        QTest::addColumn<int>("protocol");
        QTest::newRow("1.12, channels read as numbers") << 12;
        QTest::newRow("1.21, channels read as text") << 21;
    }
    void cableSensorIsNeverAskedForARadioChannel()
    {
        using namespace tst_inertialsettings;
        QFETCH(int, protocol);
        GyrofusionFixture f;
        f.setProtocol(protocol);
        // The fixture's default sensors include this cable sensor and Radio1, which the later
        // command checks rely on.
        const QString cable = "oxa imu3 '00B4417A'";   // the default cable sensor
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        QString cell;
        bool channelBox = true;
        QVERIFY(f.runDialog(d, [&] {
            // Two polls of the refresh timer.
            d.update_buttons();
            d.update_buttons();
            QTableWidget *t = d.form().tableWidget;
            for (int r = 0; r < t->rowCount(); ++r)
                if (d.sensor_id_of_row(r) == cable) {
                    const QTableWidgetItem *item = t->item(r, InertialSettingsDlg::ColumnChannel);
                    cell = item ? item->text() : QStringLiteral("<no item>");
                    // The converted pointer is true only when a cell widget exists; a cable row
                    // must have none.
                    channelBox = t->cellWidget(r, InertialSettingsDlg::ColumnChannel);
                }
        }));
        QCOMPARE(cell, QString("USB"));
        QVERIFY(!channelBox);
        // The table build and both polls must skip the channel query for the cable sensor, while
        // Radio1 is still asked, proving the query itself works.
        QVERIFY(!f.sim.commands().contains("milvor2 get inertial sensor_radio_channel " + cable));
        QVERIFY(f.sim.commands().contains(QString("milvor2 get inertial sensor_radio_channel ") + Radio1));
        QStringList channelErrors;
        // Any event text about a radio channel would mean a failed query for the cable sensor
        // reached the event display.
        for (const QString &text : f.eventTexts())
            if (text.contains("radio channel"))
                channelErrors << text;
        QCOMPARE(channelErrors, QStringList());
    }

    void absentTransceiverIsGreyedAndItsSensorsAbsent()
    {
        using namespace tst_inertialsettings;
        GyrofusionFixture f;
        // The only dongle is marked absent, and Radio1 sits behind it.
        setTransceivers(f.sim, {dongle(DongleA, false)});
        setSensors(f.sim, {radioSensor(Radio1, DongleA)});
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_table();
        QTableWidget *t = d.form().tableWidget;
        QCOMPARE(t->rowCount(), 2);
        QVERIFY(!t->cellWidget(0, InertialSettingsDlg::ColumnChannel));
        // Every cell of an absent transceiver's row has no item flags, so it can be neither
        // selected nor edited nor clicked.
        for (int c = 0; c < InertialSettingsDlg::ColumnCount; ++c)
            QCOMPARE(t->item(0, c)->flags(), Qt::NoItemFlags);
        // Nobody asks a sensor behind an absent transceiver whether it is there.
        QVERIFY(!f.sim.commands().contains(QString("milvor2 get inertial sensor_present ") + Radio1));
        // The sensor row behind it stays selectable but nothing more, and its temperature cell
        // carries "not present" in the role after UserRole.
        QCOMPARE(t->item(1, 0)->flags(), Qt::ItemIsSelectable);
        QCOMPARE(t->item(1, InertialSettingsDlg::ColumnTemperature)->data(Qt::UserRole + 1).toString(),
                 QString("not present"));
    }

    void frequencyCells()
    {
        using namespace tst_inertialsettings;
        GyrofusionFixture f;
        f.setProtocol(21);
        // Both sensors are on cables, so they appear reversed after the header: FAST, then TEN.
        SimSensor ten = cableSensor("TEN"), fast = cableSensor("FAST");
        ten.outputFrequency = 10;
        fast.outputFrequency = 12.4;
        // An empty transceiver list leaves the cable header as the first row.
        setTransceivers(f.sim, {});
        setSensors(f.sim, {ten, fast});
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_table();
        QTableWidget *t = d.form().tableWidget;
        QCOMPARE(GyrofusionFixture::firstColumn(t), QStringList({"cable connected:", "FAST", "TEN"}));
        // A frequency of 12.4 is shown rounded to a whole "12 Hz", while 10 leaves the cell empty.
        QCOMPARE(t->item(1, InertialSettingsDlg::ColumnFrequency)->text(), QString("12 Hz"));
        QCOMPARE(t->item(2, InertialSettingsDlg::ColumnFrequency)->text(), QString());
    }

    // Builds that end early leave only whole rows, which every refresh walks.
    void brokenTransceiverReadsLeaveWholeRows_data()
    {
        // Each row names the command whose reply fails, the event text the dialog must log, and
        // the first-column texts it must leave.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QStringList>("rows");
        // When the second dongle's id cannot be read, no dongle row is built, yet Radio1 and the
        // cable section still appear.
        QTest::newRow("second id") << "milvor2 get inertial transceiver d02"
                                   << "Error: Unable to get informations of dongle 2"
                                   << QStringList({"0001", "cable connected:", "C1"});
        // When only the second dongle's channel read fails, the first dongle's row survives and
        // only the second is left out.
        QTest::newRow("second channel")
            << QString("milvor2 get inertial transceiver_radio_channel ") + tst_inertialsettings::DongleB
            << "Error: Unable to get radio channel of dongle 2" << QStringList({"00A1", "0001", "cable connected:", "C1"});
    }
    void brokenTransceiverReadsLeaveWholeRows()
    {
        using namespace tst_inertialsettings;
        QFETCH(QString, failing);
        QFETCH(QString, event);
        QFETCH(QStringList, rows);
        GyrofusionFixture f;
        setTransceivers(f.sim, {dongle(DongleA), dongle(DongleB)});
        setSensors(f.sim, {radioSensor(Radio1, DongleA), cableSensor("C1")});
        // The sim answers the chosen command with a controller error instead of its normal reply.
        f.sim.overrideReply(failing, "milvor2 err -1 \"no such transceiver\"");
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_table();
        QVERIFY(f.eventTexts().contains(event));
        QTableWidget *t = d.form().tableWidget;
        QCOMPARE(GyrofusionFixture::firstColumn(t), rows);
        // No cell of any surviving row may be empty, meaning the build never left a partly filled
        // row behind.
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < InertialSettingsDlg::ColumnCount; ++c)
                QVERIFY2(t->item(r, c) || t->cellWidget(r, c), qPrintable(QString("row %1 column %2").arg(r).arg(c)));
        // The three refresh passes walk the rows built above; the row count must not change under
        // them.
        d.update_buttons();
        d.update_sensors_not_present();
        d.set_temperature_and_battery_of_all_sensor();
        QCOMPARE(t->rowCount(), rows.size());
    }

    // Counts outside any sensible range, 100000 sensors and -3 transceivers, must be handled as
    // failed reads rather than driving loops.
    void hostileCountsAreFailedReads()
    {
        GyrofusionFixture f;
        f.sim.overrideReply("milvor2 get inertial number_of_sensors", "milvor2 set inertial number_of_sensors 100000");
        f.sim.overrideReply("milvor2 get inertial number_of_transceivers",
                            "milvor2 set inertial number_of_transceivers -3");
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_table();
        d.update_sensor_list();
        // Both tables stay empty and both failures reach the event display.
        QCOMPARE(GyrofusionFixture::firstColumn(d.form().tableWidget), QStringList());
        QCOMPARE(d.form().tableWidget_sensors->rowCount(), 0);
        QVERIFY(f.eventTexts().contains("Could not get number of sensors"));
        QVERIFY(f.eventTexts().contains("Error: Unable to get number of dongles"));
        // The dialog must not start asking for the first sensor when the count was rejected.
        QVERIFY(!f.sim.commands().contains("milvor2 get inertial sensor d01"));
    }

    void bodyNameFromTheSettingsTable()
    {
        using namespace tst_inertialsettings;
        // The default fixture places Radio2 on body b01, named "Pointer".
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_table();
        QTableWidget *t = d.form().tableWidget;
        int row = -1;
        for (int r = 0; r < t->rowCount(); ++r)
            if (d.sensor_id_of_row(r) == Radio2)
                row = r;
        QVERIFY(row >= 0);
        QCOMPARE(t->item(row, InertialSettingsDlg::ColumnName)->text(), QString("Pointer"));
        f.sim.clearReceived();
        // An edit of the name cell before a click on it sends nothing; the click arms the edit.
        t->item(row, InertialSettingsDlg::ColumnName)->setText("not armed");
        QCOMPARE(f.sets(), QStringList());
        d.on_tableWidget_cellClicked(row, InertialSettingsDlg::ColumnName);
        t->item(row, InertialSettingsDlg::ColumnName)->setText("Tool \"7\"");
        // The next edit after the click is sent with its inner quotes removed, so Tool "7" becomes
        // "Tool 7", and the sim stores it quoted.
        QCOMPARE(f.sets(), QStringList({"milvor2 set body desc standard b01 \"Tool 7\""}));
        QCOMPARE(f.sim.parameter("body desc standard b01"), QString("\"Tool 7\""));
        // The armed edit is used up by one change, so a further edit sends nothing more.
        t->item(row, InertialSettingsDlg::ColumnName)->setText("disarmed again");
        QCOMPARE(f.sets().size(), 1);
    }

    void assignmentFreesTheBodyThenTheSensor()
    {
        using namespace tst_inertialsettings;
        GyrofusionFixture f;
        standardBodies(f.sim, 5);
        // Radio1 sits on body 2 and Radio2 on body 5; the test moves Radio1 onto body 5.
        SimSensor onTwo = radioSensor(Radio1, DongleA), onFive = radioSensor(Radio2, DongleA);
        onTwo.body = "standard b02";
        onFive.body = "standard b05";
        setSensors(f.sim, {onTwo, onFive});
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.read_number_of_bodies();
        d.read_max_number_of_bodies();
        d.update_body_table();
        d.update_sensor_list();
        QCOMPARE(d.bodySensors().value("b02"), QString(Radio1));
        // Body row 4 is body 5, and sensor list row 0 is the sensor chosen for it, which the
        // commands below show to be Radio1.
        d.form().tableWidget_bodies->setCurrentCell(4, 0);
        d.form().tableWidget_sensors->setCurrentCell(0, 0);
        f.sim.clearReceived();
        // The expected order is: free body 5 of its current sensor, free body 2 of the sensor
        // being moved, then assign that sensor to body 5, so no sensor is ever on two bodies.
        d.on_pushButton_select_clicked();
        QCOMPARE(f.sets(), QStringList({"milvor2 set body inertial_sensor standard b05 none",
                                        "milvor2 set body inertial_sensor standard b02 none",
                                        QString("milvor2 set body inertial_sensor standard b05 ") + Radio1}));
        QCOMPARE(f.sim.parameter(QString("inertial body_of_sensor ") + Radio1), QString("standard b05"));
        // Radio2 loses its body as a result, because freeing body 5 cleared it.
        QCOMPARE(f.sim.parameter(QString("inertial body_of_sensor ") + Radio2), QString("none"));
        // Body 2 now shows no sensor and body 5 shows "0001", and the Settings table is marked for
        // a rebuild.
        QCOMPARE(d.form().tableWidget_bodies->item(1, InertialSettingsDlg::BodySensorId)->text(), QString());
        QCOMPARE(d.form().tableWidget_bodies->item(4, InertialSettingsDlg::BodyDeviceId)->text(), QString("0001"));
        QVERIFY(d.isSettingsTableStale());
        // The body's own sensor again: nothing to select.
        d.form().tableWidget_bodies->setCurrentCell(4, 0);
        d.form().tableWidget_sensors->setCurrentCell(0, 0);
        d.update_select_button();
        QVERIFY(!d.form().pushButton_select->isEnabled());

        f.sim.clearReceived();
        // Deselect frees only the selected body, body 5, and Radio1 goes back to "none".
        d.on_pushButton_deselect_clicked();
        QCOMPARE(f.sets(), QStringList({"milvor2 set body inertial_sensor standard b05 none"}));
        QCOMPARE(f.sim.parameter(QString("inertial body_of_sensor ") + Radio1), QString("none"));
    }

    void numberOfBodies()
    {
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        // The default controller reports 2 bodies; reading the count and the maximum must not
        // write anything.
        d.read_number_of_bodies();
        d.read_max_number_of_bodies();
        QCOMPARE(d.form().spinBox_numBodies->value(), 2);
        QVERIFY(f.sets().isEmpty());

        f.sim.clearReceived();
        // A value equal to the controller's count only refreshes the body rows, hence the desc
        // read for b02, and sends no set.
        d.on_spinBox_numBodies_valueChanged(2);   // what the controller has: refreshed, not sent
        QVERIFY(f.sets().isEmpty());
        QVERIFY(f.sim.commands().contains("milvor2 get body desc standard b02"));

        f.sim.clearReceived();
        f.events.clear();
        // 11 lies above the maximum read earlier, so nothing at all is sent and only an error
        // event appears.
        d.on_spinBox_numBodies_valueChanged(11);
        QCOMPARE(f.sim.commands(), QStringList());
        QCOMPARE(f.eventTexts(), QStringList({"Error: Unable to set number of bodies to 11"}));

        // Going through the spin box sends the set and resizes the table; at 10 the
        // maximum-reached warning appears.
        d.form().spinBox_numBodies->setValue(10);
        QCOMPARE(f.sets(), QStringList({"milvor2 set standard number_of_bodies 10"}));
        QCOMPARE(d.form().tableWidget_bodies->rowCount(), 10);
        QCOMPARE(d.form().label_error2->text(), QString("<b><font color=red>Max. number of bodies is reached!</font></b>"));
        // Lowering the count to 3 clears the warning, and the sim's stored count follows.
        d.form().spinBox_numBodies->setValue(3);
        QCOMPARE(d.form().label_error2->text(), QString());
        QCOMPARE(f.sim.parameter("body number_of_bodies standard"), QString("3"));
    }

    // A failed count read shows 0 and must not shrink the controller's bodies.
    void failedCountReadWritesNothing()
    {
        GyrofusionFixture f;
        // The override makes the body count read fail, so the dialog must not take its resulting 0
        // as a wish to shrink the controller's bodies.
        f.sim.overrideReply("milvor2 get body number_of_bodies standard", "milvor2 err -1 \"busy\"", 1);
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.read_number_of_bodies();
        QCOMPARE(d.form().spinBox_numBodies->value(), 0);
        QVERIFY(f.eventTexts().contains("Error: Unable to get number of bodies"));
        QVERIFY(f.sets().isEmpty());
    }

    void calibrationIconsAndFilterTexts()
    {
        using namespace tst_inertialsettings;
        GyrofusionFixture f;
        f.setProtocol(21);
        // Five bodies, body 3 uncalibrated; body 1 gets Radio1 with a hand-eye value and body 4
        // gets Radio2 without one.
        standardBodies(f.sim, 5, {3});
        SimSensor handEye = radioSensor(Radio1, DongleA);
        handEye.body = "standard b01";
        handEye.handEye = "0.1 0.2 0.3";
        SimSensor plain = radioSensor(Radio2, DongleA);
        plain.body = "standard b04";
        setSensors(f.sim, {handEye, plain});
        // Body 1 has a custom filter with strength 0.5, prediction 0.02 and a fast mode; bodies 2
        // and 3 a predefined smooth preset; body 4 a hybrid custom preset.
        SimBodyExtras custom;
        custom.inertialSensor = Radio1;
        custom.filterEnabled = true;
        custom.filterPreset = "preset6d_custom";
        custom.filterStrength = 0.5;
        custom.filterPrediction = 0.02;
        custom.filterMode = "mode6d_fast";
        setBodyExtras(f.sim, "standard", 1, custom);
        SimBodyExtras predefined;
        predefined.filterEnabled = true;
        predefined.filterPreset = "preset6d_smooth";
        setBodyExtras(f.sim, "standard", 2, predefined);
        setBodyExtras(f.sim, "standard", 3, predefined);
        SimBodyExtras hybrid = custom;
        hybrid.inertialSensor = Radio2;
        hybrid.filterPreset = "preset6d_hybrid_custom";
        setBodyExtras(f.sim, "standard", 4, hybrid);
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.read_number_of_bodies();
        d.update_body_table();
        QTableWidget *t = d.form().tableWidget_bodies;
        // The calibration cell keeps its state as a number in UserRole, beside its icon.
        const auto state = [t](int row) { return t->item(row, InertialSettingsDlg::BodyCalibration)->data(Qt::UserRole).toInt(); };
        const auto icon = [t](int row) { return iconImage(t->item(row, InertialSettingsDlg::BodyCalibration)->icon()); };
        const auto filter = [t](int row) { return t->item(row, InertialSettingsDlg::BodyFilter)->text(); };
        // Body 1, with a sensor and hand-eye value, is state 1 and green; body 2, calibrated
        // without a sensor, is state 0 and yellow.
        QCOMPARE(state(0), 1);
        QCOMPARE(icon(0), iconImage(QIcon(":/res/green.png")));
        QCOMPARE(state(1), 0);
        QCOMPARE(icon(1), iconImage(QIcon(":/res/yellow.png")));
        // Body 3, uncalibrated, is state 2 and shows the red icon in its Disabled rendering, which
        // differs from the Normal one.
        QCOMPARE(state(2), 2);
        QVERIFY(!icon(0).isNull());
        QCOMPARE(icon(2), iconImage(QIcon(":/res/red.png"), QIcon::Disabled));
        QVERIFY(icon(2) != iconImage(QIcon(":/res/red.png")));
        // The custom filter reads strength with two decimals, prediction in milliseconds and the
        // mode: 0.5 gives "0.50", 0.02 s gives "20ms", and the fast mode gives "Fast".
        QCOMPARE(filter(0), QString("0.50/20ms/Fast"));
        QCOMPARE(filter(1), QString("Smooth"));
        // Body 3 shows no filter text although it has the same extras as body 2; body 4's hybrid
        // custom preset leaves out the strength, giving "20ms/Fast".
        QCOMPARE(filter(2), QString());
        QCOMPARE(filter(3), QString("20ms/Fast"));
        QCOMPARE(t->item(0, InertialSettingsDlg::BodyModel)->text(), QString("IMU radio"));
        QCOMPARE(t->item(0, InertialSettingsDlg::BodyDeviceId)->text(), QString("0001"));
        // Only a row with a sensor gets an icon in its device id cell.
        QVERIFY(!t->item(0, InertialSettingsDlg::BodyDeviceId)->icon().isNull());
        QVERIFY(t->item(1, InertialSettingsDlg::BodyDeviceId)->icon().isNull());

        // The Settings table shows the same states.
        d.update_table();
        QTableWidget *settings = d.form().tableWidget;
        for (int r = 0; r < settings->rowCount(); ++r)
            if (d.sensor_id_of_row(r) == Radio1)
                QCOMPARE(iconImage(settings->item(r, InertialSettingsDlg::ColumnCalibration)->icon()),
                         iconImage(QIcon(":/res/green.png")));
    }

    void renameSendsOnlyTheOperatorsChange()
    {
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.read_number_of_bodies();
        QTableWidget *t = d.form().tableWidget_bodies;
        d.update_body_table();
        // Edits on the Hybrid Bodies page while another page is shown send nothing.
        t->item(0, InertialSettingsDlg::BodyName)->setText("Elsewhere");   // page not shown
        QVERIFY(f.sets().isEmpty());

        d.form().toolBox->setCurrentIndex(1);
        f.sim.clearReceived();
        // Rebuilding the table twice must not echo its own filled texts back as renames.
        d.update_body_table();
        d.update_body_table();
        QVERIFY(f.sets().isEmpty());
        // Setting the name the body already has is no change and sends nothing.
        t->item(0, InertialSettingsDlg::BodyName)->setText("Pointer");   // as it is
        QVERIFY(f.sets().isEmpty());
        // A real change is sent with inner quotes removed: He"ad 2 becomes "Head 2".
        t->item(1, InertialSettingsDlg::BodyName)->setText("He\"ad 2");
        QCOMPARE(f.sets(), QStringList({"milvor2 set body desc standard b02 \"Head 2\""}));
        f.sim.clearReceived();
        f.events.clear();
        // A 170-character name is refused: nothing is sent and the whole text appears in an error
        // event.
        const QString tooLong(170, 'x');
        d.update_body_table();
        t->item(1, InertialSettingsDlg::BodyName)->setText(tooLong);
        QVERIFY(f.sets().isEmpty());
        QVERIFY(f.eventTexts().contains("Error: Unable to set body description " + tooLong));
    }

    void reopenRunsTheDialogAgainOnTheExactText()
    {
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.read_number_of_bodies();
        // The answerer closes any modal window left unanswered after 2000 ms, and records windows
        // it had no answer for.
        ModalAnswerer answerer;
        int runs = 0;
        answerer.closeUnansweredAfter(2000);
        // Only the exact text "reopen" counts; a capital letter or a space before or after must
        // not run the dialog.
        for (const char *text : {"Reopen", " reopen", "reopen "}) {
            f.io->sendMessage("InertialModule", "RigidlearnModule", 1, text);
            QTest::qWait(50);
        }
        QCOMPARE(answerer.unexpected(), QStringList());
        // The next modal window to appear is the reopened dialog, which the answer counts and
        // closes.
        answerer.then([&](QWidget *) {
            ++runs;
            d.close();
        });
        f.sim.clearReceived();
        // A message the dialog accepts returns 0; after unregister_receiver the same message
        // returns -1, showing the dialog left the bus.
        QCOMPARE(f.io->sendMessage("InertialModule", "RigidlearnModule", 1, "reopen"), 0);
        QTRY_COMPARE(runs, 1);
        // The bodies are read again, the Settings table is not.
        QVERIFY(f.sim.commands().contains("milvor2 get body desc standard b01"));
        QVERIFY(!f.sim.commands().contains("milvor2 get inertial number_of_transceivers"));
        d.unregister_receiver();
        QCOMPARE(f.io->sendMessage("InertialModule", "RigidlearnModule", 1, "reopen"), -1);
    }

    // The body calibration plugin opens its dialog and answers "reopen".
    void bodyCalibrationHandOffComesBack()
    {
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        RecordingReceiver rigidlearn;
        // The recording receiver stands in for the body calibration plugin: on any message it
        // answers "reopen" to whoever sent it.
        rigidlearn.onMessage = [&f](const RecordingReceiver::Message &m) {
            f.io->sendMessage(m.sender.constData(), "RigidlearnModule", 1, "reopen");
        };
        f.io->registerReceiver("RigidlearnModule", &rigidlearn);
        ModalAnswerer answerer;
        int runs = 0;
        answerer.then([&](QWidget *) {
            ++runs;
            d.form().toolBox->setCurrentIndex(1);
            // Body row 1 is body b02, which the recorded message names.
            d.form().tableWidget_bodies->setCurrentCell(1, 0);
            d.update_calibration_button();
            QVERIFY(d.form().pushButton_calibration->isEnabled());
            d.form().pushButton_calibration->click();
        });
        answerer.then([&](QWidget *) {
            ++runs;
            d.close();
        });
        // Runs the dialog; the first answer clicks calibration, which closes it, and the "reopen"
        // reply runs it a second time for the second answer.
        d.update_and_exec();
        QTRY_COMPARE(runs, 2);
        QTRY_VERIFY(!d.isVisible());
        // Exactly one message went out, naming the set and body, and it came from
        // "InertialModule".
        QCOMPARE(rigidlearn.messages().size(), 1);
        QCOMPARE(rigidlearn.messages().first().text, QByteArray("OpenRigidlearnDialog standard b02"));
        QCOMPARE(rigidlearn.messages().first().sender, QByteArray("InertialModule"));
        f.io->unregisterReceiver("RigidlearnModule", &rigidlearn);
    }

    // The hybrid body calibration runs for the chosen body, the filter
    // dialog for its row; both come back to the page.
    void calibrationAndFilterHandOffs()
    {
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        ModalAnswerer answerer;
        QString request, requester, filterTitle;
        // The answers run in order: first the settings dialog itself, then the hybrid calibration
        // dialog, then the filter dialog.
        answerer.then([&](QWidget *) {
            d.form().toolBox->setCurrentIndex(1);
            d.form().tableWidget_bodies->setCurrentCell(1, 0);
            d.on_pushButton_hybridBodyCalibration_clicked();
            d.form().tableWidget_bodies->setCurrentCell(0, 0);
            d.update_filter_button();
            // The filter button is forced on so the click reaches its handler whatever the body's
            // state.
            d.form().pushButton_filter->setEnabled(true);
            d.form().pushButton_filter->click();
            d.close();
        });
        answerer.then([&](QWidget *hybrid) {
            auto *calibration = qobject_cast<HybridBodyCalibrationDlg *>(hybrid);
            QVERIFY(calibration);
            request = calibration->request();
            requester = calibration->requester();
            QTest::keyClick(hybrid, Qt::Key_Escape);
        });
        answerer.then([&](QWidget *filter) {
            filterTitle = filter->metaObject()->className();
            filter->close();
        });
        d.update_and_exec();
        // Body row 1 produces the request "standard|2|full": the set name, body number 2 and the
        // mode, joined by bars.
        QCOMPARE(request, QString("standard|2|full"));
        QCOMPARE(requester, QString("InertialSettingsDlg"));
        QCOMPARE(filterTitle, QString("FilterDialog"));
        // The transient calibration dialog left the bus.
        QCOMPARE(f.io->sendMessage("HybridBodyCalibration", "x", 1, "OpenHybridBodyCalibration standard|1|full"), -1);
    }

    // The dialog opens within a 1280 x 1024 screen, its window frame
    // included, and every page shows its texts whole.
    void fitsA1280By1024Screen()
    {
        GyrofusionFixture f;
        f.setProtocol(21);   // every column and page filled
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        // Page names in the order of the tool box, used both in failure texts and in screenshot
        // names.
        const QStringList pages = {"settings", "hybridbodies", "trackingfrequency"};
        QSize opened;
        QStringList clipped, saved;
        QVERIFY(f.runDialog(d, [&] {
            opened = d.size();
            for (int page = 0; page < pages.size(); ++page) {
                d.form().toolBox->setCurrentIndex(page);
                // Any text cut short on a page is reported with the page name so the failure shows
                // where it was.
                for (const QString &text : clippedTexts(&d))
                    clipped << pages.at(page) + ": " + text;
                if (saveScreenshot(&d, "inertialsettings-" + pages.at(page)))
                    saved << pages.at(page);
            }
        }));
        // Room for a frame of 8 pixels at each side and a title bar of 32.
        QVERIFY2(opened.width() + 2 * 8 <= 1280 && opened.height() + 32 + 8 <= 1024,
                 qPrintable(QString("%1 x %2").arg(opened.width()).arg(opened.height())));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
        // A screenshot must have been saved for every page, in page order.
        QCOMPARE(saved, pages);
    }

    void keysChangePages()
    {
        GyrofusionFixture f;
        // Protocol 11 keeps page changes from producing controller traffic.
        f.setProtocol(11);   // pages without controller traffic
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        QToolBox *box = d.form().toolBox;
        // Digit 3 selects the third page, index 2; F3 selects the first and F4 the second.
        QTest::keyClick(&d, Qt::Key_3);
        QCOMPARE(box->currentIndex(), 2);
        QTest::keyClick(&d, Qt::Key_F3);
        QCOMPARE(box->currentIndex(), 0);
        QTest::keyClick(&d, Qt::Key_F4);
        QCOMPARE(box->currentIndex(), 1);
        // Digit 4 leaves the current page as it is.
        QTest::keyClick(&d, Qt::Key_4);
        QCOMPARE(box->currentIndex(), 1);
    }
};

MILVOR2_TEST_MAIN(TestInertialSettings)
#include "tst_inertialsettings.moc"
