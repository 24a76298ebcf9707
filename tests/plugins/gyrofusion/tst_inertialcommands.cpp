/*
 * Exercises the Settings page dialog by calling its read, fill and slot methods directly, without
 * exec, against the simulated controller. Sensors are described with the sensor helper and loaded
 * with setSensors before f.start(). Tests then clear the simulator log and f.io->prepared, so that
 * f.sets(), f.sim.commands() and prepared hold only what the step under test sent. Covered are the
 * wake-up mode combos, frequency limits, a channel change with a sleeping sensor, channel
 * scanning, a failing channel count, sensor deletion, and warm-up start and stop.
 */
#include "gyrofusionfixture.h"
#include "testmain.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>

namespace tst_inertialcommands {

// A transceiver id, an awake sensor, a sensor that is made absent in one test, and a cable sensor.
const char CommandsDongle[] = "0x5476 0x0010 '00A1'";
const char Awake[] = "0x5476 0x0021 '0001'";
const char Asleep[] = "0x5476 0x0021 '0002'";
const char Cable[] = "oxa imu3 'C1'";

// Builds a sensor with a wake-up mode and its supported modes. With transceiver "none" the radio
// channel becomes "usb", as for the cable sensor.
SimSensor sensor(const QString &id, const QString &mode, const QStringList &modes, const QString &transceiver)
{
    SimSensor s;
    s.id = id;
    s.wakeupMode = mode;
    s.wakeupModes = modes;
    s.transceiver = transceiver;
    if (transceiver == QLatin1String("none"))
        s.radioChannel = QStringLiteral("usb");
    return s;
}

// Lists each combo entry as "text=data", so an entry with no data reads as "(mixed)=".
QStringList itemData(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i) + QLatin1Char('=') + combo->itemData(i).toString();
    return out;
}

// Finds a row by sensor id rather than position, and returns -1 when the id is not in the table.
int rowOf(InertialSettingsDlg &d, const QString &id)
{
    for (int r = 0; r < d.form().tableWidget->rowCount(); ++r)
        if (d.sensor_id_of_row(r) == id)
            return r;
    return -1;
}

} // namespace tst_inertialcommands

// Lets QList<SimSensor> serve as a QTest data column.
Q_DECLARE_METATYPE(SimSensor)

// The commands of the Settings page: wake-up modes, frequency, channel scan
// and change, deletion, warm-up.
class TestInertialCommands : public QObject
{
    Q_OBJECT

private slots:
    void wakeupModeChoices_data()
    {
        using namespace tst_inertialcommands;
        QTest::addColumn<QList<SimSensor>>("sensors");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("selected");
        // Modes are the quoted controller values. Tap and radio together are expected to form a
        // single combo entry.
        const QStringList usb = {"'wm_usb'"}, both = {"'wm_tap'", "'wm_radio'"};
        QTest::newRow("usb only") << QList<SimSensor>{sensor(Cable, "'wm_usb'", usb, "none")}
                                  << QStringList({"usb='wm_usb'"}) << "usb";
        // The combined entry's data is both values joined by a space.
        QTest::newRow("tap and radio as one")
            << QList<SimSensor>{sensor(Awake, "'wm_radio'", both, CommandsDongle)}
            << QStringList({"tap radio='wm_tap' 'wm_radio'"}) << "tap radio";
        // Sensors with different modes add a "(mixed)" entry with empty data and select it.
        QTest::newRow("usb beside tap is mixed")
            << QList<SimSensor>{sensor(Cable, "'wm_usb'", usb, "none"), sensor(Awake, "'wm_tap'", both, CommandsDongle)}
            << QStringList({"usb='wm_usb'", "tap radio='wm_tap' 'wm_radio'", "(mixed)="}) << "(mixed)";
    }
    void wakeupModeChoices()
    {
        QFETCH(QList<SimSensor>, sensors);
        QFETCH(QStringList, items);
        QFETCH(QString, selected);
        GyrofusionFixture f;
        setSensors(f.sim, sensors);
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        // Modes are read first, then the table and then the combo are filled.
        d.read_wakeup_modes();
        d.update_table();
        d.fill_wakeup_mode_combo();
        QCOMPARE(tst_inertialcommands::itemData(d.form().comboBox_mode), items);
        QCOMPARE(d.form().comboBox_mode->currentText(), selected);
        // Filling only reads and sends no set command.
        QVERIFY(f.sets().isEmpty());
    }

    void combinedModeSetsTapThenRadioPrepared()
    {
        using namespace tst_inertialcommands;
        GyrofusionFixture f;
        // A sensor that supports all three modes, currently on usb.
        setSensors(f.sim, {sensor(Awake, "'wm_usb'", {"'wm_usb'", "'wm_tap'", "'wm_radio'"}, CommandsDongle)});
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.read_wakeup_modes();
        d.update_table();
        d.fill_wakeup_mode_combo();
        QComboBox *mode = d.form().comboBox_mode;
        f.io->prepared.clear();
        f.sim.clearReceived();
        mode->setCurrentIndex(mode->findText("tap radio"));
        // setCurrentIndex does not emit activated, so the slot is called by hand.
        d.on_comboBox_mode_activated("tap radio");
        const QString id = Awake;
        // The combined choice sets tap and then radio, each followed by its sleep timeout, so the
        // sensor ends in 'wm_radio'.
        QCOMPARE(f.io->prepared, QStringList({"sync 10000 quiet|milvor2 set inertial sensor_wakeup_mode " + id + " 'wm_tap'",
                                              "sync 10000 quiet|milvor2 set inertial sensor_sleep_timeout " + id + " 5",
                                              "sync 10000 quiet|milvor2 set inertial sensor_wakeup_mode " + id + " 'wm_radio'",
                                              "sync 10000 quiet|milvor2 set inertial sensor_sleep_timeout " + id + " 1"}));
        QCOMPARE(f.sets().size(), 4);
        QCOMPARE(f.sim.parameter("inertial sensor_wakeup_mode " + id), QString("'wm_radio'"));

        // "(mixed)" changes nothing.
        f.sim.clearReceived();
        // An added "(mixed)" entry, when activated, must send nothing.
        mode->addItem("(mixed)");
        mode->setCurrentIndex(mode->count() - 1);
        d.on_comboBox_mode_activated("(mixed)");
        QVERIFY(f.sets().isEmpty());
    }

    void oneSensorsMode()
    {
        using namespace tst_inertialcommands;
        GyrofusionFixture f;
        setSensors(f.sim, {sensor(Awake, "'wm_radio'", {"'wm_tap'", "'wm_radio'"}, "none")});
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.read_wakeup_modes();
        d.update_table();
        const int row = rowOf(d, Awake);
        // Each row has its own wake-up combo in ColumnWakeup.
        QComboBox *combo = qobject_cast<QComboBox *>(d.form().tableWidget->cellWidget(row, InertialSettingsDlg::ColumnWakeup));
        QVERIFY(combo);
        // The row combo shows the mode without quotes and prefix: 'wm_radio' reads as "radio".
        QCOMPARE(combo->currentText(), QString("radio"));
        f.sim.clearReceived();
        combo->setCurrentIndex(combo->findText("tap"));
        // Emitted by hand because setCurrentIndex does not emit textActivated.
        emit combo->textActivated("tap");
        // One mode gives exactly two sets, the mode and then its sleep timeout.
        QCOMPARE(f.sets(), QStringList({QString("milvor2 set inertial sensor_wakeup_mode %1 'wm_tap'").arg(Awake),
                                        QString("milvor2 set inertial sensor_sleep_timeout %1 5").arg(Awake)}));
    }

    void frequencyLimitsAndSends()
    {
        GyrofusionFixture f;
        // The first word of the limit is not a number, and the test expects a lower limit of 10
        // with it. The upper limit comes from "500".
        f.sim.setParameter("inertial limit frequency", "x 500");
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.read_frequency_limits();
        QCOMPARE(d.frequencyLimit(0), 10.0);
        QCOMPARE(d.frequencyLimit(1), 500.0);
        QCOMPARE(d.form().doubleSpinBox_frequency->value(), 100.0);
        QVERIFY(f.sets().isEmpty());
        // 600 and 5 lie outside 10 to 500, so neither sends anything.
        d.on_doubleSpinBox_frequency_valueChanged(600);
        d.on_doubleSpinBox_frequency_valueChanged(5);
        QVERIFY(f.sets().isEmpty());
        // Going through setValue triggers the connected slot, which sends the value with six
        // decimals.
        d.form().doubleSpinBox_frequency->setValue(250);
        QCOMPARE(f.sets(), QStringList({"milvor2 set inertial frequency 250.000000"}));
    }

    void channelChangeNamesTheSleepingSensorAndStillMovesTheTransceiver()
    {
        using namespace tst_inertialcommands;
        GyrofusionFixture f;
        // An absent sensor on body 2, which the message is expected to call "Head".
        SimSensor asleep = sensor(Asleep, "'wm_tap'", {"'wm_tap'"}, CommandsDongle);
        asleep.present = false;
        asleep.body = "standard b02";
        setSensors(f.sim, {sensor(Awake, "'wm_radio'", {"'wm_radio'"}, CommandsDongle), asleep});
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_table();
        f.sim.clearReceived();
        f.io->prepared.clear();
        ModalAnswerer answerer;
        // Answers the failure message box with Cancel.
        answerer.answer("Cancel");
        // Moving to channel 20 sets the awake sensor, names the sleeping one in the message, and
        // still sets the transceiver.
        d.change_transceiver_channel(CommandsDongle, 20);
        QCOMPARE(answerer.seenTitles(), QStringList({"Changing Sensor Channel failed"}));
        // The text must match exactly, including the lack of a space before "of".
        QVERIFY2(answerer.seenTexts().value(0).contains("\nSensor: '0002'of body: standard b02, \"Head\""), qPrintable(answerer.seenTexts().value(0)));
        QCOMPARE(f.sets(), QStringList({QString("milvor2 set inertial sensor_radio_channel %1 20").arg(Awake),
                                        QString("milvor2 set inertial transceiver_radio_channel %1 20").arg(CommandsDongle)}));
        QVERIFY(f.sim.commands().contains(QString("milvor2 get inertial sensor_radio_channel ") + Awake));
        // Exactly one command went through prepared during the change.
        QCOMPARE(f.io->prepared.size(), 1);
        QCOMPARE(f.sim.parameter(QString("inertial sensor_radio_channel ") + Awake), QString("20"));
        QCOMPARE(f.sim.parameter(QString("inertial transceiver_radio_channel ") + CommandsDongle), QString("20"));
    }

    // A scan lists the transceiver's channels. Reading the activity again then changes which
    // channels are listed.
    void scanMarksExactlyActiveChannels()
    {
        using namespace tst_inertialcommands;
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_table();
        f.sim.clearReceived();
        d.on_pushButton_scanAvailableChannels_clicked();
        QVERIFY(f.sim.commands().contains("milvor2 inertial scan_transceiver_radio_channels"));
        // Starting the scan does not read channel 1's activity at once.
        QVERIFY(!f.sim.commands().contains(QString("milvor2 get inertial transceiver_radio_channel_activity %1 1").arg(CommandsDongle)));
        QCOMPARE(d.scannedChannels().value(CommandsDongle), QList<int>({3, 6, 9, 12, 15}));

        const auto activity = [&f](int i, const char *value) {
            f.sim.setParameter(QString("inertial transceiver_radio_channel_activity %1 %2").arg(CommandsDongle).arg(i), value);
        };
        // Channel 3 at 0.5 and channel 6 at 0 drop out, channel 4 at -1 joins, and 9, 12 and 15
        // keep their earlier values.
        activity(3, "0.5");
        activity(4, "-1");
        activity(6, "0");
        d.update_scan_status();
        QCOMPARE(d.scannedChannels().value(CommandsDongle), QList<int>({4, 9, 12, 15}));
    }

    void failedChannelCountEndsWithOneMessage()
    {
        GyrofusionFixture f;
        // Every request for the channel count is answered with an error.
        f.sim.overrideReply("milvor2 get inertial number_of_transceiver_available_radio_channels",
                            "milvor2 err -1 \"busy\"");
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_table();
        d.update_table();
        // Two table updates both fail, but only one error event is logged.
        QCOMPARE(f.eventTexts().count("Error: Unable to get number of available dongle channels"), 1);
        // The table is still filled with its five rows.
        QCOMPARE(d.form().tableWidget->rowCount(), 5);
    }

    void deleteFreesTheBodyWithinTheBodyCount_data()
    {
        // refused is a command prefix the simulator rejects, and empty means none. sets are the
        // expected set commands, and deleted says whether delete_sensor is sent.
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<bool>("deleted");
        const QString id = tst_inertialcommands::Awake;
        // Both rows expect the same three sets: raise the body count to 5, free body 5, restore 3.
        // Only the delete differs.
        QTest::newRow("all accepted") << QString()
                                      << QStringList({"milvor2 set standard number_of_bodies 5",
                                                      "milvor2 set body inertial_sensor standard b05 none",
                                                      "milvor2 set standard number_of_bodies 3"})
                                      << true;
        // Rejecting the freeing of the body prevents the delete command.
        QTest::newRow("body refused") << "milvor2 set body inertial_sensor"
                                      << QStringList({"milvor2 set standard number_of_bodies 5",
                                                      "milvor2 set body inertial_sensor standard b05 none",
                                                      "milvor2 set standard number_of_bodies 3"})
                                      << false;
    }
    void deleteFreesTheBodyWithinTheBodyCount()
    {
        using namespace tst_inertialcommands;
        QFETCH(QString, refused);
        QFETCH(QStringList, sets);
        QFETCH(bool, deleted);
        GyrofusionFixture f;
        QList<SimTrackedBody> bodies;
        for (int b = 1; b <= 5; ++b) {
            SimTrackedBody body;
            body.body.number = b;
            bodies << body;
        }
        setTrackedBodies(f.sim, "standard", bodies);
        SimSensor onFive = sensor(Awake, "'wm_radio'", {"'wm_radio'"}, CommandsDongle);
        onFive.body = "standard b05";
        setSensors(f.sim, {onFive});
        // The count is 3 while the sensor sits on body 5, outside it, so the dialog must first
        // widen the count.
        f.sim.setParameter("standard number_of_bodies", "3");
        f.sim.setParameter("body number_of_bodies standard", "3");
        if (!refused.isEmpty())
            f.sim.overrideReply(refused, "milvor2 err -1 \"refused\"");
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_table();
        const int row = rowOf(d, Awake);
        // The row lookup must find the sensor, and not in row 0.
        QVERIFY(row > 0);
        f.sim.clearReceived();
        {
            // Answering "No" to the first question sends nothing.
            ModalAnswerer answerer;
            answerer.answer("No");
            d.on_tableWidget_cellClicked(row, InertialSettingsDlg::ColumnDelete);
            QCOMPARE(answerer.seenTexts(), QStringList({"Delete sensor '0001'?"}));
            QVERIFY(f.sim.commands().isEmpty());
        }
        ModalAnswerer answerer;
        answerer.answer("Yes");
        d.on_tableWidget_cellClicked(row, InertialSettingsDlg::ColumnDelete);
        // After "Yes", a second box titled "Warning" is answered, also with "Yes".
        QCOMPARE(answerer.seenTitles(), QStringList({"Warning"}));
        QCOMPARE(f.sets(), sets);
        QCOMPARE(f.sim.commands().contains(QString("milvor2 inertial delete_sensor ") + Awake), deleted);
        // The body count is back at 3 in both cases.
        QCOMPARE(f.sim.parameter("standard number_of_bodies"), QString("3"));
        if (deleted) {
            // A deleted sensor is gone from the table, and its body has no sensor.
            QCOMPARE(rowOf(d, Awake), -1);
            QCOMPARE(f.sim.parameter("body inertial_sensor standard b05"), QString("none"));
        }
    }

    void warmupStartAndStop()
    {
        GyrofusionFixture f;
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_table();
        f.io->prepared.clear();
        // The first click sends warmup yes through prepared, starts polling, relabels the button
        // and locks the table.
        d.on_pushButton_warmup_clicked();
        QCOMPARE(f.io->prepared, QStringList({"sync 10000 quiet|milvor2 set inertial warmup yes"}));
        QVERIFY(d.warmupPollTimer()->isActive());
        QCOMPARE(d.form().pushButton_warmup->text(), QString("Warmup stop"));
        QVERIFY(!d.form().tableWidget->isEnabled());
        // The second click undoes all of this and sets warmup back to no.
        d.on_pushButton_warmup_clicked();
        QCOMPARE(f.sim.parameter("inertial warmup"), QString("no"));
        QVERIFY(!d.warmupPollTimer()->isActive());
        QCOMPARE(d.form().pushButton_warmup->text(), QString("Warmup start"));
        QVERIFY(d.form().tableWidget->isEnabled());
    }
};

MILVOR2_TEST_MAIN(TestInertialCommands)
#include "tst_inertialcommands.moc"
