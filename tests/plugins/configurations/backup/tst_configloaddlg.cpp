/*
 * Drives ConfigLoadDlg::execLoad against the simulated controller in TransferFixture. The
 * open-file dialog is swapped for a stub that returns a fixed path and counts its calls. Each test
 * writes an export package or a FullBackup file into the temporary folder and may override
 * simulator replies. ModalSteps then acts inside the modal dialog and answers its message boxes in
 * order. The checks cover execLoad's return value, the exact commands sent, the boxes shown, the
 * controller's configurations afterwards and the global notifications. cleanup clears the stub
 * after every test so it cannot reach the next one.
 */
#include "backuptesthelpers.h"
#include "configfiledialogs.h"
#include "configloaddlg.h"
#include "fullbackup.h"
#include "modalsteps.h"
#include "testmain.h"
#include "textfit.h"
#include "transferfixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

// The import dialog against the simulated controller: a backup file is
// restored, any other file is uploaded and its configurations imported.
class TestConfigLoadDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Number of times the stubbed open-file function has been asked for a path; answerFile resets
    // it, so a test only sees its own calls.
    int m_asked = 0;

    // Shared test configurations. hallA passes no owner yet is listed with "op", so simConfig
    // fills that in; a fourth argument, as lockedLab uses, makes the controller report the
    // configuration locked.
    const SimConfiguration standard = simConfig("standard", "default", "system");
    const SimConfiguration hallA = simConfig("config202601110930057", "Hall A");
    const SimConfiguration studio = simConfig("config2026020314150012", "Studio", "svc");
    const SimConfiguration lab = simConfig("config2026030110000099", "Lab", "me");

    // Makes every open-file request return path. An empty path is how a cancelled dialog is
    // simulated.
    void answerFile(const QString &path)
    {
        m_asked = 0;
        // path is captured by value because the stub is called later, from inside execLoad, after
        // this call has returned.
        ConfigFileDialogs::setOpenFileNameFunction([this, path](QWidget *, const QString &, const QString &,
                                                                const QString &) {
            ++m_asked;
            return path;
        });
    }
    // Writes the raw package bytes, so later checks can compare what was uploaded against
    // readBytes of the same file.
    QString writeExport(const QString &name, const QList<SimConfiguration> &items)
    {
        const QString path = m_dir.filePath(name);
        writeBytes(path, SimFileTransfer::package(items));
        return path;
    }
    // A backup this fixture's controller accepts.
    QString writeBackup(TransferFixture &f, const QString &name, const QString &host = "tracker-b")
    {
        // The backup takes its version and model fields from the fixture's own versions, so the
        // restore's compatibility check passes unless a test changes those versions after writing.
        FullBackup b(nullptr, &f.versions);
        b.name = host;
        b.net = "dhcp";
        b.domain = "lab.local";
        b.nameServer = "none";
        b.ntpServer = "none";
        b.ptVersion = f.versions.systemVersion;
        b.ctVersion = f.versions.controllerVersion;
        b.systemModel = f.versions.model;
        // The restore tests expect exactly this package (base item plus hallA) to be uploaded, and
        // hallA to appear on the controller afterwards.
        b.configData = SimFileTransfer::package({SimFileTransfer::baseItem(), hallA});
        const QString path = m_dir.filePath(name);
        // An empty string on a failed write would make answerFile behave like a cancelled dialog.
        return b.writeToFile(path) ? path : QString();
    }
    // Renders each row as its cell texts joined by '|', adding " [selected]" when the first cell
    // is selected; for example "Hall A|op|<id>| [selected]" when the status cell is empty.
    static QStringList tableRows(QTableWidget *table)
    {
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells << table->item(r, c)->text();
            rows << cells.join('|') + (table->item(r, 0)->isSelected() ? " [selected]" : "");
        }
        return rows;
    }

private slots:
    // Clears the stubbed open-file function so it cannot survive into a later test.
    void cleanup() { ConfigFileDialogs::setOpenFileNameFunction({}); }

    // A cancelled file dialog: the file is asked for once, execLoad returns 1, no command reaches
    // the controller and the remembered folder stays as it was.
    void cancelledFileDialogChangesNothing()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        answerFile(QString());
        ConfigLoadDlg dlg(f.io.get(), &f.versions, nullptr);
        const QString folder = dlg.lastFolder();
        QCOMPARE(dlg.execLoad(), 1);
        QCOMPARE(m_asked, 1);
        QCOMPARE(dlg.lastFolder(), folder);
        QCOMPARE(f.commands(), QStringList());
    }

    // The export holds hallA (new), studio (already on the controller, unlocked) and lab (on the
    // controller with a password). The check expects hallA and studio preselected, lab marked
    // locked, and studio replaced by deleting the old copy before importing.
    void exportIsUploadedListedAndImported()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        // Same id as lab but with a password, so the controller's copy is locked and must not be
        // overwritten.
        const SimConfiguration lockedLab = simConfig(lab.id, "Lab on controller", "me", "pw");
        const SimConfiguration oldStudio = simConfig(studio.id, "old Studio");
        f.files.setConfigurations({standard, oldStudio, lockedLab}, standard.id);
        // The base item counts as import item i01 and is queried, but it is never listed as a row.
        const QList<SimConfiguration> items{SimFileTransfer::baseItem(), hallA, studio, lab};
        const QString path = writeExport("export.dat", items);
        answerFile(path);
        ConfigLoadDlg dlg(f.io.get(), &f.versions, nullptr);
        dlg.setConfigurations(listOf(f.files.configurations()));

        QStringList rows;
        bool statusShown = false, selectAllEnabled = true;
        ModalSteps steps;
        // The step runs once the dialog is modal. It records the table and buttons before pressing
        // Load, and the chained box("OK") answers the result box.
        steps.then([&](QWidget *) {
                 auto *table = dlg.findChild<QTableWidget *>("tableWidget");
                 rows = tableRows(table);
                 // Column 3 is the status column. It is shown here because a locked row exists;
                 // oneSelectedRowEnablesLoad sees it hidden when none does.
                 statusShown = !table->isColumnHidden(3);
                 selectAllEnabled = dlg.findChild<QPushButton *>("pushButton_selectAll")->isEnabled();
                 ModalSteps::press(&dlg, "pushButton_load");
             })
            .box("OK");
        QCOMPARE(dlg.execLoad(), int(QDialog::Accepted));
        QCOMPARE(rows, QStringList({"Hall A|op|" + hallA.id + "| [selected]", "Studio|svc|" + studio.id + "| [selected]",
                                    "Lab|me|" + lab.id + "|locked"}));
        QVERIFY(statusShown);
        QVERIFY(selectAllEnabled);   // the locked row can never be selected
        QCOMPARE(steps.boxes(), QStringList({"Load Configurations|Loading configuration successfully."}));
        // The chosen file is uploaded byte for byte, with no repackaging.
        QCOMPARE(f.files.uploaded(), readBytes(path));
        // Order: upload, one query for available items, one query per item (i01 to i04), then per
        // selected row either an import or a delete of the existing id followed by an import. lab
        // gets no command.
        QCOMPARE(withoutChunkTexts(f.commands()),
                 QStringList() << uploadCommands(chunksOf(readBytes(path))) << "milvor2 get system import available"
                               << "milvor2 get system import item i01" << "milvor2 get system import item i02"
                               << "milvor2 get system import item i03" << "milvor2 get system import item i04"
                               << "milvor2 set system import config " + hallA.id
                               << "milvor2 config delete_config " + studio.id
                               << "milvor2 set system import config " + studio.id);
        // studio now carries the file's description, so the replacement happened; the locked lab
        // keeps the controller's own description.
        QCOMPARE(f.files.configuration(studio.id).description, QStringLiteral("Studio"));
        QCOMPARE(f.files.configuration(lab.id).description, QStringLiteral("Lab on controller"));
        // Two imports still produce a single ActiveConfigurationChanged notification.
        QCOMPARE(f.global.texts(), QStringList({"ActiveConfigurationChanged"}));
        // The remembered folder becomes the folder of the chosen file.
        QCOMPARE(dlg.lastFolder(), m_dir.path());
        QCOMPARE(steps.unexpected(), QStringList());
    }

    // The studio import is refused after its old copy was deleted. lab is never attempted, and the
    // old studio is gone for good.
    void firstFailingImportStopsTheRest()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        f.files.setConfigurations({standard, simConfig(studio.id, "old Studio")}, standard.id);
        answerFile(writeExport("fails.dat", {hallA, studio, lab}));
        // Only studio's import is refused; the delete sent just before it still succeeds.
        f.sim.overrideReply("milvor2 set system import config " + studio.id, "milvor2 err -4 \"refused\"");
        ConfigLoadDlg dlg(f.io.get(), &f.versions, nullptr);
        dlg.setConfigurations(listOf(f.files.configurations()));
        ModalSteps steps;
        steps.then([&](QWidget *) { ModalSteps::press(&dlg, "pushButton_load"); }).box("OK");
        dlg.execLoad();
        QCOMPARE(steps.boxes(), QStringList({"Load Configurations|Loading configuration unsuccessfully."}));
        // Neither lab's import nor any later command appears, so processing stops at the first
        // failed import.
        const QStringList imports = f.commands().filter(QRegularExpression("import config|delete_config"));
        QCOMPARE(imports, QStringList({"milvor2 set system import config " + hallA.id,
                                       "milvor2 config delete_config " + studio.id,
                                       "milvor2 set system import config " + studio.id}));
        // hallA was already imported, so the notification is still sent once despite the failure.
        QCOMPARE(f.global.texts(), QStringList({"ActiveConfigurationChanged"}));
        // studio is missing: its old copy was deleted before the refused import, and nothing
        // restores it.
        QCOMPARE(f.files.configurationIds(), QStringList({standard.id, hallA.id}));
    }

    // A file holding only the base item gives an empty table. Pressing Load reports that nothing
    // was loaded, sends no import and sends no notification.
    void onlyTheBaseItemLoadsNothing()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        answerFile(writeExport("base.dat", {SimFileTransfer::baseItem()}));
        ConfigLoadDlg dlg(f.io.get(), &f.versions, nullptr);
        int rows = -1;
        ModalSteps steps;
        steps.then([&](QWidget *) {
                 rows = dlg.findChild<QTableWidget *>("tableWidget")->rowCount();
                 ModalSteps::press(&dlg, "pushButton_load");
             })
            .box("OK");
        dlg.execLoad();
        QCOMPARE(rows, 0);
        QCOMPARE(steps.boxes(), QStringList({"Load Configurations|No configuration is loaded."}));
        QCOMPARE(f.commands().filter("import config"), QStringList());
        QCOMPARE(f.global.texts(), QStringList());
    }

    // 120 items are named i01 to i99 and then i100 to i120: at least two digits, not a fixed
    // width.
    void itemNumbersHaveAtLeastTwoDigits()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        QList<SimConfiguration> items;
        for (int i = 1; i <= 120; ++i) {
            SimConfiguration c = simConfig(QStringLiteral("config2026%1").arg(i), QStringLiteral("C%1").arg(i));
            c.settings = "s";
            items << c;
        }
        answerFile(writeExport("many.dat", items));
        // Only item i07's query fails. The table should still hold the other 119 items, and all
        // 120 queries are still sent.
        f.sim.overrideReply("milvor2 get system import item i07", "milvor2 err -2 \"unknown item\"");
        ConfigLoadDlg dlg(f.io.get(), &f.versions, nullptr);
        int rows = -1;
        ModalSteps steps;
        steps.then([&](QWidget *) {
            rows = dlg.findChild<QTableWidget *>("tableWidget")->rowCount();
            // Leaving with Exit imports nothing, yet execLoad still returns Accepted.
            ModalSteps::press(&dlg, "pushButton_exit");
        });
        QCOMPARE(dlg.execLoad(), int(QDialog::Accepted));
        const QStringList queries = f.commands().filter("milvor2 get system import item ");
        QCOMPARE(queries.size(), 120);
        QCOMPARE(queries.at(0), QStringLiteral("milvor2 get system import item i01"));
        // Index 98 is the 99th item, so i99 is followed directly by i100 with no three-digit
        // padding.
        QCOMPARE(queries.at(98), QStringLiteral("milvor2 get system import item i99"));
        QCOMPARE(queries.at(99), QStringLiteral("milvor2 get system import item i100"));
        QCOMPARE(queries.at(119), QStringLiteral("milvor2 get system import item i120"));
        // The item that could not be read is left out; the box it caused
        // came from the connection.
        QCOMPARE(rows, 119);
    }

    // Each row gives the bytes to upload, an optional reply to the "import available" query (empty
    // keeps the simulator's default) and the expected last event text.
    void uploadPathFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("availableReply");
        QTest::addColumn<QString>("event");
        // An empty file fails before any item list is read.
        QTest::newRow("empty file") << QByteArray() << QByteArray() << "Error: Unable to load configurations";
        QTest::newRow("import list unreadable") << QByteArray("x") << QByteArray("milvor2 err -2 \"none\"")
                                                << "Error: Unable to get loaded configurations";
        // The available reply is well formed but is not accepted as a list of configurations.
        QTest::newRow("not configurations") << QByteArray("x") << QByteArray("milvor2 set system import available 2 hand_geo")
                                            << "Error: Configuration file can not be recognized";
        // An XML file that is not a backup takes the upload path and is rejected only after
        // upload.
        QTest::newRow("XML that is no backup") << QByteArray("<?xml version=\"1.0\"?>\n<OXA><other/></OXA>\n")
                                               << QByteArray() << "Error: Configuration file can not be recognized";
    }
    void uploadPathFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, availableReply);
        QFETCH(QString, event);
        TransferFixture f;
        QVERIFY(f.connect());
        // The data tag in the file name keeps every row's file separate within the shared
        // temporary folder.
        const QString path = m_dir.filePath(QStringLiteral("fail-%1.xml").arg(QTest::currentDataTag()));
        QVERIFY(writeBytes(path, bytes));
        answerFile(path);
        if (!availableReply.isEmpty())
            f.sim.overrideReply("milvor2 get system import available", availableReply);
        ConfigLoadDlg dlg(f.io.get(), &f.versions, nullptr);
        // Every one of these failures makes execLoad return 1.
        QCOMPARE(dlg.execLoad(), 1);
        QCOMPARE(f.events.texts().last(), event);
        // Each attempt begins by cancelling any pending upload on the controller.
        QCOMPARE(f.commands().first(), QStringLiteral("milvor2 set system upload cancel"));
        // Even files that end in failure are uploaded whole before being rejected.
        QCOMPARE(f.files.uploaded(), bytes);
    }

    // Decides whether the second confirmation, about restoring hostname and IP settings, is
    // answered Yes or No.
    void backupFileIsRestoredNotUploaded_data()
    {
        QTest::addColumn<bool>("withNetwork");
        QTest::newRow("without network") << false;
        QTest::newRow("with network") << true;
    }
    // A backup file is restored rather than uploaded. The boxes come in order: overwrite
    // confirmation, network question, success. execLoad then returns 0.
    void backupFileIsRestoredNotUploaded()
    {
        QFETCH(bool, withNetwork);
        TransferFixture f;
        QVERIFY(f.connect());
        const QString path = writeBackup(f, "backup.xml");
        answerFile(path);
        ConfigLoadDlg dlg(f.io.get(), &f.versions, nullptr);
        dlg.setConfigurations(listOf(f.files.configurations()));
        ModalSteps steps;
        // Answers are consumed in the order the boxes appear.
        steps.box("Yes").box(withNetwork ? "Yes" : "No").box("OK");
        QCOMPARE(dlg.execLoad(), 0);
        QCOMPARE(steps.boxes().size(), 3);
        QVERIFY(steps.boxes().at(0).startsWith("Confirmation|Restoring this backup overwrites all settings"));
        QVERIFY(steps.boxes().at(1).startsWith("Confirmation|Hostname and ip settings can be restored."));
        QCOMPARE(steps.boxes().at(2), QStringLiteral("Success|Backup restored!"));
        // What went up is the backup's package, not the file.
        QCOMPARE(f.files.uploaded(), SimFileTransfer::package({SimFileTransfer::baseItem(), hallA}));
        // The hostname taken from the backup ("tracker-b") is sent only when the network restore
        // is accepted.
        QCOMPARE(f.commands().contains("milvor2 set system hostname tracker-b"), withNetwork);
        // hallA from the backup's package now sits beside standard on the controller.
        QCOMPARE(f.files.configurationIds(), QStringList({standard.id, hallA.id}));
        QCOMPARE(f.global.texts(), QStringList({"ActiveConfigurationChanged"}));
    }

    // Each row gives a setup key, the answers to the boxes in order, execLoad's expected result
    // and the last box, where @PATH@ stands for the backup's path.
    void backupRestoreRefusals_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("lastBox");
        // The locked check happens before any confirmation: one box, result 1.
        QTest::newRow("a configuration is locked") << "locked" << QStringList{"OK"} << 1
                                                   << "Cannot load backup|Cannot load backup from file '@PATH@' !\n One or more Configurations are locked.";
        // A hostname containing a blank makes the file fail to read: result 1.
        QTest::newRow("host name with a blank") << "badname" << QStringList{"OK"} << 1
                                                << "Error reading backup file|Cannot read '@PATH@' !";
        // Declining the overwrite returns 2 and shows no further box, so lastBox is empty.
        QTest::newRow("not confirmed") << "plain" << QStringList{"No"} << 2 << "";
        // The compatibility check comes after the overwrite confirmation and returns 3.
        QTest::newRow("incompatible") << "newer" << QStringList{"Yes", "OK"} << 3
                                      << "Invalid backup file|Unable to restore this backup from file @PATH@\nto current MOX !";
        // Failing during the restore itself returns 4, after both questions were answered.
        QTest::newRow("restore fails") << "refused" << QStringList{"Yes", "No", "OK"} << 4
                                       << "Invalid backup file|Error while restoring backup from file @PATH@!";
    }
    void backupRestoreRefusals()
    {
        QFETCH(QString, case_);
        QFETCH(QStringList, answers);
        QFETCH(int, result);
        QFETCH(QString, lastBox);
        TransferFixture f;
        QVERIFY(f.connect());
        if (case_ == "locked")
            f.files.setConfigurations({standard, simConfig(hallA.id, "Hall A", "op", "pw")}, standard.id);
        const QString path = writeBackup(f, QStringLiteral("refused-%1.xml").arg(case_),
                                         case_ == "badname" ? "tracker b" : "tracker-b");
        if (case_ == "newer") {
            // The version is changed after the backup was written, so the backup no longer matches
            // the controller.
            f.versions.controllerVersion = VersionTriple(1, 3, 9);
        }
        if (case_ == "refused")
            f.sim.overrideReply("milvor2 set system domainname", "milvor2 err -3 \"refused\"");
        answerFile(path);
        ConfigLoadDlg dlg(f.io.get(), &f.versions, nullptr);
        dlg.setConfigurations(listOf(f.files.configurations()));
        ModalSteps steps;
        for (const QString &a : answers)
            steps.box(a);
        QCOMPARE(dlg.execLoad(), result);
        // When lastBox is empty, the declined confirmation was the only box, so there is nothing
        // further to compare.
        if (!lastBox.isEmpty())
            QCOMPARE(steps.boxes().last(), QString(lastBox).replace("@PATH@", path));
        // No refusal uploads anything; in the refused case the failure comes before the package
        // upload.
        QCOMPARE(f.files.uploaded(), QByteArray());
        // Only the refused case reaches the controller at all; the others stop in the dialog.
        if (case_ != "refused")
            QCOMPARE(f.commands(), QStringList());
        QCOMPARE(steps.unexpected(), QStringList());
    }

    // "&Load" follows the number of selected rows, whatever columns show:
    // one row selected (the status column hidden) loads that one.
    void oneSelectedRowEnablesLoad()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        f.files.setConfigurations({standard}, standard.id);
        answerFile(writeExport("two.dat", {SimFileTransfer::baseItem(), hallA, studio}));
        ConfigLoadDlg dlg(f.io.get(), &f.versions, nullptr);
        dlg.setConfigurations(listOf(f.files.configurations()));
        bool statusHidden = false, noneEnabled = true, oneEnabled = false, twoEnabled = false;
        ModalSteps steps;
        steps.then([&](QWidget *) {
                 auto *table = dlg.findChild<QTableWidget *>("tableWidget");
                 auto *load = dlg.findChild<QPushButton *>("pushButton_load");
                 // Without a locked row the status column stays hidden.
                 statusHidden = table->isColumnHidden(3);
                 table->clearSelection();
                 noneEnabled = load->isEnabled();
                 // Row 1 is studio: one selected row is enough to enable Load.
                 table->selectRow(1);
                 oneEnabled = load->isEnabled();
                 table->selectAll();
                 twoEnabled = load->isEnabled();
                 table->clearSelection();
                 table->selectRow(1);
                 ModalSteps::press(&dlg, "pushButton_load");
             })
            .box("OK");
        QCOMPARE(dlg.execLoad(), int(QDialog::Accepted));
        QVERIFY(statusHidden);
        QVERIFY(!noneEnabled);
        QVERIFY(oneEnabled);
        QVERIFY(twoEnabled);
        // Only studio is imported. It is not on the controller, so no delete comes before it.
        QCOMPARE(f.commands().filter("import config"), QStringList({"milvor2 set system import config " + studio.id}));
    }

    // The list of an export with a row the controller keeps locked: every
    // text whole.
    void showsItsTextsWhole()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        // A locked lab makes the status column visible, so the layout being checked includes it.
        f.files.setConfigurations({standard, simConfig(lab.id, "Lab on controller", "me", "pw")}, standard.id);
        answerFile(writeExport("texts.dat", {SimFileTransfer::baseItem(), hallA, studio, lab}));
        ConfigLoadDlg dlg(f.io.get(), &f.versions, nullptr);
        dlg.setConfigurations(listOf(f.files.configurations()));
        QStringList clipped;
        bool saved = false;
        ModalSteps steps;
        steps.then([&](QWidget *modal) {
            // clippedTexts collects every text in the dialog that does not fit; the screenshot is
            // saved under the given name.
            clipped = clippedTexts(modal);
            saved = saveScreenshot(modal, "loadconfigurations");
            ModalSteps::press(modal, "pushButton_exit");
        });
        dlg.execLoad();
        // No steps remain, so the check step really ran inside the dialog.
        QCOMPARE(steps.remaining(), 0);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    // Escape closes the dialog like Exit: Accepted, with no import.
    void escapeEndsLikeExit()
    {
        TransferFixture f;
        QVERIFY(f.connect());
        answerFile(writeExport("esc.dat", {hallA}));
        ConfigLoadDlg dlg(f.io.get(), &f.versions, nullptr);
        ModalSteps steps;
        steps.then([&](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QCOMPARE(dlg.execLoad(), int(QDialog::Accepted));
        QCOMPARE(f.commands().filter("import config"), QStringList());
    }
};

MILVOR2_TEST_MAIN(TestConfigLoadDlg)
#include "tst_configloaddlg.moc"
