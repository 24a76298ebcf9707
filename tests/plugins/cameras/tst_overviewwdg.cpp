/*
 * Tests the table that maps a 0..200 flash slider position to every camera's flash value, and the
 * overview controls of the camera settings dialog. Each dialog test describes a simulated camera
 * system, builds the dialog from it with DialogFixture, and opens it with a callback that works
 * the overview widgets while the dialog is shown. The callback copies widget states and table
 * cells into locals, and the checks run after open returns. Passing "btnOk" to open closes with
 * OK, after which f.settings() lists the command strings the dialog sent.
 */
#include "dialogfixture.h"
#include "flashsteptable.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Returns the item texts in list order, so comparisons check both content and order.
QStringList items(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// The table's rows: camera k+1 with flash intensity flash[k] of maximum max[k].
void fillFlash(QStandardItemModel &model, const QList<int> &maxima, const QList<int> &flashes)
{
    // QList::value returns 0 past the end, so a row without an entry in flashes gets intensity 0.
    model.setColumnCount(CameraColumn::Count);
    model.setRowCount(maxima.size());
    for (int r = 0; r < maxima.size(); ++r) {
        model.setData(model.index(r, CameraColumn::MaxFlash), maxima.at(r));
        model.setData(model.index(r, CameraColumn::FlashIntensity), flashes.value(r));
    }
}

}

class TestOverviewWdg : public QObject
{
    Q_OBJECT

private slots:
    // The slider's 201 positions are one fraction of every camera's maximum;
    // the camera values find the lowest position that gives them all.
    void flashSteps_data()
    {
        QTest::addColumn<QList<int>>("maxima");
        QTest::addColumn<QList<int>>("flashes");
        QTest::addColumn<int>("position");
        QTest::addColumn<QList<int>>("atTop");
        // Position 200 is the top, and it writes 254, not 255, for a maximum of 255, while a
        // maximum of 100 gets its full 100.
        QTest::newRow("top below the maximum of 255") << QList<int>{255, 100} << QList<int>{254, 100} << 200
                                                      << QList<int>{254, 100};
        // Several positions give 5 of a maximum of 10; findStep reports 91, the lowest of them.
        QTest::newRow("lowest of equal positions") << QList<int>{10} << QList<int>{5} << 91 << QList<int>{10};
        QTest::newRow("off") << QList<int>{255, 100} << QList<int>{0, 0} << 0 << QList<int>{254, 100};
        // 128 of 255 and 10 of 100 share no position, so findStep gives -1.
        QTest::newRow("different fractions") << QList<int>{255, 100} << QList<int>{128, 10} << -1
                                             << QList<int>{254, 100};
        // With no rows, findStep gives 0 and applyStep has nothing to write.
        QTest::newRow("no cameras") << QList<int>{} << QList<int>{} << 0 << QList<int>{};
    }

    void flashSteps()
    {
        QFETCH(QList<int>, maxima);
        QFETCH(QList<int>, flashes);
        QFETCH(int, position);
        QFETCH(QList<int>, atTop);
        QStandardItemModel model;
        fillFlash(model, maxima, flashes);
        FlashStepTable steps;
        // rebuild reads the model's maxima before findStep and applyStep use the table.
        steps.rebuild(&model);
        QCOMPARE(steps.findStep(&model), position);
        steps.applyStep(200, &model);
        QList<int> written;
        for (int r = 0; r < model.rowCount(); ++r)
            written << model.index(r, CameraColumn::FlashIntensity).data().toInt();
        QCOMPARE(written, atTop);
    }

    // The global flash: checked at the common position, unchecked and off
    // when the cameras sit at different fractions; moving it writes every
    // camera's step.
    void globalFlash()
    {
        DialogFixture f;
        SimCameraSystem system = quietCameras(2);
        // The same values as the "different fractions" row, so there is no common step.
        system.cameras[0].maxFlash = QStringLiteral("255");
        system.cameras[0].flash = QStringLiteral("128");
        system.cameras[1].maxFlash = QStringLiteral("100");
        system.cameras[1].flash = QStringLiteral("10");
        QVERIFY(f.build(system));
        // Each captured value starts opposite to its expected result, so the checks fail if the
        // callback never runs.
        bool checked = true;
        bool enabled = true;
        int position = -1;
        QList<int> written;
        bool checkedAfter = false;
        int positionAfter = -1;
        f.open([&](CameraSettingsDlg &) {
            auto box = f.onOverview<QCheckBox>("checkBox_flash_intensity");
            auto slider = f.onOverview<QSlider>("horizontalSlider_flash_intensity");
            checked = box->isChecked();
            enabled = slider->isEnabled();
            position = slider->value();
            // The box starts unchecked; clicking it lets the slider drive the cameras, and
            // position 200 writes 254 and 100 as in flashSteps.
            box->click();
            slider->setValue(200);
            written << f.cell(0, CameraColumn::FlashIntensity).toInt() << f.cell(1, CameraColumn::FlashIntensity).toInt();
            // A page that sets its camera to another fraction unchecks it.
            f.onPage<QSlider>(1, "horizontalSlider")->setValue(50);
            checkedAfter = box->isChecked();
            // Page 1 now holds 50, which leaves the cameras at different fractions, so the slider
            // drops back to 0.
            positionAfter = slider->value();
        });
        QVERIFY(!checked);
        QVERIFY(!enabled);
        // findStep would give -1 for these values, but the slider shows 0.
        QCOMPARE(position, 0);
        QCOMPARE(written, (QList<int>{254, 100}));
        QVERIFY(!checkedAfter);
        QCOMPARE(positionAfter, 0);
    }

    // Marker modes: the global list offers what every camera offers; cameras
    // in different modes leave the global mode unchecked at "default".
    void markerModes_data()
    {
        QTest::addColumn<QStringList>("modes");
        QTest::addColumn<QStringList>("hasFast");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("shown");
        // The cameras differ in mode, so the global box stays unchecked, its combo is disabled and
        // it shows "default".
        QTest::newRow("accurate and fast") << QStringList{"accurate", "fast"} << QStringList{"yes", "yes"}
                                           << QStringList{"default", "accurate", "fast"} << false << "default";
        QTest::newRow("all fast") << QStringList{"fast", "fast"} << QStringList{"yes", "yes"}
                                  << QStringList{"default", "accurate", "fast"} << true << "fast";
        // Camera 1 lacks the fast mode, so "fast" leaves the list; both cameras sit at "default",
        // so the box is checked.
        QTest::newRow("a camera without fast") << QStringList{"default", "default"} << QStringList{"yes", "no"}
                                               << QStringList{"default", "accurate"} << true << "default";
    }

    void markerModes()
    {
        QFETCH(QStringList, modes);
        QFETCH(QStringList, hasFast);
        QFETCH(QStringList, offered);
        QFETCH(bool, checked);
        QFETCH(QString, shown);
        DialogFixture f;
        SimCameraSystem system = quietCameras(2);
        for (int i = 0; i < 2; ++i) {
            system.cameras[i].markerMode = modes.at(i);
            system.cameras[i].hasMarkerModeFast = hasFast.at(i);
        }
        QVERIFY(f.build(system));
        QStringList seen;
        // Starts opposite to the expected result, as in globalFlash.
        bool seenChecked = !checked;
        bool comboEnabled = !checked;
        QString current;
        f.open([&](CameraSettingsDlg &) {
            auto combo = f.onOverview<QComboBox>("comboBox_globalMarkerMode");
            seen = items(combo);
            seenChecked = f.onOverview<QCheckBox>("checkBox_globalMarkerMode")->isChecked();
            comboEnabled = combo->isEnabled();
            current = combo->currentText();
        });
        QCOMPARE(seen, offered);
        QCOMPARE(seenChecked, checked);
        QCOMPARE(comboEnabled, checked);
        QCOMPARE(current, shown);
        // Nothing was sent, since the dialog only opened and was read.
        QVERIFY(f.settings().isEmpty());
    }

    // Camera modes are offered for all cameras only when every present
    // camera has the same ones; a present camera without modes spoils it.
    void cameraModes_data()
    {
        QTest::addColumn<QString>("fourth");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("all agree") << "Standard|High speed" << QStringList{"Standard", "High speed"} << true;
        QTest::newRow("a camera without modes") << "" << QStringList{} << false;
        QTest::newRow("a camera with other modes") << "Standard|Low light" << QStringList{} << false;
    }

    void cameraModes()
    {
        QFETCH(QString, fourth);
        QFETCH(QStringList, offered);
        QFETCH(bool, enabled);
        DialogFixture f;
        SimCameraSystem system = quietCameras(4);
        // An empty value gives the fourth camera a mode count of 1 and one description; the
        // expected result matches the case of differing modes: an empty, disabled combo.
        if (fourth.isEmpty()) {
            system.cameras[3].numberOfModes = QStringLiteral("1");
            system.cameras[3].modeDescriptions = QStringList{"Standard"};
        } else {
            // Otherwise the fourth camera's descriptions are the '|'-separated names.
            system.cameras[3].modeDescriptions = fourth.split('|');
        }
        QVERIFY(f.build(system));
        QStringList seen;
        bool comboEnabled = !enabled;
        bool boxEnabled = !enabled;
        bool boxChecked = !enabled;
        f.open([&](CameraSettingsDlg &) {
            auto combo = f.onOverview<QComboBox>("comboBox_cameraMode");
            seen = items(combo);
            comboEnabled = combo->isEnabled();
            boxEnabled = f.onOverview<QCheckBox>("checkBox_cameraMode")->isEnabled();
            boxChecked = f.onOverview<QCheckBox>("checkBox_cameraMode")->isChecked();
        });
        QCOMPARE(seen, offered);
        QCOMPARE(comboEnabled, enabled);
        QCOMPARE(boxChecked, enabled);
        QCOMPARE(boxEnabled, enabled);
    }

    // The global camera mode writes the mode and its description into every
    // camera; OK sends it for each.
    void globalCameraMode()
    {
        DialogFixture f;
        QVERIFY(f.build(quietCameras(2)));
        QStringList texts;
        f.open([&](CameraSettingsDlg &) {
            auto combo = f.onOverview<QComboBox>("comboBox_cameraMode");
            combo->setCurrentIndex(1);
            // QComboBox emits activated only on a user's choice, so after setCurrentIndex the test
            // emits it itself to reach the dialog's handler.
            emit combo->activated(1);
            texts << f.cell(0, CameraColumn::CameraModeText).toString() << f.cell(1, CameraColumn::CameraModeText).toString();
        }, "btnOk");
        QCOMPARE(texts, (QStringList{"High speed", "High speed"}));
        // One command per camera, and combo index 1 becomes mode m02.
        QCOMPARE(f.settings(), (QStringList{"milvor2 set camera mode c01 m02", "milvor2 set camera mode c02 m02"}));
        QCOMPARE(f.global.messages().size(), 2);
    }

    // A display setting that only one camera has is offered, with its own
    // description; one whose description fails shows its id.
    void displayModes()
    {
        DialogFixture f;
        SimCameraSystem system = quietCameras(3);
        // Only camera 2 lists the two added settings, and "raw" is given an empty description.
        system.displaySettings << SimDisplaySetting{"outline", "Outline only"} << SimDisplaySetting{"raw", ""};
        system.cameras[2].displaySettings << "outline" << "raw";
        QVERIFY(f.build(system));
        QStringList seen;
        QString data;
        f.open([&](CameraSettingsDlg &) {
            auto combo = f.onOverview<QComboBox>("comboBox_displayMode");
            seen = items(combo);
            // Item 2 shows the description "Outline only" while its data holds the id "outline".
            data = combo->itemData(2).toString();
        });
        QCOMPARE(seen, (QStringList{"Marker overlay", "Grey image", "Outline only", "raw"}));
        QCOMPARE(data, QStringLiteral("outline"));
    }

    // A press on a static reflex suppression cell toggles it; a press on a
    // dynamic one does nothing.
    void pressOnReflexCells()
    {
        DialogFixture f;
        SimCameraSystem system = quietCameras(2);
        system.cameras[1].dynamicReflexSkip = QStringLiteral("yes");   // shows the dynamic column
        QVERIFY(f.build(system));
        QVariantList values;
        f.open([&](CameraSettingsDlg &) {
            auto table = f.onOverview<QTableView>("tableView");
            const auto press = [&](int row, int column) {
                const QModelIndex index = f.dialog->model()->index(row, column);
                // A press on a hidden column could not reach its cell.
                QVERIFY(!table->isColumnHidden(column));
                // Press and release at the cell's centre make up the click the table reacts to.
                QTest::mousePress(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
                QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
            };
            press(0, CameraColumn::StaticReflexSuppr);
            press(1, CameraColumn::DynReflexSuppr);
            values << f.cell(0, CameraColumn::StaticReflexSuppr) << f.cell(1, CameraColumn::DynReflexSuppr);
            press(0, CameraColumn::StaticReflexSuppr);
            values << f.cell(0, CameraColumn::StaticReflexSuppr);
        }, "btnOk");
        // The first press turned the static cell to true, so it started false, and the second
        // press brings it back to false; the dynamic cell is unchanged by its press.
        QCOMPARE(values, (QVariantList{true, true, false}));
        // A command is still sent for camera 1's static cell although it ended at the value it
        // started with, and none for the dynamic cell.
        QCOMPARE(f.settings(), QStringList{"milvor2 set camera static_reflex_skip c01 no"});
    }

    // The global display intensity goes to the cameras that have one, once,
    // 500 ms after the last of several quick moves, with the last value.
    void liveDisplayIntensity()
    {
        DialogFixture f;
        SimCameraSystem system = quietCameras(3);
        // Camera 1 gets no command, yet its column still follows the slider.
        system.cameras[1].hasDisplayIntensity = QStringLiteral("no");
        QVERIFY(f.build(system));
        const auto sent = [&f] {
            QStringList out;
            for (const QString &c : f.settings())
                if (c.contains("display_intensity"))
                    out << c;
            return out;
        };
        QStringList live;
        QList<int> column;
        f.open([&](CameraSettingsDlg &) {
            auto slider = f.onOverview<QSlider>("horizontalSlider_displayIntensity");
            // Five quick moves; only the last value, 42, is sent, as 42 / 100 = 0.420000.
            for (int v : {10, 20, 30, 40, 42})
                slider->setValue(v);
            for (int r = 0; r < 3; ++r)
                column << f.cell(r, CameraColumn::DisplayIntensity).toInt();
            // QTRY_COMPARE keeps processing events until it passes or times out, which lets the
            // 500 ms timer fire inside the callback.
            QTRY_COMPARE(sent().size(), 2);
            live = sent();
        });
        QCOMPARE(live, (QStringList{"milvor2 set camera display_intensity c01 0.420000",
                                    "milvor2 set camera display_intensity c03 0.420000"}));
        QCOMPARE(column, (QList<int>{42, 42, 42}));
    }

    // The modulated flash list holds the capable cameras and selects the
    // active one; only that camera is marked active.
    void modulatedFlashList()
    {
        DialogFixture f;
        SimCameraSystem system = quietCameras(3);
        // Cameras 0 and 2 can modulate their flash, and camera 2 has it switched on.
        for (int i : {0, 2})
            system.cameras[i].hasModulatedFlash = QStringLiteral("yes");
        system.cameras[2].modulatedFlash = QStringLiteral("yes");
        QVERIFY(f.build(system));
        QStringList seen;
        QString current;
        bool checked = false;
        QList<int> active;
        f.open([&](CameraSettingsDlg &) {
            auto combo = f.onOverview<QComboBox>("comboBox_modulatedFlash");
            seen = items(combo);
            current = combo->currentText();
            checked = f.onOverview<QCheckBox>("checkBox_modulated")->isChecked();
            for (int r = 0; r < 3; ++r)
                active << f.cell(r, CameraColumn::ModFlashActive).toInt();
        });
        // The list holds only the two capable cameras, rows 0 and 2, and selects row 2's entry.
        QCOMPARE(seen, (QStringList{"LumaCam S one 30411", "LumaCam S one 30413"}));
        QCOMPARE(current, QStringLiteral("LumaCam S one 30413"));
        QVERIFY(checked);
        // Only row 2 is marked active.
        QCOMPARE(active, (QList<int>{0, 0, 1}));
    }

    // With no camera rows: the global flash checked at 0, every marker mode
    // offered with "default" checked, the mode controls off.
    void noCameras()
    {
        DialogFixture f;
        QVERIFY(f.build(SimCameraSystem()));
        QList<bool> states;
        QStringList modes;
        f.open([&](CameraSettingsDlg &) {
            states << f.onOverview<QCheckBox>("checkBox_flash_intensity")->isChecked()
                   << f.onOverview<QSlider>("horizontalSlider_flash_intensity")->isEnabled()
                   << f.onOverview<QCheckBox>("checkBox_globalMarkerMode")->isChecked()
                   << f.onOverview<QCheckBox>("checkBox_cameraMode")->isEnabled()
                   << f.onOverview<QCheckBox>("checkBox_displayMode")->isEnabled()
                   << f.onOverview<QCheckBox>("checkBox_displayIntensity")->isEnabled();
            modes = items(f.onOverview<QComboBox>("comboBox_globalMarkerMode"));
        });
        // With no rows, the global flash is checked and its slider enabled, which matches findStep
        // giving 0 for no cameras; the camera mode, display mode and display intensity boxes are
        // disabled.
        QCOMPARE(states, (QList<bool>{true, true, true, false, false, false}));
        // No camera narrows the list, so all three marker modes are offered.
        QCOMPARE(modes, (QStringList{"default", "accurate", "fast"}));
    }
};

MILVOR2_TEST_MAIN(TestOverviewWdg)
#include "tst_overviewwdg.moc"
