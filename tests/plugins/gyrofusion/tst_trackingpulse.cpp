/*
 * Tests the tracking-pulse page of InertialSettingsDlg against the fixture's simulated controller.
 * Most tests run the dialog through f.runDialog with a callback. The callback switches the tool
 * box to page 2, reads or edits the widgets there and may move to another page. Afterwards the
 * test checks the received commands, the sets among them and the logged events. frequencyShown
 * instead calls update_pulse_frequency without opening the dialog. Protocol 21 offers the choices,
 * while protocol 20 is expected to leave them disabled.
 */
#include "gyrofusionfixture.h"
#include "testmain.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QToolBox>

namespace tst_trackingpulse {

// Keeps the commands that mention the tracking pulse, in order, so the dialog's other traffic does
// not affect the comparisons.
QStringList pulseCommands(const QStringList &commands)
{
    QStringList out;
    for (const QString &c : commands)
        if (c.contains("tracking pulse"))
            out << c;
    return out;
}

} // namespace tst_trackingpulse

// The Tracking Frequency page: the source of the tracking pulse, sent once
// when the page changes or the dialog closes.
class TestTrackingPulse : public QObject
{
    Q_OBJECT

private slots:
    // On protocol 20 the page shows synchronous cameras checked but every control disabled, and no
    // pulse command is read or written.
    void olderControllerKeepsTheCamerasAndAsksNothing()
    {
        GyrofusionFixture f;
        f.setProtocol(20);
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        bool cameras = false, anyEnabled = true;
        QVERIFY(f.runDialog(d, [&] {
            // Index 2 is the tracking page. Going back to index 0 is a page change, which on
            // protocol 21 sends pending edits.
            d.form().toolBox->setCurrentIndex(2);
            cameras = d.form().radioButton_cameraSynchronous->isChecked();
            anyEnabled = d.form().radioButton_cameraSynchronous->isEnabled() || d.form().radioButton_frequency->isEnabled()
                         || d.form().radioButton_inertialSensor->isEnabled()
                         || d.form().doubleSpinBox_frequency_2->isEnabled() || d.form().comboBox_inertialSensor->isEnabled();
            d.form().toolBox->setCurrentIndex(0);
        }));
        QVERIFY(cameras);
        QVERIFY(!anyEnabled);
        QCOMPARE(tst_trackingpulse::pulseCommands(f.sim.commands()), QStringList());
    }

    // pulsebox is the controller's output frequency text; maximum and value are the spin box's
    // expected upper limit and contents.
    void frequencyShown_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("pulsebox");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("value");
        // With cameras as the source, the spin box shows the pulse box frequency.
        QTest::newRow("cameras") << "" << "synchronous_cameras" << "120.00" << 1000.0 << 120.0;
        // 5 Hz is below the spin box minimum of 10, so 60 is shown instead.
        QTest::newRow("cameras below 10 Hz") << "" << "synchronous_cameras" << "5.00" << 1000.0 << 60.0;
        // The model set on the versions lowers the maximum from 1000 to 400, and the frequency
        // given with the source is shown.
        QTest::newRow("custom") << "ZENTIQ" << "frequency 250.0" << "60" << 400.0 << 250.0;
        // A frequency source without a number falls back to 100.
        QTest::newRow("custom without number") << "" << "frequency" << "60" << 1000.0 << 100.0;
        // A sensor source shows 100 as well and ignores the pulse box's 60.
        QTest::newRow("sensor") << "" << "inertial_sensor 0x5476 0x0021 '0002'" << "60" << 1000.0 << 100.0;
    }
    void frequencyShown()
    {
        QFETCH(QString, model);
        QFETCH(QString, source);
        QFETCH(QString, pulsebox);
        QFETCH(double, maximum);
        QFETCH(double, value);
        GyrofusionFixture f;
        f.setProtocol(21);
        f.versions.model = model;
        f.sim.setParameter("tracking pulse", source);
        f.sim.setParameter("pulsebox output_frequency", pulsebox);
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        d.update_pulse_frequency();
        QDoubleSpinBox *spin = d.form().doubleSpinBox_frequency_2;
        QCOMPARE(spin->minimum(), 10.0);
        QCOMPARE(spin->maximum(), maximum);
        QCOMPARE(spin->value(), value);
        // update_pulse_frequency only reads: it sends no set.
        QVERIFY(f.sets().isEmpty());
    }

    // The configured sensor is not among those offered, so the sensor radio is checked while the
    // combo shows nothing.
    void offeredSensorsAndTheCurrentOne()
    {
        GyrofusionFixture f;
        f.setProtocol(21);
        // '0002' on b01 is offered; '0001' has no body, the cable sensor none either.
        f.sim.setParameter("tracking pulse", "inertial_sensor 0x5476 0x0021 '0001'");
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        bool checked = false;
        QString shown;
        QStringList items;
        QVERIFY(f.runDialog(d, [&] {
            d.form().toolBox->setCurrentIndex(2);
            checked = d.form().radioButton_inertialSensor->isChecked();
            shown = d.form().comboBox_inertialSensor->currentText();
            // Each item's text is the quoted serial, and its data is the vendor, model and serial
            // triple as the source names it.
            for (int i = 0; i < d.form().comboBox_inertialSensor->count(); ++i)
                items << d.form().comboBox_inertialSensor->itemText(i) + "="
                             + d.form().comboBox_inertialSensor->itemData(i).toString();
        }));
        QVERIFY(checked);
        // The current source names a sensor missing from the list, so no item is selected.
        QCOMPARE(shown, QString());
        QCOMPARE(items, QStringList({"0002=0x5476 0x0021 '0002'"}));
        // Showing a source that the combo cannot select must not write anything back.
        QVERIFY(f.sets().isEmpty());
    }

    // Three spin box changes must produce one set, carrying the last value, at the page change.
    // Closing afterwards sends nothing more.
    void editsAreSentOnceOnPageChange()
    {
        GyrofusionFixture f;
        f.setProtocol(21);
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        QStringList afterPageChange;
        QVERIFY(f.runDialog(d, [&] {
            d.form().toolBox->setCurrentIndex(2);
            d.form().radioButton_frequency->click();
            for (double hz : {200.0, 250.0, 300.0})
                d.form().doubleSpinBox_frequency_2->setValue(hz);
            d.form().toolBox->setCurrentIndex(1);
            afterPageChange = f.sets();
        }));
        // The frequency is sent with six decimals, as printf's %f writes it.
        QCOMPARE(afterPageChange, QStringList({"milvor2 set tracking pulse frequency 300.000000"}));
        QCOMPARE(f.sets(), afterPageChange);   // closing has nothing left to send
        QCOMPARE(f.sim.parameter("tracking pulse"), QString("frequency 300.000000"));

        // Opened and closed unchanged: nothing.
        f.sim.clearReceived();
        // The same dialog is reopened; the earlier edit is now the controller's state, so an
        // unchanged close sends nothing.
        QVERIFY(f.runDialog(d, [&] { d.form().toolBox->setCurrentIndex(2); }));
        QCOMPARE(f.sets(), QStringList());
    }

    // With the only sensor reported absent the list is empty. Forcing the sensor radio must then
    // log an error instead of sending a set.
    void sensorSourceWithoutSensorSendsNothing()
    {
        GyrofusionFixture f;
        f.setProtocol(21);
        f.sim.setParameter("inertial sensor_present 0x5476 0x0021 '0002'", "no");
        QVERIFY(f.start());
        InertialSettingsDlg d(f.io.get(), nullptr, &f.versions);
        int items = -1;
        QVERIFY(f.runDialog(d, [&] {
            d.form().toolBox->setCurrentIndex(2);
            items = d.form().comboBox_inertialSensor->count();
            // The radio is enabled by hand so that the click reaches the handler despite the empty
            // list.
            d.form().radioButton_inertialSensor->setEnabled(true);
            d.form().radioButton_inertialSensor->click();
        }));
        QCOMPARE(items, 0);
        QCOMPARE(f.sets(), QStringList());
        QVERIFY(f.eventTexts().contains("Error: Unable to set inertial tracking to sensor"));
    }
};

MILVOR2_TEST_MAIN(TestTrackingPulse)
#include "tst_trackingpulse.moc"
