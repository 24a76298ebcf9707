/*
 * Runs the update wizard end to end against a simulated controller through a WizardFixture, and
 * checks what an operator would see and what the controller would receive. Each test starts the
 * fixture, may write image descriptions, a constraints file or preferences, then opens the wizard.
 * It queues the answers for the message boxes before calling next(), because the boxes come up
 * inside that call. Afterwards it checks the page id, the recorded box texts and events, the
 * commands and sections the simulator took in, and the files written. Page ids in these tests are
 * 0 for the intro page, 1 for the update page and 2 for the finish page.
 */
#include "moxupdatetexts.h"
#include "keptfiles.h"
#include "wizardfixture.h"

#include <QKeyEvent>

namespace tst_moxwizardflow {

// A missing file and an empty file both come back as an empty QByteArray, so callers that must
// tell them apart check QFile::exists instead.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A constraints file whose one hardware element holds entries.
QByteArray constraintsFile(const QByteArray &entries)
{
    // The element name is taken from MoxUpdateTexts rather than spelled out here, so the file
    // always uses the name the wizard reads. With entries "<CPU_NAME>X</CPU_NAME>" the result is
    // "<MILVOR><E><CPU_NAME>X</CPU_NAME></E></MILVOR>", where E is that name.
    const QByteArray element = MoxUpdateTexts::hardwareElement;
    return "<MILVOR><" + element + ">" + entries + "</" + element + "></MILVOR>";
}

// Firmware v2.14.1 for a controller at v2.13.0 / v1.4: the simulated
// controller's own versions are current with it.
QString firmwareImage()
{
    // One section of kind 1 from 2.13.0 to 2.14.1 with a single block "01". Beside camera images,
    // the tests that use it expect no firmware row to be offered.
    return QStringLiteral(R"({"path": "$DIR/Milvor2_v2.14.1.mv2img", "system": [2, 14, 1], "controller": [1, 4],
        "sections": [{"kind": 1, "from": [2, 13, 0], "to": [2, 14, 1], "blocks": ["01"]}]})");
}

// Writes content to path, creating any missing parent folders first.
void writeFile(const QString &path, const QByteArray &content)
{
    // The parent folders are created first because update-constrains.xml goes into a config folder
    // of a fresh program folder. If the open still fails, nothing is written and nothing is
    // reported, so a test only notices through its later checks.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

}

// The update wizard from the operator's side: its preferences, the way
// through its pages, the hardware check and whole updates against the
// simulated controller.
class TestMoxWizardFlow : public QObject
{
    Q_OBJECT

private slots:
    // With no preferences file present, the built-in values show "what's new" at start. The wizard
    // has no close button in its title bar.
    void preferencesWithoutFile()
    {
        WizardFixture f;
        QVERIFY(f.start());
        f.openWizard();
        QVERIFY(f.wizard->showsWhatsNewAtStart());
        QCOMPARE(f.wizard->windowTitle(), QString("Update Assistant"));
        QVERIFY(!(f.wizard->windowFlags() & Qt::WindowCloseButtonHint));
        // Nothing to show: the start-up call opens nothing, and next time
        // it is not asked again.
        f.wizard->on_timer_show_new_feature();
        QVERIFY(!f.wizard->showsWhatsNewAtStart());
        // Resetting destroys the wizard, and the preferences file is read only after that.
        f.wizard.reset();
        const QByteArray written = tst_moxwizardflow::readFile(WizardFixture::preferencesPath());
        // The bytes are exact, including the four-space indent and the final newline. A WHATISNEW
        // element without SHOW_AT_START means "don't show".
        QCOMPARE(written, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MILVOR>\n    <WHATISNEW/>\n</MILVOR>\n"));
        QProcess xmllint;
        xmllint.start("xmllint", {"--noout", WizardFixture::preferencesPath()});
        // If xmllint cannot be started, waitForFinished returns false and the test fails rather
        // than passing unchecked. The time limit is 30 seconds.
        QVERIFY(xmllint.waitForFinished(30000));
        QCOMPARE(xmllint.exitCode(), 0);

        // After an update the next start shows the dialog; the old file stays as .bak.
        f.openWizard();
        QVERIFY(!f.wizard->showsWhatsNewAtStart());
        // The signal is emitted by hand, as the update page would emit it after an update, and it
        // turns the flag back on for the next start.
        emit f.wizard->updatePage->sendShowFeature();
        f.wizard.reset();
        QVERIFY(tst_moxwizardflow::readFile(WizardFixture::preferencesPath()).contains("<WHATISNEW SHOW_AT_START=\"true\"/>"));
        // The .bak holds exactly what the first session wrote, so the save keeps the old file
        // before it replaces it.
        QCOMPARE(tst_moxwizardflow::readFile(WizardFixture::preferencesPath() + ".bak"), written);
        f.openWizard();
        QVERIFY(f.wizard->showsWhatsNewAtStart());
        // None of the three openings may report an error event for a file the wizard wrote itself.
        QVERIFY(f.events.texts().isEmpty());
    }

    // kind picks both how the file is spoiled and which contents entry the test uses. message is
    // the start of the reported text and kept its end. In kept, %K stands for the name of the
    // single file that was kept aside.
    void preferencesThatCannotBeRead_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("kept"); // how the message ends
        const QString path = WizardFixture::preferencesPath();
        QTest::newRow("unreadable") << 0 << "Error: Loading MOXupdate preferences. File " + path + " cannot be opened for reading. Using built-in values"
                                    << "Using built-in values";
        QTest::newRow("malformed") << 1 << "Error: Loading MOXupdate preferences while parsing " + path + " (Line 2, Column 1) :\n"
                                   << "Using built-in values. The file was kept as %K";
        QTest::newRow("wrong root") << 2 << "Error: Loading MOXupdate preferences while parsing " + path + " : The file doesn't look like a valid preferences file. Using built-in values"
                                    << "Using built-in values. The file was kept as %K";
        // Refused before parsing: no line and column.
        QTest::newRow("too large") << 3 << "Error: Loading MOXupdate preferences while parsing " + path + " :\nthe file is larger than 262144 bytes. Using built-in values"
                                   << "Using built-in values. The file was kept as %K";
        QTest::newRow("cannot be kept") << 4 << "Error: Loading MOXupdate preferences while parsing " + path + " : The file doesn't look like a valid preferences file. Using built-in values"
                                        << "Using built-in values. The file cannot be kept aside, so the preferences of this session are not saved";
    }
    // A refused file is renamed aside before the wizard's writes (one each
    // time it goes) could replace it; the message names it.
    void preferencesThatCannotBeRead()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, kept);
        WizardFixture f;
        QVERIFY(f.start());
        const QString path = WizardFixture::preferencesPath();
        // Indexed by kind. Entry 0 is never written, because kind 0 puts a folder at the path
        // instead. Entry 3 is the oversized file, 262144 'x' characters plus its markup.
        const QByteArray contents[] = {QByteArray(), QByteArray("<MILVOR>\n"),
                                       QByteArray("<OTHER><WHATISNEW SHOW_AT_START=\"true\"/></OTHER>"),
                                       "<MILVOR><WHATISNEW SHOW_AT_START=\"true\"/><!--" + QByteArray(262144, 'x') + "--></MILVOR>",
                                       QByteArray("<OTHER/>")};
        if (kind == 0)
            QVERIFY(QDir().mkpath(path));   // a folder in its place does not open as a file
        else
            tst_moxwizardflow::writeFile(path, contents[kind]);
        // Created only for kind 4, and held while both sessions run. It is released before the
        // kept files are counted.
        std::unique_ptr<KeptNamesTaken> taken(kind == 4 ? new KeptNamesTaken(path) : nullptr);
        // Two full sessions, each ending with a write. The count below must still be 0 or 1, so
        // the second opening must not set aside yet another file.
        f.openWizard();
        QVERIFY(!f.wizard->showsWhatsNewAtStart());
        f.wizard.reset();
        f.openWizard();
        f.wizard.reset();
        taken.reset();

        const QStringList keptFilesNow = keptFiles(path);
        // Example: for "malformed", kept contains %K, so exactly one kept file is expected. For
        // "unreadable" and "cannot be kept", none is expected.
        QCOMPARE(keptFilesNow.size(), kept.contains("%K") ? 1 : 0);
        // value(0) gives an empty string when nothing was kept, which is harmless because kept
        // then has no %K.
        kept.replace("%K", keptFilesNow.value(0));
        QVERIFY(!f.events.texts().isEmpty());
        const QString text = f.events.texts().first();
        // QVERIFY2 prints the actual text when it fails, because these messages are long.
        QVERIFY2(text.startsWith(message), qPrintable(text));
        QVERIFY2(text.endsWith(kept), qPrintable(text));
        // For kind 4 the refused file must stay untouched at its path. For kinds 1 to 3 its bytes
        // must have moved whole into the kept file. Kind 0 was a folder and has no bytes to
        // compare.
        if (kind == 4)
            QCOMPARE(tst_moxwizardflow::readFile(path), contents[kind]);
        else if (kind != 0)
            QCOMPARE(fileContent(keptFilesNow.value(0)), contents[kind]);
        // The cleanup clears the folder left by kind 0, the kept files and the preferences, so the
        // next data row starts with no file.
        QDir(path).removeRecursively();
        for (const QString &file : keptFilesNow)
            QFile::remove(file);
        WizardFixture::removePreferences();
    }

    // With the only row unticked, next() skips the update page and goes straight to the finish
    // page, asking no question and sending no block.
    void nothingTickedGoesToTheFinishPage()
    {
        WizardFixture f;
        QVERIFY(f.startWithUpdate());
        f.openWizard();
        QCOMPARE(f.wizard->currentId(), 0);
        QCOMPARE(f.wizard->introPage->tableWidget->rowCount(), 1);
        f.setRowChecked(0, false);
        f.sim.clearReceived();
        f.wizard->next();
        QCOMPARE(f.wizard->currentId(), 2);
        QCOMPARE(f.answerer.seenTexts(), QStringList());
        QVERIFY(f.blockCommands().isEmpty());
        // The finish page was shown: closing asks nothing.
        f.wizard->reject();
        // The short wait gives a queued box time to appear, so the empty list below is meaningful.
        QTest::qWait(100);
        QCOMPARE(f.answerer.seenTexts(), QStringList());
    }

    // Answering "No" to the confirmation returns to the intro page and sends nothing.
    void answeringNoStartsOver()
    {
        WizardFixture f;
        QVERIFY(f.startWithUpdate());
        f.openWizard();
        f.answerer.then(f.boxStep("No"));
        f.wizard->next();
        // Boxes are recorded as title, text and informative text joined by '|'. The last part is
        // empty when a box has none.
        QCOMPARE(f.boxes, QStringList({"Milvor2|This action will install the new software.|Do you really want to update?"}));
        QCOMPARE(f.wizard->currentId(), 0);
        QVERIFY(f.blockCommands().isEmpty());
    }

    // The controller reports status "mea" and refuses "tracking stop" with an error. The wizard
    // reports "measurement stop unsuccessful", stays on page 1 and sends no block.
    void measurementThatDoesNotStop()
    {
        WizardFixture f;
        QVERIFY(f.startWithUpdate());
        f.sim.setStatus("mea");
        f.sim.overrideReply("milvor2 tracking stop", "milvor2 err -5 \"busy\"");
        f.openWizard();
        f.answerer.answer("Yes");
        f.wizard->next();
        // QTRY_COMPARE polls, because the event arrives after next() has returned.
        QTRY_COMPARE(f.events.texts(), QStringList({"measurement stop unsuccessful"}));
        QCOMPARE(f.wizard->currentId(), 1);
        QVERIFY(f.sim.commands().contains("milvor2 tracking stop"));
        QVERIFY(f.blockCommands().isEmpty());
        // Escape does not leave the update page; on the intro page it
        // closes the wizard with the reminder.
        QTest::keyClick(f.wizard.get(), Qt::Key_Escape);
        QVERIFY(f.wizard->isVisible());
        // restart() returns to the intro page, where Escape does close the wizard, after the
        // reminder box that is answered here with OK.
        f.wizard->restart();
        f.answerer.then(f.boxStep("OK"));
        QTest::keyClick(f.wizard.get(), Qt::Key_Escape);
        QTRY_VERIFY(!f.wizard->isVisible());
        QTRY_COMPARE(f.boxes.size(), 1);
        // The default model points to the Tools menu. For ZENTIQ the same reminder points to the
        // About menu instead.
        QCOMPARE(f.boxes.first(), QString("Milvor2|To start the update process later,\nopen the assistant again using the menu\nTools -> Controller Update|"));
    }

    void closeReminderOnZentiq()
    {
        WizardFixture f;
        // The model is set before start(), so the wizard sees ZENTIQ from the beginning.
        f.versions.model = "ZENTIQ";
        QVERIFY(f.startWithUpdate());
        f.openWizard();
        f.answerer.then(f.boxStep("OK"));
        f.wizard->reject();
        QTRY_COMPARE(f.boxes.size(), 1);
        QVERIFY(f.boxes.first().endsWith("using the menu\nAbout -> Controller Update|"));
    }

    // The constraint entry has extra spaces and upper-case letters, yet it reads back as "cpu_name
    // Neutral Cpu 2": trimmed, with runs of spaces collapsed and the element name in lower case.
    void incompatibleHardwareIsRefused()
    {
        WizardFixture f;
        QVERIFY(f.startWithUpdate());
        tst_moxwizardflow::writeFile(f.program.path() + "/config/update-constrains.xml",
            tst_moxwizardflow::constraintsFile("\n  <CPU_NAME>   Neutral    Cpu 2  </CPU_NAME>\n") + "\n");
        // Four hardware items are declared but only h1 to h3 are set. The golden file expects
        // three rows followed by the line "Error -32".
        f.sim.setParameter("system extra number_of_hardware", "4");
        f.sim.setParameter("system extra hardware h1", "cpu_name \"NEUTRAL cpu 2\"");
        f.sim.setParameter("system extra hardware h2", "cpu_cores \"4\"");
        // Both h1 "NEUTRAL cpu 2" and h3 "Neutral Cpu  2" match the constraint, so matching
        // ignores case and repeated spaces. The golden file therefore lists the match twice.
        f.sim.setParameter("system extra hardware h3", "cpu_name \"Neutral Cpu  2\"");
        f.openWizard();
        QCOMPARE(f.wizard->constraintEntries(), QStringList({"cpu_name Neutral Cpu 2"}));
        f.answerer.then(f.boxStep("OK"));
        f.wizard->next();
        const QString info = f.program.path() + "/hardware_info.txt";
        // After OK the wizard goes to the finish page, and the box names the path of the
        // information file.
        QCOMPARE(f.boxes, QStringList({"Milvor2|Controller Update to the next version is not possible due to incompatible "
                                       "hardware.\n\nThe hardware information is saved to: \"" + info + ".\"|"}));
        QCOMPARE(f.wizard->currentId(), 2);
        QVERIFY(f.blockCommands().isEmpty());
        // Labels are padded to 30 characters before "| ". In the info column the reported case is
        // kept, while the double space of h3 comes out single.
        const QByteArray golden = "[Hardware info]\n"
                                  "Hardware:                     | Info:\n"
                                  "----------------------------------------------------------------------\n"
                                  "CPU name                      | NEUTRAL cpu 2\n"
                                  "CPU cores                     | 4\n"
                                  "CPU name                      | Neutral Cpu 2\n"
                                  "Error -32\n"
                                  "\n"
                                  "The incompatible hardware:\n"
                                  "cpu_name Neutral Cpu 2\n"
                                  "cpu_name Neutral Cpu 2\n";
        QCOMPARE(tst_moxwizardflow::readFile(info), golden);
    }

    // Hardware items are numbered "h%d", not with two digits: an item past
    // h99 is still compared and listed.
    void hardwareItemsPastH99AreRead()
    {
        WizardFixture f;
        QVERIFY(f.startWithUpdate());
        tst_moxwizardflow::writeFile(f.program.path() + "/config/update-constrains.xml",
            tst_moxwizardflow::constraintsFile("<CPU_NAME>Neutral Cpu 2</CPU_NAME>"));
        f.sim.setParameter("system extra number_of_hardware", "100");
        for (int i = 1; i < 100; ++i)
            f.sim.setParameter(QString("system extra hardware h%1").arg(i), "cpu_cores \"4\"");
        f.sim.setParameter("system extra hardware h100", "cpu_name \"Neutral Cpu 2\"");
        f.openWizard();
        f.answerer.then(f.boxStep("OK"));
        f.wizard->next();
        QCOMPARE(f.boxes.size(), 1);
        QVERIFY(f.boxes.first().contains("incompatible hardware"));
        const QList<QByteArray> lines = tst_moxwizardflow::readFile(f.program.path() + "/hardware_info.txt").split('\n');
        // Exactly 99 core rows, one for each of h1 to h99.
        QCOMPARE(lines.count("CPU cores                     | 4"), 99);
        QVERIFY(lines.contains("CPU name                      | Neutral Cpu 2"));
        // The last three elements are the header, the single match and the empty string that
        // split() leaves after the final newline.
        QCOMPARE(lines.mid(lines.size() - 3), QList<QByteArray>({"The incompatible hardware:", "cpu_name Neutral Cpu 2", ""}));
    }

    // With this older protocol version the hardware check is skipped. No "system extra" command is
    // sent, no info file is written, and the first box is the confirmation itself.
    void oldProtocolAsksNoHardware()
    {
        WizardFixture f;
        f.versions.protocolVersion = VersionTriple(0, 16, 3);
        QVERIFY(f.startWithUpdate());
        tst_moxwizardflow::writeFile(f.program.path() + "/config/update-constrains.xml",
            tst_moxwizardflow::constraintsFile("<CPU_NAME>Neutral Cpu 2</CPU_NAME>"));
        f.openWizard();
        f.answerer.then(f.boxStep("No"));
        f.wizard->next();
        QCOMPARE(f.boxes.size(), 1);
        QVERIFY(f.boxes.first().contains("This action will install the new software."));
        for (const QString &c : f.sim.commands())
            QVERIFY2(!c.contains("system extra"), qPrintable(c));
        QVERIFY(!QFile::exists(f.program.path() + "/hardware_info.txt"));
    }

    // Nothing sent is no success: controller rows that are left out or not
    // possible, or a camera row whose image no longer fits the camera, or
    // holds no block any more, when its turn comes.
    void everyRowPassedOver_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::newRow("controller rows") << QString();
        QTest::newRow("camera brought forward") << "brought forward";
        QTest::newRow("camera image of no sections now") << "";
        QTest::newRow("camera image of a section of no blocks now") << R"({"blocks": []})";
    }
    void everyRowPassedOver()
    {
        QFETCH(QString, camera);
        WizardFixture f;
        if (!camera.isNull()) {
            f.setCamera(1, "0x0005 30411", "v3.0.0");
            QVERIFY(f.start());
            QVERIFY(f.writeImages("[" + cameraImageJson("cam.MV2mximg", "3, 0, 0", "3, 2, 0") + "]"));
            f.openWizard();
            QCOMPARE(f.wizard->introPage->tableWidget->rowCount(), 1);
            if (camera == "brought forward")   // as if by another program meanwhile
                f.inventory()->rows().first()->fromVersion = VersionTriple(3, 2, 0);
            else   // the file replaced after the intro page read it
                QVERIFY(f.writeImages("[" + cameraImageJson("cam.MV2mximg", "3, 0, 0", "3, 2, 0", "5", camera) + "]"));
        } else {
            // The second image needs at least system 2.13.5 and starts from 2.14.0. Column 3 of
            // its row shows "no", and once row 0 is unticked it is the only row left.
            QVERIFY(f.startWithUpdate(R"([{"path": "$DIR/Milvor2_v2.14.0.mv2img", "system": [2, 14, 0], "controller": [1, 4],
                  "sections": [{"kind": 1, "from": [2, 13, 0], "to": [2, 14, 0], "blocks": ["01"]}]},
                {"path": "$DIR/Milvor2_v2.14.1.mv2img", "system": [2, 14, 1], "controller": [1, 4], "minSystem": [2, 13, 5],
                  "sections": [{"kind": 1, "from": [2, 14, 0], "to": [2, 14, 1], "blocks": ["02"]}]}])"));
            f.openWizard();
            QCOMPARE(f.wizard->introPage->tableWidget->rowCount(), 2);
            QCOMPARE(f.tableRow(1).at(3), QString("no"));
            f.setRowChecked(0, false);
        }
        // Only the boxes answered through boxStep are expected in f.boxes. Here that is the final
        // "No update was carried out." box.
        f.answerer.answer("Yes");
        f.answerer.answer("OK");
        f.answerer.then(f.boxStep("OK"));
        f.wizard->next();
        QCOMPARE(f.boxes, QStringList({"Milvor2|No update was carried out.|"}));
        QCOMPARE(f.wizard->currentId(), 2);
        QCOMPARE(f.wizard->updatePage->lbl_message->text(), QString("No update was carried out."));
        QVERIFY(f.blockCommands().isEmpty());
        // The wizard neither restarts the controller nor tells the main window anything, and
        // Finish stays enabled.
        QVERIFY(!f.sim.commands().contains("milvor2 system reboot"));
        QVERIFY(f.mainWindow.texts().isEmpty());
        QVERIFY(f.wizard->button(QWizard::FinishButton)->isEnabled());
    }

    // A controller without a model is sent "system reboot", while ZENTIQ is sent "system
    // shutdown". Each also has its own final question.
    void updateEndsWithRestart_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("box");
        QTest::newRow("single controller") << "" << "milvor2 system reboot"
            << "Milvor2|The Controller is updated successfully and must be restarted.|Do you want to restart the Controller "
               "now?\n(This restart may take a few minutes. Do not switch off the Controller during restart.)\n\nIf yes Milvor2 will be closed";
        QTest::newRow("ZENTIQ") << "ZENTIQ" << "milvor2 system shutdown"
            << "Milvor2|The ZENTIQ is updated successfully and must be restarted.|Do you want to shut down the ZENTIQ now?\n\n"
               "After pressing yes, please wait until the ZENTIQ power LED turns off,\nthen manually power cycle the ZENTIQ.";
    }
    void updateEndsWithRestart()
    {
        QFETCH(QString, model);
        QFETCH(QString, command);
        QFETCH(QString, box);
        WizardFixture f;
        f.versions.model = model;
        QVERIFY(f.startWithUpdate());
        f.openWizard();
        // It starts as true, so if the callback never runs, the check below fails instead of
        // passing.
        bool commandBeforeMessage = true;
        // When the main window receives its message, this records whether the restart command had
        // already gone out, then releases the inventory as a real main window would.
        f.mainWindow.onMessage = [&](const RecordingReceiver::Message &) {
            commandBeforeMessage = f.sim.commands().contains(command);
            // The main window shuts the modules down here: the inventory goes.
            UpdateInventory::release();
        };
        f.answerer.answer("Yes");
        f.answerer.then(f.boxStep("OK"));
        f.answerer.then(f.boxStep("Yes"));
        // runUntilQuit must return 0, so the update has to end by quitting the event loop.
        QCOMPARE(runUntilQuit([&] { f.wizard->next(); }), 0);
        QCOMPARE(f.boxes, QStringList({"Milvor2|Don't stop the update process until it is finished!|", box}));
        QCOMPARE(f.mainWindow.messages().size(), 1);
        QCOMPARE(f.mainWindow.messages().first().sender, QByteArray("MoxUpateModule"));
        QCOMPARE(f.mainWindow.messages().first().text, QByteArray("AppReadyToShutdown"));
        // The restart command must follow the AppReadyToShutdown message, and it must still be
        // sent once the inventory is gone. QTRY waits for it.
        QVERIFY(!commandBeforeMessage);
        QTRY_VERIFY(f.sim.commands().contains(command));
        // The single firmware section arrives with its bytes intact, and a successful update turns
        // "what's new" on for the next start.
        QCOMPARE(f.updates->sections().size(), 1);
        QCOMPARE(f.updates->sections().first().bytes, QByteArray("abcd"));
        QCOMPARE(f.wizard->updatePage->lbl_message->text(), QString("Update successful"));
        QVERIFY(f.wizard->showsWhatsNewAtStart());
    }

    // Declining the restart leads to the finish page. The simulator then reports the image's
    // version, 2.14.1.
    void answeringNoLeadsToTheFinishPage()
    {
        WizardFixture f;
        QVERIFY(f.startWithUpdate());
        f.openWizard();
        f.answerer.answer("Yes");
        f.answerer.answer("OK");
        f.answerer.answer("No");
        f.wizard->next();
        QCOMPARE(f.wizard->currentId(), 2);
        QVERIFY(f.mainWindow.texts().isEmpty());
        QVERIFY(!f.sim.commands().contains("milvor2 system reboot"));
        // The controller now reports the image's version.
        QCOMPARE(f.wizard->finishPage->lbl_message->text(),
                 QString("<font color=black>Congratulations! Your Controller is up-to-date</font>"));
        QCOMPARE(f.wizard->finishPage->lbl_currentFirmwareVersion->text(), QString("v2.14.1"));
    }

    void oldProtocolClosesWithoutCommand()
    {
        WizardFixture f;
        // With this protocol version the wizard sends no restart command. It tells the operator to
        // restart and closes with AppReadyToShutdown.
        f.versions.protocolVersion = VersionTriple(0, 16, -1);
        QVERIFY(f.startWithUpdate());
        f.openWizard();
        f.answerer.answer("Yes");
        f.answerer.answer("OK");
        f.answerer.then(f.boxStep("OK"));
        QCOMPARE(runUntilQuit([&] { f.wizard->next(); }), 0);
        QCOMPARE(f.boxes.last(), QString("Milvor2|The Controller is updated successfully.\nPlease restart the Controller.\n"
                                         "Milvor2 will be closed now.|"));
        QCOMPARE(f.mainWindow.texts(), QStringList({"AppReadyToShutdown"}));
        QVERIFY(!f.sim.commands().contains("milvor2 system reboot"));
    }

    void cascadeAndCameraTexts()
    {
        // A cascade with one slave: both controllers updated, one question.
        WizardFixture f;
        // The slave starts at 2.13.0 with controller v1.4, so the firmware image applies to it as
        // well and yields a second row.
        f.hardware.slaves = {SimCascadeSlave{"s1", "slave-one", "1", "v2.13.0"}};
        f.hardware.controllerVersions = {{"s1", "v1.4"}};
        QVERIFY(f.startWithUpdate());
        f.openWizard();
        QCOMPARE(f.wizard->introPage->tableWidget->rowCount(), 2);
        // Column 6 is shown only when a cascade has slaves, and for the slave row it holds the
        // slave's name.
        QVERIFY(!f.wizard->introPage->tableWidget->isColumnHidden(6));
        QCOMPARE(f.tableRow(1).last(), QString("slave-one"));
        f.answerer.answer("Yes");
        f.answerer.answer("OK");
        f.answerer.then(f.boxStep("No"));
        f.wizard->next();
        QCOMPARE(f.boxes.last(), QString("Milvor2|The Cascaded system is updated successfully and must be restarted.|Do you "
                                         "want to restart the Cascaded System now?\n(This restart may take a few minutes. Do "
                                         "not switch off the Cascaded System during restart.)\n\nIf yes Milvor2 will be closed"));
        // The master is updated first, with no redirect, and then the slave s1. A single restart
        // question covers both.
        QCOMPARE(f.updates->redirects(), QStringList({"none", "s1"}));
        QCOMPARE(f.sim.parameter("system version_slave s1"), QString("v2.14.1"));
        QCOMPARE(f.wizard->updatePage->label_mox->text(), QString("Update Cascaded System"));
        QCOMPARE(f.wizard->updatePage->label_mox2->text(), QString("slave slave-one"));
    }

    void cameraOnlyUpdate_data()
    {
        QTest::addColumn<bool>("systemImage");
        QTest::newRow("beside a current system image") << true;
        QTest::newRow("camera images alone") << false;
    }
    // A camera image from 3.0.0 that installs 3.2.0, for model 5, which is camera model 0x0005. It
    // is tried alone and beside a firmware image the controller already runs.
    void cameraOnlyUpdate()
    {
        QFETCH(bool, systemImage);
        WizardFixture f;
        f.setCamera(1, "0x0005 30411", "v3.0.0");
        QVERIFY(f.start());
        const QString camera = cameraImageJson("cam.MV2mximg", "3, 0, 0", "3, 2, 0", "5", R"({"blocks": ["01", "02"]})");
        QVERIFY(f.writeImages("[" + camera + (systemImage ? ", " + tst_moxwizardflow::firmwareImage() : QString()) + "]"));
        f.openWizard();
        // The camera row comes first either way, and the intro page leads on to the update page.
        QCOMPARE(f.tableRow(0).first(), QString("Camera firmware update (ARC-6 30411)"));
        QCOMPARE(f.wizard->introPage->nextId(), 1);
        f.answerer.answer("Yes");
        f.answerer.answer("OK");
        f.answerer.then(f.boxStep("OK"));
        f.wizard->next();
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.last(), QString("Milvor2|The cameras are updated successfully and must be restarted manually!|"
                                         "Please turn off the Controller and any connected POE+ switches."));
        QCOMPARE(f.wizard->currentId(), 2);
        QVERIFY(f.mainWindow.texts().isEmpty());
        QVERIFY(!f.sim.commands().contains("milvor2 system reboot"));
        // One block command for each of the two blocks, "01" and "02". The camera then reports
        // v3.2.0, and no controller reboot is sent.
        QCOMPARE(f.blockCommands().size(), 2);
        QCOMPARE(f.sim.parameter("camera version c01"), QString("v3.2.0"));
    }

    // Two camera models, each with an image of its own: every camera takes
    // the image of its own model once; a model that no image lists takes
    // nothing.
    void camerasTakeTheirOwnModelsImageOnce()
    {
        WizardFixture f;
        f.setCamera(1, "0x01a3 30411", "v3.2.0");
        f.setCamera(2, "0x01a3 30412", "v3.2.0");
        f.setCamera(3, "0x0bbb 30413", "v3.0.0");
        f.setCamera(4, "0x0ccc 30414", "v3.0.0");
        f.sim.setParameter("camera model_desc 0x01a3", "\"ARC-6\"");
        f.sim.setParameter("camera model_desc 0x0bbb", "\"ARC-9\"");
        f.sim.setParameter("camera model_desc 0x0ccc", "\"ARC-12\"");
        f.updateScript.cameraVersionAfterUpdate.clear();
        QVERIFY(f.start());
        // 0x01a3 and 0x0bbb; the controller is current with the system image.
        QVERIFY(f.writeImages("[" + cameraImageJson("a.MV2mximg", "3, 0, 0", "3, 3, 0", "419", R"({"blocks": ["0a0a"]})")
            + ", " + cameraImageJson("b.MV2mximg", "3, 0, 0", "3, 4, 0", "3003", R"({"blocks": ["0b"]}, {"blocks": ["0c", "0d"]})")
            + ", " + tst_moxwizardflow::firmwareImage() + "]"));
        f.openWizard();
        QCOMPARE(f.wizard->introPage->tableWidget->rowCount(), 3);
        QCOMPARE(f.tableRow(0), QStringList({"Camera firmware update (ARC-6 30411)", "v3.2.0", "v3.3.0", "yes", "yes", "master"}));
        QCOMPARE(f.tableRow(1), QStringList({"Camera firmware update (ARC-6 30412)", "v3.2.0", "v3.3.0", "yes", "yes", "master"}));
        QCOMPARE(f.tableRow(2), QStringList({"Camera firmware update (ARC-9 30413)", "v3.0.0", "v3.4.0", "yes", "yes", "master"}));
        f.sim.clearReceived();
        f.answerer.answer("Yes");
        f.answerer.answer("OK");
        f.answerer.then(f.boxStep("OK"));
        f.wizard->next();
        QCOMPARE(f.boxes, QStringList({"Milvor2|The cameras are updated successfully and must be restarted manually!|"
                                       "Please turn off the Controller and any connected POE+ switches."}));
        // Camera, block count and block number of every command sent.
        QStringList heads;
        for (const QString &command : f.blockCommands())
            heads << command.section(' ', 4, 6);
        // c01 and c02 each get image a's single block once, and c03 gets b's sections in order: 1
        // of 1, then 1 and 2 of 2.
        QCOMPARE(heads, QStringList({"c01 1 1", "c02 1 1", "c03 1 1", "c03 2 1", "c03 2 2"}));
        QStringList received;
        for (const SimUpdateSection &section : f.updates->sections())
            received << section.target + " " + section.bytes.toHex();
        // The simulator joins the blocks of a section, so c03's second section arrives as "0c0d".
        QCOMPARE(received, QStringList({"c01 0a0a", "c02 0a0a", "c03 0b", "c03 0c0d"}));
    }

    // A camera that no image can serve: none takes it forward, or the one
    // that would carries no block to send. Nothing is offered, sent or
    // reported as done.
    void cameraThatNoImageServes_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("images");
        // v2.5.0 is past the first image's target and before the second image's start, so neither
        // image moves it forward.
        QTest::newRow("neither forward nor back") << "v2.5.0"
            << cameraImageJson("a.MV2mximg", "1, 0, 0", "2, 0, 0") + ", " + cameraImageJson("b.MV2mximg", "3, 0, 0", "4, 0, 0");
        QTest::newRow("image of no sections") << "v3.0.0" << cameraImageJson("a.MV2mximg", "3, 0, 0", "3, 2, 0", "5", "");
        QTest::newRow("section of no blocks") << "v3.0.0"
            << cameraImageJson("a.MV2mximg", "3, 0, 0", "3, 2, 0", "5", R"({"blocks": []})");
    }
    void cameraThatNoImageServes()
    {
        QFETCH(QString, version);
        QFETCH(QString, images);
        WizardFixture f;
        f.setCamera(1, "0x0005 30411", version);
        QVERIFY(f.start());
        QVERIFY(f.writeImages("[" + images + "]"));
        // Boxes with no queued answer are closed after 2 seconds and listed by unexpected(), which
        // must stay empty.
        f.answerer.closeUnansweredAfter(2000);
        f.openWizard();
        IntroPage *page = f.wizard->introPage;
        QCOMPARE(page->tableWidget->rowCount(), 0);
        QCOMPARE(page->lbl_helpsYou->text(), QString("No update necessary"));
        // With no rows, the intro page says "No update necessary" and leads straight to the finish
        // page.
        QCOMPARE(page->nextId(), 2);
        f.wizard->next();
        QCOMPARE(f.wizard->currentId(), 2);
        QVERIFY(f.blockCommands().isEmpty());
        QCOMPARE(f.answerer.seenTexts(), QStringList());
        QCOMPARE(f.answerer.unexpected(), QStringList());
        QCOMPARE(f.sim.parameter("camera version c01"), version);
    }

    // What the simulated controller offers an operator (controller-sim
    // --update-images): a firmware row, then the cameras, then nothing.
    void updateOfferedBySimulator()
    {
        WizardFixture f;
        const QStringList models = {"0401", "0402", "0901", "0a01"};
        // Four cameras, numbered 1 to 4, each with its own model and a "LumaCam n" description,
        // all at v2.3.4.
        for (int c = 0; c < models.size(); ++c) {
            f.setCamera(c + 1, models.at(c) + QString(" 3041%1").arg(c + 1), "v2.3.4");
            f.sim.setParameter("camera model_desc " + models.at(c), QString("\"LumaCam %1\"").arg(c + 1));
        }
        nameCameraModelsAsImages(f.sim);
        f.updateScript = simUpdateDemoScript();
        QVERIFY(f.start());
        QString error;
        QVERIFY2(writeSimUpdateImages(f.updateFolder(), &error), qPrintable(error));
        f.openWizard();
        QCOMPARE(f.wizard->introPage->tableWidget->rowCount(), 1);
        // On the first pass only the firmware row is offered. The camera rows appear only after
        // the controller is current.
        QCOMPARE(f.tableRow(0), QStringList({"Firmware update", "v2.14.1", "v2.14.2", "yes", "yes", "master"}));
        f.answerer.answer("Yes");
        f.answerer.answer("OK");
        f.answerer.then(f.boxStep("No"));
        f.wizard->next();
        QCOMPARE(f.wizard->currentId(), 2);
        QCOMPARE(f.wizard->finishPage->lbl_message->text(),
                 QString("<font color=black>Congratulations! Your Controller is up-to-date</font>"));
        QCOMPARE(f.wizard->finishPage->lbl_currentFirmwareVersion->text(), QString("v2.14.2"));
        QStringList received;
        for (const SimUpdateSection &section : f.updates->sections())
            received << QString("%1 %2 %3 %4").arg(section.target, QString(section.word)).arg(section.blockCount).arg(section.broken);
        QCOMPARE(received, QStringList({"none update 40 0", "none ctupdt 20 0"}));

        f.updates->clear();
        f.wizard->restart();
        // After the firmware update, three camera rows are offered. The third is LumaCam 3, from
        // v2.3.4 to v2.4.0.
        QCOMPARE(f.wizard->introPage->tableWidget->rowCount(), 3);
        QCOMPARE(f.tableRow(2), QStringList({"Camera firmware update (LumaCam 3 30413)", "v2.3.4", "v2.4.0", "yes", "yes", "master"}));
        f.answerer.answer("Yes");
        f.answerer.answer("OK");
        f.answerer.then(f.boxStep("OK"));
        f.wizard->next();
        QCOMPARE(f.boxes.last(), QString("Milvor2|The cameras are updated successfully and must be restarted manually!|"
                                         "Please turn off the Controller and any connected POE+ switches."));
        received.clear();
        for (const SimUpdateSection &section : f.updates->sections())
            received << QString("%1 %2 %3").arg(section.target).arg(section.blockCount).arg(section.broken);
        // Each of the three cameras receives a 30-block section with nothing broken.
        QCOMPARE(received, QStringList({"c01 30 0", "c02 30 0", "c03 30 0"}));

        // Once the cameras are updated, a third pass finds nothing left to offer.
        f.wizard->restart();
        QCOMPARE(f.wizard->introPage->lbl_helpsYou->text(), QString("No update necessary"));
        QCOMPARE(f.wizard->introPage->tableWidget->rowCount(), 0);
    }

    void failedUpdates_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        // The reply "err \"-26\"" leads to the camera-specific failure text, while the other error
        // ("err -7") leads to the general text.
        QTest::newRow("camera refused") << QByteArray("milvor2 err \"-26\"") << "Camera update failed!\nPlease restart the Controller and try again.";
        QTest::newRow("other error") << QByteArray("milvor2 err -7") << "Update failed!\nPlease restart the Controller and try again.";
    }
    void failedUpdates()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        WizardFixture f;
        f.sim.setParameter("camera camera c01", "0x0005 30411");
        f.sim.setParameter("camera model_desc 0x0005", "ARC-6");
        f.sim.setParameter("camera version c01", "v3.0.0");
        QVERIFY(f.start());
        QVERIFY(f.writeImages(R"([{"path": "$DIR/cam.MV2mximg", "type": "camera", "installed": [3, 2, 0],
            "from": [3, 0, 0], "models": [5], "sections": [{"blocks": ["01", "02"]}]},
            {"path": "$DIR/Milvor2_v2.14.1.mv2img", "system": [2, 14, 1], "controller": [1, 4],
             "sections": [{"kind": 1, "from": [2, 13, 0], "to": [2, 14, 1], "blocks": ["01"]}]}])"));
        // The override matches only the second of c01's two blocks, so the first block is accepted
        // and the failure comes on the last one.
        f.sim.overrideReply("milvor2 set camera update c01 2 2 ", reply);
        f.openWizard();
        f.answerer.answer("Yes");
        f.answerer.answer("OK");
        f.answerer.then(f.boxStep("OK"));
        f.wizard->next();
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes.last(), "Milvor2|" + text + "|");
        // After a failure the wizard stays on the update page with Back enabled, and the main
        // window is told nothing.
        QCOMPARE(f.wizard->currentId(), 1);
        QVERIFY(f.wizard->button(QWizard::BackButton)->isEnabled());
        QVERIFY(f.mainWindow.texts().isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestMoxWizardFlow)
#include "tst_moxwizardflow.moc"
