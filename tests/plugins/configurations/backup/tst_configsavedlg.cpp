/*
 * Tests ConfigSaveDlg in two ways. First, its static naming helpers (export path, export
 * description, backup file name, configuration id) are fed fixed inputs. Second, execSave runs
 * against the simulated controller, with the save-file dialog stubbed to record caption, proposal
 * and filter. In an export, each selected row is cloned on the controller and given a dated
 * description. The clones are prepared and downloaded as one package, then deleted, and the former
 * active configuration is set again. The tests check that exact order, the written file and its
 * .bak copy, cleanup after failures, and the full-backup path chosen with the all-settings
 * checkbox.
 */
#include "backuptesthelpers.h"
#include "configfiledialogs.h"
#include "configsavedlg.h"
#include "fullbackup.h"
#include "modalsteps.h"
#include "testmain.h"
#include "textfit.h"
#include "transferfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

// The export and backup dialog against the simulated controller.
class TestConfigSaveDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // One "caption|proposal|filter" entry per save-file request; answerFile clears it.
    QStringList m_proposals;

    const SimConfiguration standard = simConfig("standard", "default", "system");
    const SimConfiguration hallA = simConfig("config202601110930057", "Hall A");
    // The dated description shows that an existing trailing date is replaced on export rather than
    // appended to.
    const SimConfiguration studio = simConfig("config2026020314150012", "Studio 01-02-2018", "svc", "pw");

    // Makes every save-file request return path and record what the dialog proposed.
    void answerFile(const QString &path)
    {
        m_proposals.clear();
        ConfigFileDialogs::setSaveFileNameFunction([this, path](QWidget *, const QString &caption,
                                                                const QString &proposal, const QString &filter) {
            m_proposals << caption + '|' + proposal + '|' + filter;
            return path;
        });
    }
    // Selects the rows, presses Save, answers the result box, leaves.
    static void saveRows(ModalSteps &steps, ConfigSaveDlg &dlg, const QList<int> &rows, const QString &boxButton = "OK")
    {
        // rows is copied into the step because it runs later inside the modal loop. dlg is
        // captured by reference, since it outlives execSave.
        steps.then([&dlg, rows](QWidget *) {
                 auto *table = dlg.findChild<QTableWidget *>("tableWidget_selectConfigs");
                 // Clears whatever the dialog selected on opening, so only the given rows end up
                 // selected.
                 table->clearSelection();
                 for (int r : rows)
                     table->selectRow(r);
                 ModalSteps::press(&dlg, "pushButton_save");
             })
            .box(boxButton)
            .then([&dlg](QWidget *) { ModalSteps::press(&dlg, "pushButton_exit"); });
    }

private slots:
    void cleanup() { ConfigFileDialogs::setSaveFileNameFunction({}); }

    void exportFileNames_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("path");
        // ".dat" is appended unless the name already ends in .dat in any letter case; blanks
        // around the name are trimmed, and ".xml" still gets ".dat" appended.
        QTest::newRow("appended") << "/tmp/x/configs" << "/tmp/x/configs.dat";
        QTest::newRow("DAT kept") << "/tmp/x/configs.DAT" << "/tmp/x/configs.DAT";
        QTest::newRow("Dat kept") << "/tmp/x/configs.Dat" << "/tmp/x/configs.Dat";
        QTest::newRow("blanks trimmed") << "  /tmp/x/c.dat  " << "/tmp/x/c.dat";
        QTest::newRow("other ending") << "/tmp/x/c.xml" << "/tmp/x/c.xml.dat";
    }
    void exportFileNames()
    {
        QFETCH(QString, answer);
        QFETCH(QString, path);
        QCOMPARE(ConfigSaveDlg::exportPath(answer), path);
    }

    void exportDescriptions_data()
    {
        QTest::addColumn<QString>("clone");
        QTest::addColumn<QString>("exported");
        // A leading lower-case "copy of" and surrounding quotes are removed. A trailing
        // blank-separated date is replaced with the given date in dd-MM-yyyy form, which is
        // "11-12-2026" for 11 December 2026.
        QTest::newRow("copy of") << "copy of Hall A" << "Hall A 11-12-2026";
        QTest::newRow("older date") << "copy of Hall A 01-02-2018" << "Hall A 11-12-2026";
        QTest::newRow("quotes") << "\"copy of Hall A\"" << "Hall A 11-12-2026";
        // A date not preceded by a blank is kept with its digits zeroed, and the new date is
        // appended after a blank.
        QTest::newRow("date without blank") << "copy of Run01-02-2018" << "Run00-00-0000 11-12-2026";
        // A capitalised "Copy of" is not removed.
        QTest::newRow("Copy of kept") << "Copy of X" << "Copy of X 11-12-2026";
    }
    void exportDescriptions()
    {
        QFETCH(QString, clone);
        QFETCH(QString, exported);
        QCOMPARE(ConfigSaveDlg::exportDescription(clone, QDate(2026, 12, 11)), exported);
    }

    void backupFileNames_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("name");
        // Only "ZENTIQ" is kept as the model; anything else, empty included, becomes "MOX". An
        // empty serial becomes "unknown". In the last row '/', the blank and '*' are dropped, so
        // "../x/ 1*" becomes "..x1". The name is placed in the home folder.
        QTest::newRow("compact model") << "ZENTIQ" << "10427" << "ZENTIQ_10427_backup_2026-12-11_093005.xml";
        QTest::newRow("other model") << "0" << "10427" << "MOX_10427_backup_2026-12-11_093005.xml";
        QTest::newRow("empty model") << "" << "A-7_b.c" << "MOX_A-7_b.c_backup_2026-12-11_093005.xml";
        QTest::newRow("unreadable serial") << "0" << "" << "MOX_unknown_backup_2026-12-11_093005.xml";
        QTest::newRow("unsafe serial") << "0" << "../x/ 1*" << "MOX_..x1_backup_2026-12-11_093005.xml";
    }
    void backupFileNames()
    {
        QFETCH(QString, model);
        QFETCH(QString, serial);
        QFETCH(QString, name);
        QCOMPARE(ConfigSaveDlg::backupFileName(model, serial, QDateTime(QDate(2026, 12, 11), QTime(9, 30, 5))),
                 QDir::homePath() + QDir::separator() + name);
    }

    // The id is "config" plus yyyyMMddhhmmss plus the unpadded milliseconds: 7 ms gives
    // "...0930057", 120 gives "...093005120", 0 gives "...0930050". That is 15 to 17 digits, which
    // is what cloneForm expects.
    void configurationIds()
    {
        QCOMPARE(configurationIdAt(QDateTime(QDate(2026, 1, 11), QTime(9, 30, 5, 7))),
                 QStringLiteral("config202601110930057"));
        QCOMPARE(configurationIdAt(QDateTime(QDate(2026, 1, 11), QTime(9, 30, 5, 120))),
                 QStringLiteral("config20260111093005120"));
        QCOMPARE(configurationIdAt(QDateTime(QDate(2026, 1, 11), QTime(9, 30, 5, 0))),
                 QStringLiteral("config202601110930050"));
    }

    // The list as it opens, filled from the controller, and the text of an
    // empty one: every text whole.
    void showsItsTextsWhole_data()
    {
        // The "none" row opens the dialog with an empty list, so the text shown for no
        // configurations is measured as well.
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("name");
        QTest::newRow("list") << false << "saveconfigurations";
        QTest::newRow("none") << true << "saveconfigurations-none";
    }
    void showsItsTextsWhole()
    {
        QFETCH(bool, empty);
        QFETCH(QString, name);
        TransferFixture f;
        QVERIFY(f.connect());
        f.files.setConfigurations({standard, hallA, studio}, hallA.id);
        ConfigSaveDlg dlg(f.io.get(), &f.versions, nullptr);
        dlg.setConfigurations(empty ? ConfigurationList() : listOf(f.files.configurations()));
        QStringList clipped;
        bool saved = false;
        ModalSteps steps;
        steps.then([&](QWidget *modal) {
            clipped = clippedTexts(modal);
            saved = saveScreenshot(modal, name);
            ModalSteps::press(modal, "pushButton_exit");
        });
        dlg.execSave();
        QCOMPARE(steps.remaining(), 0);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    // hallA (row 1) and studio (row 2) go into one file while hallA is active. The answer "two"
    // gains ".dat". The existing two.dat becomes two.dat.bak, replacing the older .bak.
    void twoSelectionsMakeOneExport()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        f.files.setConfigurations({standard, hallA, studio}, hallA.id);
        const QString path = m_dir.filePath("two.dat");
        QVERIFY(writeBytes(path, "old export"));
        QVERIFY(writeBytes(path + ".bak", "older export"));
        answerFile(m_dir.filePath("two"));
        ConfigSaveDlg dlg(f.io.get(), &f.versions, nullptr);
        dlg.setConfigurations(listOf(f.files.configurations()));
        ModalSteps steps;
        saveRows(steps, dlg, {1, 2});
        dlg.execSave();

        // The first proposal is configuration.dat in the home folder.
        QCOMPARE(m_proposals, QStringList({"Save configuration(s)|" + QDir::homePath()
                                           + "/configuration.dat|Configuration file (*.dat)"}));
        QCOMPARE(steps.boxes(), QStringList({"Save Configurations|Configuration data successfully written to the file\n"
                                             + path}));
        const QStringList c = f.commands();
        // At least 15 commands must exist before indexes 2 and 6 are read.
        QVERIFY(c.size() > 14);
        // The clone ids are generated by the dialog, so they are read back from the clone
        // commands: command 2 is the first clone and command 6 the second.
        const QRegularExpression cloneForm("^milvor2 config clone_config (config\\d{15,17}) (\\S+)$");
        const QString clone1 = cloneForm.match(c.at(2)).captured(1);
        const QString clone2 = cloneForm.match(c.at(6)).captured(1);
        // Two clones made within the same run must still get different ids.
        QVERIFY2(!clone1.isEmpty() && !clone2.isEmpty() && clone1 != clone2, qPrintable(c.join('\n')));
        const QString today = QDate::currentDate().toString("dd-MM-yyyy");
        const QByteArray package = SimFileTransfer::package(
            {simConfig(clone1, "Hall A " + today), simConfig(clone2, "Studio " + today, "svc")});
        // Expected order: read the active id, cancel any download, then for each row clone, read
        // the description, set the dated description and prepare. After that come one availability
        // query, the chunk queries, deletion of both clones and reactivation of hallA.
        QStringList expected{"milvor2 get config active_config", "milvor2 set system download cancel",
                             "milvor2 config clone_config " + clone1 + " " + hallA.id, "milvor2 get config desc",
                             "milvor2 set config desc \"Hall A " + today + "\"",
                             "milvor2 set system download prepare config " + clone1,
                             "milvor2 config clone_config " + clone2 + " " + studio.id, "milvor2 get config desc",
                             "milvor2 set config desc \"Studio " + today + "\"",
                             "milvor2 set system download prepare config " + clone2,
                             "milvor2 get system download available"};
        expected << chunkQueries(chunksOf(package)) << "milvor2 config delete_config " + clone1
                 << "milvor2 config delete_config " + clone2 << "milvor2 set config active_config " + hallA.id;
        QCOMPARE(c, expected);
        // The package holds the dated clones (settings as the originals').
        const QByteArray written = readBytes(path);
        // Each package line holds id, owner and description separated by tabs; studio's owner
        // "svc" carries over to its clone.
        QVERIFY(written.contains(clone1.toLatin1() + "\top\tHall A " + today.toLatin1()));
        QVERIFY(written.contains(clone2.toLatin1() + "\tsvc\tStudio " + today.toLatin1()));
        // The previous export moved to .bak, and no other file starting with "two" was left
        // behind.
        QCOMPARE(readBytes(path + ".bak"), QByteArray("old export"));
        QCOMPARE(QDir(m_dir.path()).entryList({"two*"}, QDir::Files), QStringList({"two.dat", "two.dat.bak"}));
        // Both clones are gone and hallA is active again.
        QCOMPARE(f.files.configurationIds(), QStringList({standard.id, hallA.id, studio.id}));
        QCOMPARE(f.files.activeConfiguration(), hallA.id);
        QCOMPARE(dlg.lastFolder(), m_dir.path());
        // A successful export raises no connection event and no connection box.
        QCOMPARE(f.events.texts(), QStringList());
        QCOMPARE(f.boxes.boxes().size(), 0);
    }

    // Every failure after the first clone still removes the clones and
    // makes the former configuration active again; the old file stays.
    void failedExportsCleanUp_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("box");
        // Each row gives the command prefix to override, its reply, the expected event (empty for
        // none) and the single expected box, with @PATH@ standing for the target file.
        QTest::newRow("prepare refused") << "milvor2 set system download prepare" << QByteArray("milvor2 err -5 \"full\"")
                                         << "Error save configuration: Cannot prepare configuration for download. Export aborted."
                                         << "Save Configurations|Cannot prepare configuration for download.\nExport aborted.";
        // The second download chunk's reply cannot be parsed, so the download stops partway.
        QTest::newRow("download breaks off") << "milvor2 get system download 2" << QByteArray("milvor2 set system download 2 9 'h='")
                                             << "unable to parse 'h='"
                                             << "Save Configurations|Configuration data written to the file @PATH@ failed!\n";
        // The controller reports nothing available to download after prepare.
        QTest::newRow("nothing available") << "milvor2 get system download available"
                                           << QByteArray("milvor2 set system download available no") << ""
                                           << "Save Configurations|Configuration data can not be recognized.";
    }
    void failedExportsCleanUp()
    {
        QFETCH(QString, prefix);
        QFETCH(QByteArray, reply);
        QFETCH(QString, event);
        QFETCH(QString, box);
        TransferFixture f;
        QVERIFY(f.connect());
        // studio is active here and all three rows are saved, so reactivation must return to
        // studio.
        f.files.setConfigurations({standard, hallA, studio}, studio.id);
        const QString path = m_dir.filePath(QStringLiteral("failed-%1.dat").arg(QTest::currentDataTag()));
        // The old export must survive every failure: it is neither renamed to .bak nor
        // overwritten.
        QVERIFY(writeBytes(path, "old export"));
        f.sim.overrideReply(prefix, reply);
        answerFile(path);
        ConfigSaveDlg dlg(f.io.get(), &f.versions, nullptr);
        dlg.setConfigurations(listOf(f.files.configurations()));
        ModalSteps steps;
        saveRows(steps, dlg, {0, 1, 2});
        dlg.execSave();
        QCOMPARE(steps.boxes(), QStringList({QString(box).replace("@PATH@", path)}));
        QCOMPARE(f.events.texts(), event.isEmpty() ? QStringList() : QStringList({event}));
        QCOMPARE(f.files.configurationIds(), QStringList({standard.id, hallA.id, studio.id}));
        QCOMPARE(f.files.activeConfiguration(), studio.id);
        // However the export fails, the last command sets studio active again.
        QCOMPARE(f.commands().last(), "milvor2 set config active_config " + studio.id);
        QCOMPARE(readBytes(path), QByteArray("old export"));
        // No .bak or other file was made beside the target.
        QCOMPARE(QDir(m_dir.path()).entryList({QFileInfo(path).fileName() + "*"}, QDir::Files),
                 QStringList({QFileInfo(path).fileName()}));
    }

    void refusedCloneIsSkipped()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        f.files.setConfigurations({standard, hallA}, standard.id);
        // The trailing 1 limits the override to the first clone command; the second clone, of
        // hallA, succeeds.
        f.sim.overrideReply("milvor2 config clone_config", "milvor2 err -2 \"cannot clone\"", 1);
        answerFile(m_dir.filePath("skip.dat"));
        ConfigSaveDlg dlg(f.io.get(), &f.versions, nullptr);
        dlg.setConfigurations(listOf(f.files.configurations()));
        ModalSteps steps;
        saveRows(steps, dlg, {0, 1});
        dlg.execSave();
        // The index in the event refers to the first selected row, standard.
        QCOMPARE(f.events.texts(), QStringList({"Error save configuration: Cannot clone configuration number 0"}));
        // Only the clone that exists is prepared and deleted; the refused
        // clone changed no description.
        QCOMPARE(f.commands().filter("prepare config").size(), 1);
        QCOMPARE(f.commands().filter("delete_config").size(), 1);
        QCOMPARE(f.files.configuration(standard.id).description, QStringLiteral("default"));
        QCOMPARE(f.files.configurationIds(), QStringList({standard.id, hallA.id}));
    }

    // When the active configuration cannot be read, the export goes on, reports the error, and at
    // the end activates "standard".
    void unreadableActiveConfigurationReactivatesStandard()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        f.files.setConfigurations({standard, hallA}, hallA.id);
        f.sim.overrideReply("milvor2 get config active_config", "milvor2 err -2 \"unknown\"");
        answerFile(m_dir.filePath("standard.dat"));
        ConfigSaveDlg dlg(f.io.get(), &f.versions, nullptr);
        dlg.setConfigurations(listOf(f.files.configurations()));
        ModalSteps steps;
        saveRows(steps, dlg, {1});
        dlg.execSave();
        QCOMPARE(f.events.texts().first(), QStringLiteral("Error save configuration: Cannot get active config"));
        QCOMPARE(f.commands().last(), QStringLiteral("milvor2 set config active_config standard"));
        QCOMPARE(f.files.activeConfiguration(), standard.id);
    }

    // With the all-settings box checked, the row selection is ignored and disabled. A full backup
    // is written instead of an export, and no clone is made.
    void fullBackupWhateverIsSelected()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        f.files.setConfigurations({standard, hallA}, hallA.id);
        f.sim.setParameter("system net", "dhcp");
        // The model "ZENTIQ" is kept in the proposed backup name.
        f.versions.model = "ZENTIQ";
        const QString path = m_dir.filePath("full.xml");
        answerFile(path);
        ConfigSaveDlg dlg(f.io.get(), &f.versions, nullptr);
        dlg.setConfigurations(listOf(f.files.configurations()));
        bool selectionDisabled = false;
        ModalSteps steps;
        steps.then([&](QWidget *) {
                 dlg.findChild<QTableWidget *>("tableWidget_selectConfigs")->clearSelection();
                 dlg.findChild<QCheckBox *>("checkBox_allSettings")->setChecked(true);
                 selectionDisabled = !dlg.findChild<QWidget *>("widget_selectConfigs")->isEnabled();
                 ModalSteps::press(&dlg, "pushButton_save");
             })
            .box("OK")
            .then([&](QWidget *) { ModalSteps::press(&dlg, "pushButton_exit"); });
        dlg.execSave();
        QVERIFY(selectionDisabled);
        QCOMPARE(steps.boxes(), QStringList({"Success|Backup created!"}));
        QCOMPARE(m_proposals.size(), 1);
        // The proposal is a timestamped name in the home folder under the caption "Backup all
        // settings", with an XML filter; serial 10427 comes from the simulated controller.
        QVERIFY2(QRegularExpression("^Backup all settings\\|" + QRegularExpression::escape(QDir::homePath() + "/")
                                    + "ZENTIQ_10427_backup_\\d{4}-\\d\\d-\\d\\d_\\d{6}\\.xml\\|XML files \\(\\*\\.xml \\*\\.\\*\\)$")
                     .match(m_proposals.first())
                     .hasMatch(),
                 qPrintable(m_proposals.first()));
        QCOMPARE(FullBackup::validateFile(path), 1);
        FullBackup read(nullptr, &f.versions);
        QVERIFY(read.readFromFile(path));
        QCOMPARE(read.activeConfig, hallA.id);
        // The backup's package holds the base item and every configuration on the controller, and
        // it records hallA as active.
        QCOMPARE(read.configData, SimFileTransfer::package({SimFileTransfer::baseItem(), standard, hallA}));
        QVERIFY(f.commands().filter("clone_config").isEmpty());
    }

    // Either reading the controller fails (the ntp_server query is refused) or the file cannot be
    // written (the target is the temporary folder itself).
    void fullBackupFailures_data()
    {
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QString>("box");
        QTest::newRow("controller unreadable") << true << "Invalid backup|Error while receiving backup information!";
        QTest::newRow("file unwritable") << false << "Invalid backup file|Error while saving backup to\nfile '@PATH@'!";
    }
    void fullBackupFailures()
    {
        QFETCH(bool, unreadable);
        QFETCH(QString, box);
        TransferFixture f;
        QVERIFY(f.connect());
        if (unreadable)
            f.sim.overrideReply("milvor2 get system ntp_server", "milvor2 err -2 \"unknown\"");
        // In the unwritable case the path is the existing folder, so writing a file there fails.
        const QString path = unreadable ? m_dir.filePath("never.xml") : m_dir.path();
        answerFile(path);
        ConfigSaveDlg dlg(f.io.get(), &f.versions, nullptr);
        dlg.setConfigurations(listOf(f.files.configurations()));
        ModalSteps steps;
        steps.then([&](QWidget *) {
                 dlg.findChild<QCheckBox *>("checkBox_allSettings")->setChecked(true);
                 ModalSteps::press(&dlg, "pushButton_save");
             })
            .box("OK")
            .then([&](QWidget *) { ModalSteps::press(&dlg, "pushButton_exit"); });
        dlg.execSave();
        QCOMPARE(steps.boxes(), QStringList({QString(box).replace("@PATH@", path)}));
        // A backup whose controller data could not be read leaves no file behind.
        QVERIFY(!QFile::exists(m_dir.filePath("never.xml")));
    }

    // With no configuration listed, the dialog shows a red label and disables Save; Escape still
    // returns Accepted, and nothing is sent.
    void noConfigurationNoSave()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        ConfigSaveDlg dlg(f.io.get(), &f.versions, nullptr);
        QString label;
        bool saveEnabled = true;
        ModalSteps steps;
        steps.then([&](QWidget *) {
            label = dlg.findChild<QLabel *>("label_error")->text();
            saveEnabled = dlg.findChild<QPushButton *>("pushButton_save")->isEnabled();
            QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        QCOMPARE(dlg.execSave(), int(QDialog::Accepted));
        QCOMPARE(label, QStringLiteral("<b><font color=red>No configuration available!</font></b>"));
        QVERIFY(!saveEnabled);
        QCOMPARE(f.commands(), QStringList());
    }
};

MILVOR2_TEST_MAIN(TestConfigSaveDlg)
#include "tst_configsavedlg.moc"
