/*
 * Drives the radio information dialog against the simulated controller through AirlinkFixture.
 * Each test may set the protocol version or change the simulated radio, calls start, then opens
 * the dialog modally with a callback that reads widgets by object name and presses btn_exit.
 * Values are copied into locals inside the callback and compared only after the modal returns,
 * since a failing QVERIFY or QCOMPARE returns only from the lambda it is in. What the dialog sent
 * is read from the simulator's command log and what it reported from f.events.
 */
#include "airlinkfixture.h"
#include "testmain.h"
#include "textfit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

// The radio information dialog against the simulated controller.
class TestAirlinkDlg : public QObject
{
    Q_OBJECT

private slots:
    void openingShowsTheRadio()
    {
        // The fixture's default protocol is 1.17.
        AirlinkFixture f;
        QVERIFY(f.start());
        QStringList transceivers, devices, headers;
        QString channel, panId, current;
        // Each flag starts opposite to its expected value, so the checks fail if the callback
        // never ran.
        bool applyEnabled = true, detailsShown = true, detailsEnabled = false, errorShown = true, polling = false;
        f.open([&](QWidget *modal) {
            auto deviceTable = child<QTableWidget>(modal, "tableWidgetDevices");
            transceivers = rows(child<QTableWidget>(modal, "tableWidgetTransceivers"));
            devices = rows(deviceTable);
            for (int c = 0; c < deviceTable->columnCount(); ++c)
                headers << deviceTable->horizontalHeaderItem(c)->text();
            channel = child<QLabel>(modal, "lbl_channelNumber_2")->text();
            panId = child<QLabel>(modal, "lbl_panId_2")->text();
            current = child<QComboBox>(modal, "comboBox_channelNumber")->currentText();
            applyEnabled = child<QPushButton>(modal, "pushButton_apply")->isEnabled();
            detailsShown = child<QComboBox>(modal, "comboBox_channelNumber")->isVisible();
            detailsEnabled = child<QPushButton>(modal, "pushButton_details")->isEnabled();
            errorShown = child<QLabel>(modal, "label_error")->isVisible();
            // Polling is checked while the dialog is open here and checked stopped after it closes
            // below.
            polling = f.dialog->pollTimer()->isActive();
            ModalAnswerer::pressButton(modal, "btn_exit");
        });
        // The first cell is the hidden sort key: model followed by the five-digit serial text,
        // e.g. "tr1" and "04711".
        QCOMPARE(transceivers, QStringList{"tr104711|OXA radio transceiver|04711|v1.0.3|yes"});
        // Sorted by model and serial text; an unknown version stays empty.
        QCOMPARE(devices, (QStringList{"hv300007|Hovrik 3|00007|v1.0.3|no|yes",
                                       "imu312345|Inertial sensor 3|12345||yes|yes"}));
        // The sort key column comes first in the header, too.
        QCOMPARE(headers, (QStringList{"SortColumn", "Model", "Serial", "Version", "Is free", "Is present"}));
        QCOMPARE(channel, QStringLiteral("13"));
        QCOMPARE(panId, QStringLiteral("BEEF"));
        QCOMPARE(current, QStringLiteral("13"));
        // Apply stays disabled until the choice in the channel box is changed.
        QVERIFY(!applyEnabled);
        // The channel box is hidden until the details button is pressed.
        QVERIFY(!detailsShown);
        QVERIFY(detailsEnabled);
        QVERIFY(!errorShown);
        QVERIFY(polling);
        QVERIFY(!f.dialog->pollTimer()->isActive());
        // A normal opening posts no event.
        QVERIFY(f.events.texts().isEmpty());
    }

    void panIdPrefixInAnyCase()
    {
        AirlinkFixture f;
        // An upper-case "0X" prefix is still removed from the pan id.
        f.radio.panId = QStringLiteral("0XBEEF");
        QVERIFY(f.start());
        QString channel, panId;
        f.open([&](QWidget *modal) {
            channel = child<QLabel>(modal, "lbl_channelNumber_2")->text();
            panId = child<QLabel>(modal, "lbl_panId_2")->text();
            ModalAnswerer::pressButton(modal, "btn_exit");
        });
        QCOMPARE(channel, QStringLiteral("13"));
        QCOMPARE(panId, QStringLiteral("BEEF"));
    }

    // The channel choices and which one the controller's channel selects.
    void channelChoices_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("index");
        // The item data of the "auto" entry, which is always at index 0.
        QTest::addColumn<int>("autoData");
        QTest::addColumn<bool>("applyEnabled");
        // Channel 21 is listed, at index 4; Apply stays off because nothing changed.
        QTest::newRow("listed channel") << 17 << 21 << 4 << -1 << false;
        // From 1.17 an unlisted channel selects "auto" and enables Apply at once; "auto" then
        // carries -1.
        QTest::newRow("unlisted channel, 1.17") << 17 << 25 << 0 << -1 << true;
        // Before 1.17 an unlisted channel leaves no selection (-1) and "auto" carries 0.
        QTest::newRow("unlisted channel, 1.16") << 16 << 25 << -1 << 0 << false;
    }
    void channelChoices()
    {
        QFETCH(int, minor);
        QFETCH(int, channel);
        QFETCH(int, index);
        QFETCH(int, autoData);
        QFETCH(bool, applyEnabled);
        // The row's minor number makes the protocol version 1.minor.
        AirlinkFixture f(VersionTriple(1, minor, -1));
        f.radio.channel = channel;
        QVERIFY(f.start());
        QStringList texts;
        // -2 lies outside every index currentIndex can return, including -1, so an unchanged value
        // means the callback did not run.
        int current = -2;
        QVariant autoValue;
        bool apply = !applyEnabled;
        f.open([&](QWidget *modal) {
            auto combo = child<QComboBox>(modal, "comboBox_channelNumber");
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
            current = combo->currentIndex();
            autoValue = combo->itemData(0);
            apply = child<QPushButton>(modal, "pushButton_apply")->isEnabled();
            ModalAnswerer::pressButton(modal, "btn_exit");
        });
        // The list is the same in every row; 25 is never added even when the controller is on it.
        QCOMPARE(texts, (QStringList{"auto", "13", "17", "18", "21", "22", "23", "24", "26"}));
        QCOMPARE(current, index);
        QCOMPARE(autoValue.toInt(), autoData);
        QCOMPARE(apply, applyEnabled);
    }

    // Apply: nothing for the current channel; otherwise the set, then the
    // wait dialog until the controller reads a channel again.
    void applyChannel_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("set");           // "" nothing
        QTest::addColumn<QString>("channelAfter");
        // Picking the current channel sends no set and shows no wait dialog.
        QTest::newRow("current channel") << 17 << "13" << "" << "13";
        QTest::newRow("other channel") << 17 << "21" << "milvor2 set oxawpan radio_channel 21" << "21";
        QTest::newRow("auto from 1.17") << 17 << "auto" << "milvor2 set oxawpan radio_channel -1" << "13";
        // The set value for "auto" depends on the protocol: -1 from 1.17, 0 before.
        QTest::newRow("auto before 1.17") << 16 << "auto" << "milvor2 set oxawpan radio_channel 0" << "13";
    }
    void applyChannel()
    {
        QFETCH(int, minor);
        QFETCH(QString, pick);
        QFETCH(QString, set);
        QFETCH(QString, channelAfter);
        AirlinkFixture f(VersionTriple(1, minor, -1));
        QVERIFY(f.start());
        QStringList sent;
        QString waitText, channel;
        int waits = 0;
        bool pollingAfter = false;
        // Two handlers in order: the first for the dialog itself, the second for the wait dialog
        // that Apply may open.
        ModalAnswerer answerer;
        answerer.then([&](QWidget *modal) {
            ModalAnswerer::pressButton(modal, "pushButton_details");
            auto combo = child<QComboBox>(modal, "comboBox_channelNumber");
            // Another entry first: a change of the choice enables Apply.
            combo->setCurrentIndex(combo->count() - 1);
            // For pick "13" this second change returns to the controller's channel, after the
            // first change has enabled Apply.
            combo->setCurrentIndex(combo->findText(pick));
            // Clears the log so that sent holds only what Apply caused.
            f.sim.clearReceived();
            ModalAnswerer::pressButton(modal, "pushButton_apply");
            // Returns after the wait dialog, if there was one.
            sent = f.commandsBesidesPoll();
            channel = child<QLabel>(modal, "lbl_channelNumber_2")->text();
            pollingAfter = f.dialog->pollTimer()->isActive();
            ModalAnswerer::pressButton(modal, "btn_exit");
        });
        // The wait dialog, if it comes, closes by itself.
        answerer.then([&](QWidget *modal) {
            ++waits;
            waitText = child<QLabel>(modal, "label_desc")->text();
        });
        // Called directly instead of f.open, because two handlers are queued on this answerer.
        f.dialog->update_and_exec();
        QCOMPARE(channel, channelAfter);
        QVERIFY(pollingAfter);
        if (set.isEmpty()) {
            // Even with nothing to set, Apply reads the channel once.
            QCOMPARE(sent, QStringList{"milvor2 get oxawpan radio_channel"});
            QCOMPARE(waits, 0);
            return;
        }
        QCOMPARE(waits, 1);
        QCOMPARE(waitText, QStringLiteral("changing channel number"));
        QCOMPARE(sent.mid(0, 2), (QStringList{"milvor2 get oxawpan radio_channel", set}));
        // The wait dialog read 0 until the controller had settled.
        QCOMPARE(sent.mid(2).count("milvor2 get oxawpan radio_channel"), int(SimAirlink::settlingReads) + 1);
        // After the wait the dialog reads the radio information again.
        QCOMPARE(sent.last(), QStringLiteral("milvor2 get oxawpan radio"));
    }

    // Protocol 1.2 without radio: nothing to show, the red text.
    void radioNotAvailable()
    {
        // Protocol 1.2 with no radio: only the availability is read, nothing else.
        AirlinkFixture f(VersionTriple(1, 2, -1));
        f.radio.available = QStringLiteral("no");
        QVERIFY(f.start());
        int transceivers = -1, devices = -1, choices = -1;
        QString error, channel;
        bool details = true, polling = true;
        f.open([&](QWidget *modal) {
            transceivers = child<QTableWidget>(modal, "tableWidgetTransceivers")->rowCount();
            devices = child<QTableWidget>(modal, "tableWidgetDevices")->rowCount();
            choices = child<QComboBox>(modal, "comboBox_channelNumber")->count();
            // The text is taken only while the label is visible, so a hidden error gives an empty
            // string.
            error = child<QLabel>(modal, "label_error")->isVisible() ? child<QLabel>(modal, "label_error")->text()
                                                                     : QString();
            channel = child<QLabel>(modal, "lbl_channelNumber_2")->text();
            details = child<QPushButton>(modal, "pushButton_details")->isEnabled();
            polling = f.dialog->pollTimer()->isActive();
            ModalAnswerer::pressButton(modal, "btn_exit");
        });
        QCOMPARE(transceivers, 0);
        QCOMPARE(devices, 0);
        QCOMPARE(choices, 0);
        QCOMPARE(error, QStringLiteral("<b><font color=red>OXA Radio is not available!</font></b>"));
        QCOMPARE(channel, QString());
        QVERIFY(!details);
        QVERIFY(!polling);
        QCOMPARE(f.sim.commands(), QStringList{"milvor2 get oxawpan available"});
    }

    // From protocol 1.3 the tables are read with the radio missing, too.
    void radioNotAvailableTablesFrom13()
    {
        // From 1.3 the device table fills even without radio, but the radio information itself is
        // still not read.
        AirlinkFixture f(VersionTriple(1, 3, -1));
        f.radio.available = QStringLiteral("no");
        QVERIFY(f.start());
        int devices = -1;
        f.open([&](QWidget *modal) {
            devices = child<QTableWidget>(modal, "tableWidgetDevices")->rowCount();
            ModalAnswerer::pressButton(modal, "btn_exit");
        });
        QCOMPARE(devices, 2);
        QVERIFY(!f.sim.commands().contains("milvor2 get oxawpan radio"));
    }

    void changedDevicesRefresh()
    {
        AirlinkFixture f;
        QVERIFY(f.start());
        QStringList devices;
        f.open([&](QWidget *modal) {
            auto table = child<QTableWidget>(modal, "tableWidgetDevices");
            // A copy of the radio with a third unit replaces the simulated state; the
            // changed-devices flag then makes the dialog's poll read the table again.
            SimAirlink more = f.radio;
            SimRadioUnit unit;
            unit.model = QStringLiteral("fl1");
            unit.serial = QStringLiteral("42");
            unit.description = QStringLiteral("Flystick 1");
            more.devices << unit;
            setAirlink(f.sim, more);
            setAirlinkDevicesChanged(f.sim);
            // Processes events for up to 5000 ms until the poll has added the row.
            QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 3, 5000);
            devices = rows(table);
            ModalAnswerer::pressButton(modal, "btn_exit");
        });
        // The new unit's key "fl100042" sorts it first.
        QCOMPARE(devices, (QStringList{"fl100042|Flystick 1|00042|v1.0.3|no|yes",
                                       "hv300007|Hovrik 3|00007|v1.0.3|no|yes",
                                       "imu312345|Inertial sensor 3|12345||yes|yes"}));
    }

    // Escape ends the dialog without a close event: the poll stops all the
    // same.
    void escapeStopsThePoll()
    {
        AirlinkFixture f;
        QVERIFY(f.start());
        f.open([&](QWidget *modal) {
            QVERIFY(f.dialog->pollTimer()->isActive());
            // Escape rejects the dialog; a failing QVERIFY above would return only from this
            // lambda.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QVERIFY(!f.dialog->pollTimer()->isActive());
    }

    void lockedDisablesDetails()
    {
        AirlinkFixture f;
        // A controller whose configuration cannot be changed disables the details button.
        f.sim.setParameter("config is_changeable", "no");
        QVERIFY(f.start());
        bool details = true;
        f.open([&](QWidget *modal) {
            details = child<QPushButton>(modal, "pushButton_details")->isEnabled();
            ModalAnswerer::pressButton(modal, "btn_exit");
        });
        QVERIFY(!details);
    }

    // The dialog as it opens, with its details shown, the wait after a new
    // channel and the text of a missing radio: every text whole.
    void showsItsTextsWhole()
    {
        QStringList clipped;
        int saved = 0;
        // Records every clipped text with the screenshot name and counts the screenshots that
        // could be saved.
        const auto look = [&](QWidget *modal, const char *name) {
            for (const QString &text : clippedTexts(modal))
                clipped << QString(name) + ": " + text;
            saved += saveScreenshot(modal, name) ? 1 : 0;
        };
        {
            AirlinkFixture f;
            QVERIFY(f.start());
            ModalAnswerer answerer;
            answerer.then([&](QWidget *modal) {
                look(modal, "radioinformation");
                ModalAnswerer::pressButton(modal, "pushButton_details");
                look(modal, "radioinformation-details");
                auto combo = child<QComboBox>(modal, "comboBox_channelNumber");
                // Picking 21 and applying opens the wait dialog, which the second handler looks
                // at.
                combo->setCurrentIndex(combo->findText("21"));
                ModalAnswerer::pressButton(modal, "pushButton_apply");
                ModalAnswerer::pressButton(modal, "btn_exit");
            });
            answerer.then([&](QWidget *modal) { look(modal, "radiochannelwait"); });
            f.dialog->update_and_exec();
            // Zero pending handlers shows that the wait dialog did appear.
            QCOMPARE(answerer.pending(), 0);
        }
        {
            AirlinkFixture f(VersionTriple(1, 2, -1));
            f.radio.available = QStringLiteral("no");
            QVERIFY(f.start());
            f.open([&](QWidget *modal) {
                look(modal, "radionotavailable");
                ModalAnswerer::pressButton(modal, "btn_exit");
            });
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        // Four screenshots: the dialog, its details, the wait and the missing radio.
        QCOMPARE(saved, 4);
    }

    // Failed reads post their event and leave their cells empty.
    void failedReads()
    {
        AirlinkFixture f;
        QVERIFY(f.start());
        // Each read listed here gets the controller's error reply for an unknown parameter.
        for (const char *refused : {"milvor2 get oxawpan device d02", "milvor2 get oxawpan transceiver_version",
                                    "milvor2 get oxawpan device_free oxa hv3 7",
                                    // "oxawpan radio" and "oxawpan radio_channel" alike
                                    "milvor2 get oxawpan radio"})
            f.sim.overrideReply(refused, "milvor2 err -2 \"unknown parameter\"");
        QStringList transceivers, devices;
        QString channel, current;
        f.open([&](QWidget *modal) {
            current = child<QComboBox>(modal, "comboBox_channelNumber")->currentText();
            transceivers = rows(child<QTableWidget>(modal, "tableWidgetTransceivers"));
            devices = rows(child<QTableWidget>(modal, "tableWidgetDevices"));
            channel = child<QLabel>(modal, "lbl_channelNumber_2")->text();
            ModalAnswerer::pressButton(modal, "btn_exit");
        });
        // A refused transceiver version leaves its cell empty.
        QCOMPARE(transceivers, QStringList{"tr104711|OXA radio transceiver|04711||yes"});
        // The row whose device could not be read stays empty and sorts last.
        QCOMPARE(devices, (QStringList{"hv300007|Hovrik 3|00007|v1.0.3||yes", "|||||"}));
        QCOMPARE(channel, QString());
        // With the channel unread, the box stays on "auto".
        QCOMPARE(current, QStringLiteral("auto"));
        // One event for each refused read, in the order the dialog reads them.
        QCOMPARE(f.events.texts(), (QStringList{"Error: Unable to get channel number",
                                                "Error: Unable to get version of transceiver oxa tr1 4711",
                                                "Error: Unable to get info oxawpan radio",
                                                "Error: Unable to get info is free from device oxa hv3 7",
                                                "Error: Unable to get info from device d2"}));
    }
};

MILVOR2_TEST_MAIN(TestAirlinkDlg)
#include "tst_airlinkdlg.moc"
