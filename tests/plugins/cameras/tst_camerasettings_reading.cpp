/*
 * Checks what the camera settings dialog reads from the simulated controller and shows, built and
 * opened through DialogFixture: table rows and tab titles for connected and missing cameras, the
 * protocol-dependent lock, and what reopening resets. It also covers the dynamic reflex
 * suppression message, the details toggle, F7 tab cycling, and the compact layout chosen for the
 * "ZENTIQ" model. In the compact layout it tests how construction unifies the cameras and how
 * failed reads are reported. Most tests inspect widgets inside the callback passed to f.open and
 * compare what it collected after the dialog has closed. The controller traffic is checked through
 * the simulator's command log and f.settings().
 */
#include "dialogfixture.h"
#include "camerasettingsmessagereceiver.h"
#include "camerawdg.h"
#include "testmain.h"
#include "testvalues.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

namespace {

// True when the simulator logged exactly this command text, so a check can tell whether the dialog
// asked the controller for something.
bool commandSent(const ControllerSim &sim, const QString &command)
{
    return sim.commands().contains(command);
}

// Collects every tab label in order, so a test can compare the whole tab bar with one QStringList.
QStringList tabTitles(QTabWidget *tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// QIcon has no equality operator, so icons are compared by rendering both at 16x16 and comparing
// the images.
QImage picture(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage();
}

}

class TestCameraSettingsReading : public QObject
{
    Q_OBJECT

private slots:
    // Rows and tabs for the connected cameras, and for the cameras the
    // tracking misses from protocol 1.18 on.
    void tableRows_data()
    {
        // Each row gives the connected and missing camera counts, the protocol version, and the
        // expected tab titles and table camera names in display order.
        QTest::addColumn<int>("cameras");
        QTest::addColumn<int>("missing");
        QTest::addColumn<VersionTriple>("protocol");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("rowNames");
        QTest::newRow("no cameras") << 0 << 0 << VersionTriple(1, 18, 0) << QStringList{"All Cameras"} << QStringList{};
        QTest::newRow("two missing after three")
            << 3 << 2 << VersionTriple(1, 18, 0)
            << QStringList{"All Cameras", "30411", "30412", "30413", "40001", "40002"}
            << QStringList{"c01", "c02", "c03", "c04", "c05"};
        // Same cameras as the row above, but one patch below 1.18, so the two missing cameras must
        // not appear at all.
        QTest::newRow("missing cameras below 1.18")
            << 3 << 2 << VersionTriple(1, 17, 9) << QStringList{"All Cameras", "30411", "30412", "30413"}
            << QStringList{"c01", "c02", "c03"};
    }

    void tableRows()
    {
        QFETCH(int, cameras);
        QFETCH(int, missing);
        QFETCH(VersionTriple, protocol);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, rowNames);
        DialogFixture f;
        f.versions.protocolVersion = protocol;
        SimCameraSystem system = quietCameras(cameras);
        // Missing serials count up from 40001; only the first gets a model description, so the
        // model cell's fallback can be told apart from a set description.
        for (int i = 0; i < missing; ++i) {
            SimMissingCamera m;
            m.serial = QString::number(40001 + i);
            m.modelDesc = i == 0 ? QStringLiteral("LumaCam 5") : QString();   // the second keeps its type word
            m.type = i == 0 ? QStringLiteral("0901") : QStringLiteral("0b01");
            system.missingCameras << m;
        }
        QVERIFY(f.build(system));
        QStringList seenTitles;
        QStringList names;
        QList<bool> tabEnabled;
        // Widgets are inspected inside the callback while the dialog is open; the 0 compared here
        // is the value f.open returns.
        QCOMPARE(f.open([&](CameraSettingsDlg &) {
            seenTitles = tabTitles(f.tabs());
            for (int r = 0; r < f.dialog->model()->rowCount(); ++r)
                names << f.cell(r, CameraColumn::Camera).toString();
            for (int i = 0; i < f.tabs()->count(); ++i)
                tabEnabled << f.tabs()->isTabEnabled(i);
        }), 0);
        QCOMPARE(seenTitles, titles);
        QCOMPARE(names, rowNames);
        // The model always has the full column set, whether or not any rows exist.
        QCOMPARE(f.dialog->model()->columnCount(), int(CameraColumn::Count));
        for (int r = 0; r < rowNames.size(); ++r) {
            // Missing cameras are appended after the connected ones, so every row index at or past
            // the connected count is a missing camera.
            const bool isMissing = r >= cameras;
            QCOMPARE(f.cell(r, CameraColumn::Missing).toBool(), isMissing);
            // Tab 0 is "All Cameras", so row r belongs to tab r + 1; tabs of missing cameras are
            // present but disabled.
            QCOMPARE(tabEnabled.at(r + 1), !isMissing);
        }
        // Only the "two missing after three" row has missing rows; indices 3 and 4 are its first
        // and second missing cameras.
        if (rowNames.size() > cameras) {
            QCOMPARE(f.cell(3, CameraColumn::Model).toString(), QStringLiteral("LumaCam 5"));
            // The second missing camera has an empty description, so its model cell shows its type
            // "0b01".
            QCOMPARE(f.cell(4, CameraColumn::Model).toString(), QStringLiteral("0b01"));
            QCOMPARE(f.cell(4, CameraColumn::Serial).toString(), QStringLiteral("40002"));
            // A missing camera reports no flash intensity, and its camera cell carries no item
            // flags at all, so it cannot be selected or edited.
            QCOMPARE(f.cell(4, CameraColumn::FlashIntensity).toInt(), 0);
            QCOMPARE(f.dialog->model()->index(4, CameraColumn::Camera).flags(), Qt::NoItemFlags);
            QVERIFY(!(f.dialog->model()->index(4, CameraColumn::StaticReflexSuppr).flags() & Qt::ItemIsEnabled));
        }
        // The bound 1.18 with patch -1 puts the 1.18.0 rows on the asking side and the 1.17.9 row
        // on the other.
        QCOMPARE(commandSent(f.sim, "milvor2 get tracking number_of_missing_cameras"), protocol >= VersionTriple(1, 18, -1));
        // f.settings() holds set commands, as the expectations in compactUnifies show, so empty
        // means reading and opening wrote nothing.
        QVERIFY(f.settings().isEmpty());
    }

    // A camera whose identity cannot be read gets its camera word as title.
    void tabTitleWithoutIdentity()
    {
        DialogFixture f;
        // This reply has a type but no serial, so the second tab falls back to the camera word
        // "c02" while c01 keeps its serial.
        f.sim.overrideReply("milvor2 get camera camera c02", "milvor2 set camera camera c02 0401");
        QVERIFY(f.build(quietCameras(2)));
        QStringList titles;
        f.open([&](CameraSettingsDlg &) { titles = tabTitles(f.tabs()); });
        QCOMPARE(titles, (QStringList{"All Cameras", "30411", "c02"}));
    }

    // Only "no" from protocol 1.9 on locks: lock icon, OK and every page
    // disabled; Cancel still closes.
    void lock_data()
    {
        QTest::addColumn<VersionTriple>("protocol");
        QTest::addColumn<QString>("changeable");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("asked");
        // Patch -1 makes this the lowest 1.9 version, so the lock applies right from 1.9.
        QTest::newRow("locked") << VersionTriple(1, 9, -1) << "no" << true << true;
        QTest::newRow("changeable") << VersionTriple(1, 18, 0) << "yes" << false << true;
        // An empty reply leaves the dialog unlocked even though the question was sent.
        QTest::newRow("unreadable") << VersionTriple(1, 18, 0) << "" << false << true;
        // Below 1.9 the question is not sent at all, so "no" has no effect.
        QTest::newRow("below 1.9 never locked") << VersionTriple(1, 8, 5) << "no" << false << false;
    }

    void lock()
    {
        QFETCH(VersionTriple, protocol);
        QFETCH(QString, changeable);
        QFETCH(bool, locked);
        QFETCH(bool, asked);
        DialogFixture f;
        f.versions.protocolVersion = protocol;
        SimCameraSystem system = quietCameras(2);
        system.configChangeable = changeable;
        QVERIFY(f.build(system));
        bool okEnabled = false;
        QList<bool> pagesEnabled;
        QImage icon;
        QCOMPARE(f.open([&](CameraSettingsDlg &d) {
            okEnabled = child<QPushButton>(d, "btnOk")->isEnabled();
            for (int i = 0; i < f.tabs()->count(); ++i)
                pagesEnabled << f.tabs()->widget(i)->isEnabled();
            icon = picture(d.windowIcon());
        }), 0);
        QCOMPARE(okEnabled, !locked);
        // Two cameras give three pages, the overview plus one per camera, and the lock disables
        // each of them.
        QCOMPARE(pagesEnabled, (QList<bool>{!locked, !locked, !locked}));
        // The window icon equals the lock image only when locked.
        QCOMPARE(icon == picture(QIcon(":/lock.png")), locked);
        QCOMPARE(commandSent(f.sim, "milvor2 get config is_changeable"), asked);
    }

    // The compact controls are locked alike.
    void compactLock()
    {
        DialogFixture f;
        // The "ZENTIQ" model selects the compact layout, as compactLayout verifies through
        // isCompact.
        f.versions.model = QStringLiteral("ZENTIQ");
        SimCameraSystem system = compactCameraSystem();
        system.configChangeable = QStringLiteral("no");
        QVERIFY(f.build(system));
        QList<bool> enabled;
        f.open([&](CameraSettingsDlg &d) {
            for (const char *name : {"btnOk", "slider_lct_flash_intensity", "spinBox_lct_flash_intensity",
                                     "checkBox_staticReflexSuppression", "checkBox_lct_modulated_flash", "btnCancel"})
                enabled << child<QWidget>(d, name)->isEnabled();
        });
        // Cancel comes last in the name list and is the only control left enabled, so a locked
        // dialog can still be closed.
        QCOMPARE(enabled, (QList<bool>{false, false, false, false, false, true}));
    }

    // Every opening reads the controller again and forgets the edits.
    void reopenAfterCancel()
    {
        DialogFixture f;
        QVERIFY(f.build(quietCameras(2)));
        f.open([&](CameraSettingsDlg &) {
            // Edits are made in the first opening, and the table already reflects them, as the
            // check on row 0 confirms.
            f.onPage<QSlider>(0, "horizontalSlider")->setValue(200);
            f.onPage<QCheckBox>(1, "checkBox_static_reflex_skip")->click();
            QCOMPARE(f.cell(0, CameraColumn::FlashIntensity).toInt(), 200);
        });
        QVariantList values;
        QList<bool> changed;
        f.open([&](CameraSettingsDlg &) {
            values << f.cell(0, CameraColumn::FlashIntensity) << f.cell(1, CameraColumn::StaticReflexSuppr)
                   << f.onPage<QSlider>(0, "horizontalSlider")->value();
            changed << f.dialog->model()->isChanged(0, CameraColumn::FlashIntensity)
                    << f.dialog->model()->isChanged(1, CameraColumn::StaticReflexSuppr);
        });
        // The second opening shows the simulator's values again, both in the table and on the
        // slider, not the edits.
        QCOMPARE(values, (QVariantList{128, false, 128}));
        // Re-reading also clears the changed flags, so no stale edit would be written on OK.
        QCOMPARE(changed, (QList<bool>{false, false}));
        // The discarded edits were never sent as set commands.
        QVERIFY(f.settings().isEmpty());
    }

    // The start-up message reaches the dialog through its receiver and takes
    // effect at the next opening: the dynamic reflex suppression shows on
    // every page and on the overview, also where it is off.
    void dynamicReflexSuppressionMessage_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("shown");
        QTest::newRow("show") << QByteArray("ShowDynReflexSuppr") << true;
        QTest::newRow("hide") << QByteArray("HideDynReflexSuppr") << false;
    }

    void dynamicReflexSuppressionMessage()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, shown);
        DialogFixture f;
        QVERIFY(f.build(quietCameras(2)));
        // The message goes through the host's message channel, which returns 0 on delivery; it
        // takes effect only at the next opening.
        QCOMPARE(f.io->sendMessage("CameraSettingsModule", "Milvor2", 1, message.constData()), 0);
        // Both flags start opposite to the expectation, so the test fails if the callback never
        // runs.
        bool onPage = !shown;
        bool onOverview = !shown;
        f.open([&](CameraSettingsDlg &) {
            // isVisibleTo the page is used because a page that is not the current tab is hidden,
            // which would make isVisible false even when the box is shown.
            onPage = f.onPage<QCheckBox>(1, "checkBox_dynamic_reflex_skip")->isVisibleTo(f.dialog->pages().at(1));
            onOverview = f.onOverview<QCheckBox>("checkBox_dynamic_reflex_skip")->isVisible();
        });
        QCOMPARE(onPage, shown);
        QCOMPARE(onOverview, shown);
    }

    // Only the exact text shows; type and sender do not matter.
    void receiverTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("sender");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("show");
        QTest::newRow("show") << 1 << QByteArray("Milvor2") << QByteArray("ShowDynReflexSuppr") << true;
        QTest::newRow("any type and sender") << 7 << QByteArray("Else") << QByteArray("ShowDynReflexSuppr") << true;
        QTest::newRow("hide") << 1 << QByteArray("Milvor2") << QByteArray("HideDynReflexSuppr") << false;
        QTest::newRow("other case") << 1 << QByteArray("Milvor2") << QByteArray("showdynreflexsuppr") << false;
        QTest::newRow("empty") << 1 << QByteArray("Milvor2") << QByteArray("") << false;
    }

    void receiverTexts()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, sender);
        QFETCH(QByteArray, text);
        QFETCH(bool, show);
        // The receiver is built without a parent or dialog and is tested on its own through its
        // signal.
        CameraSettingsMessagereceiver receiver(nullptr, nullptr);
        QSignalSpy spy(&receiver, &CameraSettingsMessagereceiver::sendShowDynReflexSuppr);
        // receiveMessage returns 0 for every text, matching or not.
        QCOMPARE(receiver.receiveMessage(type, sender.constData(), text.constData()), 0);
        // Each message emits the signal exactly once, and it carries false for anything but the
        // exact show text.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), show);
    }

    // "Show &details" shows the marker settings of every page and of the
    // overview; every opening starts with them hidden.
    void details()
    {
        DialogFixture f;
        QVERIFY(f.build(quietCameras(2)));
        QStringList texts;
        QList<bool> visible;
        // Each call records the details button text and the visibility of one marker setting on
        // the overview and one on camera page 1.
        const auto look = [&] {
            QPushButton *button = child<QPushButton>(*f.dialog, "pushButton_showDetails");
            texts << button->text();
            visible << f.onOverview<QWidget>("checkBox_globalMarkerMode")->isVisible()
                    << f.onPage<QWidget>(1, "spinBox_markerMaxNumber")->isVisibleTo(f.dialog->pages().at(1));
        };
        f.open([&](CameraSettingsDlg &) {
            look();
            // Clicking toggles the text to "Hide &details" and shows the marker settings; the
            // third call of look, in a new opening, is back to hidden.
            child<QPushButton>(*f.dialog, "pushButton_showDetails")->click();
            look();
        });
        f.open([&](CameraSettingsDlg &) { look(); });
        QCOMPARE(texts, (QStringList{"Show &details", "Hide &details", "Show &details"}));
        // Pairs of overview and page visibility for the three looks: hidden before the click,
        // shown after it, hidden again after reopening.
        QCOMPARE(visible, (QList<bool>{false, false, true, true, false, false}));
    }

    // F7 goes on to the next tab, after the last back to the first.
    void f7CyclesTabs()
    {
        DialogFixture f;
        QVERIFY(f.build(quietCameras(2)));
        QList<int> current;
        f.open([&](CameraSettingsDlg &d) {
            // With two cameras there are three tabs, so the fourth reading shows the wrap back to
            // tab 0 after the third F7.
            for (int i = 0; i < 4; ++i) {
                current << f.tabs()->currentIndex();
                QTest::keyClick(&d, Qt::Key_F7);
            }
        });
        QCOMPARE(current, (QList<int>{0, 1, 2, 0}));
    }

    // The compact layout: one fixed page without tabs or table, the values
    // of camera c01; F7 does nothing and Escape still cancels.
    void compactLayout()
    {
        DialogFixture f;
        f.versions.model = QStringLiteral("ZENTIQ");
        SimCameraSystem system = compactCameraSystem();
        system.cameras[0].modulatedFlash = QStringLiteral("yes");
        QVERIFY(f.build(system));
        // Drops the commands sent during construction, such as the unifying flash writes, so the
        // later settings check covers only the opening.
        f.sim.clearReceived();
        QVERIFY(f.dialog->isCompact());
        // The compact dialog builds neither the camera table model nor the overview.
        QVERIFY(!f.dialog->model());
        QVERIFY(!f.dialog->overview());
        // The compact dialog has a fixed size of 530 by 170.
        QCOMPARE(f.dialog->size(), QSize(530, 170));
        // Every result starts opposite to its expectation, so a callback that never runs cannot
        // pass.
        int slider = -1;
        int maximum = -1;
        bool staticOn = true;
        bool modulated = false;
        bool tabsVisible = true;
        bool detailsVisible = true;
        const int result = f.open([&](CameraSettingsDlg &d) {
            slider = child<QSlider>(d, "slider_lct_flash_intensity")->value();
            maximum = child<QSpinBox>(d, "spinBox_lct_flash_intensity")->maximum();
            staticOn = child<QCheckBox>(d, "checkBox_staticReflexSuppression")->isChecked();
            modulated = child<QCheckBox>(d, "checkBox_lct_modulated_flash")->isChecked();
            tabsVisible = f.tabs()->isVisible();
            detailsVisible = child<QWidget>(d, "pushButton_showDetails")->isVisible();
            // F7 must not switch anything in the compact layout; Escape then rejects, which is why
            // the result is 0.
            QTest::keyClick(&d, Qt::Key_F7);
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        QCOMPARE(result, 0);
        // c01 was read after the construction set every camera to its maximum.
        QCOMPARE(slider, 255);
        QCOMPARE(maximum, 255);
        QVERIFY(staticOn);
        QVERIFY(modulated);
        QVERIFY(!tabsVisible);
        QVERIFY(!detailsVisible);
        QVERIFY(f.settings().isEmpty());
    }

    // At construction the compact dialog makes the cameras agree: different
    // flash intensities go to each camera's own maximum, and one capable
    // camera with static reflex suppression on switches it on for the other
    // capable ones.
    void compactUnifies_data()
    {
        QTest::addColumn<QStringList>("flashes");
        QTest::addColumn<QStringList>("staticOn");
        QTest::addColumn<QStringList>("expected");
        // Construction writes each camera's own maximum, which is 200 for c02 and 255 for the
        // others, and c02's static reflex suppression turns it on for c01 but not for c03.
        QTest::newRow("all differ")
            << QStringList{"120", "200", "255"} << QStringList{"no", "yes", "no"}
            << QStringList{"milvor2 set camera flash_intensity c01 255", "milvor2 set camera flash_intensity c02 200",
                           "milvor2 set camera flash_intensity c03 255", "milvor2 set camera static_reflex_skip c01 yes"};
        // One differing value is enough to raise all three cameras to their maxima; with
        // suppression off everywhere, no static write follows.
        QTest::newRow("the last differs")
            << QStringList{"100", "100", "90"} << QStringList{"no", "no", "no"}
            << QStringList{"milvor2 set camera flash_intensity c01 255", "milvor2 set camera flash_intensity c02 200",
                           "milvor2 set camera flash_intensity c03 255"};
        // Equal flashes mean no flash writes, and c03's "no" does not count because it cannot
        // suppress reflexes, so nothing is sent.
        QTest::newRow("all agree") << QStringList{"100", "100", "100"} << QStringList{"yes", "yes", "no"}
                                   << QStringList{};
    }

    void compactUnifies()
    {
        QFETCH(QStringList, flashes);
        QFETCH(QStringList, staticOn);
        QFETCH(QStringList, expected);
        DialogFixture f;
        f.versions.model = QStringLiteral("ZENTIQ");
        SimCameraSystem system = compactCameraSystem();   // c03 cannot suppress reflexes
        for (int i = 0; i < 3; ++i) {
            system.cameras[i].flash = flashes.at(i);
            system.cameras[i].staticReflexSkip = staticOn.at(i);
        }
        QVERIFY(f.build(system));
        // The writes happen while the dialog is built, before any opening.
        QCOMPARE(f.settings(), expected);
        // Unifying reports no events.
        QVERIFY(f.events.texts().isEmpty());
        // Before any opening, and without asking for the lock.
        QVERIFY(!commandSent(f.sim, "milvor2 get config is_changeable"));
    }

    // Failed reads of the compact dialog are reported; an unreadable
    // modulated flash leaves its box unchecked.
    void compactReadFailures()
    {
        DialogFixture f;
        f.versions.model = QStringLiteral("ZENTIQ");
        // Makes both reads of c01 fail, so each failure has to produce its own error event.
        f.refuse("camera modulated_flash c01");
        f.refuse("camera max_flash_intensity c01");
        QVERIFY(f.build(compactCameraSystem()));
        bool modulated = true;
        f.open([&](CameraSettingsDlg &d) {
            modulated = child<QCheckBox>(d, "checkBox_lct_modulated_flash")->isChecked();
        });
        // An unreadable modulated flash reads as off.
        QVERIFY(!modulated);
        QVERIFY(f.events.texts().contains("Error: Unable to check modulated flash for ZENTIQ camera"));
        QVERIFY(f.events.texts().contains("Error: Unable to get max flash intensity for ZENTIQ camera"));
    }
};

MILVOR2_TEST_MAIN(TestCameraSettingsReading)
#include "tst_camerasettings_reading.moc"
