/*
 * Runs PulseboxDialog against the simulated controller with one sync card, set up by
 * PulseboxFixture. The protocol version and model given to the fixture decide which reads,
 * controls and commands the dialog uses. Most tests call f.open with a step that reads the open
 * modal's widgets by object name and presses pushButton_Ok or pushButton_2; pushButton_2 gives
 * Rejected and acts as Cancel. Afterwards they compare the collected values, the commands the
 * simulator received (mostly through commandsBesidesPoll, which drops the timed input-frequency
 * poll) and the logged events. Steps clear the received commands just before a button press so
 * that only the press's commands are compared. overrideReply makes the simulator answer every
 * command starting with the given text with an error.
 */
#include "pulseboxfixture.h"
#include "testmain.h"
#include "textfit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

// The sync card dialog against the simulated controller: what an opening
// shows, what OK and Cancel send, the source written at once, the poll.
class TestPulseboxDialog : public QObject
{
    Q_OBJECT

private:
    // Returns the item texts in combo order.
    static QStringList comboTexts(QComboBox *combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }

    static QStringList column(QTableWidget *table, int c)
    {
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r)
            out << (table->item(r, c) ? table->item(r, c)->text() : QStringLiteral("<none>"));
        return out;
    }

    // Edits the delay of row through the table's own delegate, as the
    // operator's spin box does.
    static void editDelay(QWidget *modal, int row, double microseconds)
    {
        auto table = child<QTableWidget>(modal, "tableWidget_channels");
        const QModelIndex index = table->model()->index(row, 1);
        QAbstractItemDelegate *delegate = table->itemDelegateForColumn(1);
        QVERIFY(delegate);
        std::unique_ptr<QWidget> editor(delegate->createEditor(table->viewport(), QStyleOptionViewItem(), index));
        delegate->setEditorData(editor.get(), index);
        auto spinBox = qobject_cast<QDoubleSpinBox *>(editor.get());
        QVERIFY(spinBox);
        spinBox->setValue(microseconds);
        delegate->setModelData(editor.get(), table->model(), index);
    }

private slots:
    void directSettingsOpening()
    {
        PulseboxFixture f;
        QVERIFY(f.start());
        QStringList modes, sources, delays, maxDelays, channels;
        QString mode, source;
        bool visible = false, idle0 = false, idle1 = true, idleEditable = false, dividerEnabled = false;
        double frequency = -1;
        int divisor = -1, maximum = -1;
        QString model, serial;
        QVariant modelCode;
        // The default simulated card opens in direct settings with an external video source.
        f.open([&](QWidget *modal) {
            auto modeBox = child<QComboBox>(modal, "comboBox_modes");
            auto sourceBox = child<QComboBox>(modal, "comboBox_source");
            auto table = child<QTableWidget>(modal, "tableWidget_channels");
            auto cards = child<QTableWidget>(modal, "tableWidget_pulseboxes");
            modes = comboTexts(modeBox);
            mode = modeBox->currentText();
            sources = comboTexts(sourceBox);
            // The source is compared by its item data ("video"), not by the text shown.
            source = sourceBox->currentData().toString();
            visible = sourceBox->isVisible() && table->isVisible()
                && child<QSpinBox>(modal, "spinBox_externalDivisor")->isVisible();
            channels = column(table, 0);
            delays = column(table, 1);
            maxDelays = column(table, 3);
            // Column 2 holds the idle output as a check state: on for channel 1, off for channel
            // 2.
            idle0 = table->item(0, 2)->checkState() == Qt::Checked;
            idle1 = table->item(1, 2)->checkState() == Qt::Checked;
            // Whether the idle cell can be edited depends on the card; compare
            // fixedIdleCardAndTtlBoth.
            idleEditable = table->item(0, 2)->flags().testFlag(Qt::ItemIsEnabled);
            frequency = child<QDoubleSpinBox>(modal, "doubleSpinBox_frequency")->value();
            auto divisorBox = child<QSpinBox>(modal, "spinBox_externalDivisor");
            divisor = divisorBox->value();
            maximum = divisorBox->maximum();
            dividerEnabled = divisorBox->isEnabled();
            model = cards->item(0, 0)->text();
            // The model code is kept in the item's UserRole next to the model text.
            modelCode = cards->item(0, 0)->data(Qt::UserRole);
            serial = cards->item(0, 1)->text();
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        QCOMPARE(modes, (QStringList{"50 Hz video", "60 Hz internal", "direct settings"}));
        QCOMPARE(mode, QStringLiteral("direct settings"));
        QVERIFY(visible);
        QCOMPARE(sources, (QStringList{"internal generated signal", "external video signal", "external TTL signal",
                                       "external inverted TTL signal"}));
        QCOMPARE(source, QStringLiteral("video"));
        QCOMPARE(channels, (QStringList{"1", "2", "3"}));
        // Delays are shown in microseconds without decimals. The commands in
        // okSendsTheDirectSettings carry them divided by 1000, for example 1500 shown as 1.500000.
        QCOMPARE(delays, (QStringList{"250", "1500", "0"}));
        // The maximum delay is shown with one decimal.
        QCOMPARE(maxDelays, (QStringList{"20000.0", "20000.0", "20000.0"}));
        QVERIFY(idle0);
        QVERIFY(!idle1);
        QVERIFY(idleEditable);
        // An external source: no internal frequency, the divisor read.
        QCOMPARE(frequency, 0.0);
        QCOMPARE(divisor, 1);
        // The divisor's maximum of 4 is read from the card.
        QCOMPARE(maximum, 4);
        QVERIFY(dividerEnabled);
        QCOMPARE(model, QStringLiteral("Pulsebox 2"));
        QCOMPARE(modelCode.toString(), QStringLiteral("0x0201"));
        QCOMPARE(serial, QStringLiteral("2201"));
        // A clean opening logs no event.
        QVERIFY(f.events.texts().isEmpty());
    }

    // What a named mode, or a mode without "direct settings", shows.
    void namedModeHidesTheDirectControls_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("items");
        // On protocol 1.12 the active mode m60 is shown as "60 Hz internal" among three entries.
        QTest::newRow("named mode") << 12 << "m60" << "60 Hz internal" << 3;
        // On protocol 1.1 there is no "direct settings" entry, so only the two named modes are
        // offered and "none" selects nothing.
        QTest::newRow("none before 1.2 selects nothing") << 1 << "none" << "" << 2;
    }
    void namedModeHidesTheDirectControls()
    {
        QFETCH(int, minor);
        QFETCH(QString, active);
        QFETCH(QString, shown);
        QFETCH(int, items);
        PulseboxFixture f(VersionTriple(1, minor, -1));
        f.card.activeMode = active;
        QVERIFY(f.start());
        QString mode;
        int count = 0;
        bool visible = true;
        f.open([&](QWidget *modal) {
            auto modes = child<QComboBox>(modal, "comboBox_modes");
            mode = modes->currentText();
            count = modes->count();
            visible = child<QComboBox>(modal, "comboBox_source")->isVisible()
                || child<QTableWidget>(modal, "tableWidget_channels")->isVisible();
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        QCOMPARE(mode, shown);
        QCOMPARE(count, items);
        // In both cases the source box and the channel table are hidden.
        QVERIFY(!visible);
    }

    // OK in direct settings: the whole sequence, in order. The delay of the
    // first channel is edited to 400 us through the table's editor.
    void okSendsTheDirectSettings_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("germanLocale");
        QTest::addColumn<QStringList>("middle");
        // With an external source, OK writes the divisor after the source.
        QTest::newRow("external source")
            << 12 << "" << "video" << false
            << QStringList{"milvor2 set pulsebox source d01 video", "milvor2 set pulsebox external_divisor d01 1"};
        // The German locale uses a comma decimal separator. The commands must still use a dot, as
        // the same expected list shows.
        QTest::newRow("comma-decimal locale")
            << 12 << "" << "video" << true
            << QStringList{"milvor2 set pulsebox source d01 video", "milvor2 set pulsebox external_divisor d01 1"};
        // With the internal source the frequency is written instead of the divisor, with six
        // decimals.
        QTest::newRow("internal source")
            << 12 << "" << "internal" << true
            << QStringList{"milvor2 set pulsebox source d01 internal",
                           "milvor2 set pulsebox internal_frequency d01 60.000000"};
        // ZENTIQ on protocol 1.10 and any model on 1.9 send no divisor command.
        QTest::newRow("ZENTIQ, protocol 1.10: no divisor")
            << 10 << "ZENTIQ" << "video" << false << QStringList{"milvor2 set pulsebox source d01 video"};
        QTest::newRow("any model, protocol 1.9: no divisor")
            << 9 << "" << "ttl" << false << QStringList{"milvor2 set pulsebox source d01 ttl"};
    }
    void okSendsTheDirectSettings()
    {
        QFETCH(int, minor);
        QFETCH(QString, model);
        QFETCH(QString, source);
        QFETCH(bool, germanLocale);
        QFETCH(QStringList, middle);
        // The default locale is saved and set back after the opening, so later tests run in the
        // usual locale.
        const QLocale before;
        if (germanLocale)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        PulseboxFixture f(VersionTriple(1, minor, -1), model);
        f.card.source = source;
        QVERIFY(f.start());
        double editorMaximum = 0, editorStep = 0, editorValue = 0;
        int editorDecimals = -1;
        const int result = f.open([&](QWidget *modal) {
            auto table = child<QTableWidget>(modal, "tableWidget_channels");
            const QModelIndex index = table->model()->index(0, 1);
            QAbstractItemDelegate *delegate = table->itemDelegateForColumn(1);
            std::unique_ptr<QWidget> editor(delegate->createEditor(table->viewport(), QStyleOptionViewItem(), index));
            delegate->setEditorData(editor.get(), index);
            auto spinBox = qobject_cast<QDoubleSpinBox *>(editor.get());
            editorMaximum = spinBox->maximum();
            editorStep = spinBox->singleStep();
            editorValue = spinBox->value();
            editorDecimals = spinBox->decimals();
            editDelay(modal, 0, 400);
            // The edit is made before the clear, so only the commands sent by OK are counted.
            f.sim.clearReceived();
            ModalAnswerer::pressButton(modal, "pushButton_Ok");
        });
        QLocale::setDefault(before);
        QCOMPARE(result, int(QDialog::Accepted));
        // The delay editor runs from 0 to 20000 in steps of 100 with no decimals and starts at
        // channel 1's 250.
        QCOMPARE(editorMaximum, 20000.0);
        QCOMPARE(editorStep, 100.0);
        QCOMPARE(editorValue, 250.0);
        QCOMPARE(editorDecimals, 0);
        // Order: leave the named mode, check the source is still offered, send the
        // source-dependent part, then delay and idle for each of the three channels in turn,
        // including the unedited ones.
        const QStringList expected = QStringList{"milvor2 set pulsebox active_mode none",
                                                 "milvor2 get pulsebox has_source d01 " + source}
            + middle
            + QStringList{"milvor2 set pulsebox output_delay d01 ch01 0.400000",
                          "milvor2 set pulsebox output_during_idle d01 ch01 yes",
                          "milvor2 set pulsebox output_delay d01 ch02 1.500000",
                          "milvor2 set pulsebox output_during_idle d01 ch02 no",
                          "milvor2 set pulsebox output_delay d01 ch03 0.000000",
                          "milvor2 set pulsebox output_during_idle d01 ch03 no"};
        QCOMPARE(f.commandsBesidesPoll(), expected);
        QVERIFY(f.events.texts().isEmpty());
        // The simulator stored the new delay, so the command was accepted.
        QCOMPARE(f.sim.parameter("pulsebox output_delay d01 ch01"), QStringLiteral("0.400000"));
    }

    // ZENTIQ on protocol 1.10 fixes the divisor at 2; so does the display.
    void fixedDivisorShownDisabled()
    {
        PulseboxFixture f(VersionTriple(1, 10, -1), "ZENTIQ");
        QVERIFY(f.start());
        int value = 0;
        bool enabled = true;
        f.open([&](QWidget *modal) {
            auto divisor = child<QSpinBox>(modal, "spinBox_externalDivisor");
            value = divisor->value();
            enabled = divisor->isEnabled();
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        // The divisor is fixed at 2 and disabled.
        QCOMPARE(value, 2);
        QVERIFY(!enabled);
        // A fixed divisor is never read from the card.
        QVERIFY(!f.sim.commands().contains("milvor2 get pulsebox external_divisor d01"));
    }

    void internalSourceControls()
    {
        PulseboxFixture f;
        f.card.source = QStringLiteral("internal");
        f.card.internalFrequency = QStringLiteral("50.000000");
        QVERIFY(f.start());
        double minimum = 0, maximum = 0, value = 0;
        int divisor = 0;
        bool divisorEnabled = true, frequencyEnabled = false;
        f.open([&](QWidget *modal) {
            auto frequency = child<QDoubleSpinBox>(modal, "doubleSpinBox_frequency");
            minimum = frequency->minimum();
            maximum = frequency->maximum();
            value = frequency->value();
            frequencyEnabled = frequency->isEnabled();
            auto divisorBox = child<QSpinBox>(modal, "spinBox_externalDivisor");
            divisor = divisorBox->value();
            divisorEnabled = divisorBox->isEnabled();
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        // For the internal source the frequency box runs from 10 to 120 and shows the card's
        // 50.000000 as 50.
        QCOMPARE(minimum, 10.0);
        QCOMPARE(maximum, 120.0);
        QCOMPARE(value, 50.0);
        QVERIFY(frequencyEnabled);
        // The divisor shows 1 and is disabled, because it does not apply to an internal source.
        QCOMPARE(divisor, 1);
        QVERIFY(!divisorEnabled);
    }

    void fixedIdleCardAndTtlBoth()
    {
        PulseboxFixture f(VersionTriple(1, 15, -1));
        // This model code together with protocol 1.15 fixes the idle output.
        f.card.modelCode = QStringLiteral("0x0301");
        f.card.sources << QStringLiteral("ttlboth");
        QVERIFY(f.start());
        bool enabled = true, checked = false;
        QStringList sources;
        f.open([&](QWidget *modal) {
            auto table = child<QTableWidget>(modal, "tableWidget_channels");
            enabled = table->item(0, 2)->flags().testFlag(Qt::ItemIsEnabled);
            checked = table->item(0, 2)->checkState() == Qt::Checked;
            auto sourceBox = child<QComboBox>(modal, "comboBox_source");
            for (int i = 0; i < sourceBox->count(); ++i)
                sources << sourceBox->itemData(i).toString();
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        // The idle cell is checked but cannot be edited.
        QVERIFY(!enabled);
        QVERIFY(checked);
        // "ttlboth" is offered after the four usual sources once the card lists it.
        QCOMPARE(sources, (QStringList{"internal", "video", "ttl", "ttlinv", "ttlboth"}));
    }

    void okWithoutChangesSendsNothing()
    {
        PulseboxFixture f;
        QVERIFY(f.start());
        const int result = f.open([&](QWidget *modal) {
            f.sim.clearReceived();
            ModalAnswerer::pressButton(modal, "pushButton_Ok");
        });
        // OK is accepted even when there is nothing to send.
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(f.commandsBesidesPoll(), QStringList());
    }

    // What the card runs at lies outside the ranges the controller gives:
    // shown as it is, sent back unchanged with the next edit, never clamped.
    void valuesOutsideTheRangesAreKept_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("sent");
        // The card's divisor of 7 is above its maximum of 4.
        QTest::newRow("divisor above its maximum") << "video" << "milvor2 set pulsebox external_divisor d01 7";
        QTest::newRow("frequency above its maximum")
            << "internal" << "milvor2 set pulsebox internal_frequency d01 150.000000";
    }
    void valuesOutsideTheRangesAreKept()
    {
        QFETCH(QString, source);
        QFETCH(QString, sent);
        PulseboxFixture f;
        f.card.source = source;
        f.card.externalDivisor = QStringLiteral("7");
        f.card.maxExternalDivisor = QStringLiteral("4");
        f.card.internalFrequency = QStringLiteral("150.000000");
        QVERIFY(f.start());
        QStringList untouched;
        f.open([&](QWidget *modal) {
            f.sim.clearReceived();
            ModalAnswerer::pressButton(modal, "pushButton_Ok");
        });
        untouched = f.commandsBesidesPoll();
        // Opening and OK without an edit send nothing, so the out-of-range values are not clamped
        // on OK.
        QCOMPARE(untouched, QStringList());
        int divisor = -1;
        double frequency = -1;
        f.open([&](QWidget *modal) {
            divisor = child<QSpinBox>(modal, "spinBox_externalDivisor")->value();
            frequency = child<QDoubleSpinBox>(modal, "doubleSpinBox_frequency")->value();
            // A delay edit makes OK send the whole sequence, and the out-of-range value goes out
            // unchanged.
            editDelay(modal, 0, 400);
            f.sim.clearReceived();
            ModalAnswerer::pressButton(modal, "pushButton_Ok");
        });
        // Only the value that belongs to the row's source is compared.
        if (source == QLatin1String("video"))
            QCOMPARE(divisor, 7);
        else
            QCOMPARE(frequency, 150.0);
        // QVERIFY2 prints every command sent if the expected one is missing.
        QVERIFY2(f.commandsBesidesPoll().contains(sent), qPrintable(f.commandsBesidesPoll().join('\n')));
    }

    // Every text of the dialog shows whole.
    void textsShownWhole()
    {
        PulseboxFixture f;
        QVERIFY(f.start());
        QStringList clipped;
        bool saved = false;
        f.open([&](QWidget *modal) {
            clipped = clippedTexts(modal);
            // saveScreenshot reports whether the file was written.
            saved = saveScreenshot(modal, "syncsettings");
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    void okWithANamedMode()
    {
        PulseboxFixture f;
        QVERIFY(f.start());
        f.open([&](QWidget *modal) {
            // Index 0 is "50 Hz video", which goes out as m50.
            child<QComboBox>(modal, "comboBox_modes")->setCurrentIndex(0);
            f.sim.clearReceived();
            ModalAnswerer::pressButton(modal, "pushButton_Ok");
        });
        // A named mode sends only the mode command, with no source or channel commands.
        QCOMPARE(f.commandsBesidesPoll(), QStringList{"milvor2 set pulsebox active_mode m50"});
        // The simulator stored the new mode.
        QCOMPARE(f.sim.parameter("pulsebox active_mode"), QStringLiteral("m50"));
    }

    // A failure at OK: one critical box, the dialog closes all the same.
    void okFailures_data()
    {
        QTest::addColumn<QString>("mode");     // the mode chosen before OK
        QTest::addColumn<QString>("refused");  // command answered with an error ("" none)
        QTest::addColumn<bool>("sourceOffered");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("events");
        // Each row lists the commands sent up to the failure, which is where the sequence stops.
        QTest::newRow("named mode refused")
            << "50 Hz video" << "milvor2 set pulsebox active_mode" << true
            << QStringList{"milvor2 set pulsebox active_mode m50"}
            << QStringList{"Error: Unable to set Pulsebox active mode"};
        QTest::newRow("direct settings refused")
            << "direct settings" << "milvor2 set pulsebox active_mode" << true
            << QStringList{"milvor2 set pulsebox active_mode none"}
            << QStringList{"Error: Unable to set Pulsebox direct settings"};
        // When has_source answers "no", the sequence stops after that read without an event, but
        // the warning box still appears.
        QTest::newRow("source no longer offered")
            << "direct settings" << "" << false
            << QStringList{"milvor2 set pulsebox active_mode none", "milvor2 get pulsebox has_source d01 video"}
            << QStringList();
        QTest::newRow("source not read")
            << "direct settings" << "milvor2 get pulsebox has_source" << true
            << QStringList{"milvor2 set pulsebox active_mode none", "milvor2 get pulsebox has_source d01 video"}
            << QStringList{"Error: Unable to get Pulsebox source"};
        QTest::newRow("source refused")
            << "direct settings" << "milvor2 set pulsebox source" << true
            << QStringList{"milvor2 set pulsebox active_mode none", "milvor2 get pulsebox has_source d01 video",
                           "milvor2 set pulsebox source d01 video"}
            << QStringList{"Error: Unable to set Pulsebox source"};
        // The divisor of 2 set in the step is what gets refused.
        QTest::newRow("divisor refused")
            << "direct settings" << "milvor2 set pulsebox external_divisor" << true
            << QStringList{"milvor2 set pulsebox active_mode none", "milvor2 get pulsebox has_source d01 video",
                           "milvor2 set pulsebox source d01 video", "milvor2 set pulsebox external_divisor d01 2"}
            << QStringList{"Error: Unable to set Pulsebox external divisor"};
    }
    void okFailures()
    {
        QFETCH(QString, mode);
        QFETCH(QString, refused);
        QFETCH(bool, sourceOffered);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, events);
        PulseboxFixture f;
        QVERIFY(f.start());
        ModalAnswerer answerer;
        answerer.then([&](QWidget *modal) {
            auto modes = child<QComboBox>(modal, "comboBox_modes");
            // The mode is picked by its shown text.
            modes->setCurrentIndex(modes->findText(mode));
            // A change, so that OK has something to apply.
            child<QSpinBox>(modal, "spinBox_externalDivisor")->setValue(2);
            if (!refused.isEmpty())
                f.sim.overrideReply(refused, "milvor2 err -3 \"refused\"");
            if (!sourceOffered)
                f.sim.setParameter("pulsebox has_source d01 video", "no");
            f.sim.clearReceived();
            f.boxes.clear();
            ModalAnswerer::pressButton(modal, "pushButton_Ok");
        });
        // A second queued step answers the warning box with "OK".
        answerer.then(answerer.box("OK"));
        // exec is called directly instead of through f.open because the warning box needs its own
        // queued step.
        const int result = f.dialog->update_and_exec();
        QCOMPARE(result, int(QDialog::Accepted));
        // Every failure path ends with the same single warning box.
        QCOMPARE(answerer.boxes(), QStringList{"Warning|Error occured while performing the change"});
        QCOMPARE(f.commandsBesidesPoll(), sent);
        QCOMPARE(f.events.texts(), events);
    }

    // A channel that fails does not stop the others.
    void channelFailuresGoOn()
    {
        PulseboxFixture f;
        QVERIFY(f.start());
        f.open([&](QWidget *modal) {
            // Row 1 is channel ch02, whose delay becomes 1000.
            editDelay(modal, 1, 1000);
            f.sim.overrideReply("milvor2 set pulsebox output_delay d01 ch02", "milvor2 err -3 \"refused\"");
            f.sim.overrideReply("milvor2 set pulsebox output_during_idle d01 ch01", "milvor2 err -3 \"refused\"");
            ModalAnswerer::pressButton(modal, "pushButton_Ok");
        });
        // Events follow channel order. The ch02 delay of 1000 appears in the event as 1.
        QCOMPARE(f.events.texts(), (QStringList{"Error: Unable to set Pulsebox d01 channel ch01 active during idle yes",
                                                "Error: Unable to set Pulsebox d01 channel ch02 delay 1"}));
        // Channel 3 is still sent after the earlier failures.
        QVERIFY(f.sim.commands().contains("milvor2 set pulsebox output_during_idle d01 ch03 no"));
    }

    // The source goes out as soon as it is picked; Cancel in direct settings
    // writes the opening's source and divisor back.
    void sourceChangeAndCancel()
    {
        PulseboxFixture f;
        // A divisor of 3 at opening, which Cancel must write back.
        f.card.externalDivisor = QStringLiteral("3");
        QVERIFY(f.start());
        QStringList atChange;
        double frequency = 0;
        const int result = f.open([&](QWidget *modal) {
            f.sim.clearReceived();
            auto sources = child<QComboBox>(modal, "comboBox_source");
            // The source is picked by its item data.
            sources->setCurrentIndex(sources->findData("internal"));
            atChange = f.commandsBesidesPoll();
            frequency = child<QDoubleSpinBox>(modal, "doubleSpinBox_frequency")->value();
            f.sim.clearReceived();
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        QCOMPARE(result, int(QDialog::Rejected));
        // Picking a source sends it at once, then reads the maximum frequency and the frequency
        // for the new source.
        QCOMPARE(atChange, (QStringList{"milvor2 set pulsebox source d01 internal",
                                        "milvor2 get pulsebox max_internal_frequency d01",
                                        "milvor2 get pulsebox internal_frequency d01"}));
        // The internal frequency read back is 60.
        QCOMPARE(frequency, 60.0);
        // Cancel checks that the opening source is still offered, then writes it and the opening
        // divisor back.
        QCOMPARE(f.commandsBesidesPoll(), (QStringList{"milvor2 get pulsebox has_source d01 video",
                                                       "milvor2 set pulsebox source d01 video",
                                                       "milvor2 set pulsebox external_divisor d01 3"}));
        // The simulator ends on the opening source.
        QCOMPARE(f.sim.parameter("pulsebox source d01"), QStringLiteral("video"));
    }

    void cancelRestores_data()
    {
        QTest::addColumn<QString>("activeAtOpen");
        QTest::addColumn<QString>("openSource");
        QTest::addColumn<QString>("pickSource");   // "" keeps the source
        QTest::addColumn<double>("frequency");     // 0 keeps it
        QTest::addColumn<bool>("openSourceOffered");
        QTest::addColumn<QStringList>("sent");
        // With no change, Cancel sends nothing.
        QTest::newRow("nothing changed") << "none" << "video" << "" << 0.0 << true << QStringList();
        // The frequency edited to 75 is put back to the opening's 60 on Cancel.
        QTest::newRow("internal frequency edited")
            << "none" << "internal" << "" << 75.0 << true
            << QStringList{"milvor2 set pulsebox internal_frequency d01 60.000000"};
        // If the opening source is no longer offered, Cancel only asks and writes nothing.
        QTest::newRow("source at open no longer offered")
            << "none" << "video" << "ttl" << 0.0 << false
            << QStringList{"milvor2 get pulsebox has_source d01 video"};
        // The restore belongs to an opening in direct settings only.
        QTest::newRow("opened in a named mode")
            << "m50" << "video" << "ttl" << 0.0 << true << QStringList();
    }
    void cancelRestores()
    {
        QFETCH(QString, activeAtOpen);
        QFETCH(QString, openSource);
        QFETCH(QString, pickSource);
        QFETCH(double, frequency);
        QFETCH(bool, openSourceOffered);
        QFETCH(QStringList, sent);
        PulseboxFixture f;
        f.card.activeMode = activeAtOpen;
        f.card.source = openSource;
        QVERIFY(f.start());
        f.open([&](QWidget *modal) {
            auto modes = child<QComboBox>(modal, "comboBox_modes");
            modes->setCurrentIndex(modes->findText("direct settings"));
            if (!pickSource.isEmpty()) {
                auto sources = child<QComboBox>(modal, "comboBox_source");
                sources->setCurrentIndex(sources->findData(pickSource));
            }
            if (frequency > 0)
                child<QDoubleSpinBox>(modal, "doubleSpinBox_frequency")->setValue(frequency);
            if (!openSourceOffered)
                f.sim.setParameter("pulsebox has_source d01 " + openSource, "no");
            // The clear comes after the picks, so any command sent by picking a source is not
            // counted; only Cancel's are.
            f.sim.clearReceived();
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        QCOMPARE(f.commandsBesidesPoll(), sent);
    }

    // The measured input, once a second while the dialog is open.
    void inputFrequencyPoll_data()
    {
        QTest::addColumn<QString>("has");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("frequency");
        // A reply of source and value fills both labels.
        QTest::newRow("measured") << "yes" << "video 59.94" << "video" << "59.94";
        // After "-", the quoted text is shown in place of a frequency.
        QTest::newRow("message") << "yes" << "video - \"no signal\"" << "video" << "no signal";
        // Without input-frequency support the source label says so and the frequency label stays
        // empty, whatever the reply would be.
        QTest::newRow("not supported") << "no" << "video 59.94" << "automatic input detection not supported" << "";
    }
    void inputFrequencyPoll()
    {
        QFETCH(QString, has);
        QFETCH(QString, reply);
        QFETCH(QString, source);
        QFETCH(QString, frequency);
        PulseboxFixture f;
        f.card.hasInputFrequency = has;
        f.card.inputFrequency = reply;
        QVERIFY(f.start());
        QString shownSource, shownFrequency;
        f.open([&](QWidget *modal) {
            auto sourceLabel = child<QLabel>(modal, "label_inputSource");
            auto frequencyLabel = child<QLabel>(modal, "label_inputFrequency");
            // Waits up to 5000 ms because the poll runs once every 1000 ms.
            QTRY_COMPARE_WITH_TIMEOUT(sourceLabel->text(), source, 5000);
            shownSource = sourceLabel->text();
            shownFrequency = frequencyLabel->text();
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        QCOMPARE(f.dialog->pollTimer()->interval(), 1000);
        QCOMPARE(shownSource, source);
        QCOMPARE(shownFrequency, frequency);
        // Closing the dialog stops the poll timer.
        QVERIFY(!f.dialog->pollTimer()->isActive());
    }

    void pollFailureOnlyReports()
    {
        PulseboxFixture f;
        QVERIFY(f.start());
        f.sim.overrideReply("milvor2 get pulsebox input_frequency", "milvor2 err -3 \"busy\"");
        f.open([&](QWidget *modal) {
            // Two events mean at least two failed polls.
            QTRY_VERIFY_WITH_TIMEOUT(f.events.texts().size() >= 2, 5000);
            // A failing poll is reported but keeps polling.
            QVERIFY(f.dialog->pollTimer()->isActive());
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        // The first event names the failed input-frequency read.
        QCOMPARE(f.events.texts().first(), QStringLiteral("Error: Unable to get Pulsebox input frequency"));
    }

    // Protocol 0.7 knows no card: the red text, everything disabled, no
    // event, no poll.
    void noPulsebox_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("available");
        QTest::addColumn<QStringList>("sent");
        // Protocol 0.7 sends no command at all.
        QTest::newRow("protocol 0.7") << 7 << "yes" << QStringList();
        // Protocol 0.8 asks only whether a card is available.
        QTest::newRow("controller without card")
            << 8 << "no" << QStringList{"milvor2 get pulsebox available"};
    }
    void noPulsebox()
    {
        QFETCH(int, minor);
        QFETCH(QString, available);
        QFETCH(QStringList, sent);
        PulseboxFixture f(VersionTriple(0, minor, -1));
        QVERIFY(f.start());
        // Availability is set after start, before the opening reads it.
        f.sim.setParameter("pulsebox available", available);
        QString error;
        bool anyEnabled = true;
        bool polling = true;
        f.open([&](QWidget *modal) {
            error = child<QLabel>(modal, "label_error")->text();
            anyEnabled = child<QComboBox>(modal, "comboBox_modes")->isEnabled()
                || child<QPushButton>(modal, "pushButton_Ok")->isEnabled()
                || child<QTableWidget>(modal, "tableWidget_pulseboxes")->isEnabled();
            polling = f.dialog->pollTimer()->isActive();
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        QCOMPARE(error, QStringLiteral("<b><font color=red>No Pulsebox available!</font></b>"));
        QVERIFY(!anyEnabled);
        QVERIFY(!polling);
        QVERIFY(f.events.texts().isEmpty());
        // The full command list, poll included, is compared, so an empty or single-command list
        // also shows that no poll ran.
        QCOMPARE(f.sim.commands(), sent);
    }

    // The old single-card form below protocol 0.13.
    void legacyCard()
    {
        PulseboxFixture f(VersionTriple(0, 12, -1));
        // The simulator is told to answer the old protocol, so the old single-card read succeeds.
        f.sim.setParameter("system protocol_version", "v0.12");
        QVERIFY(f.start());
        QString model, serial;
        QStringList modes;
        int current = 0;
        bool inputShown = true;
        f.open([&](QWidget *modal) {
            auto cards = child<QTableWidget>(modal, "tableWidget_pulseboxes");
            model = cards->item(0, 0)->text();
            serial = cards->item(0, 1)->text();
            modes = comboTexts(child<QComboBox>(modal, "comboBox_modes"));
            current = child<QComboBox>(modal, "comboBox_modes")->currentIndex();
            inputShown = child<QLabel>(modal, "label_inputSource")->isVisible();
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        QCOMPARE(model, QStringLiteral("Pulsebox 2"));
        QCOMPARE(serial, QStringLiteral("2201"));
        // The old form offers only the two named modes and selects none (-1).
        QCOMPARE(modes, (QStringList{"50 Hz video", "60 Hz internal"}));
        QCOMPARE(current, -1);
        // The input labels are hidden in the old form.
        QVERIFY(!inputShown);
        // The card is read with the old "get pulsebox pulsebox" command, and no source is read per
        // card.
        QVERIFY(f.sim.commands().contains("milvor2 get pulsebox pulsebox"));
        QVERIFY(!f.sim.commands().contains("milvor2 get pulsebox source d01"));
    }

    // A controller that no longer knows the old form answers with an error:
    // the opening ends there.
    void legacyCardRefused()
    {
        PulseboxFixture f(VersionTriple(0, 12, -1));
        // The simulator keeps its current protocol, so the old read is answered with an error.
        QVERIFY(f.start());
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(200);
        // exec returns -1 without showing the dialog.
        QCOMPARE(f.dialog->update_and_exec(), -1);
        // No modal appeared for the answerer, which is waiting with a 200 ms limit.
        QVERIFY(answerer.unexpected().isEmpty());
        QCOMPARE(f.events.texts(), QStringList{"Error: Unable to get Pulsebox device info"});
    }

    void lockedConfiguration()
    {
        PulseboxFixture f;
        // The simulator reports the configuration as not changeable.
        f.sim.setParameter("config is_changeable", "no");
        QVERIFY(f.start());
        QList<bool> enabled;
        f.open([&](QWidget *modal) {
            enabled << child<QComboBox>(modal, "comboBox_modes")->isEnabled()
                    << child<QComboBox>(modal, "comboBox_source")->isEnabled()
                    << child<QSpinBox>(modal, "spinBox_externalDivisor")->isEnabled()
                    << child<QTableWidget>(modal, "tableWidget_channels")->isEnabled()
                    << child<QPushButton>(modal, "pushButton_Ok")->isEnabled();
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        // Every control and OK are disabled.
        QCOMPARE(enabled, (QList<bool>{false, false, false, false, false}));
        // Whether the configuration can be changed is read before anything else.
        QCOMPARE(f.sim.commands().first(), QStringLiteral("milvor2 get config is_changeable"));
    }

    // Reads that end the opening: the dialog is not shown.
    void openingFailures_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("event");
        // Each row refuses one opening read; the opening ends at it and logs that read's event.
        QTest::newRow("card count") << "milvor2 get pulsebox number_of_pulseboxes"
                                    << "Error: Unable to get number of Pulseboxes";
        QTest::newRow("card") << "milvor2 get pulsebox pulsebox d01" << "Error: Unable to get Pulsebox device info";
        QTest::newRow("model text") << "milvor2 get pulsebox model_desc"
                                    << "Error: Unable to get Pulsebox model description";
        QTest::newRow("mode count") << "milvor2 get pulsebox number_of_modes"
                                    << "Error: Unable to get Pulsebox number of modes";
        QTest::newRow("active mode, error reply")
            << "milvor2 get pulsebox active_mode" << "Error: Unable to get Pulsebox active mode";
    }
    void openingFailures()
    {
        QFETCH(QString, refused);
        QFETCH(QString, event);
        PulseboxFixture f;
        QVERIFY(f.start());
        // The error reply uses code -2.
        f.sim.overrideReply(refused, "milvor2 err -2 \"unknown parameter\"");
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(200);
        QCOMPARE(f.dialog->update_and_exec(), -1);
        QVERIFY(answerer.unexpected().isEmpty());
        QCOMPARE(f.events.texts(), QStringList{event});
        // A failed opening does not start the poll.
        QVERIFY(!f.dialog->pollTimer()->isActive());
    }

    // Reads that fall back: the dialog opens with the stated values.
    void openingFallbacks()
    {
        PulseboxFixture f;
        QVERIFY(f.start());
        // An error reply to a raw read counts as a failure, not as a text.
        for (const char *refused : {"milvor2 get pulsebox mode t01", "milvor2 get pulsebox mode_desc m60",
                                    "milvor2 get pulsebox has_source d01 ttlinv",
                                    "milvor2 get pulsebox max_output_delay", "milvor2 get pulsebox output_delay d01 ch02",
                                    "milvor2 get pulsebox max_external_divisor"})
            f.sim.overrideReply(refused, "milvor2 err -2 \"unknown parameter\"");
        QStringList modes, sources, delays, maxDelays;
        int maximum = 0;
        f.open([&](QWidget *modal) {
            modes = comboTexts(child<QComboBox>(modal, "comboBox_modes"));
            auto sourceBox = child<QComboBox>(modal, "comboBox_source");
            for (int i = 0; i < sourceBox->count(); ++i)
                sources << sourceBox->itemData(i).toString();
            auto table = child<QTableWidget>(modal, "tableWidget_channels");
            delays = column(table, 1);
            maxDelays = column(table, 3);
            maximum = child<QSpinBox>(modal, "spinBox_externalDivisor")->maximum();
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        QCOMPARE(modes, (QStringList{"direct settings"}));
        QCOMPARE(sources, (QStringList{"internal", "video", "ttl"}));
        QCOMPARE(delays, (QStringList{"250", "0", "0"}));
        QCOMPARE(maxDelays, (QStringList{"300000.0", "300000.0", "300000.0"}));
        QCOMPARE(maximum, 1);
        // Each refused read falls back and logs one event: no named modes, no ttlinv source, a
        // default delay of 0 for ch02, a maximum delay of 300000.0 and a divisor maximum of 1. The
        // events follow the order in which the dialog reads, which differs from the order of the
        // overrides.
        QCOMPARE(f.events.texts(), (QStringList{"Error: Unable to get Pulsebox mode",
                                                "Error: Unable to get Pulsebox mode description",
                                                "Error: Unable to get info pulsebox 1 has source ttlinv",
                                                "Error: Unable to get maximum external divisor from pulsebox 1 with video",
                                                "Error: Unable to get max output delay from pulsebox 1",
                                                "Error: Unable to get output delay from pulsebox 1 channel ch02"}));
    }
};

MILVOR2_TEST_MAIN(TestPulseboxDialog)
#include "tst_pulseboxdialog.moc"
