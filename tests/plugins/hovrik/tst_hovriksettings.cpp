/*
 * Runs HovrikSettingsDlg modally against the simulated controller and plays the operator's part
 * inside a ModalAnswerer step, then checks the set commands the simulator received. Each test
 * configures bodies and parameters, starts the fixture, builds the dialog and calls runDialog;
 * inside the step it clicks rows and buttons that it finds through the child helpers. Calling
 * f.sim.clearReceived() just before OK or Cancel narrows f.sets() to what closing the dialog
 * writes. The tests cover live writes on select, deselect and checkbox changes, the undo that
 * Cancel replays, a locked configuration, a too old controller, polling for changed radio devices,
 * and what OK writes for flash intensity, sync groups and the old output format.
 */
#include "hovrikfixture.h"
#include "hovriksettingsdlg.h"
#include "modalanswerer.h"
#include "testmain.h"
#include "textfit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

// The Hovrik settings dialog against the simulated controller, played as
// the operator plays it.
namespace {

const char SettingsRadio417[] = "oxawpan 0x00c7 0x0021 00417";
const char Radio9021[] = "oxawpan 0x00c7 0x0022 09021";

template <typename T>
T *child(QWidget *dialog, const char *name)
{
    // qFatal aborts the whole test run rather than failing one test, so a renamed widget is
    // reported by name at once.
    T *w = dialog->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no %s", name);
    return w;
}

QTableWidget *assigned(QWidget *d)
{
    return child<QTableWidget>(d, "tablewidget_assignedHovriks");
}

QTableWidget *available(QWidget *d)
{
    return child<QTableWidget>(d, "tablewidget_availableHovriks");
}

void clickRow(QTableWidget *t, int row)
{
    // setCurrentCell does not emit cellClicked, so the signal is emitted by hand to run the
    // dialog's click handling just as a mouse click would.
    t->setCurrentCell(row, 0);
    emit t->cellClicked(row, 0);
}

// The available row whose model description and serial/port read so.
int availableRow(QWidget *d, const QString &port)
{
    // Matches only the text of column 5; returns -1 when no row has it, which clickRow would then
    // use as the row.
    QTableWidget *t = available(d);
    for (int r = 0; r < t->rowCount(); ++r)
        if (cellText(t, r, 5) == port)
            return r;
    return -1;
}

// Runs the dialog with step as the operator's part.
void runDialog(HovrikSettingsDlg &dialog, const ModalAnswerer::Step &step)
{
    ModalAnswerer answerer;
    // A dialog the step never closes is shut after 10000 ms and recorded in unexpected(), failing
    // the check below.
    answerer.closeUnansweredAfter(10000);
    answerer.then(step);
    // Blocks until the step presses OK or Cancel.
    dialog.update_and_exec();
    QCOMPARE(answerer.unexpected(), QStringList());
}

}

class TestHovrikSettings : public QObject
{
    Q_OBJECT

private slots:
    void cancelUndoesNumberAndAssignmentsInOrder()
    {
        HovrikFixture f;
        setHovrikBodies(f.sim, {SettingsRadio417, "hovrik1 tty01"});
        QVERIFY(f.start());
        HovrikSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        QStringList atOpening;
        runDialog(dialog, [&](QWidget *d) {
            // Recorded at the first moment the dialog shows: opening it must write nothing.
            atOpening = f.sets();
            QCOMPARE(assigned(d)->rowCount(), 2);
            QCOMPARE(cellText(assigned(d), 0, 1), QString("Hovrik radio"));
            QCOMPARE(cellText(assigned(d), 1, 2), QString("COM1"));
            // Raising the count to 4 adds two assigned rows at once and writes the new number
            // straight away.
            child<QSpinBox>(d, "spinBox_numHovriks")->setValue(4);
            QCOMPARE(assigned(d)->rowCount(), 4);
            clickRow(assigned(d), 3);
            clickRow(available(d), availableRow(d, "09021"));
            child<QPushButton>(d, "pushButton_select")->click();
            // Select writes the device of body 4 at once, before OK or Cancel.
            QCOMPARE(f.sim.parameter("hovrik device b04"), QString(Radio9021));
            QCOMPARE(cellText(assigned(d), 3, 1), QString("Hovrik active"));
            f.sim.clearReceived();
            child<QPushButton>(d, "pushButton_cancel")->click();
        });
        QCOMPARE(atOpening, QStringList());
        // Cancel resets body 4 to none while four devices still exist, then brings the count back
        // to 2 and writes both opening assignments again.
        QCOMPARE(f.sets(), (QStringList{"milvor2 set hovrik number_of_devices 4", "milvor2 set hovrik device b04 none",
                                        "milvor2 set hovrik number_of_devices 4", "milvor2 set hovrik number_of_devices 2",
                                        QString("milvor2 set hovrik device b01 ") + SettingsRadio417,
                                        "milvor2 set hovrik device b02 hovrik1 tty01"}));
        // After Cancel the dialog is hidden and no event text was raised.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(f.events.texts(), QStringList());
    }

    void selectAndDeselect()
    {
        HovrikFixture f;
        setHovrikBodies(f.sim, {SettingsRadio417, "none"});
        QVERIFY(f.start());
        HovrikSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        runDialog(dialog, [&](QWidget *d) {
            QPushButton *select = child<QPushButton>(d, "pushButton_select");
            QPushButton *deselect = child<QPushButton>(d, "pushButton_deselect");
            // Body 1 already uses the device: nothing to select.
            clickRow(assigned(d), 0);
            clickRow(available(d), availableRow(d, "00417"));
            // With body 1 selected and its own device chosen, only deselect is offered; with empty
            // body 2 selected, only select.
            QVERIFY(!select->isEnabled());
            QVERIFY(deselect->isEnabled());
            clickRow(assigned(d), 1);
            QVERIFY(select->isEnabled());
            QVERIFY(!deselect->isEnabled());

            // Taken from body 1 for body 2: body 1 goes to none first.
            f.sim.clearReceived();
            select->click();
            // Moving a device in use clears the old body first, so the same device is never on two
            // bodies at once.
            QCOMPARE(f.sets(), (QStringList{"milvor2 set hovrik device b01 none",
                                            "milvor2 set hovrik device b02 oxawpan 0x00c7 0x0021 00417"}));
            QCOMPARE(cellText(assigned(d), 0, 1), QString("none"));
            QCOMPARE(cellText(assigned(d), 0, 2), QString(""));
            QCOMPARE(cellText(assigned(d), 1, 1), QString("Hovrik radio"));
            QCOMPARE(cellText(assigned(d), 1, 2), QString("00417"));

            f.sim.clearReceived();
            clickRow(assigned(d), 1);
            deselect->click();
            QCOMPARE(f.sets(), QStringList{"milvor2 set hovrik device b02 none"});
            QCOMPARE(cellText(assigned(d), 1, 1), QString("none"));
            child<QPushButton>(d, "pushButton_ok")->click();
        });
        QCOMPARE(f.sim.parameter("hovrik device b01"), QString("none"));
        QCOMPARE(f.sim.parameter("hovrik device b02"), QString("none"));
    }

    // Body 3 exists only in this opening; its device came and went again.
    void deviceSelectedAndDeselectedLeavesNoUndo()
    {
        HovrikFixture f;
        setHovrikBodies(f.sim, {SettingsRadio417, "none"});
        QVERIFY(f.start());
        HovrikSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        runDialog(dialog, [&](QWidget *d) {
            child<QSpinBox>(d, "spinBox_numHovriks")->setValue(3);
            clickRow(assigned(d), 2);
            clickRow(available(d), availableRow(d, "COM1"));
            child<QPushButton>(d, "pushButton_select")->click();
            QCOMPARE(cellText(assigned(d), 2, 2), QString("COM1"));
            child<QPushButton>(d, "pushButton_deselect")->click();
            f.sim.clearReceived();
            child<QPushButton>(d, "pushButton_cancel")->click();
        });
        // Body 3 was added and emptied within this opening, so Cancel writes nothing for b03: only
        // the count and the two opening assignments.
        QCOMPARE(f.sets(), (QStringList{"milvor2 set hovrik number_of_devices 2",
                                        QString("milvor2 set hovrik device b01 ") + SettingsRadio417,
                                        "milvor2 set hovrik device b02 none"}));
    }

    void zeroRadioSerialShowsNoPort()
    {
        HovrikFixture f;
        SimHovrikRadioDevice zero;
        zero.serial = "00000";
        setHovrikRadioDevices(f.sim, {zero});
        setHovrikBodies(f.sim, {"oxawpan 0x00c7 0x0021 00000"});
        QVERIFY(f.start());
        HovrikSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        runDialog(dialog, [&](QWidget *d) {
            QCOMPARE(cellText(assigned(d), 0, 1), QString("Hovrik radio"));
            // A radio serial of "00000" leaves the assigned port cell empty, while the available
            // list still shows the device under "00000".
            QCOMPARE(cellText(assigned(d), 0, 2), QString(""));
            QVERIFY(availableRow(d, "00000") >= 0);
            child<QPushButton>(d, "pushButton_cancel")->click();
        });
    }

    void lockedConfigurationLeavesOnlyCancel()
    {
        HovrikFixture f;
        // With the configuration locked, every control but Cancel is disabled, although the
        // checkboxes still show the controller's values.
        f.sim.setParameter("config is_changeable", "no");
        setHovrikBodies(f.sim, {SettingsRadio417});
        setMultiUser(f.sim, {true, true, true, false});
        QVERIFY(f.start());
        QWidget parent;
        // The dialog is expected to show its own icon, not the parent's.
        parent.setWindowIcon(QIcon(QStringLiteral(":/information_icon.png")));
        HovrikSettingsDlg dialog(f.io.get(), &parent, &f.versions);
        runDialog(dialog, [&](QWidget *d) {
            QCOMPARE(d->windowIcon().cacheKey() == parent.windowIcon().cacheKey(), false);
            QVERIFY(!d->windowIcon().isNull());
            for (const char *name : {"spinBox_numHovriks", "checkBox_oldOutputFormat", "checkBox_6dofFilter",
                                     "checkBox_activateMuf", "checkBox_useHeadTarget", "tablewidget_assignedHovriks",
                                     "tablewidget_availableHovriks", "pushButton_select", "pushButton_deselect",
                                     "spinBox_syncGroups", "horizontalSlider_flashintensity", "pushButton_ok"})
                QVERIFY2(!child<QWidget>(d, name)->isEnabled(), name);
            QVERIFY(child<QPushButton>(d, "pushButton_cancel")->isEnabled());
            QVERIFY(child<QCheckBox>(d, "checkBox_activateMuf")->isChecked());
            child<QPushButton>(d, "pushButton_cancel")->click();
        });
        QCOMPARE(f.sets(), QStringList());
    }

    void tooOldControllerOpensEmptyWithoutPoll()
    {
        HovrikFixture f;
        // Protocol 0.5 is too old: the dialog opens empty, raises one error event and never starts
        // polling for changed radio devices.
        f.setProtocol(0, 5);
        setHovrikBodies(f.sim, {SettingsRadio417});
        QVERIFY(f.start());
        HovrikSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        runDialog(dialog, [&](QWidget *d) {
            QCOMPARE(assigned(d)->rowCount(), 0);
            QCOMPARE(available(d)->rowCount(), 0);
            QVERIFY(!d->findChild<QTimer *>("pollTimer")->isActive());
            child<QPushButton>(d, "pushButton_cancel")->click();
        });
        QCOMPARE(f.events.texts(), QStringList{"Error: Version of Lumakam Controller (pv v0.5) is to old "});
        QVERIFY(!f.sim.commands().contains("milvor2 get hovrik changed_oxawpan_devices"));
        QCOMPARE(f.sets(), QStringList());
    }

    void pollRereadsChangedRadioDevices()
    {
        HovrikFixture f;
        setHovrikBodies(f.sim, {"none"});
        QVERIFY(f.start());
        HovrikSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        runDialog(dialog, [&](QWidget *d) {
            QCOMPARE(available(d)->rowCount(), 3);
            SimHovrikRadioDevice newcomer;
            newcomer.serial = "777";
            // The available list changes while the dialog is open; the dialog's polling must
            // reread it and show the new device, its serial 777 padded to "00777".
            setHovrikRadioDevices(f.sim, {SimHovrikRadioDevice(), newcomer}, true);
            QTRY_VERIFY(availableRow(d, "00777") >= 0);
            // After the reread the controller's change flag reads "no".
            QCOMPARE(f.sim.parameter("hovrik changed_oxawpan_devices"), QString("no"));
            child<QPushButton>(d, "pushButton_cancel")->click();
        });
    }

    // Two radio bodies with target parameters: where the slider opens and
    // what OK then writes.
    void flashIntensitySlider_data()
    {
        QTest::addColumn<QList<int>>("maxima");
        QTest::addColumn<QList<int>>("intensities");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("writes");
        // The data expect the slider at the common fraction of the maximum times 88: 2/4 and 4/8
        // are both 0.5, giving 44, and 4/4 gives 88.
        QTest::newRow("maxima 4 and 8 at 2 and 4") << QList<int>{4, 8} << QList<int>{2, 4} << 44 << QStringList();
        // The slider stands at 0 without meaning it: each body keeps its own.
        QTest::newRow("maxima 4 and 8 at 2 and 2: no common position")
            << QList<int>{4, 8} << QList<int>{2, 2} << 0 << QStringList();
        QTest::newRow("one body, maximum 4 at 4") << QList<int>{4} << QList<int>{4} << 88 << QStringList();
    }
    void flashIntensitySlider()
    {
        QFETCH(QList<int>, maxima);
        QFETCH(QList<int>, intensities);
        QFETCH(int, position);
        QFETCH(QStringList, writes);
        HovrikFixture f;
        QStringList devices;
        for (int i = 0; i < maxima.size(); ++i)
            devices << (i == 0 ? QString(SettingsRadio417) : QString(Radio9021));
        setHovrikBodies(f.sim, devices);
        for (int i = 0; i < maxima.size(); ++i) {
            SimHovrikTargets t;
            t.maxFlashIntensity = maxima.at(i);
            t.flashIntensity = intensities.at(i);
            setHovrikTargets(f.sim, i + 1, t);
        }
        QVERIFY(f.start());
        HovrikSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        runDialog(dialog, [&](QWidget *d) {
            QSlider *slider = child<QSlider>(d, "horizontalSlider_flashintensity");
            QCOMPARE(slider->value(), position);
            QVERIFY(slider->isEnabled());
            for (int i = 0; i < maxima.size(); ++i)
                QCOMPARE(cellText(assigned(d), i, 4), QString::number(intensities.at(i)));
            // Column 3 of the first assigned row reads "1".
            QCOMPARE(cellText(assigned(d), 0, 3), QString("1"));
            f.sim.clearReceived();
            // An untouched OK is expected to write no target setting in any of the three rows.
            child<QPushButton>(d, "pushButton_ok")->click();
        });
        QStringList targetWrites;
        for (const QString &set : f.sets())
            if (set.contains("target_"))
                targetWrites << set;
        QCOMPARE(targetWrites, writes);
        // The modulated-flash check ran and found camera 2 flashing modulated.
        QVERIFY(f.sim.commands().contains("milvor2 get camera modulated_flash c02"));
        QVERIFY(!f.sim.commands().contains("milvor2 get camera modulated_flash c03"));
    }

    // Sync groups above the smallest maximum and a number of Hovriks above
    // the maximum: an untouched OK writes no target setting and no number.
    void okUntouchedWithValuesBeyondTheMaxima()
    {
        HovrikFixture f;
        setHovrikBodies(f.sim, {QString(SettingsRadio417), QString(Radio9021)});
        for (int i = 0; i < 2; ++i) {
            SimHovrikTargets t;
            t.maxSyncGroups = i == 0 ? 2 : 4;
            // Three sync groups exceed the first body's maximum of 2 but not the second's 4.
            t.syncGroups = 3;
            t.maxFlashIntensity = 8;
            t.flashIntensity = 5;
            setHovrikTargets(f.sim, i + 1, t);
        }
        // Allows only one device while two are set: the untouched OK must neither write a target
        // setting nor cut the number down.
        f.sim.setParameter("hovrik max_number_of_devices", "1");
        QVERIFY(f.start());
        HovrikSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        runDialog(dialog, [&](QWidget *d) {
            f.sim.clearReceived();
            child<QPushButton>(d, "pushButton_ok")->click();
        });
        QStringList writes;
        for (const QString &set : f.sets())
            if (set.contains("target_") || set.contains("number_of_devices"))
                writes << set;
        QCOMPARE(writes, QStringList());
        QCOMPARE(f.sim.parameter("hovrik number_of_devices"), QString("2"));
    }

    // Every text of the dialog shows whole.
    void textsShownWhole()
    {
        HovrikFixture f;
        setHovrikBodies(f.sim, {QString(SettingsRadio417), QString(Radio9021)});
        QVERIFY(f.start());
        HovrikSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        QStringList clipped;
        bool saved = false;
        runDialog(dialog, [&](QWidget *d) {
            // Clipping and the screenshot are taken while the dialog is open; the results are
            // checked only after runDialog returns.
            clipped = clippedTexts(d);
            saved = saveScreenshot(d, "hovriksettings");
            child<QPushButton>(d, "pushButton_cancel")->click();
        });
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    void oldOutputFormatOnOk_data()
    {
        QTest::addColumn<QString>("available6df");
        QTest::addColumn<QStringList>("sets");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("available, inactive")
            << "yes" << QStringList{"milvor2 set hovrik output_6df yes", "milvor2 set output active chmon 6df yes"}
            << QStringList();
        QTest::newRow("not available") << "no" << QStringList{"milvor2 set hovrik output_6df yes"}
                                       << QStringList{"Error: Output format 6df is not available and cannot be activated"};
    }
    void oldOutputFormatOnOk()
    {
        QFETCH(QString, available6df);
        QFETCH(QStringList, sets);
        QFETCH(QStringList, events);
        HovrikFixture f;
        f.sim.setParameter("output available 6df", available6df);
        QVERIFY(f.start());
        RecordingReceiver network;
        // Listens under the name "NetworkDialog" for the notice the dialog sends when output types
        // change.
        f.io->registerReceiver("NetworkDialog", &network);
        HovrikSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        QStringList atOpening;
        runDialog(dialog, [&](QWidget *d) {
            atOpening = f.sets();
            QCheckBox *old = child<QCheckBox>(d, "checkBox_oldOutputFormat");
            QVERIFY(!old->isChecked());
            old->setChecked(true);
            // Checking the box writes nothing; the write waits for OK.
            QCOMPARE(f.sets(), QStringList());
            child<QPushButton>(d, "pushButton_ok")->click();
        });
        f.io->unregisterReceiver("NetworkDialog", &network);
        QCOMPARE(atOpening, QStringList());
        QCOMPARE(f.sets(), sets);
        QCOMPARE(f.events.texts(), events);
        // One OutputTypesChanged message of type 1 from "Milvor2" arrives in either case.
        QCOMPARE(network.messages().size(), 1);
        QCOMPARE(network.messages().first().type, 1);
        QCOMPARE(network.messages().first().sender, QByteArray("Milvor2"));
        QCOMPARE(network.messages().first().text, QByteArray("OutputTypesChanged"));
    }

    void uncheckingMultiUserSwitchesHeadTargetsOff()
    {
        HovrikFixture f;
        setMultiUser(f.sim, {true, true, true, true});
        setHovrikBodies(f.sim, {"none"});
        QVERIFY(f.start());
        HovrikSettingsDlg dialog(f.io.get(), nullptr, &f.versions);
        QStringList atOpening;
        runDialog(dialog, [&](QWidget *d) {
            atOpening = f.sets();
            QCheckBox *muf = child<QCheckBox>(d, "checkBox_activateMuf");
            QCheckBox *head = child<QCheckBox>(d, "checkBox_useHeadTarget");
            QVERIFY(muf->isChecked() && muf->isEnabled());
            QVERIFY(head->isChecked() && head->isEnabled());
            // Unchecking multi-user writes both flags off at once and disables the head target
            // box.
            muf->setChecked(false);
            QVERIFY(!head->isChecked());
            QVERIFY(!head->isEnabled());
            QCOMPARE(f.sets(), (QStringList{"milvor2 set hovrik multiuser no", "milvor2 set hovrik multiuser_with_head no"}));
            f.sim.clearReceived();
            child<QPushButton>(d, "pushButton_cancel")->click();
        });
        QCOMPARE(atOpening, QStringList());
        // Cancel brings both back.
        QCOMPARE(f.sets(), (QStringList{"milvor2 set hovrik multiuser yes", "milvor2 set hovrik multiuser_with_head yes"}));
    }
};

MILVOR2_TEST_MAIN(TestHovrikSettings)
#include "tst_hovriksettings.moc"
