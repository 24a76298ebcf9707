/*
 * Checks what a camera page reads from the simulated controller when newPage creates it. The tests
 * cover the get commands it sends and their order, where each reply lands in a widget and in the
 * getters the dialog copies into its table, and which queries the protocol version allows at all.
 * Each test shapes the replies through SimCamera and SimCameraSystem string fields, where an
 * emptied field stands for a reply that cannot be read. Before f.start, a test may refuse single
 * commands with f.refuse or add cascade slaves with installHardware. For failed reads the tests
 * check both the visible result and any event texts or message boxes they produce.
 */
#include "pagefixture.h"
#include "simhardware.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

#include "testvalues.h"

namespace {

// The label's pixmap is converted to a QImage so that pictures are compared pixel by pixel with
// the resource images.
QImage shownPicture(CameraWdg &page)
{
    return child<QLabel>(page, "label_image")->pixmap(Qt::ReturnByValue).toImage();
}

}

// Each test builds its own PageFixture, so no simulator state or page carries over from one test
// to the next.
class TestCameraWdgReading : public QObject
{
    Q_OBJECT

private slots:
    // A camera as the simulator's default describes it: every read lands in
    // its control and in the value the dialog copies into the table.
    void readsACamera()
    {
        PageFixture f;
        SimCamera c;
        // The type word chooses the picture checked below and is also the argument of the model
        // description query.
        c.type = QStringLiteral("0901");
        c.serial = QStringLiteral("30417");
        c.modelDesc = QStringLiteral("LumaCam 5 wide");
        c.version = QStringLiteral("v2.3.4");
        c.focalLength = QStringLiteral("6.5");
        c.maxFlash = QStringLiteral("255");
        c.flash = QStringLiteral("128");
        c.hasModulatedFlash = QStringLiteral("yes");
        c.modulatedFlash = QStringLiteral("yes");
        c.staticReflexSkip = QStringLiteral("yes");
        c.upsideDown = QStringLiteral("yes");
        c.markerMode = QStringLiteral("fast");
        c.markerMaxNumber = QStringLiteral("150");
        // A 500 by 500 sensor gives chip size 5.0. The 40 pixel limit is then 40 / 5 = 8 percent
        // and the 30 pixel maximum 6 percent, while the 4 pixel minimum stays in pixels.
        c.sensorVertical = QStringLiteral("500");
        c.sensorHorizontal = QStringLiteral("500");
        c.limitMarkerMaxSize = QStringLiteral("40");
        c.markerMaxSize = QStringLiteral("30");
        c.markerMinSize = QStringLiteral("4");
        c.mode = QStringLiteral("m02");
        // The reply is a fraction; the slider, the getter and the percent label all show 42.
        c.displayIntensity = QStringLiteral("0.42");
        c.displaySetting = QStringLiteral("image");
        c.hasRoom = QStringLiteral("no");
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.newPage(0);

        QCOMPARE(page->row(), 0);
        QCOMPARE(child<QLabel>(*page, "label_model")->text(), QStringLiteral("LumaCam 5 wide"));
        QCOMPARE(page->modelText(), QStringLiteral("LumaCam 5 wide"));
        QCOMPARE(child<QLabel>(*page, "label_serial")->text(), QStringLiteral("30417"));
        QCOMPARE(child<QLabel>(*page, "label_version")->text(), QStringLiteral("v2.3.4"));
        // The focal length reply 6.5 is shown with two decimals.
        QCOMPARE(child<QLabel>(*page, "label_focal")->text(), QStringLiteral("6.50"));
        QCOMPARE(shownPicture(*page), QPixmap(QStringLiteral(":/images/lumacam5_transparent.png")).toImage());

        auto flashSlider = child<QSlider>(*page, "horizontalSlider");
        QCOMPARE(flashSlider->maximum(), 255);
        // For a maximum of 255, both the single step and the page step are 50.
        QCOMPARE(flashSlider->singleStep(), 50);
        QCOMPARE(flashSlider->pageStep(), 50);
        QCOMPARE(flashSlider->value(), 128);
        QCOMPARE(page->flashIntensitySpinValue(), 128);
        QCOMPARE(page->flashIntensity(), 128);
        QCOMPARE(page->maxFlashIntensity(), 255);

        // The has and active getters return ints, 1 here, not bools.
        QCOMPARE(page->hasModulatedFlash(), 1);
        QCOMPARE(page->modulatedFlashActive(), 1);
        QVERIFY(child<QCheckBox>(*page, "checkBox_modulated")->isChecked());
        // Modulated flash is read and checked, but its box stays hidden.
        QVERIFY(child<QCheckBox>(*page, "checkBox_modulated")->isHidden());
        QVERIFY(child<QCheckBox>(*page, "checkBox_static_reflex_skip")->isChecked());
        QCOMPARE(page->hasStaticReflexSkip(), 1);
        QVERIFY(page->staticReflexSkip());
        // Offered but off: hidden until the dialog asks to show it.
        QCOMPARE(page->hasDynamicReflexSkip(), 1);
        QVERIFY(!page->dynamicReflexSkip());
        QVERIFY(child<QCheckBox>(*page, "checkBox_dynamic_reflex_skip")->isHidden());
        // false leaves the offered box hidden; only true reveals it.
        page->showDynamicReflexSuppression(false);
        QVERIFY(child<QCheckBox>(*page, "checkBox_dynamic_reflex_skip")->isHidden());
        page->showDynamicReflexSuppression(true);
        QVERIFY(!child<QCheckBox>(*page, "checkBox_dynamic_reflex_skip")->isHidden());
        QVERIFY(child<QCheckBox>(*page, "checkBox_camera_orientation")->isChecked());
        QCOMPARE(page->displayUpsideDown(), 1);

        auto sync = child<QComboBox>(*page, "comboBox_syncGroup");
        // Three channels give three items. Each item's data is the channel word, ch03 for the
        // third, while its text reads Channel N.
        QCOMPARE(sync->count(), 3);
        QCOMPARE(sync->currentText(), QStringLiteral("Channel 1"));
        QCOMPARE(sync->itemData(2).toString(), QStringLiteral("ch03"));
        QCOMPARE(page->syncGroupText(), QStringLiteral("Channel 1"));

        auto markerMode = child<QComboBox>(*page, "comboBox_markerMode");
        QCOMPARE(markerMode->count(), 3);
        QCOMPARE(markerMode->currentText(), QStringLiteral("fast"));
        QCOMPARE(page->markerMode(), 2);
        QVERIFY(page->hasMarkerModeAccurate() && page->hasMarkerModeFast());
        QCOMPARE(child<QSpinBox>(*page, "spinBox_markerMaxNumber")->value(), 150);
        QCOMPARE(page->markerMaxNumber(), 150);
        QCOMPARE(page->chipSize(), 5.0);
        QCOMPARE(page->markerSizeLimitPixels(), 40.0);
        QCOMPARE(page->markerSizeLimitPercent(), 8.0);
        QCOMPARE(page->markerMaxSizePixels(), 30.0);
        QCOMPARE(page->markerMaxSizePercent(), 6.0);
        QCOMPARE(child<QDoubleSpinBox>(*page, "doubleSpinBox_markerMaxSize")->value(), 6.0);
        QCOMPARE(child<QDoubleSpinBox>(*page, "doubleSpinBox_markerMinSize")->value(), 4.0);
        QCOMPARE(page->markerMinSize(), 4.0);

        // One controller without slaves: no cascade line.
        QVERIFY(child<QLabel>(*page, "label_chainrig_desc")->isHidden());
        QCOMPARE(page->cascadeRole(), QString());

        auto cameraMode = child<QComboBox>(*page, "comboBox_cameraMode");
        QVERIFY(cameraMode->isEnabled());
        QCOMPARE(cameraMode->count(), 2);
        QCOMPARE(cameraMode->currentText(), QStringLiteral("High speed"));
        // Two modes with m02 current show High speed; a description can also be fetched by index
        // and id, m01 being Standard.
        QCOMPARE(page->numberOfModes(), 2);
        QCOMPARE(page->cameraModeId(), QStringLiteral("m02"));
        QCOMPARE(page->cameraModeDescription(0, QStringLiteral("m01")), QStringLiteral("Standard"));

        QVERIFY(page->hasDisplayIntensity());
        QCOMPARE(page->displayIntensity(), 42);
        QCOMPARE(child<QSlider>(*page, "horizontalSlider_displayIntensity")->value(), 42);
        QCOMPARE(child<QLabel>(*page, "label_displayIntensityPercent")->text(), QStringLiteral("42%"));

        auto displayMode = child<QComboBox>(*page, "comboBox_displayMode");
        QVERIFY(displayMode->isEnabled());
        QCOMPARE(displayMode->count(), 2);
        QCOMPARE(displayMode->currentText(), QStringLiteral("Grey image"));
        QVERIFY(page->hasDisplayMode());
        QCOMPARE(page->displaySettingId(), QStringLiteral("image"));

        // A no reply gives false, and the reply text is kept for the table.
        QVERIFY(!page->hasRoom());
        QCOMPARE(page->hasRoomText(), QStringLiteral("no"));
        // A camera that answers every query raises no event text and no message box.
        QVERIFY(f.events.texts().isEmpty());
        QVERIFY(f.boxes.boxes().isEmpty());
        // Reading sends no setting: the only sets a page sends are live.
        QVERIFY(f.setsReceived(QString()).isEmpty());
    }

    // Commands that carry a controller's text carry it as it is, and the
    // command texts themselves are the controller's.
    void asksTheControllerInOrder()
    {
        PageFixture f;
        QVERIFY(f.start(oneCamera()));
        f.newPage(0);
        QStringList asked;
        // Every recorded command here is a get, so cutting the prefix's length leaves the query
        // with its arguments.
        for (const QString &c : f.sim.commands())
            asked << c.mid(QStringLiteral("milvor2 get ").size());
        // The model description is asked with the type word from the camera query, not with the
        // camera id. The pulsebox is asked for availability and channel count before the sync
        // group. The display settings are walked by id, t01 then t02, each followed by whether the
        // camera has it and its description.
        const QStringList expected = {
            "camera max_flash_intensity c01", "camera flash_intensity c01", "camera camera c01",
            "camera version c01", "camera focal_length c01", "camera model_desc 0401",
            "camera modulated_flash c01", "camera has_static_reflex_skip c01", "camera static_reflex_skip c01",
            "camera has_dynamic_reflex_skip c01", "camera dynamic_reflex_skip c01", "camera display_upside_down c01",
            "camera has_modulated_flash c01", "camera has_sync_group c01", "pulsebox available",
            "pulsebox number_of_channels d01", "camera sync_group c01", "camera has_marker_mode_accurate c01",
            "camera has_marker_mode_fast c01", "camera marker_mode c01", "camera marker_max_number c01",
            "camera sensor_pixel_vertical c01", "camera sensor_pixel_horizontal c01",
            "camera limit marker_max_size c01", "camera marker_max_size c01", "camera marker_min_size c01",
            "cascade number_of_connected_slaves", "camera number_of_modes c01", "camera mode_desc c01 m01",
            "camera mode_desc c01 m02", "camera mode c01", "camera has_display_intensity c01",
            "camera display_intensity c01", "camera number_of_display_settings", "camera display_setting_id t01",
            "camera has_display_setting c01 marker", "camera display_setting_desc marker",
            "camera display_setting_id t02", "camera has_display_setting c01 image",
            "camera display_setting_desc image", "camera display_setting c01", "tracking has_room c01",
        };
        // Exact comparison, so an added, dropped or reordered query fails the test.
        QCOMPARE(asked, expected);
    }

    void pictureFollowsTheTypeCode_data()
    {
        // typeWord is the camera's type reply, read as hexadecimal, and picture is the resource
        // shown for it. 0700, 0b00 and a word that is not hexadecimal all fall back to the unknown
        // picture.
        QTest::addColumn<QString>("typeWord");
        QTest::addColumn<QString>("picture");
        const QString unknown = QStringLiteral(":/images/unknown_transparent.png");
        QTest::newRow("0x0405 any other") << "0405" << ":/images/lumacam_s_s1_transparent.png";
        QTest::newRow("0x0700") << "0700" << unknown;
        QTest::newRow("0x0B00") << "0b00" << unknown;
        QTest::newRow("not hexadecimal") << "arc6" << unknown;
    }

    void pictureFollowsTheTypeCode()
    {
        QFETCH(QString, typeWord);
        QFETCH(QString, picture);
        PageFixture f;
        SimCamera c;
        c.type = typeWord;
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.newPage(0);
        QCOMPARE(shownPicture(*page), QPixmap(picture).toImage());
        // None of these rows may show the s0 picture.
        QVERIFY(shownPicture(*page) != QPixmap(QStringLiteral(":/images/lumacam_s_s0_transparent.png")).toImage());
    }

    void chipSizeFromTheSensor_data()
    {
        // vertical and horizontal are the sensor pixel replies. The integer mean of 1000 and 1001
        // is 1000, which gives 10.0 just as 500 gives 5.0 elsewhere. When both reads fail, or when
        // the protocol is below 1.11 and the sensor is not asked, the chip size is 5.78.
        QTest::addColumn<QString>("vertical");
        QTest::addColumn<QString>("horizontal");
        QTest::addColumn<VersionTriple>("protocol");
        QTest::addColumn<double>("chipSize");
        QTest::newRow("integer mean of 1000 and 1001") << "1000" << "1001" << VersionTriple(1, 11, -1) << 10.0;
        QTest::newRow("both reads fail") << "" << "" << VersionTriple(1, 18, 0) << 5.78;
        QTest::newRow("below 1.11 not asked") << "1000" << "1000" << VersionTriple(1, 10, 3) << 5.78;
    }

    void chipSizeFromTheSensor()
    {
        QFETCH(QString, vertical);
        QFETCH(QString, horizontal);
        QFETCH(VersionTriple, protocol);
        QFETCH(double, chipSize);
        PageFixture f;
        f.versions.protocolVersion = protocol;
        SimCamera c;
        c.sensorVertical = vertical;
        c.sensorHorizontal = horizontal;
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.newPage(0);
        QCOMPARE(page->chipSize(), chipSize);
    }

    void markerLimitsFromTheController()
    {
        PageFixture f;
        SimCamera c;
        // With the sensor replies cleared, the chip size stays at 5.78.
        c.sensorVertical.clear();
        c.sensorHorizontal.clear();
        c.limitMarkerMaxSize = QStringLiteral("45");
        c.markerMaxNumber = QStringLiteral("0");
        c.markerMinSize = QStringLiteral("0");
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.newPage(0);
        QCOMPARE(page->chipSize(), 5.78);
        // A 45 pixel limit is 45 / 5.78 ≈ 7.785 percent, and the percent getter keeps full
        // precision.
        QCOMPARE(page->markerSizeLimitPixels(), 45.0);
        QVERIFY(qAbs(page->markerSizeLimitPercent() - 45.0 / 5.78) < 1e-12);
        QVERIFY(qAbs(page->markerSizeLimitPercent() - 7.785) < 0.001);
        // The spin box keeps one decimal, its maximum too.
        QCOMPARE(child<QDoubleSpinBox>(*page, "doubleSpinBox_markerMaxSize")->maximum(), 7.8);
        // The minimum's spin box counts pixels, so its maximum is the limit itself, 45.
        QCOMPARE(child<QDoubleSpinBox>(*page, "doubleSpinBox_markerMinSize")->maximum(), 45.0);
        // 0 means no limit: the spin box shows the largest number, the
        // table keeps what the controller said.
        QCOMPARE(child<QSpinBox>(*page, "spinBox_markerMaxNumber")->value(), 400);
        QCOMPARE(page->markerMaxNumber(), 0);
        // A minimum of 0 shows as 1.0 in the spin box, while the getter still returns 0.
        QCOMPARE(child<QDoubleSpinBox>(*page, "doubleSpinBox_markerMinSize")->value(), 1.0);
        QCOMPARE(page->markerMinSize(), 0.0);
    }

    void markerSizesWithoutAnswers()
    {
        PageFixture f;
        // Protocol 1.9 is below 1.10, so the limit is not asked, and below 1.11, so the sensor is
        // not asked and the chip size stays at 5.78.
        f.versions.protocolVersion = VersionTriple(1, 9, 0);
        SimCamera c;
        c.markerMaxSize.clear();
        // Accurate answers no and fast cannot be read, so no marker mode is offered.
        c.hasMarkerModeAccurate = QStringLiteral("no");
        c.hasMarkerModeFast.clear();
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.newPage(0);
        // Below 1.10 the limit is 30 pixels without asking; no maximum read
        // gives 30 pixels as well.
        QCOMPARE(page->markerSizeLimitPixels(), 30.0);
        QCOMPARE(page->markerMaxSizePixels(), 30.0);
        // The 30 pixel fallback maximum divided by the 5.78 fallback chip size.
        QCOMPARE(page->markerMaxSizePercent(), 30.0 / 5.78);
        QVERIFY(!f.sim.commands().contains(QStringLiteral("milvor2 get camera limit marker_max_size c01")));
        // No marker mode offered: the row stays hidden even with the details shown.
        QVERIFY(child<QComboBox>(*page, "comboBox_markerMode")->isHidden());
        QCOMPARE(child<QComboBox>(*page, "comboBox_markerMode")->count(), 0);
        QCOMPARE(page->markerMode(), 0);
        // true reveals the marker mode combo, empty as it is, and the minimum size spin box; false
        // hides the spin box again.
        page->setMarkerSettingsVisible(true);
        QVERIFY(!child<QComboBox>(*page, "comboBox_markerMode")->isHidden());
        QVERIFY(!child<QDoubleSpinBox>(*page, "doubleSpinBox_markerMinSize")->isHidden());
        page->setMarkerSettingsVisible(false);
        QVERIFY(child<QDoubleSpinBox>(*page, "doubleSpinBox_markerMinSize")->isHidden());
    }

    void syncGroupReplies_data()
    {
        // reply is the camera's sync group answer and channels the pulsebox channel count. index
        // and text are the combo's expected current index and the text the page reports.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("channels");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("d01 ch03") << "d01 ch03" << "3" << 2 << "Channel 3";
        // none, a reply without a number and an empty reply all fall back to the first channel.
        QTest::newRow("none") << "none" << "3" << 0 << "Channel 1";
        QTest::newRow("no number") << "d01 chx" << "3" << 0 << "Channel 1";
        QTest::newRow("unreadable") << "" << "3" << 0 << "Channel 1";
        // ch05 with three channels selects nothing, index -1, but the reported text still names
        // Channel 5.
        QTest::newRow("beyond the channels") << "d01 ch05" << "3" << -1 << "Channel 5";
        // With the channel count unreadable nothing is selected, the text comes from the reply,
        // and an error event is raised.
        QTest::newRow("channel count unreadable") << "d01 ch02" << "" << -1 << "Channel 2";
    }

    void syncGroupReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, channels);
        QFETCH(int, index);
        QFETCH(QString, text);
        PageFixture f;
        SimCamera c;
        c.syncGroup = reply;
        SimCameraSystem system = oneCamera(c);
        system.pulseboxChannels = channels;
        QVERIFY(f.start(system));
        CameraWdg *page = f.newPage(0);
        auto sync = child<QComboBox>(*page, "comboBox_syncGroup");
        QCOMPARE(sync->currentIndex(), index);
        QCOMPARE(page->syncGroupText(), text);
        // Only an unreadable channel count raises an event; odd sync group replies are absorbed
        // without a report.
        QCOMPARE(f.events.texts(), channels.isEmpty() ? QStringList{"Error: Unable to get number of channels from pulsebox"}
                                                       : QStringList());
    }

    void syncGroupOnlyWhereOffered_data()
    {
        // The sync group row shows only when the camera answers yes and the protocol is 1.6 or
        // later with any patch. In every other case the row is hidden and the page reports an
        // empty text.
        QTest::addColumn<QString>("hasSyncGroup");
        QTest::addColumn<VersionTriple>("protocol");
        QTest::addColumn<bool>("shown");
        QTest::newRow("offered") << "yes" << VersionTriple(1, 6, -1) << true;
        QTest::newRow("below 1.6") << "yes" << VersionTriple(1, 5, 9) << false;
        QTest::newRow("not offered") << "no" << VersionTriple(1, 18, 0) << false;
        QTest::newRow("unreadable") << "" << VersionTriple(1, 18, 0) << false;
    }

    void syncGroupOnlyWhereOffered()
    {
        QFETCH(QString, hasSyncGroup);
        QFETCH(VersionTriple, protocol);
        QFETCH(bool, shown);
        PageFixture f;
        f.versions.protocolVersion = protocol;
        SimCamera c;
        c.hasSyncGroup = hasSyncGroup;
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.newPage(0);
        QCOMPARE(!child<QComboBox>(*page, "comboBox_syncGroup")->isHidden(), shown);
        QCOMPARE(!child<QLabel>(*page, "label_syncGroup")->isHidden(), shown);
        QCOMPARE(page->syncGroupText(), shown ? QStringLiteral("Channel 1") : QString());
    }

    void channelItemsAfterNine()
    {
        PageFixture f;
        SimCamera c;
        c.syncGroup = QStringLiteral("d01 ch10");
        SimCameraSystem system = oneCamera(c);
        system.pulseboxChannels = QStringLiteral("10");
        QVERIFY(f.start(system));
        CameraWdg *page = f.newPage(0);
        auto sync = child<QComboBox>(*page, "comboBox_syncGroup");
        QCOMPARE(sync->count(), 10);
        // The ninth item's data is ch09 and the tenth's ch010, and the reply d01 ch10 still
        // selects the tenth item, Channel 10.
        QCOMPARE(sync->itemData(8).toString(), QStringLiteral("ch09"));
        QCOMPARE(sync->itemData(9).toString(), QStringLiteral("ch010"));
        QCOMPARE(sync->currentText(), QStringLiteral("Channel 10"));
    }

    void cascadeRole_data()
    {
        // slaves is how many cascade slaves the hardware script lists, each with id cs01, a host
        // and a serial. cascadeSlave is the camera's reply naming its slave. With slaves present:
        // none makes the page master, a listed id makes it slave with that host and serial, an
        // unlisted id leaves both blank, and an empty reply gives unknown.
        QTest::addColumn<int>("slaves");
        QTest::addColumn<QString>("cascadeSlave");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("text");
        QTest::newRow("alone") << 0 << "none" << "" << "";
        QTest::newRow("master") << 1 << "none" << "master" << "master of Cascaded System";
        QTest::newRow("slave") << 1 << "cs01" << "slave" << "slave of Cascaded System (tracker-b 20417)";
        QTest::newRow("unknown slave") << 1 << "cs07" << "slave" << "slave of Cascaded System ( )";
        QTest::newRow("unreadable") << 1 << "" << "unknown" << "unknown (master/slave)";
    }

    void cascadeRole()
    {
        QFETCH(int, slaves);
        QFETCH(QString, cascadeSlave);
        QFETCH(QString, role);
        QFETCH(QString, text);
        PageFixture f;
        SimHardwareScript script;
        for (int i = 0; i < slaves; ++i)
            script.slaves << SimCascadeSlave{QStringLiteral("cs01"), QStringLiteral("tracker-b"), QStringLiteral("20417"),
                                             QStringLiteral("v2.14.1")};
        // Installed before start, so the slaves exist when the page reads.
        installHardware(f.sim, script);
        SimCamera c;
        c.cascadeSlave = cascadeSlave;
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.newPage(0);
        QCOMPARE(page->cascadeRole(), role);
        auto desc = child<QLabel>(*page, "label_chainrig_desc");
        // Both cascade labels are shown exactly when there is at least one slave.
        QCOMPARE(!desc->isHidden(), slaves > 0);
        QCOMPARE(!child<QLabel>(*page, "label_chainrig")->isHidden(), slaves > 0);
        if (slaves > 0)
            QCOMPARE(desc->text(), text);
    }

    // The modes, the display intensity and the display settings come with
    // protocol 1.15 (any patch); before it they are disabled without a word.
    void protocolGatesTheDisplay_data()
    {
        QTest::addColumn<VersionTriple>("protocol");
        QTest::addColumn<bool>("enabled");
        // Even 1.14.9 stays disabled, while 1.15 with no patch is already enough.
        QTest::newRow("1.14") << VersionTriple(1, 14, 9) << false;
        QTest::newRow("1.15 without patch") << VersionTriple(1, 15, -1) << true;
        QTest::newRow("2.0") << VersionTriple(2, 0, 0) << true;
    }

    void protocolGatesTheDisplay()
    {
        QFETCH(VersionTriple, protocol);
        QFETCH(bool, enabled);
        PageFixture f;
        f.versions.protocolVersion = protocol;
        QVERIFY(f.start(oneCamera()));
        CameraWdg *page = f.newPage(0);
        QCOMPARE(child<QComboBox>(*page, "comboBox_cameraMode")->isEnabled(), enabled);
        QCOMPARE(child<QLabel>(*page, "label_cameraMode")->isEnabled(), enabled);
        QCOMPARE(child<QSlider>(*page, "horizontalSlider_displayIntensity")->isEnabled(), enabled);
        QCOMPARE(child<QLabel>(*page, "label_displayIntensityPercent")->isEnabled(), enabled);
        QCOMPARE(child<QComboBox>(*page, "comboBox_displayMode")->isEnabled(), enabled);
        QCOMPARE(page->hasDisplayIntensity(), enabled);
        QCOMPARE(page->hasDisplayMode(), enabled);
        // Disabling for an old protocol raises no event.
        QVERIFY(f.events.texts().isEmpty());
        // Below 1.15 the display mode combo has no selection, and no command about display
        // intensity, display settings or modes was sent at all.
        if (!enabled) {
            QCOMPARE(child<QComboBox>(*page, "comboBox_displayMode")->currentIndex(), -1);
            for (const QString &c : f.sim.commands())
                QVERIFY2(!c.contains(QLatin1String("display_intensity")) && !c.contains(QLatin1String("display_setting"))
                             && !c.contains(QLatin1String("_modes")) && !c.contains(QLatin1String("mode_desc")),
                         qPrintable(c));
        }
    }

    void displayIntensityReplies_data()
    {
        // has is the has_display_intensity reply and value the display intensity reply. shown is
        // the expected slider and getter value, enabled the slider's state, and message the single
        // expected event text or none.
        QTest::addColumn<QString>("has");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("hasIntensity");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("message");
        QTest::newRow("35 %") << "yes" << "0.35" << true << 35 << true << "";
        // 0.999 shows as 99, because the fraction is truncated rather than rounded.
        QTest::newRow("truncated") << "yes" << "0.999" << true << 99 << true << "";
        // Values outside 0 to 1 are rejected with Wrong display intensity and leave the slider at
        // 0 and disabled, while hasDisplayIntensity still returns true.
        QTest::newRow("150 %") << "yes" << "1.5" << true << 0 << false << "Error: Wrong display intensity";
        QTest::newRow("below 0") << "yes" << "-0.5" << true << 0 << false << "Error: Wrong display intensity";
        QTest::newRow("not a number") << "yes" << "bright" << true << 0 << false
                                      << "Error: Unable to get info display intensity";
        QTest::newRow("unreadable") << "yes" << "" << true << 0 << false << "Error: Unable to get info display intensity";
        // A camera that answers no is disabled without a report; an unreadable offer is reported
        // and then handled like no.
        QTest::newRow("not offered") << "no" << "0.35" << false << 0 << false << "";
        QTest::newRow("offer unreadable") << "" << "0.35" << false << 0 << false
                                          << "Error: Unable to get info whether camera can display intensity";
    }

    void displayIntensityReplies()
    {
        QFETCH(QString, has);
        QFETCH(QString, value);
        QFETCH(bool, hasIntensity);
        QFETCH(int, shown);
        QFETCH(bool, enabled);
        QFETCH(QString, message);
        PageFixture f;
        SimCamera c;
        c.hasDisplayIntensity = has;
        c.displayIntensity = value;
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.newPage(0);
        auto slider = child<QSlider>(*page, "horizontalSlider_displayIntensity");
        QCOMPARE(page->hasDisplayIntensity(), hasIntensity);
        QCOMPARE(page->displayIntensity(), shown);
        QCOMPARE(slider->value(), shown);
        QCOMPARE(slider->isEnabled(), enabled);
        QCOMPARE(child<QLabel>(*page, "label_displayIntensity")->isEnabled(), enabled);
        QCOMPARE(f.events.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Every event carries the same sender and type.
        for (const RecordingReceiver::Message &m : f.events.messages()) {
            QCOMPARE(m.sender, QByteArray("Milvor2"));
            QCOMPARE(m.type, 1);
        }
    }

    void displaySettings_data()
    {
        // refused names one command the simulator refuses, and items lists the display mode texts
        // expected in the combo, in order.
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("message");
        QTest::newRow("all read") << "" << QStringList{"Marker overlay", "Grey image", "Edges"} << "";
        // Without the count, no setting is listed at all.
        QTest::newRow("count") << "camera number_of_display_settings" << QStringList()
                               << "Error: Unable to get info number of display settings";
        // Refusing a single id, has or description query drops only that setting, and the others
        // are still listed.
        QTest::newRow("id") << "camera display_setting_id t02" << QStringList{"Marker overlay", "Edges"}
                            << "Error: Unable to get info display setting";
        QTest::newRow("has") << "camera has_display_setting c01 edges" << QStringList{"Marker overlay", "Grey image"}
                             << "Error: Unable to get info display has setting";
        QTest::newRow("description") << "camera display_setting_desc marker" << QStringList{"Grey image", "Edges"}
                                     << "Error: Unable to get info display setting description";
    }

    void displaySettings()
    {
        QFETCH(QString, refused);
        QFETCH(QStringList, items);
        QFETCH(QString, message);
        PageFixture f;
        SimCamera c;
        // The camera offers marker, image and edges, with edges current.
        c.displaySettings = QStringList{"marker", "image", "edges"};
        c.displaySetting = QStringLiteral("edges");
        SimCameraSystem system = oneCamera(c);
        // Two settings are added to the system's list; the camera does not offer overlay, so its
        // description Unused never appears.
        system.displaySettings << SimDisplaySetting{"edges", "Edges"} << SimDisplaySetting{"overlay", "Unused"};
        if (!refused.isEmpty())
            f.refuse(refused);
        QVERIFY(f.start(system));
        CameraWdg *page = f.newPage(0);
        auto combo = child<QComboBox>(*page, "comboBox_displayMode");
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        QCOMPARE(shown, items);
        QCOMPARE(f.events.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // The display mode counts as available only when there is more than one choice.
        QCOMPARE(page->hasDisplayMode(), items.size() > 1);
        // The current setting is selected only if its item survived.
        QCOMPARE(combo->currentText(), items.contains("Edges") ? QStringLiteral("Edges") : QString());
    }

    void oneDisplaySettingOffersNoChoice()
    {
        PageFixture f;
        SimCamera c;
        c.displaySettings = QStringList{"image"};
        c.displaySetting = QStringLiteral("image");
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.newPage(0);
        // A single setting leaves the combo disabled with nothing selected and an empty id, even
        // though that setting is the camera's current one.
        QVERIFY(!page->hasDisplayMode());
        QVERIFY(!child<QComboBox>(*page, "comboBox_displayMode")->isEnabled());
        QCOMPARE(child<QComboBox>(*page, "comboBox_displayMode")->currentIndex(), -1);
        QCOMPARE(page->displaySettingId(), QString());
    }

    void cameraModes_data()
    {
        // count is the number_of_modes reply, descriptions are the mode_desc replies from m01 on,
        // and mode is the current mode reply. data lists the ids the combo holds, and modeId is
        // the selected one.
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("data");
        QTest::addColumn<QString>("modeId");
        // m02's unreadable description drops that item, leaving m01 and m03.
        QTest::newRow("three, second unreadable")
            << "3" << QStringList{"Standard", "", "Long range"} << "m03" << QStringList{"m01", "m03"} << "m03";
        // A current mode that is not in the list, or cannot be read, leaves no mode selected and
        // an empty id.
        QTest::newRow("current unknown") << "2" << QStringList{"Standard", "Fast"} << "m05" << QStringList{"m01", "m02"} << "";
        QTest::newRow("current unreadable") << "2" << QStringList{"Standard", "Fast"} << "" << QStringList{"m01", "m02"} << "";
        // With one mode or an unreadable count, the combo stays empty and disabled.
        QTest::newRow("one mode") << "1" << QStringList{"Standard"} << "m01" << QStringList() << "";
        QTest::newRow("count unreadable") << "" << QStringList{"Standard"} << "m01" << QStringList() << "";
    }

    void cameraModes()
    {
        QFETCH(QString, count);
        QFETCH(QStringList, descriptions);
        QFETCH(QString, mode);
        QFETCH(QStringList, data);
        QFETCH(QString, modeId);
        PageFixture f;
        SimCamera c;
        c.numberOfModes = count;
        c.modeDescriptions = descriptions;
        c.mode = mode;
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.newPage(0);
        auto combo = child<QComboBox>(*page, "comboBox_cameraMode");
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemData(i).toString();
        QCOMPARE(shown, data);
        QCOMPARE(page->cameraModeId(), modeId);
        QCOMPARE(combo->currentData().toString(), modeId);
        QCOMPARE(combo->isEnabled(), !data.isEmpty());
        // An empty mode list also gives an empty description for m01.
        if (data.isEmpty())
            QCOMPARE(page->cameraModeDescription(0, QStringLiteral("m01")), QString());
    }

    void roomCalibration_data()
    {
        // Only a no reply on protocol 1.18 or later gives no. An unreadable reply, and any reply
        // below 1.18, give yes.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<VersionTriple>("protocol");
        QTest::addColumn<QString>("text");
        QTest::newRow("no") << "no" << VersionTriple(1, 18, -1) << "no";
        QTest::newRow("yes") << "yes" << VersionTriple(1, 18, -1) << "yes";
        QTest::newRow("unreadable") << "" << VersionTriple(1, 18, -1) << "yes";
        QTest::newRow("below 1.18") << "no" << VersionTriple(1, 17, 5) << "yes";
    }

    void roomCalibration()
    {
        QFETCH(QString, reply);
        QFETCH(VersionTriple, protocol);
        QFETCH(QString, text);
        PageFixture f;
        f.versions.protocolVersion = protocol;
        SimCamera c;
        c.hasRoom = reply;
        QVERIFY(f.start(oneCamera(c)));
        QCOMPARE(f.newPage(0)->hasRoomText(), text);
    }

    // Queries whose failure the page does not report leave empty labels and
    // zeros, however the page before fared.
    void failedQueriesLeaveNothingBehind()
    {
        PageFixture f;
        SimCamera first;
        // The first camera has a picture of its own, so anything left over from its read would
        // show on the second page.
        first.type = QStringLiteral("0901");
        SimCamera second;
        second.version.clear();
        second.focalLength.clear();
        second.maxFlash.clear();
        // Two numbers where one is expected, like the word many for the maximum number, read as 0.
        second.flash = QStringLiteral("12 13");
        second.hasStaticReflexSkip.clear();
        second.hasDynamicReflexSkip.clear();
        second.upsideDown.clear();
        second.hasModulatedFlash.clear();
        second.modulatedFlash.clear();
        second.markerMaxNumber = QStringLiteral("many");
        SimCameraSystem system;
        system.cameras << first << second;
        // The simulator's default state knows every camera's identity.
        f.refuse(QStringLiteral("camera camera c02"));
        QVERIFY(f.start(system));
        f.readPage(0);
        // Cleared after the first page, so only the second page's reports are checked.
        f.events.clear();
        f.boxes.clear();
        CameraWdg *page = f.newPage(1);

        // The loop reports any text that was left behind in the failure message.
        for (const char *label : {"label_model", "label_serial", "label_version", "label_focal"})
            QVERIFY2(child<QLabel>(*page, label)->text().isEmpty(), qPrintable(child<QLabel>(*page, label)->text()));
        QCOMPARE(page->modelText(), QString());
        QCOMPARE(page->serial(), QString());
        QCOMPARE(page->maxFlashIntensity(), 0);
        QCOMPARE(page->flashIntensity(), 0);
        QCOMPARE(page->flashIntensitySpinValue(), 0);
        QCOMPARE(child<QSlider>(*page, "horizontalSlider")->maximum(), 0);
        QCOMPARE(page->hasStaticReflexSkip(), 0);
        QCOMPARE(page->hasDynamicReflexSkip(), 0);
        QCOMPARE(page->hasModulatedFlash(), 0);
        QCOMPARE(page->modulatedFlashActive(), 0);
        QCOMPARE(page->displayUpsideDown(), 0);
        QVERIFY(child<QCheckBox>(*page, "checkBox_static_reflex_skip")->isHidden());
        QVERIFY(child<QCheckBox>(*page, "checkBox_dynamic_reflex_skip")->isHidden());
        QCOMPARE(page->markerMaxNumber(), 0);
        QCOMPARE(shownPicture(*page), QPixmap(QStringLiteral(":/images/unknown_transparent.png")).toImage());
        // Not reported on the event display; the connection shows its box.
        QVERIFY(f.events.texts().isEmpty());
        QVERIFY(!f.boxes.boxes().isEmpty());
    }

    // A controller's text goes into a command as an argument: a type word
    // with a '%' is sent as it is.
    void controllerTextsGoAsArguments()
    {
        PageFixture f;
        SimCamera c;
        // The type word, the cascade slave reply and the slave's host all carry printf-style
        // sequences.
        c.type = QStringLiteral("04%s%n");
        c.modelDesc = QStringLiteral("Odd");
        c.cascadeSlave = QStringLiteral("c%d%s");
        SimHardwareScript script;
        script.slaves << SimCascadeSlave{QStringLiteral("c%d%s"), QStringLiteral("host%x"), QStringLiteral("1"), QString()};
        installHardware(f.sim, script);
        QVERIFY(f.start(oneCamera(c)));
        CameraWdg *page = f.newPage(0);
        QCOMPARE(page->modelText(), QStringLiteral("Odd"));
        // The host text reaches the label unchanged, sequences included.
        QCOMPARE(child<QLabel>(*page, "label_chainrig_desc")->text(), QStringLiteral("slave of Cascaded System (host%x 1)"));
        // The model description query carries the type word verbatim, and the hostname query
        // carries the slave id verbatim.
        QVERIFY(f.sim.commands().contains(QStringLiteral("milvor2 get camera model_desc 04%s%n")));
        QVERIFY(f.sim.commands().contains(QStringLiteral("milvor2 get system hostname_slave c%d%s")));
    }
};

// The moc output is included at the end because the Q_OBJECT class is declared in this .cpp file.
MILVOR2_TEST_MAIN(TestCameraWdgReading)
#include "tst_camerawdg_reading.moc"
