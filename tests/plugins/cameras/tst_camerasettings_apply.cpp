/*
 * Tests what the camera settings dialog sends to the simulated controller when it closes. A
 * DialogFixture builds the dialog for a simulated camera system, then opens it with a callback, a
 * closing button and scripted answers to message boxes. Each test builds the dialog, optionally
 * clears what construction already sent, makes its edits inside the callback, and then compares
 * the recorded set commands, the global messages and the event texts. The table layout and the
 * compact layout are both covered; the compact one is chosen by setting the model name in
 * versions. Pages are addressed by camera index, while the dialog's tab 0 is the overview.
 */
#include "dialogfixture.h"
#include "camerawdg.h"
#include "testmain.h"
#include "textfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QSpinBox>

namespace {

// Chip size 10 pixels per percent; maximum diameter 30 pixels (3.0 %),
// minimum 2 pixels, limit 40.7 pixels (sent as 40).
SimCamera roundCamera()
{
    // Sizes are given as strings, as the controller's replies carry them; all other values come
    // from quietCamera.
    SimCamera c = quietCamera();
    c.sensorVertical = QStringLiteral("1000");
    c.sensorHorizontal = QStringLiteral("1000");
    c.markerMaxSize = QStringLiteral("30");
    c.markerMinSize = QStringLiteral("2");
    c.limitMarkerMaxSize = QStringLiteral("40.7");
    return c;
}

void selectText(QComboBox *combo, const QString &text)
{
    // findText returns -1 for a text not in the combo, which leaves the combo without a selection.
    combo->setCurrentIndex(combo->findText(text));
}

// An operator's choice: the item, then the activation that only a person
// triggers.
void activate(QComboBox *combo, const QString &text)
{
    selectText(combo, text);
    emit combo->activated(combo->currentIndex());
}

QStringList globalMessages(const RecordingReceiver &receiver)
{
    QStringList out;
    // Each message becomes sender, type and text joined with '|', so a list of messages compares
    // as plain strings.
    for (const RecordingReceiver::Message &m : receiver.messages())
        out << QString::fromLatin1(m.sender + '|' + QByteArray::number(m.type) + '|' + m.text);
    return out;
}

}

class TestCameraSettingsApply : public QObject
{
    Q_OBJECT

private slots:
    // OK without an edit sends nothing, in either layout.
    void okWithoutEditSendsNothing_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::newRow("table") << false;
        QTest::newRow("compact") << true;
    }

    void okWithoutEditSendsNothing()
    {
        QFETCH(bool, compact);
        DialogFixture f;
        // The two layouts' setups differ in the model name and, for the compact one, in a flash
        // intensity of 100 on all three cameras.
        if (compact)
            f.versions.model = QStringLiteral("ZENTIQ");
        SimCameraSystem system = compact ? compactCameraSystem() : quietCameras(3);
        if (compact)
            system.cameras[0].flash = system.cameras[1].flash = system.cameras[2].flash = QStringLiteral("100");
        QVERIFY(f.build(system));
        // What the compact construction made agree is not OK's.
        f.sim.clearReceived();
        // open returns the dialog's result, 1 after OK; the empty callback means no edit at all.
        QCOMPARE(f.open({}, "btnOk"), 1);
        QCOMPARE(f.settings(), QStringList());
    }

    // A flash intensity above an unreadable or smaller maximum is shown as
    // it is, and OK without an edit still sends nothing (no flash off).
    void okWithoutEditKeepsFlashAboveItsMaximum_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("maximum");   // empty: unreadable
        QTest::newRow("table, maximum unreadable") << false << "";
        QTest::newRow("table, maximum below") << false << "100";
        QTest::newRow("compact, maximum unreadable") << true << "";
        QTest::newRow("compact, maximum below") << true << "100";
    }

    void okWithoutEditKeepsFlashAboveItsMaximum()
    {
        QFETCH(bool, compact);
        QFETCH(QString, maximum);
        DialogFixture f;
        if (compact)
            f.versions.model = QStringLiteral("ZENTIQ");
        SimCameraSystem system = compact ? compactCameraSystem() : quietCameras(2);
        // Every camera reads 200 against this row's maximum, either empty or 100.
        for (SimCamera &c : system.cameras) {
            c.flash = QStringLiteral("200");
            c.maxFlash = maximum;
        }
        QVERIFY(f.build(system));
        f.sim.clearReceived();
        int shown = -1;
        // The value is read while the dialog is open; in the table layout, tab 1 holds the first
        // camera's page, addressed as page 0, and the overview tab is restored before OK.
        QCOMPARE(f.open(
                     [&](CameraSettingsDlg &) {
                         if (compact) {
                             shown = child<QSpinBox>(*f.dialog, "spinBox_lct_flash_intensity")->value();
                         } else {
                             f.tabs()->setCurrentIndex(1);
                             shown = f.onPage<QSpinBox>(0, "spinBox")->value();
                             f.tabs()->setCurrentIndex(0);
                         }
                     },
                     "btnOk"),
                 1);
        // Shown as read, neither clamped to the maximum nor replaced by a default.
        QCOMPARE(shown, 200);
        QCOMPARE(f.settings(), QStringList());
    }

    // The overview and a camera page show every text whole.
    void textsShownWhole()
    {
        DialogFixture f;
        QVERIFY(f.build(quietCameras(3)));
        QStringList clipped;
        bool saved = false;
        // Clipped texts are gathered on the overview and then on the first page; with no closing
        // button named, open's result is expected to be 0.
        QCOMPARE(f.open([&](CameraSettingsDlg &dlg) {
                     clipped << clippedTexts(&dlg);
                     saved = saveScreenshot(&dlg, "camerasettings");
                     f.tabs()->setCurrentIndex(1);
                     clipped << clippedTexts(&dlg);
                     saveScreenshot(&dlg, "camerasettings-page");
                     f.tabs()->setCurrentIndex(0);
                 }),
                 0);
        // A text clipped on both tabs is reported only once.
        clipped.removeDuplicates();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        // Only the overview's screenshot must succeed; the page's result is not checked.
        QVERIFY(saved);
    }

    // Each edit on a page sends exactly its setting; what was edited back
    // by value (the flash intensity) sends nothing, a toggled cell is sent
    // even when toggled back.
    void pageEdits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("flash intensity") << "flash 200" << QStringList{"milvor2 set camera flash_intensity c02 200"};
        // Setting 200 and then 128 expects no command, so 128 is the value the page read from the
        // camera.
        QTest::newRow("flash intensity edited back") << "flash 200 128" << QStringList{};
        QTest::newRow("static reflex suppression toggled back")
            << "static twice" << QStringList{"milvor2 set camera static_reflex_skip c02 no"};
        QTest::newRow("sync group") << "sync Channel 3" << QStringList{"milvor2 set camera sync_group c02 d01 ch03"};
        // At 10 pixels per percent, 4.1 % is 41 pixels, above the 40.7 limit, and is sent as
        // 40.000; in the next row 2.0 % is 20 pixels, below the controller's 25, so the minimum is
        // lowered to 20 and sent first.
        QTest::newRow("maximum diameter above the limit") << "max 4.1"
                                                          << QStringList{"milvor2 set camera marker_max_size c02 40.000"};
        QTest::newRow("maximum diameter below the present minimum")
            << "min 25 max 2.0"
            << QStringList{"milvor2 set camera marker_min_size c02 20.000", "milvor2 set camera marker_max_size c02 20.000"};
    }

    void pageEdits()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, expected);
        DialogFixture f;
        SimCameraSystem system;
        // Two round cameras; the edits go to page 1, the second camera, whose commands name c02.
        system.cameras << roundCamera() << roundCamera();
        system.cameras[1].serial = QStringLiteral("30412");
        // The controller's present minimum is above the new maximum.
        if (edit.startsWith("min 25"))
            system.cameras[1].markerMinSize = QStringLiteral("25");
        QVERIFY(f.build(system));
        f.open([&](CameraSettingsDlg &) {
            // The edit string is split on blanks: the first word picks the control and the rest
            // give values; for "min 25 max 2.0" the value is the fourth word, since "min 25" only
            // raised the controller's minimum above.
            const QStringList w = edit.split(' ');
            if (w.at(0) == "flash") {
                // Each value in turn, so "flash 200 128" ends on 128.
                for (int i = 1; i < w.size(); ++i)
                    f.onPage<QSlider>(1, "horizontalSlider")->setValue(w.at(i).toInt());
            } else if (w.at(0) == "static") {
                f.onPage<QCheckBox>(1, "checkBox_static_reflex_skip")->click();
                f.onPage<QCheckBox>(1, "checkBox_static_reflex_skip")->click();
            } else if (w.at(0) == "sync") {
                // The words after the first are rejoined, so "sync Channel 3" selects "Channel 3".
                selectText(f.onPage<QComboBox>(1, "comboBox_syncGroup"), w.mid(1).join(' '));
            } else if (w.at(0) == "max") {
                f.onPage<QDoubleSpinBox>(1, "doubleSpinBox_markerMaxSize")->setValue(w.at(1).toDouble());
            } else {
                f.onPage<QDoubleSpinBox>(1, "doubleSpinBox_markerMaxSize")->setValue(w.at(3).toDouble());
            }
        }, "btnOk");
        QCOMPARE(f.settings(), expected);
    }

    // One camera's every setting, in the order the controller takes them;
    // the modulated flash after all cameras.
    void orderOfOneCamera()
    {
        DialogFixture f;
        SimCameraSystem system;
        system.cameras << roundCamera() << roundCamera();
        system.cameras[1].serial = QStringLiteral("30412");
        // Only c02 has the modulated flash, so the overview's check box turns it on for c02.
        system.cameras[1].hasModulatedFlash = QStringLiteral("yes");
        QVERIFY(f.build(system));
        f.open([&](CameraSettingsDlg &) {
            // On the camera's own page; leaving it keeps the live display
            // intensity from going out before OK.
            f.tabs()->setCurrentIndex(1);
            // Slider 77 is sent as flash intensity 77, display slider 35 as 0.350000, and a
            // maximum of 2.5 % as 25.000 pixels of the 10 pixel chip.
            f.onPage<QSlider>(0, "horizontalSlider")->setValue(77);
            selectText(f.onPage<QComboBox>(0, "comboBox_syncGroup"), "Channel 2");
            f.onPage<QDoubleSpinBox>(0, "doubleSpinBox_markerMinSize")->setValue(5);
            f.onPage<QDoubleSpinBox>(0, "doubleSpinBox_markerMaxSize")->setValue(2.5);
            f.onPage<QSpinBox>(0, "spinBox_markerMaxNumber")->setValue(99);
            selectText(f.onPage<QComboBox>(0, "comboBox_markerMode"), "fast");
            f.onPage<QCheckBox>(0, "checkBox_camera_orientation")->click();
            selectText(f.onPage<QComboBox>(0, "comboBox_displayMode"), "Grey image");
            f.onPage<QSlider>(0, "horizontalSlider_displayIntensity")->setValue(35);
            selectText(f.onPage<QComboBox>(0, "comboBox_cameraMode"), "High speed");
            f.onPage<QCheckBox>(0, "checkBox_dynamic_reflex_skip")->click();
            f.onPage<QCheckBox>(0, "checkBox_static_reflex_skip")->click();
            f.tabs()->setCurrentIndex(0);
            f.onOverview<QCheckBox>("checkBox_modulated")->click();
        }, "btnOk");
        // The edits were made in exactly the reverse of this order, so the list shows a fixed
        // sending order rather than the order of editing; the present minimum of 2 pixels lies
        // below the new maximum, so the maximum goes before the minimum.
        QCOMPARE(f.settings(), (QStringList{
                                   "milvor2 set camera static_reflex_skip c01 yes",
                                   "milvor2 set camera dynamic_reflex_skip c01 yes",
                                   "milvor2 set camera mode c01 m02",
                                   "milvor2 set camera display_intensity c01 0.350000",
                                   "milvor2 set camera display_setting c01 image",
                                   "milvor2 set camera display_upside_down c01 yes",
                                   "milvor2 set camera marker_mode c01 fast",
                                   "milvor2 set camera marker_max_number c01 99",
                                   "milvor2 set camera marker_max_size c01 25.000",
                                   "milvor2 set camera marker_min_size c01 5.000",
                                   "milvor2 set camera sync_group c01 d01 ch02",
                                   "milvor2 set camera flash_intensity c01 77",
                                   "milvor2 set camera modulated_flash c02 yes",
                               }));
        // A single ActiveConfigurationChanged from ConfigurationModule with type 1, following the
        // one camera mode command.
        QCOMPARE(globalMessages(f.global), QStringList{"ConfigurationModule|1|ActiveConfigurationChanged"});
    }

    // When the controller's present minimum cannot be read, the maximum goes
    // first; when it can and lies above the new maximum, the minimum does.
    void diameterOrder_data()
    {
        QTest::addColumn<bool>("minimumReadable");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("present minimum above the new maximum")
            << true << QStringList{"milvor2 set camera marker_min_size c01 20.000", "milvor2 set camera marker_max_size c01 20.000"};
        QTest::newRow("present minimum unreadable")
            << false << QStringList{"milvor2 set camera marker_max_size c01 20.000", "milvor2 set camera marker_min_size c01 20.000"};
    }

    void diameterOrder()
    {
        QFETCH(bool, minimumReadable);
        QFETCH(QStringList, expected);
        DialogFixture f;
        SimCamera c = roundCamera();
        // A present minimum of 25 pixels, above the 20 pixels that the new maximum of 2.0 % makes.
        c.markerMinSize = QStringLiteral("25");
        QVERIFY(f.build(oneCamera(c)));
        f.open([&](CameraSettingsDlg &) {
            // Lowering the maximum to 20 pixels pulls the minimum down with it.
            f.onPage<QDoubleSpinBox>(0, "doubleSpinBox_markerMaxSize")->setValue(2.0);
            // refuse makes the controller decline the read of c01's minimum, so its present value
            // cannot be known.
            if (!minimumReadable)
                f.refuse("camera marker_min_size c01");
        }, "btnOk");
        QCOMPARE(f.settings(), expected);
    }

    // The modulated flash goes once, after all cameras, to the camera that
    // has it, or off everywhere.
    void modulatedFlash_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("expected");
        // The choice selects the combo item by its text, which names the third camera.
        QTest::newRow("moved from c02 to c03") << "LumaCam S one 30413"
                                               << QStringList{"milvor2 set camera modulated_flash c03 yes"};
        QTest::newRow("off everywhere") << "" << QStringList{"milvor2 set camera modulated_flash all no"};
    }

    void modulatedFlash()
    {
        QFETCH(QString, choice);
        QFETCH(QStringList, expected);
        DialogFixture f;
        SimCameraSystem system = quietCameras(3);
        // c02 and c03 both have the modulated flash; it is on for c02 only.
        for (int i : {1, 2})
            system.cameras[i].hasModulatedFlash = QStringLiteral("yes");
        system.cameras[1].modulatedFlash = QStringLiteral("yes");
        QVERIFY(f.build(system));
        f.open([&](CameraSettingsDlg &) {
            if (choice.isEmpty())
                f.onOverview<QCheckBox>("checkBox_modulated")->click();
            else
                activate(f.onOverview<QComboBox>("comboBox_modulatedFlash"), choice);
        }, "btnOk");
        QCOMPARE(f.settings(), expected);
        // c02 reads no in both rows although no command names c02, so the one command sent is
        // enough for the simulated controller to move or clear the flash.
        QCOMPARE(f.sim.parameter("camera modulated_flash c02"), QStringLiteral("no"));
        QCOMPARE(f.sim.parameter("camera modulated_flash c03"), choice.isEmpty() ? QStringLiteral("no") : QStringLiteral("yes"));
    }

    // Every camera mode command is followed by "ActiveConfigurationChanged",
    // also when the controller refuses it.
    void cameraModes_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }

    void cameraModes()
    {
        QFETCH(bool, refused);
        DialogFixture f;
        // The controller rejects every camera mode set, so its parameters keep their values.
        if (refused)
            refuseCameraModeSets(f.sim);
        QVERIFY(f.build(quietCameras(3)));
        f.open([&](CameraSettingsDlg &) {
            // Pages 0 and 2, whose commands name c01 and c03.
            selectText(f.onPage<QComboBox>(0, "comboBox_cameraMode"), "High speed");
            selectText(f.onPage<QComboBox>(2, "comboBox_cameraMode"), "High speed");
        }, "btnOk");
        QCOMPARE(f.settings(), (QStringList{"milvor2 set camera mode c01 m02", "milvor2 set camera mode c03 m02"}));
        // One message per mode command, whether the controller accepted it or not.
        QCOMPARE(globalMessages(f.global), (QStringList{"ConfigurationModule|1|ActiveConfigurationChanged", "ConfigurationModule|1|ActiveConfigurationChanged"}));
        QCOMPARE(f.events.texts().count("Error: Unable to set camera mode"), refused ? 2 : 0);
        // A refused set leaves c03 at m01.
        QCOMPARE(f.sim.parameter("camera mode c03"), refused ? QStringLiteral("m01") : QStringLiteral("m02"));
    }

    // The refusal names the camera in two digits.
    void syncGroupRefused_data()
    {
        QTest::addColumn<int>("cameras");
        QTest::addColumn<QString>("message");
        QTest::newRow("camera 3") << 3 << "Error: Unable to set syncgroup of camera c03";
        // Ten cameras make the last page c10; the name keeps two digits without further padding.
        QTest::newRow("camera 10") << 10 << "Error: Unable to set syncgroup of camera c10";
    }

    void syncGroupRefused()
    {
        QFETCH(int, cameras);
        QFETCH(QString, message);
        DialogFixture f;
        refuseSyncGroupSets(f.sim);
        QVERIFY(f.build(quietCameras(cameras)));
        f.open([&](CameraSettingsDlg &) {
            // The last camera's page, at index cameras - 1.
            selectText(f.onPage<QComboBox>(cameras - 1, "comboBox_syncGroup"), "Channel 2");
        }, "btnOk");
        QCOMPARE(f.events.texts(), QStringList{message});
    }

    // A camera whose sync group cell was emptied sends no sync group.
    void emptySyncGroupSendsNothing()
    {
        DialogFixture f;
        QVERIFY(f.build(quietCameras(1)));
        f.open([&](CameraSettingsDlg &) {
            QAbstractItemModel *model = f.dialog->model();
            // Written through the dialog's model as an editor would write it, with an empty
            // string.
            model->setData(model->index(0, CameraColumn::SyncGroup), QString());
        }, "btnOk");
        QCOMPARE(f.settings(), QStringList());
    }

    // Rows of cameras the tracking misses never send, whatever was written.
    void missingRowsSendNothing()
    {
        DialogFixture f;
        SimCameraSystem system = quietCameras(1);
        // The missing camera adds row 1 after the one tracked camera's row.
        system.missingCameras << SimMissingCamera();
        QVERIFY(f.build(system));
        f.open([&](CameraSettingsDlg &) {
            QAbstractItemModel *model = f.dialog->model();
            // Each listed column of the missing camera's row gets 1 written, and none of these
            // writes may be sent.
            for (int c : {3, 6, 7, 8, 9, 12, 13, 15, 16, 17, 23, 26, 28})
                model->setData(model->index(1, c), 1);
        }, "btnOk");
        QCOMPARE(f.settings(), QStringList());
    }

    // The first camera with the modulated flash and no flash asks first; No
    // keeps the dialog open with its edits, Yes sends. The model that needs
    // no flash passes, in any case.
    void modulatedWithoutFlash_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("expected");
        // The box names c03, the only camera with the modulated flash on.
        const QString box = "Warning|Camera c03 has the modulated flash activated but no flash intensity.\n"
                            "Active targets will not work properly.";
        QTest::newRow("no") << "LumaCam S one" << "No" << QStringList{box} << QStringList{};
        QTest::newRow("yes") << "LumaCam S one" << "Yes" << QStringList{box}
                             << QStringList{"milvor2 set camera flash_intensity c03 0"};
        // No box is shown for this model description, so no answer is scripted, and the flash of 0
        // is sent.
        QTest::newRow("exempt model") << "lumaCAM5" << "" << QStringList{}
                                      << QStringList{"milvor2 set camera flash_intensity c03 0"};
    }

    void modulatedWithoutFlash()
    {
        QFETCH(QString, model);
        QFETCH(QString, answer);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, expected);
        DialogFixture f;
        SimCameraSystem system = quietCameras(3);
        // The third camera gets type 0901 and this row's model description, with the modulated
        // flash both present and on.
        system.cameras[2].type = QStringLiteral("0901");
        system.cameras[2].modelDesc = model;
        system.cameras[2].hasModulatedFlash = QStringLiteral("yes");
        system.cameras[2].modulatedFlash = QStringLiteral("yes");
        QVERIFY(f.build(system));
        bool openAfterOk = false;
        int flashAfterOk = -1;
        // OK is pressed inside the callback, so the box appears and is answered while the dialog
        // is open; btnCancel then closes the dialog in the case where No kept it open.
        f.open([&](CameraSettingsDlg &d) {
            // Flash intensity zero on the third camera's page, the condition that raises the
            // warning.
            f.onPage<QSlider>(2, "horizontalSlider")->setValue(0);
            child<QPushButton>(d, "btnOk")->click();
            openAfterOk = d.isVisible();
            flashAfterOk = f.cell(2, CameraColumn::FlashIntensity).toInt();
        }, "btnCancel", answer.isEmpty() ? QStringList() : QStringList{answer});
        QCOMPARE(f.answerer.boxes(), boxes);
        QCOMPARE(openAfterOk, answer == "No");
        // The cell holds 0 in every row, including when No kept the dialog open with its edits.
        QCOMPARE(flashAfterOk, 0);
        QCOMPARE(f.settings(), expected);
    }

    // Cancel and Escape send nothing, whatever was edited.
    void cancelSendsNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("escape on the dialog") << "dialog";
        QTest::newRow("escape on a page") << "page";
        QTest::newRow("escape on the overview") << "overview";
    }

    void cancelSendsNothing()
    {
        QFETCH(QString, how);
        DialogFixture f;
        QVERIFY(f.build(quietCameras(2)));
        // Three edits, on a page, on the overview and on another page, before the dialog is closed
        // in one of four ways; the "cancel" row presses no key and leaves the closing to open
        // itself, with no button named.
        const int result = f.open([&](CameraSettingsDlg &d) {
            f.onPage<QSlider>(0, "horizontalSlider")->setValue(3);
            f.onOverview<QCheckBox>("checkBox_static_reflex_skip")->click();
            selectText(f.onPage<QComboBox>(1, "comboBox_cameraMode"), "High speed");
            // Escape goes to the dialog, to the second page's widget or to the overview's widget,
            // so each of them must lead to the same result.
            if (how == "dialog")
                QTest::keyClick(&d, Qt::Key_Escape);
            else if (how == "page")
                QTest::keyClick(d.pages().at(1), Qt::Key_Escape);
            else if (how == "overview")
                QTest::keyClick(f.overview(), Qt::Key_Escape);
        });
        QCOMPARE(result, 0);
        QCOMPARE(f.settings(), QStringList());
        // No global message either, so the camera mode edit never reached the controller.
        QVERIFY(f.global.messages().isEmpty());
    }

    // The compact dialog sends the common flash intensity and static reflex
    // suppression to every camera, the modulated flash to c01 only.
    void compactEdits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("flash intensity")
            << "flash" << QStringList{"milvor2 set camera flash_intensity c01 77", "milvor2 set camera flash_intensity c02 77",
                                      "milvor2 set camera flash_intensity c03 77"};
        QTest::newRow("static reflex suppression")
            << "static" << QStringList{"milvor2 set camera static_reflex_skip c01 no", "milvor2 set camera static_reflex_skip c02 no",
                                       "milvor2 set camera static_reflex_skip c03 no"};
        QTest::newRow("modulated flash") << "modulated" << QStringList{"milvor2 set camera modulated_flash c01 yes"};
    }

    void compactEdits()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, expected);
        DialogFixture f;
        // The compact layout, chosen by the model name; clearReceived drops what construction
        // sent, so only OK's commands are compared.
        f.versions.model = QStringLiteral("ZENTIQ");
        QVERIFY(f.build(compactCameraSystem()));
        f.sim.clearReceived();
        f.open([&](CameraSettingsDlg &d) {
            // One common control per edit; the flash intensity and static reflex suppression go to
            // each of the three cameras.
            if (edit == "flash")
                child<QSpinBox>(d, "spinBox_lct_flash_intensity")->setValue(77);
            else if (edit == "static")
                child<QCheckBox>(d, "checkBox_staticReflexSuppression")->click();
            else
                child<QCheckBox>(d, "checkBox_lct_modulated_flash")->click();
        }, "btnOk");
        QCOMPARE(f.settings(), expected);
        // No event text, since every set was accepted.
        QVERIFY(f.events.texts().isEmpty());
    }

    // The compact modulated flash without flash asks with the general text;
    // a refused modulated flash is reported.
    void compactModulatedFlash()
    {
        DialogFixture f;
        f.versions.model = QStringLiteral("ZENTIQ");
        // The controller answers every modulated flash set with an error reply.
        f.sim.overrideReply("milvor2 set camera modulated_flash", "milvor2 err -3 \"busy\"");
        QVERIFY(f.build(compactCameraSystem()));
        f.sim.clearReceived();
        f.open([&](CameraSettingsDlg &d) {
            // Flash zero through the compact slider, the modulated flash switched on, then OK
            // inside the callback so that the box is answered with Yes.
            child<QSlider>(d, "slider_lct_flash_intensity")->setValue(0);
            child<QCheckBox>(d, "checkBox_lct_modulated_flash")->click();
            child<QPushButton>(d, "btnOk")->click();
        }, "btnCancel", {"Yes"});
        QCOMPARE(f.answerer.boxes(), QStringList{"Warning|Cameras have the modulated flash activated but no flash intensity.\n"
                                                 "Active targets will not work properly."});
        // After Yes, a flash of 0 goes to all three cameras before the modulated flash goes to
        // c01; the refused modulated flash set is then reported as an event.
        QCOMPARE(f.settings(), (QStringList{"milvor2 set camera flash_intensity c01 0", "milvor2 set camera flash_intensity c02 0",
                                            "milvor2 set camera flash_intensity c03 0",
                                            "milvor2 set camera modulated_flash c01 yes"}));
        QVERIFY(f.events.texts().contains("Error: Unable to set modulated flash for ZENTIQ camera"));
    }
};

MILVOR2_TEST_MAIN(TestCameraSettingsApply)
#include "tst_camerasettings_apply.moc"
