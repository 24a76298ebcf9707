/*
 * Tests the 6DOF filter dialog against a simulated controller. Each test sets simulated parameters
 * and tracked bodies, connects, and builds a FilterDialog on the fixture's connection and
 * versions. It then runs update_and_exec inside whileShown, whose second callback inspects and
 * operates child widgets by object name while the dialog is modal. After the dialog closes, the
 * test checks the command strings the simulator received, its stored parameters and the event
 * texts. Calls to clearReceived limit those checks to commands sent after that point. An index of
 * 2 shows only b03 with the body list locked, while -1 or no index lists every calibrated body of
 * the type.
 */
#include "filterdialog.h"
#include "testmain.h"
#include "textfit.h"
#include "trackingsupport.h"
#include "trackingtesthelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Collects the display text of every item in order, so a whole combo box can be compared with one
// QCOMPARE against a QStringList.
QStringList itemTexts(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Collects each item's data as a string. The data holds the identifiers that go into commands,
// such as "standard b03" or "preset6d_smooth", rather than the display text.
QStringList itemData(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemData(i).toString();
    return out;
}

// Object names of the body, active, preset, strength, prediction and mode inputs with their
// labels. The unavailable tests loop over these to check that every one of them is disabled.
const char *const Controls[] = {"label_body",      "comboBox_body",          "checkBox_active",
                                "label_preset",    "comboBox_preset",        "label_strength",
                                "doubleSpinBox_strength", "label_prediction", "spinBox_prediction",
                                "label_mode",      "comboBox_mode"};

// Assigned as a body's inertial sensor. The hybrid tests show that this makes the dialog hide the
// active box and limit the preset list.
const QString Sensor = QStringLiteral("oxa imu3 '00B4417A'");

// Three standard bodies: Pointer, Head and wand (b03, filter active with
// the Smooth preset).
void threeBodies(TrackingFixture &f, const SimBodyExtras &wand = SimBodyExtras())
{
    // Only the third body gets the filter extras. It is the one that update_and_exec(0, 2) selects
    // and that commands name b03.
    SimTrackedBody pointer = trackedBody("Pointer"), head = trackedBody("Head"), w = trackedBody("wand");
    w.extras = wand;
    setTrackedBodies(f.sim, "standard", {pointer, head, w});
}

// Prediction is given in seconds: 0.0335 here is shown by the dialog as 33 ms.
SimBodyExtras filter(bool enabled, const QString &preset, double strength, double prediction, const QString &mode)
{
    SimBodyExtras e;
    e.filterEnabled = enabled;
    e.filterPreset = preset;
    e.filterStrength = strength;
    e.filterPrediction = prediction;
    e.filterMode = mode;
    return e;
}

}

class TestFilterDialog : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the body type passed to update_and_exec, the protocol minor version, two
    // controller parameters and the expected error text. Hovrik availability is always set to "no"
    // by the test itself. Type 5 gets a generic text. Protocol 1.11 counts as unavailable even
    // when the controller says yes. A locked configuration shows no text yet still disables every
    // control.
    void notAvailableDisablesEverythingAndReadsNoBody_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("standardAvailable");
        QTest::addColumn<QString>("changeable");
        QTest::addColumn<QString>("text");
        const QString standard = "<b><font color=red>6DOF filter for standard bodies not available</font></b>";
        QTest::newRow("not available") << 0 << 21 << "no" << "yes" << standard;
        QTest::newRow("hovrik") << 1 << 21 << "yes" << "yes"
                                << "<b><font color=red>6DOF filter for hovriks not available</font></b>";
        QTest::newRow("type 5") << 5 << 21 << "yes" << "yes" << "<b><font color=red>6DOF filter not available</font></b>";
        QTest::newRow("protocol 1.11") << 0 << 11 << "yes" << "yes" << standard;
        QTest::newRow("locked") << 0 << 21 << "yes" << "no" << "";
    }

    void notAvailableDisablesEverythingAndReadsNoBody()
    {
        QFETCH(int, type);
        QFETCH(int, minor);
        QFETCH(QString, standardAvailable);
        QFETCH(QString, changeable);
        QFETCH(QString, text);
        TrackingFixture f;
        // The protocol must be set before connect so the dialog sees that version.
        f.setProtocol(1, minor);
        f.sim.setParameter("filter6d available standard", standardAvailable);
        f.sim.setParameter("filter6d available hovrik", "no");
        f.sim.setParameter("config is_changeable", changeable);
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        // Drops the commands sent while connecting and constructing, so the checks below cover
        // only what the shown dialog sends.
        f.sim.clearReceived();
        whileShown(dlg, [&] { return dlg.update_and_exec(type, -1); }, [&] {
            for (const char *name : Controls)
                QVERIFY2(!child<QWidget>(dlg, name)->isEnabled(), name);
            QCOMPARE(child<QLabel>(dlg, "label_error")->text(), text);
            QCOMPARE(child<QComboBox>(dlg, "comboBox_body")->count(), 0);
            // The operator's changes go nowhere.
            child<QCheckBox>(dlg, "checkBox_active")->setChecked(true);
            // The signal is emitted directly because no typing happens in the field; this is the
            // point where an edited value would normally be sent.
            emit child<QSpinBox>(dlg, "spinBox_prediction")->editingFinished();
        });
        // No command containing "body" was sent at all, so the dialog neither read nor listed any
        // body.
        QCOMPARE(f.commandsWith("body"), QStringList());
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList());
    }

    void oneStandardBodyIsShownByItsDescription()
    {
        TrackingFixture f;
        threeBodies(f, filter(true, "preset6d_smooth", 0.8, 0, "mode6d_adaptive_slow"));
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        f.sim.clearReceived();
        // Index 2 opens the dialog on the third standard body only.
        whileShown(dlg, [&] { return dlg.update_and_exec(0, 2); }, [&] {
            QComboBox *body = child<QComboBox>(dlg, "comboBox_body");
            // The description comes first, with the type and two-digit number in parentheses. The
            // item data carries the "standard b03" identifier used in the commands below.
            QCOMPARE(itemTexts(body), QStringList{"wand (standard body 03)"});
            QCOMPARE(itemData(body), QStringList{"standard b03"});
            // The body list is locked because a single body index was passed.
            QVERIFY(!body->isEnabled());
            QVERIFY(child<QCheckBox>(dlg, "checkBox_active")->isChecked());
            QCOMPARE(child<QComboBox>(dlg, "comboBox_preset")->currentText(), QString("Smooth"));
            QCOMPARE(child<QDoubleSpinBox>(dlg, "doubleSpinBox_strength")->value(), 0.8);
            QCOMPARE(child<QComboBox>(dlg, "comboBox_mode")->currentText(), QString("Adaptive slow"));
            // A named preset: the operator changes only the preset.
            QVERIFY(child<QComboBox>(dlg, "comboBox_preset")->isEnabled());
            QVERIFY(!child<QDoubleSpinBox>(dlg, "doubleSpinBox_strength")->isEnabled());
            QVERIFY(!child<QSpinBox>(dlg, "spinBox_prediction")->isEnabled());
            QVERIFY(!child<QComboBox>(dlg, "comboBox_mode")->isEnabled());
        });
        // The first six reads, in order: availability, changeability, then the inertial sensor,
        // description and enabled state of b03, and the sensor once more. mid(0, 6) leaves the
        // later reads unconstrained.
        QCOMPARE(f.commands().mid(0, 6), (QStringList{
                                             "milvor2 get filter6d available standard",
                                             "milvor2 get config is_changeable",
                                             "milvor2 get body inertial_sensor standard b03",
                                             "milvor2 get body desc standard b03",
                                             "milvor2 get body filter6d_enabled standard b03",
                                             "milvor2 get body inertial_sensor standard b03",
                                         }));
        // No other body is queried when a single index is given.
        QCOMPARE(f.commandsWith("b01"), QStringList());
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList());
    }

    void listsTheCalibratedBodiesOfAType()
    {
        TrackingFixture f;
        // A second trackedBody argument of false leaves that body uncalibrated, so the middle body
        // of each type must not be listed.
        setTrackedBodies(f.sim, "hovrik", {trackedBody(""), trackedBody("", false), trackedBody("")});
        setTrackedBodies(f.sim, "standard", {trackedBody("Pointer"), trackedBody("", false), trackedBody("")});
        QVERIFY(f.connect());
        FilterDialog hovrik(f.io.get(), nullptr, &f.versions);
        whileShown(hovrik, [&] { return hovrik.update_and_exec(1); }, [&] {
            QComboBox *body = child<QComboBox>(hovrik, "comboBox_body");
            // Hovrik bodies without a name show only "Hovrik body NN", with no parentheses. Body
            // 02 is absent because it is uncalibrated.
            QCOMPARE(itemTexts(body), (QStringList{"Hovrik body 01", "Hovrik body 03"}));
            QCOMPARE(itemData(body), (QStringList{"hovrik b01", "hovrik b03"}));
            // With no index given, the operator can choose among the listed bodies.
            QVERIFY(body->isEnabled());
        });
        FilterDialog standard(f.io.get(), nullptr, &f.versions);
        whileShown(standard, [&] { return standard.update_and_exec(); }, [&] {
            QComboBox *body = child<QComboBox>(standard, "comboBox_body");
            // A named standard body gets its number in parentheses, while an unnamed one shows
            // only "standard body 03".
            QCOMPARE(itemTexts(body), (QStringList{"Pointer (standard body 01)", "standard body 03"}));
            QCOMPARE(itemData(body), (QStringList{"standard b01", "standard b03"}));
        });
    }

    // Under 1.20 the preset list holds only the two named presets. Under 1.21 it holds what the
    // controller reports, which here adds preset6d_hybrid_custom between them.
    void bodyWithInertialSensorHidesActiveAndLimitsPresets_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("presets");
        QTest::newRow("1.20: the two allowed") << 20 << QStringList{"preset6d_default", "preset6d_med_pred"};
        QTest::newRow("1.21: as the controller says")
            << 21 << QStringList{"preset6d_default", "preset6d_hybrid_custom", "preset6d_med_pred"};
    }

    void bodyWithInertialSensorHidesActiveAndLimitsPresets()
    {
        QFETCH(int, minor);
        QFETCH(QStringList, presets);
        TrackingFixture f;
        f.setProtocol(1, minor);
        SimTrackedBody hybrid = trackedBody("glove");
        hybrid.extras.inertialSensor = Sensor;
        setTrackedBodies(f.sim, "standard", {hybrid});
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        whileShown(dlg, [&] { return dlg.update_and_exec(0, 0); }, [&] {
            QVERIFY(child<QCheckBox>(dlg, "checkBox_active")->isHidden());
            QCOMPARE(itemData(child<QComboBox>(dlg, "comboBox_preset")), presets);
        });
    }

    // Milliseconds are cut toward zero. 0.0335 s is 33.5 ms, shown as 33. -0.0335 s gives -33, not
    // the -34 that rounding down would give. 0.02 and 0 convert exactly.
    void predictionShowsWholeMillisecondsCutTowardZero_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("ms");
        QTest::newRow("0.0335") << 0.0335 << 33;
        QTest::newRow("-0.0335") << -0.0335 << -33;
        QTest::newRow("0.02") << 0.02 << 20;
        QTest::newRow("0") << 0.0 << 0;
    }

    void predictionShowsWholeMillisecondsCutTowardZero()
    {
        QFETCH(double, seconds);
        QFETCH(int, ms);
        // The conversion helper is checked on its own first, then the same value is checked as the
        // dialog shows it for b03.
        QCOMPARE(tracking::secondsToMilliseconds(seconds), ms);
        TrackingFixture f;
        threeBodies(f, filter(true, "preset6d_custom", 0.4, seconds, "mode6d_fast"));
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        whileShown(dlg, [&] { return dlg.update_and_exec(0, 2); }, [&] {
            QCOMPARE(child<QSpinBox>(dlg, "spinBox_prediction")->value(), ms);
        });
    }

    void customSettingsAreSentAtOnce()
    {
        TrackingFixture f;
        threeBodies(f, filter(true, "preset6d_custom", 0.4, 0.0335, "mode6d_fast"));
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        // The ranges are fixed at construction, before any body is read: prediction spans -66 to
        // 66 ms and strength starts at 0.01.
        QCOMPARE(child<QSpinBox>(dlg, "spinBox_prediction")->minimum(), -66);
        QCOMPARE(child<QSpinBox>(dlg, "spinBox_prediction")->maximum(), 66);
        QCOMPARE(child<QDoubleSpinBox>(dlg, "doubleSpinBox_strength")->minimum(), 0.01);
        f.sim.clearReceived();
        whileShown(dlg, [&] { return dlg.update_and_exec(0, 2); }, [&] {
            QSpinBox *prediction = child<QSpinBox>(dlg, "spinBox_prediction");
            QDoubleSpinBox *strength = child<QDoubleSpinBox>(dlg, "doubleSpinBox_strength");
            QComboBox *mode = child<QComboBox>(dlg, "comboBox_mode");
            QVERIFY(prediction->isEnabled() && strength->isEnabled() && mode->isEnabled());
            // Cleared again inside the dialog, so only the operator's three changes are compared
            // below.
            f.sim.clearReceived();
            // 34 ms goes out as 0.034000 seconds, with six decimals, once editing of the field is
            // finished.
            prediction->setValue(34);
            emit prediction->editingFinished();
            strength->setValue(0.25);
            emit strength->editingFinished();
            // The mode is sent on the index change alone; no editingFinished is needed.
            mode->setCurrentIndex(mode->findData("mode6d_static"));
        });
        // Each value goes out as soon as its field is finished, in the operator's order, with no
        // OK step. A custom preset keeps all three fields editable.
        QCOMPARE(f.commands(), (QStringList{
                                   "milvor2 set body filter6d_prediction standard b03 0.034000",
                                   "milvor2 set body filter6d_strength standard b03 0.250000",
                                   "milvor2 set body filter6d_mode standard b03 mode6d_static",
                               }));
        // The simulator stored the new mode, so the set command was accepted as well as sent.
        QCOMPARE(f.sim.parameter("body filter6d_mode standard b03"), QString("mode6d_static"));
        QCOMPARE(f.events.texts(), QStringList());
    }

    void choosingANamedPresetReadsItsSettingsBack()
    {
        TrackingFixture f;
        // The body starts on the custom preset so that choosing a named one changes which fields
        // are editable.
        threeBodies(f, filter(true, "preset6d_custom", 0.4, 0.01, "mode6d_fast"));
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        whileShown(dlg, [&] { return dlg.update_and_exec(0, 2); }, [&] {
            QComboBox *preset = child<QComboBox>(dlg, "comboBox_preset");
            f.sim.clearReceived();
            preset->setCurrentIndex(preset->findData("preset6d_med_pred"));
            // The preset set is the first command after the choice; the reads that fill the fields
            // follow it.
            QCOMPARE(f.commands().first(), QString("milvor2 set body filter6d_preset standard b03 preset6d_med_pred"));
            // The fields now hold the values read back for preset6d_med_pred: strength 0.5,
            // prediction 20 ms and adaptive fast mode. The fields lock because the preset is
            // named.
            QCOMPARE(child<QDoubleSpinBox>(dlg, "doubleSpinBox_strength")->value(), 0.5);
            QCOMPARE(child<QSpinBox>(dlg, "spinBox_prediction")->value(), 20);
            QCOMPARE(child<QComboBox>(dlg, "comboBox_mode")->currentData().toString(), QString("mode6d_adaptive_fast"));
            QVERIFY(!child<QSpinBox>(dlg, "spinBox_prediction")->isEnabled());
        });
        // Only the preset was set; the values read back are shown but never written again.
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList{"milvor2 set body filter6d_preset standard b03 preset6d_med_pred"});
    }

    void hybridCustomPresetHasNoStrength()
    {
        TrackingFixture f;
        SimTrackedBody hybrid = trackedBody("glove");
        // A body with an inertial sensor on the hybrid custom preset.
        hybrid.extras = filter(true, "preset6d_hybrid_custom", 0.5, 0.02, "mode6d_hybrid_hmd");
        hybrid.extras.inertialSensor = Sensor;
        setTrackedBodies(f.sim, "standard", {hybrid});
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        whileShown(dlg, [&] { return dlg.update_and_exec(0, 0); }, [&] {
            QCOMPARE(child<QComboBox>(dlg, "comboBox_preset")->currentData().toString(), QString("preset6d_hybrid_custom"));
            // This preset hides strength and its label and disables it, while prediction and mode
            // stay editable.
            QVERIFY(child<QDoubleSpinBox>(dlg, "doubleSpinBox_strength")->isHidden());
            QVERIFY(child<QLabel>(dlg, "label_strength")->isHidden());
            QVERIFY(!child<QDoubleSpinBox>(dlg, "doubleSpinBox_strength")->isEnabled());
            QVERIFY(child<QSpinBox>(dlg, "spinBox_prediction")->isEnabled());
            QVERIFY(child<QComboBox>(dlg, "comboBox_mode")->isEnabled());
            QCOMPARE(child<QComboBox>(dlg, "comboBox_mode")->currentText(), QString("Hybrid HMD"));
        });
    }

    // Changing the body shows that body's values and sends none of them back,
    // whether the preset list is rebuilt (1.20) or kept (1.21).
    void changingTheBodySendsNothing_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QStringList>("sets");
        QTest::newRow("1.20: the rebuilt list") << 20 << QStringList{};
        QTest::newRow("1.21: the same list") << 21 << QStringList{};
    }

    // Opening with -1 lists both bodies on the first, active one. Switching to the inactive second
    // body must refresh the check box and lock the preset without writing anything.
    void changingTheBodySendsNothing()
    {
        QFETCH(int, minor);
        QFETCH(QStringList, sets);
        TrackingFixture f;
        f.setProtocol(1, minor);
        SimTrackedBody active = trackedBody("Pointer"), inactive = trackedBody("Head");
        active.extras = filter(true, "preset6d_smooth", 0.8, 0, "mode6d_adaptive_slow");
        inactive.extras = filter(false, "preset6d_smooth", 0.8, 0, "mode6d_adaptive_slow");
        setTrackedBodies(f.sim, "standard", {active, inactive});
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        whileShown(dlg, [&] { return dlg.update_and_exec(0, -1); }, [&] {
            QVERIFY(child<QCheckBox>(dlg, "checkBox_active")->isChecked());
            f.sim.clearReceived();
            // Selecting the second body loads its values; the expected empty set list shows this
            // change alone triggers no command.
            child<QComboBox>(dlg, "comboBox_body")->setCurrentIndex(1);
            QVERIFY(!child<QCheckBox>(dlg, "checkBox_active")->isChecked());
            QVERIFY(!child<QComboBox>(dlg, "comboBox_preset")->isEnabled());
        });
        QCOMPARE(f.commandsWith("milvor2 set"), sets);
    }

    // Values beyond the controller's limits are shown as they are; leaving
    // the fields without a change sends nothing.
    void valuesBeyondTheLimitsAreNotSentBack()
    {
        TrackingFixture f;
        SimTrackedBody body = trackedBody("Pointer");
        body.extras = filter(true, "preset6d_custom", 0.5, 0.25, "mode6d_adaptive_slow");
        setTrackedBodies(f.sim, "standard", {body});
        // Limits of 0.2 strength and 0.1 s prediction sit below the body's 0.5 and 0.25 s.
        f.sim.setParameter("filter6d limit strength_max", "0.2");
        f.sim.setParameter("filter6d limit prediction_max", "0.1");
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        // Sentinel values, so a callback that never ran fails the comparisons below.
        double strength = -1;
        int prediction = -1;
        whileShown(dlg, [&] { return dlg.update_and_exec(0, -1); }, [&] {
            f.sim.clearReceived();
            strength = child<QDoubleSpinBox>(dlg, "doubleSpinBox_strength")->value();
            prediction = child<QSpinBox>(dlg, "spinBox_prediction")->value();
            emit child<QDoubleSpinBox>(dlg, "doubleSpinBox_strength")->editingFinished();
            emit child<QSpinBox>(dlg, "spinBox_prediction")->editingFinished();
        });
        // The fields show 0.5 and 250 ms unclamped, despite the limits.
        QCOMPARE(strength, 0.5);
        QCOMPARE(prediction, 250);
        // Finishing unchanged fields sends nothing, even though the values lie outside the limits.
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList());
    }

    // Every text of the dialog shows whole.
    void textsShownWhole()
    {
        TrackingFixture f;
        threeBodies(f);
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        QStringList clipped;
        bool saved = false;
        whileShown(dlg, [&] { return dlg.update_and_exec(0, -1); }, [&] {
            // clippedTexts returns a description of each text that does not fit; they are joined
            // into the failure message below.
            clipped = clippedTexts(&dlg);
            saved = saveScreenshot(&dlg, "filter6d");
        });
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    void withoutABodyNothingIsSent()
    {
        TrackingFixture f;
        // The only standard body is uncalibrated, so the body list stays empty.
        setTrackedBodies(f.sim, "standard", {trackedBody("", false)});
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        f.sim.clearReceived();
        whileShown(dlg, [&] { return dlg.update_and_exec(); }, [&] {
            QCOMPARE(child<QComboBox>(dlg, "comboBox_body")->count(), 0);
            // The check box stays enabled even without a body, yet toggling it and finishing the
            // fields must send nothing.
            QVERIFY(child<QCheckBox>(dlg, "checkBox_active")->isEnabled());
            child<QCheckBox>(dlg, "checkBox_active")->setChecked(true);
            emit child<QDoubleSpinBox>(dlg, "doubleSpinBox_strength")->editingFinished();
            emit child<QSpinBox>(dlg, "spinBox_prediction")->editingFinished();
        });
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList());
        // A trailing or doubled space would show that a command was built with an empty argument,
        // such as a missing body identifier.
        for (const QString &c : f.commands())
            QVERIFY2(!c.endsWith(' ') && !c.contains("  "), qPrintable(c));
    }

    // A preset the list does not hold leaves no item chosen; nothing goes
    // back to the controller for it.
    void unknownPresetOfTheNextBodyIsNotSentBack()
    {
        TrackingFixture f;
        // Protocol 1.20 is used for this test.
        f.setProtocol(1, 20);
        SimTrackedBody known = trackedBody("Pointer"), retired = trackedBody("Head");
        known.extras = filter(true, "preset6d_smooth", 0.8, 0, "mode6d_adaptive_slow");
        retired.extras = filter(true, "preset6d_retired", 0.8, 0, "mode6d_adaptive_slow");
        setTrackedBodies(f.sim, "standard", {known, retired});
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        whileShown(dlg, [&] { return dlg.update_and_exec(); }, [&] {
            f.sim.clearReceived();
            child<QComboBox>(dlg, "comboBox_body")->setCurrentIndex(1);
            // preset6d_retired is not in the list, so no item is chosen and the index is -1.
            QCOMPARE(child<QComboBox>(dlg, "comboBox_preset")->currentIndex(), -1);
        });
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList());
    }

    void zeroPresetsLeavesNothingToChoose()
    {
        TrackingFixture f;
        f.setProtocol(1, 20);
        threeBodies(f, filter(true, "preset6d_smooth", 0.8, 0, "mode6d_adaptive_slow"));
        // The controller reports zero presets.
        f.sim.setParameter("filter6d number_of_presets", "0");
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        whileShown(dlg, [&] { return dlg.update_and_exec(0, 2); }, [&] {
            QComboBox *preset = child<QComboBox>(dlg, "comboBox_preset");
            // An empty list leaves the preset index at -1.
            QCOMPARE(preset->count(), 0);
            QCOMPARE(preset->currentIndex(), -1);
            QVERIFY(!child<QDoubleSpinBox>(dlg, "doubleSpinBox_strength")->isEnabled());
            // Unlike the hybrid custom preset, strength stays visible here, only disabled;
            // isVisibleTo checks it is not hidden relative to the dialog.
            QVERIFY(child<QDoubleSpinBox>(dlg, "doubleSpinBox_strength")->isVisibleTo(&dlg));
            QVERIFY(!child<QSpinBox>(dlg, "spinBox_prediction")->isEnabled());
            QVERIFY(!child<QComboBox>(dlg, "comboBox_mode")->isEnabled());
        });
        QCOMPARE(f.commandsWith("milvor2 set"), QStringList());
    }

    void failedReadsAreReportedWithTheBody()
    {
        TrackingFixture f;
        threeBodies(f, filter(true, "preset6d_custom", 0.4, 0.01, "mode6d_fast"));
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        // Each read of the preset, strength, prediction and mode is answered with an error reply.
        for (const char *read : {"milvor2 get body filter6d_preset standard", "milvor2 get body filter6d_strength",
                                 "milvor2 get body filter6d_prediction", "milvor2 get body filter6d_mode standard"})
            f.sim.overrideReply(read, "milvor2 err -2 \"unknown parameter\"");
        whileShown(dlg, [&] { return dlg.update_and_exec(0, 2); }, [&] {
            // After the failed reads the preset is locked, no mode is chosen and prediction falls
            // back to 0.
            QVERIFY(!child<QComboBox>(dlg, "comboBox_preset")->isEnabled());
            QCOMPARE(child<QComboBox>(dlg, "comboBox_mode")->currentIndex(), -1);
            QCOMPARE(child<QSpinBox>(dlg, "spinBox_prediction")->value(), 0);
        });
        // One event per failed read, in read order, each naming the body as "standard b03".
        QCOMPARE(f.events.texts(), (QStringList{
                                       "Error: Unable to get filter 6d preset for body standard b03",
                                       "Error: Unable to get filter 6d strength for body standard b03",
                                       "Error: Unable to get filter 6d prediction for body standard b03",
                                       "Error: Unable to get filter 6d mode for body standard b03",
                                   }));
    }

    void refusedSetIsReportedAndKeepsTheOperatorsValue()
    {
        TrackingFixture f;
        threeBodies(f, filter(true, "preset6d_custom", 0.4, 0.01, "mode6d_fast"));
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        // Every set of strength is refused by the simulator.
        f.sim.overrideReply("milvor2 set body filter6d_strength", "milvor2 err -5 \"refused\"");
        whileShown(dlg, [&] { return dlg.update_and_exec(0, 2); }, [&] {
            QDoubleSpinBox *strength = child<QDoubleSpinBox>(dlg, "doubleSpinBox_strength");
            strength->setValue(0.3);
            emit strength->editingFinished();
            // The refused value stays in the field instead of being reverted.
            QCOMPARE(strength->value(), 0.3);
        });
        QCOMPARE(f.events.texts(), QStringList{"Error: Unable to set filter 6d strength for body standard b03"});
    }

    // A controller text that makes a command too long is refused by the
    // connection: the entry is skipped with its event text.
    void overlongPresetIdIsSkipped()
    {
        TrackingFixture f;
        // The id is "preset6d_" plus 141 letters, so its availability query is too long for the
        // connection.
        const QString longId = "preset6d_" + QString(141, 'x');
        QList<SimFilterPreset> presets = defaultFilterPresets();
        // Inserted at position 1 of the default table, so it sits between other entries rather
        // than at the end.
        presets.insert(1, {longId, "Long", 0.5, 0, "mode6d_fast"});
        setFilterTables(f.sim, presets, defaultFilterModes());
        threeBodies(f);
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        whileShown(dlg, [&] { return dlg.update_and_exec(0, 2); }, [&] {
            // The remaining presets are listed in this order, without the long one.
            QCOMPARE(itemData(child<QComboBox>(dlg, "comboBox_preset")),
                     (QStringList{"preset6d_custom", "preset6d_default", "preset6d_med_pred", "preset6d_smooth"}));
        });
        // The long id starts with "preset6d_x", so any availability query for it would match this
        // filter; the empty result means none was delivered.
        QCOMPARE(f.commandsWith("filter6d_preset_available standard b03 preset6d_x"), QStringList());
        // A single event is reported for the skipped entry.
        QCOMPARE(f.events.texts(), QStringList{"Error: Unable to get filter 6d preset id available"});
    }

    void helpShowsTheFilterHelp()
    {
        TrackingFixture f;
        threeBodies(f);
        QVERIFY(f.connect());
        FilterDialog dlg(f.io.get(), nullptr, &f.versions);
        QString helpTitle;
        whileShown(dlg, [&] { return dlg.update_and_exec(0, 2); }, [&] {
            // The timer is armed before the click. Once the help dialog is the active modal
            // widget, the timer reads its title and accepts it. If no modal dialog is active then,
            // helpTitle stays empty and the final compare fails.
            QTimer::singleShot(50, [&] {
                if (auto help = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                    helpTitle = help->windowTitle();
                    help->accept();
                }
            });
            child<QPushButton>(dlg, "pushButton_help")->click();
        });
        QCOMPARE(helpTitle, QString("Help Filter"));
    }
};

MILVOR2_TEST_MAIN(TestFilterDialog)
#include "tst_filterdialog.moc"
