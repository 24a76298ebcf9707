/*
 * Checks UpdateInventory against a MoxFixture's simulated controller and written image files:
 * which images it takes in and in what order, which controllers of a cascade it lists, and which
 * update rows it builds for controllers and cameras. The helpers in the namespace build image JSON
 * and flatten images or rows to text for comparison. The inventory is a singleton: the fixture's
 * inventory() returns it, release() ends it so the next call builds a new one from the current
 * files, and reload() reads again on the existing instance. The camera test relies on that
 * difference when it swaps image files.
 */
#include "moxfixture.h"
#include "testmain.h"

namespace tst_updateinventory {

// One system image with kind-1 (and kind-2) sections, as JSON for mkimage.py.
QString systemImage(const QString &name, const QString &system, const QString &controller, const QString &sections,
                    const QString &extra = QString())
{
    // %5 follows the sections array directly, so extra must begin with a comma, as the minSystem
    // argument does. An empty sections string gives an empty array.
    return QStringLiteral(R"({"path": "$DIR/%1", "system": [%2], "controller": [%3], "sections": [%4] %5})")
        .arg(name, system, controller, sections, extra);
}

QString firmware(const QString &from, const QString &to)
{
    // A kind-1 section, which the rows show as "Firmware update"; the versions are given as
    // comma-separated numbers.
    return QStringLiteral(R"({"kind": 1, "from": [%1], "to": [%2], "blocks": ["0102"]})").arg(from, to);
}

QString systemSection(const QString &from, const QString &to)
{
    // A kind-2 section; in sectionBounds its index is the one that the System update row carries.
    return QStringLiteral(R"({"kind": 2, "from": [%1], "to": [%2], "blocks": ["0304"]})").arg(from, to);
}

QStringList versions(const QList<MoxData *> &images)
{
    // Each image's version text with its suffix appended; for example v2.14.1 and -beta2 give
    // v2.14.1-beta2.
    QStringList out;
    for (const MoxData *image : images)
        out << versionText(image->systemVersion) + image->versionSuffix;
    return out;
}

// "type from -> to possible reboot" of every row.
QStringList rowTexts(const UpdateInventory *inventory)
{
    // For example: "Firmware update v2.12.0 -> v2.13.0 yes yes".
    QStringList out;
    for (const MoxDisplay *row : inventory->rows())
        out << QStringLiteral("%1 %2 -> %3 %4 %5")
                   .arg(row->typeText(), versionText(row->fromVersion), versionText(row->toVersion),
                        row->possibleText(), row->rebootText());
    return out;
}

}

// The inventory against the simulated controller: the images of the
// program folder, the controllers of a cascade, the cameras and the rows.
class TestUpdateInventory : public QObject
{
    Q_OBJECT

private slots:
    void imagesInVersionOrder()
    {
        MoxFixture f;
        QVERIFY(f.start());
        const QString section = tst_updateinventory::firmware("2, 0, 0", "2, 9, 0");
        // Five system images and one camera image. v2.15.0 has no sections and v2.16.0 has a .txt
        // name, and neither is taken in.
        QVERIFY(f.writeImages("[" + tst_updateinventory::systemImage("Milvor2_v2.9.0.mv2img", "2, 9, 0", "1, 4", section) + ","
                              + tst_updateinventory::systemImage("Milvor2_v2.14.1.mv2img", "2, 14, 1", "1, 4", section) + ","
                              + tst_updateinventory::systemImage("Milvor2_v2.10.3.mv2mximg", "2, 10, 3", "1, 4", section) + ","
                              + tst_updateinventory::systemImage("Milvor2_v2.15.0.mv2img", "2, 15, 0", "1, 4", "") + ","
                              + tst_updateinventory::systemImage("Milvor2_v2.16.0.txt", "2, 16, 0", "1, 4", section) + ","
                              + R"({"path": "$DIR/cam.MV2mximg", "type": "camera", "installed": [3, 2, 0],
                                   "from": [3, 0, 0], "models": [5], "sections": []}])"));
        UpdateInventory *inventory = f.inventory();
        // The expected list keeps the order in which the images were written, not version order.
        QCOMPARE(tst_updateinventory::versions(inventory->images()), QStringList({"v2.9.0", "v2.14.1", "v2.10.3"}));
        QCOMPARE(inventory->updateFolderPath(), f.updateFolder());
        // The system image with the camera suffix is a camera image too.
        QCOMPARE(inventory->cameraImages().size(), 2);
        // The mximg system image lists no model ids, while the camera image's model 5 reads as
        // "0x0005".
        QCOMPARE(inventory->cameraImages().at(0)->filePath(), f.updateFolder() + "/Milvor2_v2.10.3.mv2mximg");
        QVERIFY(inventory->cameraImages().at(0)->modelIds().isEmpty());
        QCOMPARE(inventory->cameraImages().at(1)->modelIds(), QStringList({"0x0005"}));
        // v2.14.1 is the newest, since v2.15.0 and v2.16.0 were left out.
        QCOMPARE(versionText(inventory->newestSystemVersion()), QString("v2.14.1"));

        // Later calls ignore their arguments.
        QCOMPARE(UpdateInventory::instance(nullptr, "/nowhere", nullptr), inventory);
        // release() ends the singleton, so exists() turns false.
        UpdateInventory::release();
        QVERIFY(!UpdateInventory::exists());
    }

    void nestedFolderAndSuffix()
    {
        MoxFixture f;
        QVERIFY(f.start());
        // The images sit two levels down in b/controller_update, while an empty sibling folder a
        // is also created; the inventory picks the folder that holds the images.
        const QString nested = f.program.path() + "/b/controller_update";
        QVERIFY(writeImageFixtures(nested, "[" + tst_updateinventory::systemImage("Milvor2_v2.14.1-beta2.mv2img", "2, 14, 1", "1, 4",
                                                                   tst_updateinventory::firmware("2, 0, 0", "2, 14, 1"))
                                               + R"(, {"path": "$DIR/cam.MV2mximg", "type": "camera",
                                                  "installed": [3, 2, 0], "from": [3, 0, 0], "models": [5]}])"));
        QVERIFY(QDir().mkpath(f.program.path() + "/a"));
        UpdateInventory *inventory = f.inventory();
        QCOMPARE(inventory->updateFolderPath(), nested);
        // The -beta2 appears only in the file name, and it becomes the image's version suffix.
        QCOMPARE(tst_updateinventory::versions(inventory->images()), QStringList({"v2.14.1-beta2"}));
        QCOMPARE(inventory->newestSystemSuffix(), QString("-beta2"));
        // Camera images only in the program folder's own controller_update.
        QVERIFY(inventory->cameraImages().isEmpty());
    }

    void zentiqGate_data()
    {
        // patch is the third number of the system version; images is how many images the inventory
        // keeps.
        QTest::addColumn<int>("patch");
        QTest::addColumn<int>("images");
        QTest::newRow("2.7.7") << 7 << 0;
        QTest::newRow("2.7.8") << 8 << 1;
    }
    void zentiqGate()
    {
        QFETCH(int, patch);
        QFETCH(int, images);
        MoxFixture f;
        f.versions.model = "ZENTIQ";
        // For a ZENTIQ model, a system at 2.7.7 takes no image and gets the incompatibility
        // message, while 2.7.8 takes the image and gets no message.
        f.versions.systemVersion = VersionTriple(2, 7, patch);
        QVERIFY(f.start());
        QVERIFY(f.writeImages("[" + tst_updateinventory::systemImage("Milvor2_v2.9.0.mv2img", "2, 9, 0", "1, 4",
                                                   tst_updateinventory::firmware("2, 0, 0", "2, 9, 0")) + "]"));
        QCOMPARE(f.inventory()->images().size(), images);
        const QString message = "This version of Milvor2 is incompatible with this ZENTIQ! Please use Milvor2 in version v2.7.7.";
        QCOMPARE(f.events.texts().contains(message), images == 0);
    }

    void rowsChainAcrossImages()
    {
        MoxFixture f;
        // The controller starts at v2.12.0, below both images.
        f.sim.setParameter("system version", "v2.12.0");
        QVERIFY(f.start());
        QVERIFY(f.writeImages("[" + tst_updateinventory::systemImage("Milvor2_v2.13.0.mv2img", "2, 13, 0", "1, 4",
                                                   tst_updateinventory::firmware("2, 12, 0", "2, 13, 0")) + ","
                              + tst_updateinventory::systemImage("Milvor2_v2.14.1.mv2img", "2, 14, 1", "1, 4",
                                              tst_updateinventory::firmware("2, 13, 0", "2, 14, 1"),
                                              R"(, "minSystem": [2, 13, 5])") + "]"));
        UpdateInventory *inventory = f.inventory();
        inventory->reload();
        QVERIFY(!inventory->isUpToDate(true));
        // The second row starts where the first ends; its image wants at
        // least 2.13.5 of the controller as it is now.
        QCOMPARE(tst_updateinventory::rowTexts(inventory), QStringList({"Firmware update v2.12.0 -> v2.13.0 yes yes",
                                                         "Firmware update v2.13.0 -> v2.14.1 no yes"}));
        // The chained second row still belongs to the first controller.
        QCOMPARE(inventory->rows().at(1)->controller, inventory->controllers().first());
        // Controller rows are present, so no camera rows are built.
        QVERIFY(!inventory->cameraRowsBuilt());
    }

    void sectionBounds()
    {
        // Controller software sections end below their to-version,
        // controller system sections include it.
        MoxFixture f;
        // The build note is dropped from the controller version, which reads v1.3.
        f.sim.setParameter("system controller_version", "v1.3 (build 7)");
        QVERIFY(f.start());
        QVERIFY(f.writeImages("[" + tst_updateinventory::systemImage("Milvor2_v2.14.1.mv2img", "2, 14, 1", "1, 4",
                                                   tst_updateinventory::firmware("2, 13, 0", "2, 14, 1") + ","
                                                       + tst_updateinventory::systemSection("1, 2", "1, 3")) + "]"));
        UpdateInventory *inventory = f.inventory();
        inventory->reload();
        QCOMPARE(inventory->controllers().first()->controllerVersionText, QString("v1.3"));
        // The controller at v1.3 falls in the system section from 1.2 to 1.3, whose end is
        // included, giving one System update row to the image's controller version v1.4. The
        // firmware section adds no row.
        QCOMPARE(tst_updateinventory::rowTexts(inventory), QStringList({"System update v1.3 -> v1.4 yes no"}));
        // 1 is the system section's index within the image.
        QCOMPARE(inventory->rows().first()->sections, QVector<int>({1}));
        // With the controller left at the system section's to-version v1.3, below the image's
        // v1.4, lastUpdateFailed is true.
        QVERIFY(inventory->lastUpdateFailed());
    }

    void suffixedControllerGetsItsOwnVersion()
    {
        MoxFixture f;
        f.sim.setParameter("system version", "v2.14.1-beta2");
        QVERIFY(f.start());
        QVERIFY(f.writeImages("[" + tst_updateinventory::systemImage("Milvor2_v2.14.1.mv2img", "2, 14, 1", "1, 4",
                                                   tst_updateinventory::firmware("2, 13, 0", "2, 14, 1")) + "]"));
        UpdateInventory *inventory = f.inventory();
        inventory->reload();
        // The -beta2 of the simulated version is kept as the controller's suffix.
        QCOMPARE(inventory->controllers().first()->versionSuffix(), QString("-beta2"));
        // With the flag true, the suffixed controller at the image's number counts as not up to
        // date; with false the suffix is ignored.
        QVERIFY(!inventory->isUpToDate(true));
        QVERIFY(inventory->isUpToDate(false));
        // The suffixed build is offered the plain release of the same number, so the row runs from
        // v2.14.1 to v2.14.1.
        QCOMPARE(tst_updateinventory::rowTexts(inventory), QStringList({"Firmware update v2.14.1 -> v2.14.1 yes yes"}));
        QVERIFY(!inventory->lastUpdateFailed());
    }

    void cascadeSlaves_data()
    {
        // protocolMinor is the middle number of the protocol version. controllers lists the
        // expected hostname, or hostname|name for a slave, of each controller in order.
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<QStringList>("controllers");
        // Under 1.7 the slaves are read and the unavailable s2 is left out; under 1.6 only the
        // master is listed.
        QTest::newRow("1.7") << 7 << QStringList({"tracker-sim", "slave-one|s1", "slave-three|s3"});
        QTest::newRow("1.6") << 6 << QStringList({"tracker-sim"});
    }
    void cascadeSlaves()
    {
        QFETCH(int, protocolMinor);
        QFETCH(QStringList, controllers);
        MoxFixture f;
        f.versions.protocolVersion = VersionTriple(1, protocolMinor, -1);
        f.hardware.slaves = {SimCascadeSlave{"s1", "slave-one", "1", "v2.13.0"},
                             SimCascadeSlave{"s2", "slave-two", "2", "v2.13.0"},
                             SimCascadeSlave{"s3", "slave-three", "3", "v2.14.1-rc1"}};
        f.hardware.controllerVersions = {{"s1", "v1.4"}, {"s2", "v1.4"}, {"s3", "v1.4"}};
        // s2 is reported unavailable, so it is missing from the 1.7 list.
        f.hardware.unavailable = QStringList({"s2"});
        QVERIFY(f.start());
        UpdateInventory *inventory = f.inventory();
        QStringList seen;
        for (const MoxController *c : inventory->controllers())
            seen << (c->isSlave ? c->hostname() + "|" + c->name : c->hostname());
        QCOMPARE(seen, controllers);
        if (protocolMinor == 7) {
            const MoxController *three = inventory->controllers().at(2);
            // The -rc1 of slave s3 is split off its system version, and its controller version
            // comes from a query addressed to s3.
            QCOMPARE(versionText(three->systemVersion), QString("v2.14.1"));
            QCOMPARE(three->versionSuffix(), QString("-rc1"));
            QCOMPARE(three->controllerVersionText, QString("v1.4"));
            QVERIFY(f.sim.commands().contains("milvor2 get system controller_version_slave s3"));
        }
        // Only the commands sent from here on are checked.
        f.sim.clearReceived();
        QVERIFY(inventory->controllers().first()->setUpdateRedirect());
        // On the master under 1.7 the redirect is set to none. Under 1.6 no command is sent, yet
        // the call still returns true.
        QCOMPARE(f.sim.commands(), protocolMinor == 7 ? QStringList({"milvor2 set system redirect_update none"}) : QStringList());
        if (protocolMinor == 6)
            return;
        QVERIFY(inventory->controllers().at(1)->setUpdateRedirect());
        // The slave's redirect names s1, so the recorded redirects are none and then s1.
        QCOMPARE(f.updates->redirects(), QStringList({"none", "s1"}));
        // An error reply to the redirect command makes setUpdateRedirect return false.
        f.sim.overrideReply("milvor2 set system redirect_update", "milvor2 err -1 \"refused\"");
        QVERIFY(!inventory->controllers().at(2)->setUpdateRedirect());
    }

    void unreadableControllerCountsAsOld()
    {
        MoxFixture f;
        // The slave has an empty hostname and an empty version.
        f.hardware.slaves = {SimCascadeSlave{"s1", "", "1", ""}};
        QVERIFY(f.start());
        f.sim.setParameter("cascade number_of_connected_slaves", "100");
        UpdateInventory *inventory = f.inventory();
        // A count beyond the wire numbering reads as none.
        QCOMPARE(inventory->controllers().size(), 1);
        f.sim.setParameter("cascade number_of_connected_slaves", "1");
        // With the count back at 1, reload lists the slave.
        inventory->reload();
        QCOMPARE(inventory->controllers().size(), 2);
        const MoxController *slave = inventory->controllers().at(1);
        QCOMPARE(slave->hostname(), QString());
        QCOMPARE(versionText(slave->systemVersion), QString("v0.0.0"));
        // Both empty versions read as v0.0.0, and no suffix is found.
        QCOMPARE(slave->controllerVersionText, QString("v0.0.0"));
        QVERIFY(!slave->hasVersionSuffix());
    }

    void cameraRowsOnlyWhenControllersAreCurrent()
    {
        MoxFixture f;
        // Four cameras: c01 at v3.0.0, c02 at v3.2.0, c03 at v3.2.0-rc1, and c04 of model 0x0007,
        // which no image lists.
        f.sim.setParameter("camera camera c01", "0x0005 30411");
        f.sim.setParameter("camera camera c02", "0x0005 30412");
        f.sim.setParameter("camera camera c03", "0x0005 30413");
        f.sim.setParameter("camera camera c04", "0x0007 30414");
        f.sim.setParameter("camera model_desc 0x0005", "\"ARC-6\"");
        f.sim.setParameter("camera version c01", "v3.0.0");
        f.sim.setParameter("camera version c02", "v3.2.0");
        f.sim.setParameter("camera version c03", "v3.2.0-rc1");
        f.sim.setParameter("camera version c04", "v1.0.0");
        QVERIFY(f.start());
        QVERIFY(f.writeImages(R"([{"path": "$DIR/a.MV2mximg", "type": "camera", "installed": [3, 2, 0],
                                   "from": [3, 0, 0], "models": [5, 9], "sections": [{"blocks": ["01"]}]},
                                  {"path": "$DIR/b.MV2mximg", "type": "camera", "installed": [3, 1, 0],
                                   "from": [2, 0, 0], "models": [5], "sections": [{"blocks": ["01"]}]}])"));
        UpdateInventory *inventory = f.inventory();
        // With only camera images written, the controller is up to date, which lets camera rows be
        // built.
        QVERIFY(inventory->isUpToDate(true));
        QVERIFY(!inventory->camerasUpToDate());
        QVERIFY(inventory->cameraRowsBuilt());
        // Camera 1, one row per image; camera 3 (its suffix) only for the
        // image of its own version number, not back to v3.1.0.
        QStringList rows;
        for (const MoxDisplay *row : inventory->rows())
            rows << QStringLiteral("%1 %2 %3 -> %4 %5").arg(row->cameraIndex).arg(row->typeText(),
                        versionText(row->fromVersion), versionText(row->toVersion)).arg(row->cameraHasSuffix);
        // cameraIndex counts from 0, so c01 is 0 and c03 is 2. c02 at v3.2.0 already has image a's
        // version and is above b's, so it gets no row.
        QCOMPARE(rows, QStringList({"0 Camera firmware update (ARC-6 30411) v3.0.0 -> v3.2.0 0",
                                    "0 Camera firmware update (ARC-6 30411) v3.0.0 -> v3.1.0 0",
                                    "2 Camera firmware update (ARC-6 30413) v3.2.0 -> v3.2.0 1"}));
        QVERIFY(inventory->rows().first()->isPossible());

        // A controller update pending: no camera rows.
        QVERIFY(f.writeImages("[" + tst_updateinventory::systemImage("Milvor2_v2.15.0.mv2img", "2, 15, 0", "1, 4",
                                                   tst_updateinventory::firmware("2, 14, 0", "2, 15, 0")) + "]"));
        UpdateInventory::release();
        inventory = f.inventory();
        // The controllers are marked against the images from the first reload.
        inventory->reload();
        // The controller at v2.14.1 falls in the firmware section from 2.14.0 to 2.15.0, and that
        // pending row keeps the camera rows out.
        QCOMPARE(tst_updateinventory::rowTexts(inventory), QStringList({"Firmware update v2.14.1 -> v2.15.0 yes yes"}));
        QVERIFY(!inventory->cameraRowsBuilt());

        // Cameras current.
        f.sim.setParameter("camera version c01", "v3.2.0");
        f.sim.setParameter("camera version c03", "v3.2.0");
        // Removing the system image leaves only camera images that every camera already matches,
        // so the new inventory offers no rows.
        QVERIFY(QFile::remove(f.updateFolder() + "/Milvor2_v2.15.0.mv2img"));
        UpdateInventory::release();
        inventory = f.inventory();
        QVERIFY(inventory->camerasUpToDate());
        QVERIFY(inventory->rows().isEmpty());
    }

    // A camera row for each image of the camera's own model whose range
    // takes the camera forward (or, with a suffix, to its own version
    // number); never another model's image, never back.
    void cameraRowsFitTheCamera_data()
    {
        // version is what the camera reports; toVersions lists the to-versions of its rows in
        // order.
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("toVersions");
        QTest::newRow("between two images") << "v2.5.0" << QStringList();
        QTest::newRow("below every image") << "v0.9.0" << QStringList();
        // v3.1.0 lies in b's range (3.0.0 to 3.2.0) and in c's range (3.0.0 to 4.0.0). d also
        // spans it but lists only model 9.
        QTest::newRow("two images fit") << "v3.1.0" << QStringList({"v3.2.0", "v4.0.0"});
        QTest::newRow("at one image's version") << "v3.2.0" << QStringList({"v4.0.0"});
        // The suffixed v3.2.0-rc1 is offered b's plain v3.2.0 as well as c's v4.0.0.
        QTest::newRow("suffix at one image's version") << "v3.2.0-rc1" << QStringList({"v3.2.0", "v4.0.0"});
        QTest::newRow("suffix at the newest version") << "v4.0.0-rc1" << QStringList({"v4.0.0"});
        QTest::newRow("current") << "v4.0.0" << QStringList();
    }
    void cameraRowsFitTheCamera()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, toVersions);
        MoxFixture f;
        f.setCamera(1, "0x0005 30411", version);
        QVERIFY(f.start());
        // Model 0x0005 in three ranges; another model's image would fit
        // every version from v2.0.0.
        QVERIFY(f.writeImages("[" + cameraImageJson("a.MV2mximg", "1, 0, 0", "2, 0, 0") + ", "
                              + cameraImageJson("b.MV2mximg", "3, 0, 0", "3, 2, 0") + ", "
                              + cameraImageJson("c.MV2mximg", "3, 0, 0", "4, 0, 0", "7, 5") + ", "
                              + cameraImageJson("d.MV2mximg", "2, 0, 0", "5, 0, 0", "9") + "]"));
        UpdateInventory *inventory = f.inventory();
        QStringList shown;
        for (const MoxDisplay *row : inventory->rows()) {
            QCOMPARE(row->cameraIndex, 0);
            QCOMPARE(row->toVersion, row->cameraImage->installedVersion());
            // No row comes from an image lacking the camera's model.
            QVERIFY(row->cameraImage->modelIds().contains("0x0005"));
            shown << versionText(row->toVersion);
        }
        QCOMPARE(shown, toVersions);
        // Camera rows are built exactly when some image fits, and the cameras then count as not up
        // to date.
        QCOMPARE(inventory->cameraRowsBuilt(), !toVersions.isEmpty());
        QCOMPARE(inventory->camerasUpToDate(), toVersions.isEmpty());
    }

    // A camera image is an update only with a block to send. A damaged
    // one is still offered: its transfer reports the damage.
    void cameraImageWithoutBlocks_data()
    {
        // sections becomes the image's sections array; offered says whether the camera at v3.0.0
        // gets a row.
        QTest::addColumn<QString>("sections");
        QTest::addColumn<bool>("offered");
        QTest::newRow("no sections") << "" << false;
        QTest::newRow("a section of no blocks") << R"({"blocks": []})" << false;
        QTest::newRow("two sections of no blocks") << R"({"blocks": []}, {"blocks": []})" << false;
        QTest::newRow("no blocks, then one") << R"({"blocks": []}, {"blocks": ["01"]})" << true;
        // With a magic field and no blocks, the section still keeps the image offered.
        QTest::newRow("damaged section of no blocks") << R"({"blocks": [], "magic": 4660})" << true;
    }
    void cameraImageWithoutBlocks()
    {
        QFETCH(QString, sections);
        QFETCH(bool, offered);
        MoxFixture f;
        f.setCamera(1, "0x0005 30411", "v3.0.0");
        QVERIFY(f.start());
        // A single image of model 5 from v3.0.0 to v3.2.0, carrying the sections under test.
        QVERIFY(f.writeImages("[" + cameraImageJson("a.MV2mximg", "3, 0, 0", "3, 2, 0", "5", sections) + "]"));
        UpdateInventory *inventory = f.inventory();
        QCOMPARE(inventory->cameraImages().size(), 1);
        QCOMPARE(inventory->cameraImages().first()->carriesBlocks(), offered);
        QCOMPARE(inventory->rows().size(), offered ? 1 : 0);
        QCOMPARE(inventory->cameraRowsBuilt(), offered);
        QCOMPARE(inventory->camerasUpToDate(), !offered);
    }

    void cameraTexts()
    {
        // Built with two null pointers, so only its texts are tested.
        MoxDisplay row(nullptr, nullptr);
        // The camera number goes in parentheses; with an empty description and number, no
        // parentheses are added.
        row.setCamera(MoxDisplay::Camera, 0, "", "30411");
        QCOMPARE(row.typeText(), QString("Camera firmware update (30411)"));
        row.setCamera(MoxDisplay::Camera, 0, "", "");
        QCOMPARE(row.typeText(), QString("Camera firmware update"));
        // A camera row reads yes for both reboot and possible.
        QCOMPARE(row.rebootText(), QString("yes"));
        QCOMPARE(row.possibleText(), QString("yes"));
        MoxDisplay nothing(nullptr, nullptr);
        // A row that was never given a camera is not possible.
        QVERIFY(!nothing.isPossible());
    }
};

MILVOR2_TEST_MAIN(TestUpdateInventory)
#include "tst_updateinventory.moc"
