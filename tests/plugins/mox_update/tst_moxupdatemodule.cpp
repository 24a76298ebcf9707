/*
 * Tests a MoxUpdateModule built directly inside a WizardFixture, with no plugin loading. Each test
 * sets parameters on the simulated controller, starts the fixture, may write an image inventory,
 * and then loads the module and checks what it decides or opens. Modal windows are handled by the
 * fixture's answerer: the steps queued with then() are used up in the order that modals appear,
 * and seenTexts() and boxes record what was shown. A test that drops the module itself calls
 * aboutToShutdown and releaseModuleGui first, because reset alone skips them and leaves the
 * destructor nothing to do.
 */
#include "hostproperties.h"
#include "moxupdatemodule.h"
#include "wizardfixture.h"

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>

namespace tst_moxupdatemodule {

// An inventory with one image for system 2.14.1 and controller 1.4, whose single section covers
// 2.0.0 to 2.14.1; the tests that simulate v2.13.0 use it as the pending newer image.
QString newerImage()
{
    return QStringLiteral(R"([{"path": "$DIR/Milvor2_v2.14.1.mv2img", "system": [2, 14, 1], "controller": [1, 4],
        "sections": [{"kind": 1, "from": [2, 0, 0], "to": [2, 14, 1], "blocks": ["01"]}]}])");
}

// The window is declared before the module, so the module is destroyed first and never outlives
// the window it was given.
struct ModuleFixture : WizardFixture
{
    QMainWindow window;
    std::unique_ptr<MoxUpdateModule> module;

    // The reset deletes any earlier module without calling aboutToShutdown, so a test that reloads
    // shuts the old module down first. With observer true the module offers only one entry.
    MoxUpdateModule *load(bool observer = false)
    {
        module.reset(new MoxUpdateModule);
        setHostProperties(module.get(), io.get(), &window, &versions, observer);
        // Registers the fixture's receiver under the name "Main_Window" on the bus, so messages
        // the module sends to that name reach the fixture.
        io->registerReceiver("Main_Window", &mainWindow);
        return module.get();
    }
    // Shuts down only a module that is still loaded; tests that reset the module themselves leave
    // it null here, so it is never shut down twice.
    ~ModuleFixture()
    {
        if (module) {
            module->aboutToShutdown();
            module->releaseModuleGui();
        }
    }
};

}

// The module's start-up decision and its entries, with the program folder
// of the test.
class TestMoxUpdateModule : public QObject
{
    Q_OBJECT

private slots:
    // With the 2.14.1 image available, a ZENTIQ system from 2.7.0 up to 2.8.0 still counts as up
    // to date, while 2.8.1 does not. An empty model at 2.7.9 is not up to date, so the exception
    // depends on the model as well as the version.
    void zentiqWindow_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("upToDate");
        QTest::newRow("ZENTIQ 2.7.0") << "ZENTIQ" << "2.7.0" << true;
        QTest::newRow("ZENTIQ 2.7.9") << "ZENTIQ" << "2.7.9" << true;
        QTest::newRow("ZENTIQ 2.8.0") << "ZENTIQ" << "2.8.0" << true;
        QTest::newRow("ZENTIQ 2.8.1") << "ZENTIQ" << "2.8.1" << false;
        // Below 2.7.8 the inventory loads no image: nothing to offer.
        QTest::newRow("ZENTIQ 2.6.9") << "ZENTIQ" << "2.6.9" << true;
        QTest::newRow("other 2.7.9") << "" << "2.7.9" << false;
    }
    // The same version reaches the module in two ways: "2.7.9" becomes VersionTriple(2, 7, 9) in
    // the host versions and "v2.7.9" on the simulated controller, so the two sources agree.
    void zentiqWindow()
    {
        QFETCH(QString, model);
        QFETCH(QString, version);
        QFETCH(bool, upToDate);
        tst_moxupdatemodule::ModuleFixture f;
        const QStringList parts = version.split('.');
        f.versions.model = model;
        // Every row has three dot-separated parts, which the three at() calls need.
        f.versions.systemVersion = VersionTriple(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
        f.sim.setParameter("system version", "v" + version);
        QVERIFY(f.start());
        QVERIFY(f.writeImages(tst_moxupdatemodule::newerImage()));
        QCOMPARE(f.load()->controllersUpToDate(), upToDate);
    }

    // Only the exact net value "dhcp" together with the fallback address is unsafe, in either
    // spelling of the address. Extra words, a static setting, no address or a failed query all
    // count as safe.
    void dhcpFallback_data()
    {
        QTest::addColumn<QString>("net");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("safe");
        QTest::newRow("fallback address") << "dhcp" << QByteArray("192.168.0.1") << false;
        QTest::newRow("written with zeros") << "dhcp" << QByteArray("192.168.000.1") << false;
        QTest::newRow("other address") << "dhcp" << QByteArray("192.168.0.10") << true;
        QTest::newRow("no address") << "dhcp" << QByteArray() << true;
        QTest::newRow("static") << "static 192.168.0.1 255.255.255.0" << QByteArray("192.168.0.1") << true;
        QTest::newRow("dhcp with more words") << "dhcp on" << QByteArray("192.168.0.1") << true;
        QTest::newRow("query fails") << "@error" << QByteArray("192.168.0.1") << true;
    }
    void dhcpFallback()
    {
        QFETCH(QString, net);
        QFETCH(QByteArray, address);
        QFETCH(bool, safe);
        tst_moxupdatemodule::ModuleFixture f;
        // "@error" is a marker in the data, not a net value: the controller's reply to the get
        // command is replaced by an error reply.
        if (net == "@error")
            f.sim.overrideReply("milvor2 get system net", "milvor2 err -2 \"unknown parameter\"");
        else
            f.sim.setParameter("system net", net);
        QVERIFY(f.start());
        // The connection's address is the value the module compares with the fallback address.
        f.io->address = address;
        QCOMPARE(f.load()->checkControllerNetwork(), safe);
    }

    // Version 2.13.0, DHCP and the fallback address together lead to the wizard and the network
    // warning. The first queued step records the wizard, the second answers the warning with OK
    // and then rejects the wizard, and answerAlways answers the reminder that follows.
    void pendingUpdateOpensTheWizardAndTheWarning()
    {
        tst_moxupdatemodule::ModuleFixture f;
        f.sim.setParameter("system version", "v2.13.0");
        f.sim.setParameter("system net", "dhcp");
        QVERIFY(f.start());
        f.io->address = "192.168.0.1";
        QVERIFY(f.writeImages(tst_moxupdatemodule::newerImage()));
        QPointer<QWidget> wizard;
        f.answerer.then([&](QWidget *modal) { wizard = modal; });
        f.answerer.then([&](QWidget *modal) {
            f.boxStep("OK")(modal);
            // The reject is queued on the event loop, so it runs after the box's step has
            // returned; with the wizard as context, it is dropped if the wizard is already gone.
            QTimer::singleShot(0, wizard, [&] { qobject_cast<QDialog *>(wizard.data())->reject(); });
        });
        f.answerer.answerAlways("OK");
        const QList<ModuleMenuEntry *> entries = f.load()->menuEntries();
        // Two entries: What's New and the controller update.
        QCOMPARE(entries.size(), 2);
        // The version message comes first; CheckForOldFrontendOrBackend then starts the start-up
        // check.
        f.io->sendMessage("UpdateModule", "Milvor2", 1, "v2.14.1");
        f.io->sendMessage("UpdateModule", "Milvor2", 1, "CheckForOldFrontendOrBackend");
        QTRY_VERIFY(wizard);
        QCOMPARE(wizard->windowTitle(), QString("Update Assistant"));
        QTRY_COMPARE(f.boxes.size(), 1);
        // A recorded box begins with its icon name followed by '|', then its text.
        QVERIFY(f.boxes.first().startsWith("Warning|The LUMACAM Controller's network is set to 'DHCP';\n"));
        QVERIFY(f.boxes.first().endsWith("(Settings -> Controller -> IP address and subnet mask)\n|"));
        // Closing the wizard reminds of the update.
        QTRY_VERIFY(!wizard->isVisible());
        // Exactly one text answered by the answerer: the reminder given after the wizard closes.
        QTRY_COMPARE(f.answerer.seenTexts().size(), 1);
        QVERIFY(f.answerer.seenTexts().first().endsWith("Tools -> Controller Update"));
    }

    // Start-up boxes of the program that are open when the assistant's
    // time comes keep the operator's input: each is answered in turn (the
    // second opened as soon as the first is answered), and the assistant
    // opens after the last.
    void startupBoxesAreAnsweredFirst_data()
    {
        QTest::addColumn<int>("boxCount");
        QTest::newRow("one box") << 1;
        QTest::newRow("two boxes in turn") << 2;
    }
    void startupBoxesAreAnsweredFirst()
    {
        QFETCH(int, boxCount);
        tst_moxupdatemodule::ModuleFixture f;
        f.sim.setParameter("system version", "v2.13.0");
        QVERIFY(f.start());
        QVERIFY(f.writeImages(tst_moxupdatemodule::newerImage()));
        QList<QWidget *> boxes;
        for (int i = 0; i < boxCount; ++i)
            boxes << new QMessageBox(QMessageBox::Warning, "Milvor2",
                                     QString("The version of Milvor2 (v2.14.1) is older than the Controller version (v2.14.%1)!").arg(i + 2),
                                     QMessageBox::Ok, &f.window);
        // The operator reads each box for a second, well past the
        // assistant's 500 ms, then presses Return: what does it reach?
        QList<QWidget *> returnReached;
        // The Return is scheduled before exec(), because exec() blocks; the timer then fires
        // inside the box's nested event loop and hits whatever modal is active at that moment.
        const auto readThenReturn = [&] {
            QTimer::singleShot(1000, [&] {
                QWidget *top = QApplication::activeModalWidget();
                returnReached << top;
                if (top)
                    QTest::keyClick(top, Qt::Key_Return);
            });
        };
        // The assistant: which boxes are open when it opens; then closed,
        // with the reminder answered.
        QPointer<QWidget> wizard;
        int boxesOpenWithWizard = -1;
        QStringList others;
        // There are enough steps for each box, the wizard and the reminder, with spares. Steps
        // that meet a start-up box leave it open for readThenReturn to close.
        for (int i = 0; i < boxCount + 4; ++i) {
            f.answerer.then([&](QWidget *modal) {
                if (boxes.contains(modal))
                    return;
                if (modal->windowTitle() != "Update Assistant") {
                    others << qobject_cast<QMessageBox *>(modal)->text();
                    ModalAnswerer::pressButton(modal, "OK");
                    return;
                }
                wizard = modal;
                // The count is taken when the wizard appears; the expected 0 shows that the wizard
                // waited until the last box had closed.
                boxesOpenWithWizard = 0;
                for (const QWidget *box : qAsConst(boxes))
                    boxesOpenWithWizard += box->isVisible() ? 1 : 0;
                QTimer::singleShot(0, modal, [modal] { qobject_cast<QDialog *>(modal)->reject(); });
            });
        }

        // Called only for its effect on the module; the entries themselves are not needed here.
        f.load()->menuEntries();
        f.io->sendMessage("UpdateModule", "Milvor2", 1, "CheckForOldFrontendOrBackend");
        // The program's start-up boxes, one after the other, the first
        // before the assistant's timer fires.
        bool boxesDone = false;
        QTimer::singleShot(0, [&] {
            for (QWidget *box : qAsConst(boxes)) {
                readThenReturn();
                qobject_cast<QDialog *>(box)->exec();
            }
            boxesDone = true;
        });
        // Two boxes at 1000 ms each plus the assistant's delay can pass QTRY's default 5 s, hence
        // 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(boxesDone, 10000);
        QTRY_VERIFY(wizard);
        QTRY_VERIFY(!wizard->isVisible());
        // Each Return landed on its own box, in order, and never on the wizard.
        QCOMPARE(returnReached, boxes);
        QCOMPARE(boxesOpenWithWizard, 0);
        QTRY_COMPARE(others, QStringList({"To start the update process later,\nopen the assistant again using the menu\n"
                                          "Tools -> Controller Update"}));
        // Deleted while the window still exists; deleting a child removes it from its parent, so
        // the window does not delete the boxes again.
        qDeleteAll(boxes);
    }

    // NotCheckForOldFrontendOrBackend still warns about DHCP, here with the zero-padded address,
    // but opens no wizard: after 300 ms nothing else has been answered and no unexpected modal has
    // appeared.
    void notCheckingKeepsTheWizardClosed()
    {
        tst_moxupdatemodule::ModuleFixture f;
        f.sim.setParameter("system version", "v2.13.0");
        f.sim.setParameter("system net", "dhcp");
        QVERIFY(f.start());
        f.io->address = "192.168.000.1";
        QVERIFY(f.writeImages(tst_moxupdatemodule::newerImage()));
        f.answerer.then(f.boxStep("OK"));
        f.load()->menuEntries();
        f.io->sendMessage("UpdateModule", "Milvor2", 1, "NotCheckForOldFrontendOrBackend");
        QTRY_COMPARE(f.boxes.size(), 1);
        QVERIFY(f.boxes.first().startsWith("Warning|"));
        QTest::qWait(300);
        QCOMPARE(f.answerer.seenTexts(), QStringList());
        QVERIFY(f.answerer.unexpected().isEmpty());
    }

    // With the default controller and no images written, only the What's New page for 2.14.1 is
    // there to show; its dialog is closed with pushButton_exit.
    void nothingPendingShowsWhatsNew()
    {
        tst_moxupdatemodule::ModuleFixture f;
        QVERIFY(f.start());
        QDir().mkpath(f.program.path() + "/whats_new");
        QFile page(f.program.path() + "/whats_new/v2_14_1.html");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><p>fourteen</p></body></html>");
        page.close();
        QString title;
        f.answerer.then([&](QWidget *modal) {
            title = modal->windowTitle();
            ModalAnswerer::pressButton(modal, "pushButton_exit");
        });
        const QList<ModuleMenuEntry *> entries = f.load()->menuEntries();
        f.io->sendMessage("UpdateModule", "Milvor2", 1, "v2.14.1");
        f.io->sendMessage("UpdateModule", "Milvor2", 1, "CheckForOldFrontendOrBackend");
        QTRY_COMPARE(title, QString("New Features"));
        // Once: the preferences written at the end do not ask again.
        f.module->aboutToShutdown();
        f.module->releaseModuleGui();
        f.module.reset();
        QVERIFY(QFile(WizardFixture::preferencesPath()).exists());
        f.load()->menuEntries();
        QTest::qWait(800);
        QVERIFY(f.answerer.unexpected().isEmpty());
        // The single queued step ran once and no further modal appeared on the second load.
        QCOMPARE(f.answerer.pending(), 0);
    }

    // In observer mode only What's New is offered. -1 from sendMessage shows that nothing receives
    // "UpdateModule" messages.
    void observerModeOffersWhatsNewOnly()
    {
        tst_moxupdatemodule::ModuleFixture f;
        QVERIFY(f.start());
        const QList<ModuleMenuEntry *> entries = f.load(true)->menuEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first()->action->text(), QString("Wh&at's New?"));
        QCOMPARE(f.io->sendMessage("UpdateModule", "Milvor2", 1, "v2.14.1"), -1);
        f.module->aboutToShutdown();
        f.module->releaseModuleGui();
        f.module.reset();
    }
};

MILVOR2_TEST_MAIN(TestMoxUpdateModule)
#include "tst_moxupdatemodule.moc"
