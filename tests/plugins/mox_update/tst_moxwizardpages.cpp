/*
 * Drives the update wizard against simulated hardware through a WizardFixture and checks what its
 * intro page, its finish page and the what's-new dialog show. Each test builds its own fixture,
 * sets simulated parameters or cascade slaves before starting, writes image fixtures, then opens
 * the wizard so the pages read that state. After a simulated value changes, restart() makes the
 * pages read the controller again. The layout checks resize the table or the wizard, then use
 * clippedTexts and the horizontal scroll bar to confirm that every text stays whole without
 * sideways scrolling.
 */
#include "textfit.h"
#include "wizardfixture.h"

#include <QResizeEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

namespace tst_moxwizardpages {

// Creates the folder and any missing parents, then writes the page, truncating an existing file.
// If the file cannot be opened, nothing is written and nothing is reported, so a test sees the
// failure only as a missing page.
void writePage(const QString &folder, const QString &name, const QByteArray &content)
{
    QDir().mkpath(folder);
    QFile file(folder + "/" + name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

// Firmware v2.14.1 for a controller at v2.13.0 / v1.4.
QString firmwareImage()
{
    // A JSON array holding one system image with a single kind-1 section from v2.13.0 to v2.14.1,
    // so it can go straight to startWithUpdate or writeImages. The path keeps the $DIR placeholder
    // used by the other image fixtures.
    return QStringLiteral(R"([{"path": "$DIR/Milvor2_v2.14.1.mv2img", "system": [2, 14, 1], "controller": [1, 4],
        "sections": [{"kind": 1, "from": [2, 13, 0], "to": [2, 14, 1], "blocks": ["01"]}]}])");
}

}

// What the intro page, the finish page and the what's new dialog show.
class TestMoxWizardPages : public QObject
{
    Q_OBJECT

private slots:
    void introPageOfOneController()
    {
        WizardFixture f;
        QVERIFY(f.startWithUpdate());
        f.openWizard();
        IntroPage *page = f.wizard->introPage;
        QCOMPARE(page->tableWidget->rowCount(), 1);
        // The row holds type, from-version, to-version, possible, reboot and the controller, which
        // is "master" when no slaves exist.
        QCOMPARE(f.tableRow(0), QStringList({"Firmware update", "v2.13.0", "v2.14.1", "yes", "yes", "master"}));
        // Column 6 is shown only when slaves are present, as introPageTextsFit checks for each
        // setting.
        QVERIFY(page->tableWidget->isColumnHidden(6));
        // A controller row draws its to-version column in blue; the cascade test checks that a
        // slave row's from-version column keeps its colour.
        QCOMPARE(page->tableWidget->item(0, 2)->foreground().color(), QColor(Qt::blue));
        QCOMPARE(page->lbl_uptodate->text(), QString("The Milvor2 frontend has detected that the firmware on your Controller "
                                                     "is an older version (v2.13.0) than the Milvor2 version installed on "
                                                     "this workstation (v2.14.1)."));
        QVERIFY(page->lbl_lastUpdateFailed->isHidden());
        // nextId 1 leads into the update step, while an up-to-date or impossible update returns 2,
        // the finish page.
        QCOMPARE(page->nextId(), 1);
        // Clearing the box of a single controller warns of nothing.
        f.setRowChecked(0, false);
        // A fixed wait is used because QTRY can only poll for something that appears, not for a
        // warning that never comes.
        QTest::qWait(100);
        QVERIFY(f.answerer.seenTexts().isEmpty());
        // Unchecking the box also clears the row's selected flag in the inventory.
        QVERIFY(!f.inventory()->rows().first()->selected);

        // As the wizard sizes it: the last visible column fills the table.
        QTRY_COMPARE(page->tableWidget->horizontalScrollBar()->maximum(), 0);
        // The table is resized directly, then the page gets a resize event of its unchanged size,
        // so the page's own resize handling recomputes the column widths for the 700-pixel table.
        page->tableWidget->resize(700, 200);
        QResizeEvent resize(page->size(), page->size());
        QApplication::sendEvent(page, &resize);
        QList<int> widths;
        for (int c = 0; c < 5; ++c)
            widths << page->tableWidget->columnWidth(c);
        // Columns 0 to 4 take 600 of the 700 pixels; the scroll-bar check that follows shows the
        // remaining column fits the rest without overflow.
        QCOMPARE(widths, QList<int>({100, 200, 100, 100, 100}));
        QTRY_COMPARE(page->tableWidget->horizontalScrollBar()->maximum(), 0);
    }

    void introPageOfACascade()
    {
        WizardFixture f;
        // Two slaves below the image's version, plus the master in row 0, give three rows.
        f.hardware.slaves = {SimCascadeSlave{"s1", "slave-one", "1", "v2.13.0"},
                             SimCascadeSlave{"s2", "slave-two", "2", "v2.13.0"}};
        f.hardware.controllerVersions = {{"s1", "v1.4"}, {"s2", "v1.4"}};
        QVERIFY(f.startWithUpdate(tst_moxwizardpages::firmwareImage()));
        f.openWizard();
        IntroPage *page = f.wizard->introPage;
        QCOMPARE(page->tableWidget->rowCount(), 3);
        QCOMPARE(f.tableRow(1).last(), QString("slave-one"));
        QCOMPARE(f.tableRow(2).last(), QString("slave-two"));
        QVERIFY(!page->tableWidget->isColumnHidden(6));
        QVERIFY(page->tableWidget->item(1, 1)->foreground().color() != QColor(Qt::blue));

        const QString warning = "You intend to update the Cascaded System only partially!\n\nThere's the risk of creating "
                                "an inconsistent system\nand the Cascaded System might not work properly thereafter!";
        // Every message box is answered with OK and its title and text are recorded, so the
        // checking sequence runs unattended.
        f.answerer.answerAlways("OK");
        // A warning comes whenever some rows but not all stay checked. Three checked become two,
        // then one, warning twice. Clearing the last box leaves none, which warns nothing.
        // Re-checking one makes the update partial again and warns a third time.
        f.setRowChecked(0, false);     // two of three
        QTRY_COMPARE(f.answerer.seenTexts().size(), 1);
        f.setRowChecked(1, false);     // one of three
        QTRY_COMPARE(f.answerer.seenTexts().size(), 2);
        f.setRowChecked(2, false);     // none
        // A fixed wait, since the test checks that no third warning arrives.
        QTest::qWait(200);
        QCOMPARE(f.answerer.seenTexts().size(), 2);
        f.setRowChecked(2, true);
        QTRY_COMPARE(f.answerer.seenTexts().size(), 3);
        QCOMPARE(f.answerer.seenTexts(), QStringList({warning, warning, warning}));
        QCOMPARE(f.answerer.seenTitles().first(), QString("Warning"));

        // An eighth of the table would cut "Cascaded System": the columns
        // with room to spare give it what it needs, and nothing scrolls
        // sideways.
        f.wizard->resize(900, 600);
        // QTRY waits until the layout has widened the table after the wizard resize.
        QTRY_VERIFY(page->tableWidget->width() > 800);
        // unit is an eighth of the table width. With an 880-pixel table, unit is 110, so columns 0
        // to 5 must total under 770 pixels, leaving the cascade column more than 110.
        const int unit = page->tableWidget->width() / 8;
        int sum = 0;
        for (int c = 0; c < 6; ++c)
            sum += page->tableWidget->columnWidth(c);
        QVERIFY(sum < 7 * unit);
        // Any text that clippedTexts returns fails the test and is printed, joined, as the failure
        // message.
        const QStringList clipped = clippedTexts(f.wizard.get());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QTRY_COMPARE(page->tableWidget->horizontalScrollBar()->maximum(), 0);
    }

    void introPageStates()
    {
        // Up to date: nothing to do. Each showing tells what the controller
        // reports then: set back, it is offered the update again; brought up
        // to date, nothing.
        {
            WizardFixture f;
            // With start() and this image, the controller counts as current, as the first check
            // shows.
            QVERIFY(f.start());
            QVERIFY(f.writeImages(tst_moxwizardpages::firmwareImage()));
            f.openWizard();
            IntroPage *page = f.wizard->introPage;
            // The up-to-date state has both step labels hidden, an empty table and nextId 2,
            // straight to the finish page.
            const auto showsUpToDate = [&] {
                QCOMPARE(page->lbl_uptodate->text(), QString("Your Controller is up-to-date"));
                QCOMPARE(page->lbl_helpsYou->text(), QString("No update necessary"));
                QVERIFY(page->lbl_stepsToDo->isHidden());
                QVERIFY(page->lbl_pressNextButton->isHidden());
                QCOMPARE(page->tableWidget->rowCount(), 0);
                QCOMPARE(page->nextId(), 2);
            };
            showsUpToDate();
            f.sim.setParameter("system version", "v2.13.0");
            // restart() makes the intro page read the controller again, so the older version set
            // just before now appears as an offered update.
            f.wizard->restart();
            QCOMPARE(page->lbl_uptodate->text(), QString("The Milvor2 frontend has detected that the firmware on your "
                                                         "Controller is an older version (v2.13.0) than the Milvor2 version "
                                                         "installed on this workstation (v2.14.1)."));
            QCOMPARE(page->lbl_helpsYou->text(), QString("This assistant can update your Controller."));
            QVERIFY(!page->lbl_stepsToDo->isHidden());
            QVERIFY(!page->lbl_pressNextButton->isHidden());
            QCOMPARE(page->tableWidget->rowCount(), 1);
            QCOMPARE(page->nextId(), 1);
            f.sim.setParameter("system version", "v2.14.1");
            f.wizard->restart();
            showsUpToDate();
        }
        // The last update did not raise the controller version; the first
        // row is not possible.
        {
            WizardFixture f;
            // Set before start so the controller reports v1.3, which is below the image's
            // minController of 1.4.
            f.sim.setParameter("system controller_version", "v1.3");
            QVERIFY(f.start());
            QVERIFY(f.writeImages(R"([{"path": "$DIR/Milvor2_v2.14.1.mv2img", "system": [2, 14, 1], "controller": [1, 4],
                "minController": [1, 4], "sections": [{"kind": 2, "from": [1, 0], "to": [1, 3], "blocks": ["01"]}]}])"));
            f.openWizard();
            IntroPage *page = f.wizard->introPage;
            QVERIFY(!page->lbl_lastUpdateFailed->isHidden());
            // The row reads "no" for possible, so nextId skips the update step. The finish page
            // then reports the controller as not up to date while still showing the image's
            // v2.14.1.
            QCOMPARE(f.tableRow(0), QStringList({"System update", "v1.3", "v1.4", "no", "no", "master"}));
            QCOMPARE(page->nextId(), 2);
            f.wizard->next();
            QCOMPARE(f.wizard->currentId(), 2);
            QCOMPARE(f.wizard->finishPage->lbl_message->text(), QString("<font color=red>Your Controller is not up-to-date</font>"));
            QCOMPARE(f.wizard->finishPage->lbl_currentFirmwareVersion->text(), QString("v2.14.1"));
        }
    }

    void cameraRowsInBlue()
    {
        WizardFixture f;
        // Camera c02 of model 0x0005, together with the model's description, gives the row type
        // text "ARC-6 30412".
        f.sim.setParameter("camera camera c02", "0x0005 30412");
        f.sim.setParameter("camera model_desc 0x0005", "\"ARC-6\"");
        f.sim.setParameter("camera version c02", "v3.0.0");
        QVERIFY(f.start());
        // Both images take the camera's v3.0.0 forward, so two rows are offered; row 1 belongs to
        // the v3.1.0 image.
        QVERIFY(f.writeImages(R"([{"path": "$DIR/cam.MV2mximg", "type": "camera", "installed": [3, 2, 0],
            "from": [3, 0, 0], "models": [5], "sections": [{"blocks": ["01"]}]},
            {"path": "$DIR/cam2.MV2mximg", "type": "camera", "installed": [3, 1, 0],
            "from": [3, 0, 0], "models": [5], "sections": [{"blocks": ["01"]}]}])"));
        f.openWizard();
        IntroPage *page = f.wizard->introPage;
        QCOMPARE(page->tableWidget->rowCount(), 2);
        QCOMPARE(f.tableRow(1), QStringList({"Camera firmware update (ARC-6 30412)", "v3.0.0", "v3.1.0", "yes", "yes", "master"}));
        // On a camera row the blue item is column 3, where a controller row colours column 2.
        QCOMPARE(page->tableWidget->item(1, 3)->foreground().color(), QColor(Qt::blue));
        // The label quotes the same pair of versions as row 1: from v3.0.0 to v3.1.0.
        QCOMPARE(page->lbl_uptodate->text(), QString("The Milvor2 frontend has detected that the firmware of the cameras is "
                                                     "an older version (v3.0.0) than the version installed (v3.1.0)."));
        QCOMPARE(page->lbl_helpsYou->text(), QString("This assistant can update your cameras."));
    }

    // The intro page as the wizard opens it shows its rows and headers
    // whole: the camera rows' long type texts, on a cascade the "Reboot?"
    // and "Cascaded System" columns, and with nothing to update the
    // headers of the empty table.
    void introPageTextsFit_data()
    {
        // setting chooses how the fixture is prepared; rows is the expected table row count.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("rows");
        QTest::newRow("camera rows") << "cameras" << 2;
        QTest::newRow("cascade") << "cascade" << 3;
        QTest::newRow("up to date") << "current" << 0;
        QTest::newRow("cascade up to date") << "current cascade" << 0;
    }
    void introPageTextsFit()
    {
        QFETCH(QString, setting);
        QFETCH(int, rows);
        WizardFixture f;
        // The "current" settings start without an update. "current cascade" adds one slave already
        // at v2.14.1, so the cascade column shows over an empty table.
        if (setting.startsWith("current")) {
            if (setting.endsWith("cascade")) {
                f.hardware.slaves = {SimCascadeSlave{"s1", "slave-one", "1", "v2.14.1"}};
                f.hardware.controllerVersions = {{"s1", "v1.4"}};
            }
            QVERIFY(f.start());
            QVERIFY(f.writeImages(tst_moxwizardpages::firmwareImage()));
        } else if (setting == "cascade") {
            f.hardware.slaves = {SimCascadeSlave{"s1", "slave-one", "1", "v2.13.0"},
                                 SimCascadeSlave{"s2", "slave-two", "2", "v2.13.0"}};
            f.hardware.controllerVersions = {{"s1", "v1.4"}, {"s2", "v1.4"}};
            QVERIFY(f.startWithUpdate(tst_moxwizardpages::firmwareImage()));
        } else {
            // Two cameras of one model at v3.0.0 and one image of that model up to v3.2.0 give the
            // two camera rows.
            f.setCamera(1, "0x0005 30411", "v3.0.0");
            f.setCamera(2, "0x0005 30412", "v3.0.0");
            QVERIFY(f.start());
            QVERIFY(f.writeImages("[" + cameraImageJson("cam.MV2mximg", "3, 0, 0", "3, 2, 0") + "]"));
        }
        f.openWizard();
        QTableWidget *table = f.wizard->introPage->tableWidget;
        QCOMPARE(table->rowCount(), rows);
        QCOMPARE(table->isColumnHidden(6), !setting.contains("cascade"));
        // The screenshot name comes from the setting with spaces turned into dashes; saving must
        // succeed.
        QVERIFY(saveScreenshot(f.wizard.get(), "moxupdate-intro-" + QString(setting).replace(' ', '-')));
        const QStringList clipped = clippedTexts(f.wizard.get());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QTRY_COMPARE(table->horizontalScrollBar()->maximum(), 0);
    }

    void finishPageVersions()
    {
        WizardFixture f;
        QVERIFY(f.start());
        // The system version equals the image's, and only the controller version 1.5 is newer than
        // the controller's.
        QVERIFY(f.writeImages(R"([{"path": "$DIR/Milvor2_v2.14.1.mv2img", "system": [2, 14, 1], "controller": [1, 5],
            "sections": [{"kind": 2, "from": [1, 0], "to": [1, 5], "blocks": ["01"]}]}])"));
        f.openWizard();
        FinishPage *page = f.wizard->finishPage;
        // Until a version message arrives, the label shows 0.0.0.
        QCOMPARE(page->lbl_milvor2Version->text(), QString("0.0.0"));
        // An UpdateModule message for Milvor2 carrying a version text sets both the label and the
        // dialog's front-end version. The two keyword texts sent next switch checksAtStart off and
        // on instead.
        f.io->sendMessage("UpdateModule", "Milvor2", 1, "v2.14.1");
        QCOMPARE(page->lbl_milvor2Version->text(), QString("v2.14.1"));
        QCOMPARE(f.dialog->frontEndVersion(), VersionTriple(2, 14, 1));
        f.io->sendMessage("UpdateModule", "Milvor2", 1, "NotCheckForOldFrontendOrBackend");
        QVERIFY(!f.wizard->checksAtStart());
        f.io->sendMessage("UpdateModule", "Milvor2", 1, "CheckForOldFrontendOrBackend");
        QVERIFY(f.wizard->checksAtStart());

        // Same system version, older controller version.
        f.setRowChecked(0, false);
        f.wizard->next();
        QCOMPARE(f.wizard->currentId(), 2);
        QCOMPARE(page->lbl_message->text(), QString("<font color=red>Your Controller is not up-to-date</font>"));
        // v1.6 is past the image's 1.5, so after restart the controller is current and next leads
        // to the congratulation.
        f.sim.setParameter("system controller_version", "v1.6");
        f.wizard->restart();
        f.wizard->next();
        QCOMPARE(page->lbl_message->text(), QString("<font color=black>Congratulations! Your Controller is up-to-date</font>"));
        // The wizard's end discards the inventory.
        f.wizard.reset();
        QVERIFY(!UpdateInventory::exists());
        // The same message that set the label earlier now returns -1.
        QCOMPARE(f.io->sendMessage("UpdateModule", "Milvor2", 1, "v2.14.1"), -1);
    }

    void whatsNewPages()
    {
        WizardFixture f;
        // With the system at v2.12.0, the first view holds only the v2.14.1 page, and Show more
        // adds v2.10.3 and v2.9.0.
        f.versions.systemVersion = VersionTriple(2, 12, 0);
        QVERIFY(f.start());
        const QString folder = f.program.path() + "/whats_new";
        tst_moxwizardpages::writePage(folder, "v2_9_0.html", "<html><body><p>nine</p></body></html>");
        tst_moxwizardpages::writePage(folder, "v2_14_1.html", "<html><body><p>fourteen</p></body></html>");
        // Written without closing tags; its text still appears under Show more.
        tst_moxwizardpages::writePage(folder, "v2_10_3.html", "<html><body><p>ten</p>");
        tst_moxwizardpages::writePage(folder, "v2_15_0.html", "<html><body><p>fifteen</p></body></html>");
        tst_moxwizardpages::writePage(folder, "V2_14_0.HTML", "<html><body><p>upper</p></body></html>");
        NewFeatureDialog dialog(nullptr, &f.versions);
        // Before any front-end version is known, no page is listed.
        QCOMPARE(dialog.findPages(f.program.path(), "whats_new"), QStringList());
        // Once v2.14.1 arrives, v2_15_0.html, being newer, is left out, and the rest list newest
        // first.
        dialog.onSendFEVersion("v2.14.1");
        // Listed, last (its "V" reads no number when sorting), never shown.
        QCOMPARE(dialog.findPages(f.program.path(), "whats_new"),
                 QStringList({"v2_14_1.html", "v2_10_3.html", "v2_9_0.html", "V2_14_0.HTML"}));

        QString shown, more;
        bool showMoreEnabled = false;
        ModalAnswerer answerer;
        // ModalAnswerer runs this callback on the open dialog. It reads the first view, clicks
        // Show more, reads the full text and then exits.
        answerer.then([&](QWidget *d) {
            QTextEdit *edit = d->findChild<QTextEdit *>("textEdit");
            shown = edit->toPlainText();
            showMoreEnabled = d->findChild<QPushButton *>("pushButton_show_more")->isEnabled();
            QTest::mouseClick(d->findChild<QPushButton *>("pushButton_show_more"), Qt::LeftButton);
            more = edit->toHtml();
            more = edit->toPlainText();
            QTest::mouseClick(d->findChild<QPushButton *>("pushButton_exit"), Qt::LeftButton);
        });
        // The exit button closes the dialog as rejected.
        QCOMPARE(dialog.update_and_exec(), int(QDialog::Rejected));
        QVERIFY(showMoreEnabled);
        QCOMPARE(shown, QString("Milvor2 v2.14.1\nfourteen\nThe features are only available when the Controller is up-to-date."));
        QCOMPARE(more, QString("Milvor2 v2.14.1\nfourteen\nThe features are only available when the Controller is "
                               "up-to-date.\n\nMilvor2 v2.10.3\nten\n\nMilvor2 v2.9.0\nnine\n"));

        // At start-up nothing opens without pages.
        QDir(folder).removeRecursively();
        dialog.setStartupMode(true);
        // In startup mode, with the folder gone, update_and_exec returns 0.
        QCOMPARE(dialog.update_and_exec(), 0);
        dialog.setStartupMode(false);
        answerer.then([&](QWidget *d) {
            shown = d->findChild<QTextEdit *>("textEdit")->toPlainText();
            showMoreEnabled = d->findChild<QPushButton *>("pushButton_show_more")->isEnabled();
            QTest::mouseClick(d->findChild<QPushButton *>("pushButton_exit"), Qt::LeftButton);
        });
        // Outside startup mode the dialog still opens with no pages, shows a placeholder text and
        // disables Show more.
        dialog.update_and_exec();
        QCOMPARE(shown.trimmed(), QString("No new feature available!"));
        QVERIFY(!showMoreEnabled);
    }
};

MILVOR2_TEST_MAIN(TestMoxWizardPages)
#include "tst_moxwizardpages.moc"
