/*
 * Drives the transfer of update images against the simulated controller through
 * RecordingWizardPage. Controller sets up a system at v2.13.0 with controller v1.4, and Cameras
 * sets up camera c02 at v3.0.0. Each fixture writes one image into the program folder and reloads
 * the inventory so that exactly one row exists. A test then clears the simulator's received
 * commands and calls updateController, transferSection, updateCamera or transferCameraImage. It
 * checks the commands sent, the bytes the simulated controller reassembled, the versions it then
 * reports, the recorded steps and progress, and the preparations and waits that PreparingIOManager
 * logged.
 */
#include "moxfixture.h"
#include "testmain.h"

namespace tst_moxtransfer {

// An image for a controller at v2.13.0 / v1.4: a firmware section and a
// system section, their blocks as given.
QString twoSectionImage(const QString &firmwareBlocks, const QString &systemBlocks, const QString &extra = QString())
{
    // The firmware section is kind 1 and starts at 2.13.0, and the system section is kind 2 and
    // starts at 1.4; both match the versions that Controller::setUp reports. The extra text lands
    // inside the first section object after its blocks, so a caller can add keys to that section.
    return QStringLiteral(R"([{"path": "$DIR/Milvor2_v2.14.1.mv2img", "system": [2, 14, 1], "controller": [1, 5],
        "sections": [{"kind": 1, "from": [2, 13, 0], "to": [2, 14, 1], "blocks": %1 %3},
                     {"kind": 2, "from": [1, 4], "to": [1, 4], "blocks": %2}]}])")
        .arg(firmwareBlocks, systemBlocks, extra);
}

// A single camera image for model 5 that lifts a camera from 3.0.0 to 3.2.0; its sections are
// given as raw JSON.
QString cameraImage(const QString &section)
{
    return QStringLiteral(R"([{"path": "$DIR/cam.MV2mximg", "type": "camera", "installed": [3, 2, 0],
        "from": [3, 0, 0], "models": [5], "sections": [%1]}])").arg(section);
}

struct Controller : MoxFixture
{
    // The versions have to be in the simulator before start(), because the connection reads them
    // then. The images are written afterwards, and the inventory only sees them after reload().
    bool setUp(const QString &images)
    {
        sim.setParameter("system version", "v2.13.0");
        sim.setParameter("system controller_version", "v1.4");
        if (!start() || !writeImages(images))
            return false;
        inventory()->reload();
        return inventory()->rows().size() == 1;
    }
    MoxDisplay *row() { return inventory()->rows().first(); }
    QString imagePath() const { return updateFolder() + "/Milvor2_v2.14.1.mv2img"; }
    // Keeps only the block commands of the system, controller and camera updates. Redirects and
    // other sets are left out, so the counts equal the blocks actually sent.
    QStringList blockCommands() const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c.startsWith("milvor2 set system update") || c.startsWith("milvor2 set system ctupdt")
                || c.startsWith("milvor2 set camera update"))
                out << c;
        return out;
    }
};

struct Cameras : MoxFixture
{
    bool setUp(const QString &section)
    {
        // One camera, reported as c02, of model 0x0005. Its v3.0.0 matches the camera image's from
        // version, so the image applies to it.
        sim.setParameter("camera camera c02", "0x0005 30412");
        sim.setParameter("camera version c02", "v3.0.0");
        sim.setParameter("camera model_desc 0x0005", "\"ARC-6\"");
        if (!start() || !writeImages(cameraImage(section)))
            return false;
        inventory()->reload();
        // The single row must point at the reported camera, which the inventory indexes as 1.
        return inventory()->rows().size() == 1 && inventory()->rows().first()->cameraIndex == 1;
    }
    QString imagePath() const { return updateFolder() + "/cam.MV2mximg"; }
};

}

// The transfer of update images block by block against the simulated
// controller, through a wizard page that records what it displays.
class TestMoxTransfer : public QObject
{
    Q_OBJECT

private slots:
    void sectionsArriveByteForByte()
    {
        tst_moxtransfer::Controller f;
        // The firmware section has seven generated 120-byte blocks, and the system section has
        // four hex blocks, the last of them empty. That makes eleven block commands in all.
        QVERIFY(f.setUp(tst_moxtransfer::twoSectionImage(R"({"count": 7, "size": 120, "seed": 3})", R"(["61", "6162", "616263", ""])")));
        f.sim.clearReceived();
        RecordingWizardPage page(f.io.get(), &f.versions);
        // Setting totalSections tells the page how many sections the whole run spans, which its
        // progress percentages depend on.
        page.totalSections = 2;
        QCOMPARE(page.updateController(f.row()), 0);
        QCOMPARE(page.sectionsDone, 2);
        QCOMPARE(page.steps, QStringList({"Updating firmware", "Updating system"}));
        QCOMPARE(page.progress.first(), qMakePair(QString(), 1));
        QCOMPARE(page.progress.last(), qMakePair(QString("Update successful"), 100));

        // What the controller put together is the image's section data.
        const QList<SimUpdateSection> sections = f.updates->sections();
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections.at(0).word, QByteArray("update"));
        QCOMPARE(sections.at(0).bytes, MoxFixture::sectionBytes(f.imagePath(), 0));
        QCOMPARE(sections.at(1).word, QByteArray("ctupdt"));
        // The system section's hex blocks joined in order give aababc; the empty fourth block adds
        // nothing.
        QCOMPARE(sections.at(1).bytes, QByteArray("aababc"));
        QVERIFY(!sections.at(0).broken && !sections.at(1).broken);
        // ... and raised the versions it reports.
        QCOMPARE(f.sim.parameter("system version"), QString("v2.14.1"));
        QCOMPARE(f.sim.parameter("system controller_version"), QString("v1.5"));

        // The redirect before every section; block texts as a decoder of
        // its own reads them.
        const QStringList commands = f.sim.commands();
        QCOMPARE(commands.first(), QString("milvor2 set system redirect_update none"));
        // Each block command carries the section's block count and the block's number. The fourth
        // command, the one for the empty block, ends with nothing after the number.
        const int second = commands.indexOf("milvor2 set system ctupdt 4 1 hB");
        QVERIFY(second > 0);
        QCOMPARE(commands.at(second - 1), QString("milvor2 set system redirect_update none"));
        QCOMPARE(commands.at(second + 2), QString("milvor2 set system ctupdt 4 3 hJ2Y"));
        QCOMPARE(commands.at(second + 3), QString("milvor2 set system ctupdt 4 4 "));
        QCOMPARE(f.blockCommands().size(), 11);

        QTemporaryDir scratch;
        QFile log(scratch.filePath("commands"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(commands.join('\n').toLatin1() + '\n');
        log.close();
        QProcess python;
        // The command log and the two section files written by mkimage.py are handed to the
        // script, which exits with nonzero status on any mismatch.
        python.start("python3", {MOX_TEST_DATA_DIR "/decode_blocks.py", log.fileName(), f.imagePath() + ".s0",
                                 f.imagePath() + ".s1"});
        QVERIFY(python.waitForFinished(30000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardOutput().constData());

        // The last block of each section asynchronous and quiet.
        QCOMPARE(f.io->preparations.size(), 2);
        QVERIFY(f.io->preparations.at(0).asynchronous && f.io->preparations.at(0).quiet);
        // The firmware section's last block waits up to 20 s and the system section's up to 120 s.
        QCOMPARE(f.io->preparations.at(0).timeoutMs, 20000);
        QCOMPARE(f.io->preparations.at(1).timeoutMs, 120000);
        // Timers and painting go on while the controller works; the operator's
        // input and other sockets wait.
        QCOMPARE(f.io->waits.size(), 2);
        QCOMPARE(int(f.io->waits.first()), int(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers));
        // No message box may be raised on the successful path.
        QVERIFY(f.boxes.boxes().isEmpty());
    }

    void refusedBlocks_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sent");
        // A refusal of block 2 of 3 means block 3 is never sent, while a refusal of the last block
        // is counted as the third command. The two cases report error codes 1 and 2.
        QTest::newRow("middle block") << "milvor2 set system update 3 2 " << -1 << "Update not successful! Error code: 1" << 2;
        QTest::newRow("last block") << "milvor2 set system update 3 3 " << -1 << "Update not successful! Error code: 2" << 3;
    }
    void refusedBlocks()
    {
        QFETCH(QString, prefix);
        QFETCH(int, result);
        QFETCH(QString, text);
        QFETCH(int, sent);
        tst_moxtransfer::Controller f;
        QVERIFY(f.setUp(tst_moxtransfer::twoSectionImage(R"(["01", "02", "03"])", R"(["04"])")));
        f.sim.overrideReply(prefix, "milvor2 err -26 \"refused\"");
        f.sim.clearReceived();
        RecordingWizardPage page(f.io.get(), &f.versions);
        page.totalSections = 2;
        QCOMPARE(page.transferSection(f.row()->image, 0, 0), result);
        QCOMPARE(page.progress.last().first, text);
        QCOMPARE(f.blockCommands().size(), sent);
        // Through the row: the section's failure, then the row's.
        page.progress.clear();
        // A second run through the row ends at the same refused block, so no section counts as
        // done and the bar ends at 0 percent.
        QCOMPARE(page.updateController(f.row()), -33);
        QCOMPARE(page.progressTexts().mid(page.progress.size() - 2), QStringList({text, "Update not successful"}));
        QCOMPARE(page.progress.last().second, 0);
        QCOMPARE(page.sectionsDone, 0);
    }

    void lateLastBlockTimesOut()
    {
        tst_moxtransfer::Controller f;
        QVERIFY(f.setUp(tst_moxtransfer::twoSectionImage(R"(["01", "02"])", R"(["04"])")));
        // The last firmware block's reply arrives 1.5 s late, so the transfer must wait for it
        // asynchronously and not fail.
        f.sim.delayReply("milvor2 set system update 2 2 ", 1500);
        RecordingWizardPage page(f.io.get(), &f.versions);
        page.totalSections = 2;
        // While the controller works on the last block the countdown runs
        // and timers fire.
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(100);
        QCOMPARE(page.transferSection(f.row()->image, 0, 0), 0);
        // At one tick every 100 ms, five or more ticks show that the event loop kept running
        // timers during the wait.
        QVERIFY(ticks >= 5);
        QVERIFY(f.io->preparations.last().asynchronous);
    }

    void damagedSections_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sent");
        QTest::newRow("block above the section's maximum") << R"(["01", "010203"], "max": 2)" << -4 << "no software update file " << 1;
        // A 121-byte block is refused even though the section allows 200, so no command goes out.
        QTest::newRow("121 bytes, maximum 200") << R"({"count": 2, "size": 121}, "max": 200)" << -4 << "no software update file " << 0;
        // 120-byte blocks fit up to ten digits of count and number together.
        QTest::newRow("command over 199 characters") << R"({"count": 10, "size": 120}, "blockCount": 4000000000, "max": 120)" << -4 << "no software update file " << 9;
        QTest::newRow("wrong magic") << R"(["01"], "magic": 1234)" << -4 << "no software update file " << 0;
        QTest::newRow("name of 30 bytes") << R"(["01"], "name": "abcdefghijklmnopqrstuvwxyz0123")" << -4 << "no software update file " << 0;
        // The section claims three blocks but holds two. Both are sent before the read fails,
        // which gives -3 rather than -4.
        QTest::newRow("cut block") << R"(["01", "0203"], "blockCount": 3)" << -3 << "cannot read file " << 2;
    }
    void damagedSections()
    {
        QFETCH(QString, section);
        QFETCH(int, result);
        QFETCH(QString, text);
        QFETCH(int, sent);
        tst_moxtransfer::Controller f;
        // The firmware section is the image's last: a cut block ends the file.
        QVERIFY(f.setUp(QStringLiteral(R"([{"path": "$DIR/Milvor2_v2.14.1.mv2img", "system": [2, 14, 1], "controller": [1, 4],
            "sections": [{"kind": 1, "from": [2, 13, 0], "to": [2, 14, 1], "blocks": %1}]}])").arg(section)));
        f.sim.clearReceived();
        RecordingWizardPage page(f.io.get(), &f.versions);
        page.totalSections = 1;
        QCOMPARE(page.transferSection(f.row()->image, 0, 0), result);
        QCOMPARE(page.progress.last().first, text + f.imagePath());
        QVERIFY(page.progress.last().second >= 1);
        QCOMPARE(f.blockCommands().size(), sent);
        // Nothing complete reaches the controller, so the simulator records no finished section.
        QVERIFY(f.updates->sections().isEmpty());
        // A section index the image does not have gives -1.
        QCOMPARE(page.transferSection(f.row()->image, 5, 0), -1);
    }

    void emptySectionSendsNothing()
    {
        tst_moxtransfer::Controller f;
        QVERIFY(f.setUp(tst_moxtransfer::twoSectionImage("[]", R"(["01"])")));
        f.sim.clearReceived();
        RecordingWizardPage page(f.io.get(), &f.versions);
        QCOMPARE(page.transferSection(f.row()->image, 0, 0), 0);
        // A section without blocks returns 0 before anything is sent, not even the redirect.
        QVERIFY(f.sim.commands().isEmpty());
    }

    void refusedRedirectEndsTheRow()
    {
        tst_moxtransfer::Controller f;
        QVERIFY(f.setUp(tst_moxtransfer::twoSectionImage(R"(["01"])", R"(["04"])")));
        // Every redirect is refused, so the row stops at its first section before any block goes
        // out.
        f.sim.overrideReply("milvor2 set system redirect_update", "milvor2 err -1 \"refused\"");
        f.sim.clearReceived();
        RecordingWizardPage page(f.io.get(), &f.versions);
        page.totalSections = 2;
        QCOMPARE(page.updateController(f.row()), -44);
        QCOMPARE(page.steps, QStringList({"Updating firmware"}));
        // Only the opening empty progress text is shown; no failure text follows in this case.
        QCOMPARE(page.progressTexts(), QStringList({""}));
        QVERIFY(f.blockCommands().isEmpty());
    }

    void progressOfALongSection()
    {
        tst_moxtransfer::Controller f;
        QVERIFY(f.setUp(tst_moxtransfer::twoSectionImage(R"({"count": 2500, "size": 1})", R"(["04"])")));
        RecordingWizardPage page(f.io.get(), &f.versions);
        page.totalSections = 2;
        // 2500 one-byte blocks make a long first section of two.
        QCOMPARE(page.transferSection(f.row()->image, 0, 0), 0);
        const QString estimate = "Estimated remaining time: 53 s";
        // The estimate stays at 53 s throughout. The bar moves 1, 20, 40, 50, with this first
        // section filling half of the two-section run.
        QCOMPARE(page.progress, (QList<QPair<QString, int>>{{estimate, 1}, {estimate, 20}, {estimate, 40}, {estimate, 50}}));
        QCOMPARE(f.updates->sections().first().blockCount, 2500);
    }

    void remainingTime()
    {
        QCOMPARE(MoxWizardPage::remainingTimeText(0), QString());
        // Zero or negative seconds give no text; 60 s and more are split into minutes and seconds.
        QCOMPARE(MoxWizardPage::remainingTimeText(-3), QString());
        QCOMPARE(MoxWizardPage::remainingTimeText(59), QString("Estimated remaining time: 59 s"));
        QCOMPARE(MoxWizardPage::remainingTimeText(61), QString("Estimated remaining time: 1 min 1 s"));
        QCOMPARE(MoxWizardPage::remainingTimeText(120), QString("Estimated remaining time: 2 min 0 s"));
        // Null io and versions are enough here, because only the countdown is exercised.
        RecordingWizardPage page(nullptr, nullptr);
        page.remainingSeconds = 2;
        page.progressPercent = 7;
        page.stepRemainingTime();
        page.stepRemainingTime();
        // Two steps from 2 leave 1, and the text is shown again at the percent already set.
        QCOMPARE(page.remainingSeconds, 1);
        QCOMPARE(page.progress.last(), qMakePair(QString("Estimated remaining time: 1 s"), 7));
    }

    void cameraImageArrives()
    {
        tst_moxtransfer::Cameras f;
        // The first section's blocks join to abcd. The second section has three generated 120-byte
        // blocks.
        QVERIFY(f.setUp(R"({"blocks": ["616263", "64"]}, {"blocks": {"count": 3, "size": 120}})"));
        f.sim.clearReceived();
        RecordingWizardPage page(f.io.get(), &f.versions);
        QCOMPARE(page.updateCamera(f.inventory()->rows().first()), 0);
        QCOMPARE(page.steps, QStringList({"Updating cameras", "Updating camera c02"}));
        QCOMPARE(page.progress.last(), qMakePair(QString("Update of cameras successful"), 100));
        // The camera word c02 comes before the block count and block number; here that is 2
        // blocks, block 1.
        QCOMPARE(f.sim.commands().first(), QString("milvor2 set camera update c02 2 1 hJ2Y"));
        const QList<SimUpdateSection> sections = f.updates->sections();
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections.at(0).bytes, QByteArray("abcd"));
        QCOMPARE(sections.at(1).bytes, MoxFixture::sectionBytes(f.imagePath(), 1));
        // After the update the camera reports the image's installed version.
        QCOMPARE(f.sim.parameter("camera version c02"), QString("v3.2.0"));
        QCOMPARE(page.cameraImagesDone, 1);
        QCOMPARE(f.io->preparations.size(), 2);
        QVERIFY(!f.io->preparations.at(0).asynchronous && !f.io->preparations.at(0).quiet);
        // Unlike a system section, a camera block is prepared synchronously and not quietly, with
        // a 45 s timeout.
        QCOMPARE(f.io->preparations.at(0).timeoutMs, 45000);

        // Not selected: nothing.
        f.sim.clearReceived();
        f.inventory()->rows().first()->selected = false;
        // A row that is not selected returns 0 without sending anything.
        QCOMPARE(page.updateCamera(f.inventory()->rows().first()), 0);
        QVERIFY(f.sim.commands().isEmpty());
    }

    // A camera image that holds no block when its turn comes sends nothing
    // and updates no camera: no success, and the run does not count it.
    void cameraImageWithoutBlocks_data()
    {
        QTest::addColumn<QString>("sections");
        QTest::newRow("no sections") << "";
        QTest::newRow("a section of no blocks") << R"({"blocks": []})";
        QTest::newRow("two sections of no blocks") << R"({"blocks": []}, {"blocks": []})";
    }
    void cameraImageWithoutBlocks()
    {
        QFETCH(QString, sections);
        tst_moxtransfer::Cameras f;
        QVERIFY(f.setUp(R"({"blocks": ["01"]})"));
        // Replaced after the inventory read it.
        QVERIFY(f.writeImages(tst_moxtransfer::cameraImage(sections)));
        f.sim.clearReceived();
        RecordingWizardPage page(f.io.get(), &f.versions);
        QCOMPARE(page.updateCamera(f.inventory()->rows().first()), 0);
        QCOMPARE(page.progressTexts().last(), "update not successful " + f.imagePath());
        QVERIFY(!page.progressTexts().contains("Update of cameras successful"));
        QCOMPARE(page.cameraImagesDone, 0);
        QVERIFY(f.sim.commands().isEmpty());
        QCOMPARE(f.sim.parameter("camera version c02"), QString("v3.0.0"));
    }

    void cameraErrors_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("texts");
        const QString path = "update not successful ";
        // Error -26, given either as a number or as quoted text, gives -300 and the cameras'
        // failure text. Any other error gives -333 and a general failure without that line.
        QTest::newRow("-26") << QByteArray("milvor2 err -26") << -300
                             << QStringList({"camera update failed", path, "Update of cameras was not successful"});
        QTest::newRow("\"-26\"") << QByteArray("milvor2 err \"-26\" \"busy\"") << -300
                                 << QStringList({"camera update failed", path, "Update of cameras was not successful"});
        QTest::newRow("other") << QByteArray("milvor2 err -5 \"checksum\"") << -333 << QStringList({"update failed", path});
    }
    void cameraErrors()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(QStringList, texts);
        tst_moxtransfer::Cameras f;
        QVERIFY(f.setUp(R"({"blocks": ["01", "02", "03"]})"));
        f.sim.overrideReply("milvor2 set camera update c02 3 2 ", reply);
        RecordingWizardPage page(f.io.get(), &f.versions);
        QCOMPARE(page.updateCamera(f.inventory()->rows().first()), result);
        texts[1] += f.imagePath();
        QCOMPARE(page.progressTexts().mid(page.progress.size() - texts.size()), texts);
        // The refused block 2 of 3 stops the transfer, so block 3 is never sent.
        QVERIFY(!f.sim.commands().contains("milvor2 set camera update c02 3 3 Dg"));
        QVERIFY(f.boxes.boxes().isEmpty());
    }

    void damagedCameraImages_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("sent");
        // Each kind of damage has its own result code. Only the cut block gets its first block out
        // before the read fails; the other damage is refused before anything is sent.
        QTest::newRow("block of 121 bytes") << R"({"blocks": ["01", "02"], "length": 121})" << -108 << 0;
        QTest::newRow("name of 200 bytes") << R"({"blocks": ["01"], "nameLength": 200})" << -104 << 0;
        QTest::newRow("wrong section magic") << R"({"blocks": ["01"], "magic": 4660})" << -102 << 0;
        QTest::newRow("cut block") << R"({"blocks": ["01"], "blockCount": 2})" << -107 << 1;
        QTest::newRow("command over 199 characters") << R"({"blocks": {"count": 2, "size": 120}, "blockCount": 10000000})" << -200 << 0;
    }
    void damagedCameraImages()
    {
        QFETCH(QString, section);
        QFETCH(int, result);
        QFETCH(int, sent);
        tst_moxtransfer::Cameras f;
        QVERIFY(f.setUp(section));
        f.sim.clearReceived();
        RecordingWizardPage page(f.io.get(), &f.versions);
        QCOMPARE(page.updateCamera(f.inventory()->rows().first()), result);
        QCOMPARE(page.progressTexts().mid(page.progress.size() - 2),
                 QStringList({"cannot read file", "update not successful " + f.imagePath()}));
        QCOMPARE(f.sim.commands().size(), sent);
    }

    void cameraCountdown()
    {
        tst_moxtransfer::Cameras f;
        QVERIFY(f.setUp(R"({"blocks": ["01"], "blockCount": 37970})"));
        RecordingWizardPage page(f.io.get(), &f.versions);
        // The section claims 37970 blocks but holds one, so the read fails as a cut block after
        // the estimate of 20 s has been shown at 1 percent.
        QCOMPARE(page.transferCameraImage(1, f.imagePath()), -107);
        QCOMPARE(page.progress.at(0), qMakePair(QString(), 0));
        QCOMPARE(page.progress.at(1), qMakePair(QString("Estimated remaining time: 20 s"), 1));
        // A missing file gives -1, reported as unreadable at the percent already reached.
        QCOMPARE(page.transferCameraImage(1, f.imagePath() + ".missing"), -1);
        QCOMPARE(page.progress.last(), qMakePair("cannot read file " + f.imagePath() + ".missing", 1));
        QVERIFY(writeImageFixtures(f.updateFolder(), R"([{"path": "$DIR/other.bin", "system": [2, 14, 1], "controller": [1, 4]}])"));
        // An image of the system type is not a camera image, so it gives -3 and the no-update-file
        // text.
        QCOMPARE(page.transferCameraImage(1, f.updateFolder() + "/other.bin"), -3);
        QCOMPARE(page.progress.last().first, "no software update file " + f.updateFolder() + "/other.bin");
    }
};

MILVOR2_TEST_MAIN(TestMoxTransfer)
#include "tst_moxtransfer.moc"
