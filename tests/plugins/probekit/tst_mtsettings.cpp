/*
 * Drives the settings dialog MtSettingsDlg against the simulated controller held by
 * ProbekitFixture, then checks which set commands reached the simulator (f.sets()) and which
 * values it now holds. Each test follows the same path: it seeds the simulator with tools,
 * references, devices or parameters, starts the fixture, and builds the dialog on f.io and
 * f.versions. It then passes runDialog a step that reads and edits widgets by object name and ends
 * by pressing OK or Cancel. The helpers in tst_mtsettings find the tool table, the device list and
 * a device row, and imitate a click on a table row.
 */
#include "modalanswerer.h"
#include "mtsettingsdlg.h"
#include "probekitfixture.h"
#include "testmain.h"
#include "textfit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

// The vidavododiv odav settings dialog against the simulated controller,
// played as the operator plays it; what it sends is read from the
// simulator's log.
namespace tst_mtsettings {

// Makes the cell current first and then emits cellClicked by hand, because setCurrentCell alone
// does not emit that signal. Slots tied to the click therefore see the clicked row as current.
// Column 0 is used for every row.
void clickRow(QTableWidget *t, int row)
{
    t->setCurrentCell(row, 0);
    emit t->cellClicked(row, 0);
}

// The answerer gets its step before update_and_exec runs, because that call returns only once the
// step has closed the dialog; unexpected() is checked only after that.
void runDialog(MtSettingsDlg &dialog, const ModalAnswerer::Step &step)
{
    ModalAnswerer answerer;
    answerer.closeUnansweredAfter(10000);
    answerer.then(step);
    dialog.update_and_exec();
    QCOMPARE(answerer.unexpected(), QStringList());
}

QTableWidget *tools(QWidget *d)
{
    return probekitChild<QTableWidget>(d, "tableWidget_meaBodies");
}

QTableWidget *devices(QWidget *d)
{
    // Column 4 of this list holds each device's serial as shown, which is what deviceRow matches.
    return probekitChild<QTableWidget>(d, "tableWidget_availableMt");
}

// The device row whose serial cell reads so, -1 when none.
int deviceRow(QWidget *d, const QString &serial)
{
    // devices(d) is looked up again for each row. The first matching row wins, so duplicate shown
    // serials give the lowest row.
    for (int r = 0; r < devices(d)->rowCount(); ++r)
        if (probekitCell(devices(d), r, 4) == serial)
            return r;
    return -1;
}

}

// Each private slot is one Qt Test case. A slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same name.
class TestMtSettings : public QObject
{
    Q_OBJECT

private slots:
    // Opening sends nothing. OK sends both tools' reference assignments, plus only those
    // parameters that differ from what the controller holds.
    void okWritesAssignmentsAndOnlyChangedParameters()
    {
        ProbekitFixture f;
        SimProbekitTool first;
        first.reference = 1;
        // The controller's serial 42 appears in column 4 padded to five digits, as 00042.
        first.device = "oxawpan 0x00c7 0x0031 42";
        SimProbekitTool second;
        second.duration = 2.0;
        second.tipRadius = 1.5;
        setProbekitTools(f.sim, {first, second});
        QVERIFY(f.start());
        MtSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        QStringList atOpening;
        tst_mtsettings::runDialog(dialog, [&](QWidget *d) {
            // Captured before any edit, so the empty list later shows that opening and filling the
            // dialog sent no set command.
            atOpening = f.sets();
            QTableWidget *t = tst_mtsettings::tools(d);
            QCOMPARE(t->rowCount(), 2);
            QCOMPARE(probekitCell(t, 0, 0), QString("M1"));
            QCOMPARE(probekitCell(t, 0, 1), QString("2.0"));
            QCOMPARE(probekitCell(t, 0, 2), QString("MR1"));
            QCOMPARE(probekitCell(t, 0, 3), QString("Vidavododiv radio"));
            QCOMPARE(probekitCell(t, 0, 4), QString("00042"));
            QCOMPARE(probekitCell(t, 1, 2), QString("none"));
            QCOMPARE(probekitCell(t, 1, 4), QString());
            // b01's values stand for every tool.
            QCOMPARE(probekitChild<QDoubleSpinBox>(d, "doubleSpinBox_duration")->value(), 1.0);
            QVERIFY(!probekitChild<QCheckBox>(d, "checkBox_useOldOutputFormat")->isChecked());
            probekitChild<QDoubleSpinBox>(d, "doubleSpinBox_tipTolerance")->setValue(2.0);
            probekitChild<QCheckBox>(d, "checkBox_useOldOutputFormat")->setChecked(true);
            // Column 1 holds twice the tip radius: the 4.0 typed here reaches the controller as
            // tip_radius b02 2.000.
            t->item(1, 1)->setText("4.0");
            // Drops whatever the edits above already sent, so that f.sets() afterwards holds only
            // what OK sends.
            f.sim.clearReceived();
            ModalAnswerer::pressButton(d, "pushButton_ok");
        });
        QCOMPARE(atOpening, QStringList());
        // b01's assignment is sent although it is unchanged. b02's duration is sent because its
        // 2.0 differs from the 1.0 taken from b01, and the tolerance goes to both tools. b01's tip
        // radius and both devices are absent, being untouched.
        QCOMPARE(f.sets(), QStringList({"probekit reference_of_tool b01 b01",
                                        "probekit reference_of_tool b02 none",
                                        "probekit measurement_duration b02 1.000",
                                        "probekit measurement_tip_tolerance b01 2.000",
                                        "probekit measurement_tip_tolerance b02 2.000",
                                        "probekit output_6dmt yes",
                                        "probekit tip_radius b02 2.000"}));
        QCOMPARE(f.sim.parameter("probekit tip_radius b02"), QString("2.000"));
        // The fixture's event list must stay empty for the whole run.
        QCOMPARE(f.events.texts(), QStringList());
    }

    // Raised tools and lowered references go back so that the controller
    // never needs more bodies than its limit allows.
    void cancelRestoresTheCountsInASafeOrder()
    {
        ProbekitFixture f;
        setProbekitTools(f.sim, {SimProbekitTool()});
        setProbekitReferences(f.sim, {true, true});
        QVERIFY(f.start());
        MtSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        QString limitText;
        tst_mtsettings::runDialog(dialog, [&](QWidget *d) {
            QSpinBox *toolCount = probekitChild<QSpinBox>(d, "spinBox_noOfMeaBodies");
            QSpinBox *referenceCount = probekitChild<QSpinBox>(d, "spinBox_noOfRefBodies");
            // With one tool and two references, both counts may still rise to 4.
            QCOMPARE(toolCount->maximum(), 4);
            QCOMPARE(referenceCount->maximum(), 4);
            // Raising the tool count changes the reference maximum and the table's row count at
            // once, before OK or Cancel.
            toolCount->setValue(3);
            // Three tools leave room for three references.
            QCOMPARE(referenceCount->maximum(), 3);
            QCOMPARE(tst_mtsettings::tools(d)->rowCount(), 3);
            referenceCount->setValue(0);
            QCOMPARE(toolCount->maximum(), 4);
            toolCount->setValue(4);
            // Read while 4 tools stand against 0 references, which reaches the tools' own maximum.
            limitText = probekitChild<QLabel>(d, "label_max_error")->text();
            ModalAnswerer::pressButton(d, "pushButton_cancel");
        });
        QCOMPARE(limitText, QString("<b><font color=red>Max. number of Vidavododiv Odavs is reached!</font></b>"));
        // Each spin box change reaches the controller at once: 3 tools, 0 references, 4 tools.
        // Cancel then sends the tool count back to 1 before it raises the references to 2.
        QCOMPARE(f.sets(), QStringList({"probekit number_of_tools 3", "probekit number_of_references 0",
                                        "probekit number_of_tools 4", "probekit number_of_tools 1",
                                        "probekit number_of_references 2"}));
        // The simulator ends with the counts it had when the dialog opened.
        QCOMPARE(f.sim.parameter("probekit number_of_tools"), QString("1"));
        QCOMPARE(f.sim.parameter("probekit number_of_references"), QString("2"));
    }

    // Fewer references drop the assignments beyond them; more bring back
    // the controller's assignments that fit.
    void referenceCountChangesAssignments()
    {
        ProbekitFixture f;
        QList<SimProbekitTool> tools;
        // Tools b01 to b03 are assigned to references 1 to 3, which the table shows as MR1 to MR3.
        for (int r = 1; r <= 3; ++r) {
            SimProbekitTool t;
            t.reference = r;
            tools << t;
        }
        setProbekitTools(f.sim, tools);
        setProbekitReferences(f.sim, {true, true, true});
        QVERIFY(f.start());
        MtSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        QStringList lowered, raised;
        tst_mtsettings::runDialog(dialog, [&](QWidget *d) {
            QSpinBox *references = probekitChild<QSpinBox>(d, "spinBox_noOfRefBodies");
            QCOMPARE(references->maximum(), 3);
            // Lowering to one reference empties the cells of rows 1 and 2. Raising back to 3
            // refills them from the controller's assignments, not from the emptied cells.
            references->setValue(1);
            for (int r = 0; r < 3; ++r)
                lowered << probekitCell(tst_mtsettings::tools(d), r, 2);
            references->setValue(3);
            for (int r = 0; r < 3; ++r)
                raised << probekitCell(tst_mtsettings::tools(d), r, 2);
            ModalAnswerer::pressButton(d, "pushButton_cancel");
        });
        QCOMPARE(lowered, QStringList({"MR1", "none", "none"}));
        QCOMPARE(raised, QStringList({"MR1", "MR2", "MR3"}));
        // Only the two count changes are sent. Cancel adds nothing, since the count is back at its
        // opening 3, and no assignment is written.
        QCOMPARE(f.sets(), QStringList({"probekit number_of_references 1", "probekit number_of_references 3"}));
    }

    // A device held by a tool cannot be selected for another, whatever the
    // list shows of its serial; the one selected is sent with the serial it
    // really has, and b01's untouched device is not sent at all.
    void aDeviceAssignedOnceCannotBeSelectedAgain_data()
    {
        // heldByB01 is the device b01 holds at opening; takenShown and freeShown are the serials
        // the list shows for that device and for the other one; sent is the only device command OK
        // may send. Where 12345 is shown, the command carries the full 1234567.
        QTest::addColumn<QString>("heldByB01");
        QTest::addColumn<QString>("takenShown");
        QTest::addColumn<QString>("freeShown");
        QTest::addColumn<QString>("sent");
        QTest::newRow("short serial held") << "oxawpan 0x00c7 0x0031 00042" << "00042" << "12345"
                                           << "probekit device b02 oxawpan 0x00c7 0x0031 1234567";
        QTest::newRow("long serial held") << "oxawpan 0x00c7 0x0031 1234567" << "12345" << "00042"
                                          << "probekit device b02 oxawpan 0x00c7 0x0031 00042";
    }
    void aDeviceAssignedOnceCannotBeSelectedAgain()
    {
        QFETCH(QString, heldByB01);
        QFETCH(QString, takenShown);
        QFETCH(QString, freeShown);
        QFETCH(QString, sent);
        ProbekitFixture f;
        f.sim.setParameter("probekit device b01", heldByB01);
        QVERIFY(f.start());
        MtSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        // Recorded here and compared after the dialog, so that a failure
        // never leaves it open.
        int taken = -1, free = -1;
        QList<bool> selectEnabled;
        QString b02Serial;
        tst_mtsettings::runDialog(dialog, [&](QWidget *d) {
            QPushButton *select = probekitChild<QPushButton>(d, "pushButton_select");
            // Index 1 is the page with the device list, brought forward before its rows are
            // clicked.
            probekitChild<QTabWidget>(d, "tabWidget")->setCurrentIndex(1);
            taken = tst_mtsettings::deviceRow(d, takenShown);
            free = tst_mtsettings::deviceRow(d, freeShown);
            // Row 1 of the tool table is b02, the tool the device is chosen for.
            tst_mtsettings::clickRow(tst_mtsettings::tools(d), 1);
            tst_mtsettings::clickRow(tst_mtsettings::devices(d), taken);
            selectEnabled << select->isEnabled();
            tst_mtsettings::clickRow(tst_mtsettings::devices(d), free);
            selectEnabled << select->isEnabled();
            select->click();
            b02Serial = probekitCell(tst_mtsettings::tools(d), 1, 4);
            selectEnabled << select->isEnabled();
            // Clears the log so that the filter below sees only OK's device commands.
            f.sim.clearReceived();
            ModalAnswerer::pressButton(d, "pushButton_ok");
        });
        // deviceRow gives -1 for a serial missing from the list, and then the clicks above chose
        // no device row.
        QVERIFY(taken >= 0 && free >= 0);
        // Select stays disabled on b01's device, enables on the free one, and disables again once
        // b02 holds that device.
        QCOMPARE(selectEnabled, QList<bool>({false, true, false}));
        QCOMPARE(b02Serial, freeShown);
        QCOMPARE(f.sets().filter("probekit device"), QStringList({sent}));
    }

    // OK leaves the devices the operator did not touch as the controller
    // has them (b01's "42" is not rewritten as "00042"); a dissolved
    // assignment is sent.
    void okSendsOnlyTheOperatorsDeviceChanges_data()
    {
        QTest::addColumn<bool>("deselectB01");
        QTest::addColumn<QStringList>("sent");
        // In the untouched row no device command may be sent at all, so the controller keeps its
        // unpadded 42.
        QTest::newRow("untouched") << false << QStringList();
        QTest::newRow("b01 dissolved") << true << QStringList({"probekit device b01 none"});
    }
    void okSendsOnlyTheOperatorsDeviceChanges()
    {
        QFETCH(bool, deselectB01);
        QFETCH(QStringList, sent);
        ProbekitFixture f;
        f.sim.setParameter("probekit device b01", "oxawpan 0x00c7 0x0031 42");
        QVERIFY(f.start());
        MtSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        QStringList shown;
        tst_mtsettings::runDialog(dialog, [&](QWidget *d) {
            shown << probekitCell(tst_mtsettings::tools(d), 0, 4);
            // Deselecting empties b01's serial cell, and OK then sends none for it.
            if (deselectB01) {
                probekitChild<QTabWidget>(d, "tabWidget")->setCurrentIndex(1);
                tst_mtsettings::clickRow(tst_mtsettings::tools(d), 0);
                probekitChild<QPushButton>(d, "pushButton_deselect")->click();
                shown << probekitCell(tst_mtsettings::tools(d), 0, 4);
            }
            f.sim.clearReceived();
            ModalAnswerer::pressButton(d, "pushButton_ok");
        });
        QCOMPARE(shown, deselectB01 ? QStringList({"00042", ""}) : QStringList({"00042"}));
        QCOMPARE(f.sets().filter("probekit device"), sent);
        QCOMPARE(f.sim.parameter("probekit device b01"),
                 deselectB01 ? QString("none") : QString("oxawpan 0x00c7 0x0031 42"));
    }

    // Every column of the tool table and of the radio device list shows its
    // title and texts whole, the long model descriptions and serials too.
    void textsShownWhole()
    {
        ProbekitFixture f;
        SimProbekitRadio longer;
        // A seven-digit serial and a long description give the columns their widest texts. b02 is
        // assigned this device so that the tool table shows them as well.
        longer.serial = "9876543";
        longer.model = "0x0032";
        longer.description = "Vidavododiv radio pen with two buttons";
        setProbekitRadioDevices(f.sim, {SimProbekitRadio(), longer});
        f.sim.setParameter("probekit device b02", "oxawpan 0x00c7 0x0032 9876543");
        QVERIFY(f.start());
        MtSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        QStringList clipped;
        tst_mtsettings::runDialog(dialog, [&](QWidget *d) {
            QTabWidget *pages = probekitChild<QTabWidget>(d, "tabWidget");
            // Every page is made current in turn, checked, and saved as a screenshot named by its
            // one-based number.
            for (int page = 0; page < pages->count(); ++page) {
                pages->setCurrentIndex(page);
                clipped << clippedTexts(d);
                saveScreenshot(d, QStringLiteral("mtsettings-page%1").arg(page + 1));
            }
            // At the least size the lists may scroll, but cut nothing.
            d->resize(d->minimumSize());
            clipped << clippedTexts(d);
            saveScreenshot(d, QStringLiteral("mtsettings-least"));
            ModalAnswerer::pressButton(d, "pushButton_cancel");
        });
        // Any clipped text fails the test, with all of them joined by "; " as the message.
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
    }

    void protocol112AsksNoOutputFormatAndShowsNoDevices()
    {
        ProbekitFixture f;
        // Under protocol 1.12 the output format box is fixed at checked, the device list stays
        // empty and column 1 reads 0.0.
        f.setProtocol(1, 12);
        QVERIFY(f.start());
        MtSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        tst_mtsettings::runDialog(dialog, [&](QWidget *d) {
            QCheckBox *format = probekitChild<QCheckBox>(d, "checkBox_useOldOutputFormat");
            QVERIFY(format->isChecked());
            QVERIFY(!format->isEnabled());
            QCOMPARE(tst_mtsettings::devices(d)->rowCount(), 0);
            QCOMPARE(probekitCell(tst_mtsettings::tools(d), 0, 1), QString("0.0"));
            ModalAnswerer::pressButton(d, "pushButton_ok");
        });
        // Every command in the simulator's log is checked, reads included, so the dialog may not
        // even ask for the output format, the devices or the tip radii. The failing command is
        // printed.
        for (const QString &c : f.sim.commands()) {
            QVERIFY2(!c.contains("output_6dmt") && !c.contains("device") && !c.contains("tip_radius"), qPrintable(c));
        }
    }

    // From 0 tools the parameters come from b01; from 1 tool on the values
    // the operator set last come back.
    void raisedToolsTakeReadOrRememberedParameters()
    {
        ProbekitFixture f;
        setProbekitTools(f.sim, {});
        f.sim.setParameter("probekit measurement_duration b01", "2.500");
        QVERIFY(f.start());
        MtSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        QList<double> shown;
        tst_mtsettings::runDialog(dialog, [&](QWidget *d) {
            QSpinBox *tools = probekitChild<QSpinBox>(d, "spinBox_noOfMeaBodies");
            QDoubleSpinBox *duration = probekitChild<QDoubleSpinBox>(d, "doubleSpinBox_duration");
            shown << duration->value();
            tools->setValue(1);
            shown << duration->value();
            duration->setValue(3.0);
            tools->setValue(0);
            shown << duration->value();
            tools->setValue(1);
            shown << duration->value();
            tools->setValue(2);
            shown << duration->value();
            ModalAnswerer::pressButton(d, "pushButton_cancel");
        });
        // Trace: 0 tools shows the built-in 1.0, and 1 tool reads b01's 2.500. After 3.0 is set,
        // going to 0 shows 1.0 again, and rising to 1 reads 2.5 from b01 once more. Rising to 2
        // brings back the 3.0 set last.
        QCOMPARE(shown, QList<double>({1.0, 2.5, 1.0, 2.5, 3.0}));
    }

    // A locked configuration leaves only Cancel, which restores nothing.
    void lockedConfigurationAllowsNoChange()
    {
        ProbekitFixture f;
        f.sim.setParameter("config is_changeable", "no");
        QVERIFY(f.start());
        MtSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        QStringList enabled;
        tst_mtsettings::runDialog(dialog, [&](QWidget *d) {
            // Every control that could change a setting, plus OK and Cancel, is checked; only
            // Cancel may be enabled.
            for (const char *name : {"spinBox_noOfMeaBodies", "spinBox_noOfRefBodies", "pushButton_select",
                                     "pushButton_deselect", "doubleSpinBox_duration", "checkBox_useOldOutputFormat",
                                     "tableWidget_meaBodies", "pushButton_ok", "pushButton_cancel"})
                if (probekitChild<QWidget>(d, name)->isEnabled())
                    enabled << name;
            // The dialog must still carry a window icon while locked.
            QVERIFY(!d->windowIcon().isNull());
            ModalAnswerer::pressButton(d, "pushButton_cancel");
        });
        QCOMPARE(enabled, QStringList({"pushButton_cancel"}));
        QCOMPARE(f.sets(), QStringList());
    }

    // Nothing is read for tools that are not there; the built-in values show.
    void noToolsReadsNoParameters()
    {
        ProbekitFixture f;
        setProbekitTools(f.sim, {});
        QVERIFY(f.start());
        MtSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        tst_mtsettings::runDialog(dialog, [&](QWidget *d) {
            // With nothing read, the dialog shows 30, 0.2 and 1.0 and disables the simulation box.
            QCOMPARE(probekitChild<QSpinBox>(d, "spinBox_startAngle")->value(), 30);
            QCOMPARE(probekitChild<QDoubleSpinBox>(d, "doubleSpinBox_startLeadTime")->value(), 0.2);
            QCOMPARE(probekitChild<QDoubleSpinBox>(d, "doubleSpinBox_duration")->value(), 1.0);
            QVERIFY(!probekitChild<QCheckBox>(d, "checkBox_startSimulation")->isEnabled());
            ModalAnswerer::pressButton(d, "pushButton_cancel");
        });
        // No command naming a measurement_ parameter may appear in the log, reads included.
        for (const QString &c : f.sim.commands())
            QVERIFY2(!c.contains("measurement_"), qPrintable(c));
        QCOMPARE(f.sets(), QStringList());
    }

    // A count beyond what the wire can number is a failed read: the dialog
    // keeps its fallback and never sizes a table by it.
    void hostileCountIsAFailedRead()
    {
        ProbekitFixture f;
        // The reply claims 100000 tools. The dialog must treat it as unread and leave the tool
        // table at 0 rows.
        f.sim.overrideReply("milvor2 get probekit number_of_tools",
                            "milvor2 set probekit number_of_tools 100000");
        QVERIFY(f.start());
        MtSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        tst_mtsettings::runDialog(dialog, [&](QWidget *d) {
            QCOMPARE(tst_mtsettings::tools(d)->rowCount(), 0);
            ModalAnswerer::pressButton(d, "pushButton_cancel");
        });
        QCOMPARE(f.sets(), QStringList());
    }
};

// The .moc include after this line is needed because the Q_OBJECT test class is declared in this
// .cpp and not in a header.
MILVOR2_TEST_MAIN(TestMtSettings)
#include "tst_mtsettings.moc"
