/*
 * Tests the service plugin in two ways: loaded from its built module file with host properties
 * against a simulated controller, and inside the whole program started with only this plugin. The
 * first test checks the module's single menu entry and dialog. It then traces the controller
 * commands sent at start-up, when the entry is triggered and a modal is answered, and at shutdown,
 * and finishes by releasing the GUI and deleting the module. The observer test checks that nothing
 * is offered or sent. The program test stores main preferences with SHOW_SERVICE on or off and
 * checks the Debug menu entry and the unlock command sequence.
 */
#include "datareceiver.h"
#include "frontendpaths.h"
#include "hostproperties.h"
#include "modalanswerer.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "servicefixture.h"
#include "servicemoduledlg.h"
#include "settingsdialogfixture.h"
#include "windowfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPluginLoader>
#include <QPushButton>

// The service plugin as the program loads it: the built module file with the
// host's properties, and the program itself with only this plugin.
namespace tst_servicemodule {

// Port feeds the fixtures that drive the module directly. WindowPort is set as the simulator's
// reply to the sender port query in inTheProgram.
const quint16 Port = 31173;
const quint16 WindowPort = 31174;

// The plugin writes this file at shutdown, under the test home; its version folder matches the
// moduleVersion checked in entryOpensTheDialog.
QString servicePreferences()
{
    return TestSupport::homePath() + QStringLiteral("/.OXA/Milvor2/modules/service/v1.3.16/config/service-preferences.xml");
}

// The user's stored preferences of the main program.
bool storeMainPreferences(const QByteArray &content)
{
    // Paths come from the real home and application folders, as FrontendPaths gives them to the
    // program. The folder is made first, and the result is true only when every byte was written.
    const FrontendPaths paths = FrontendPaths::forUser(QDir::homePath(), QCoreApplication::applicationDirPath());
    QFile file(paths.preferencesFile());
    return QDir().mkpath(paths.configFolder) && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(content) == content.size();
}

// Matches the menu title "De&bug" and the entry text exactly, mnemonic ampersands included.
// Returns nullptr when there is no such menu or entry, which inTheProgram uses to tell whether the
// entry was shown.
QAction *debugAction(QMainWindow *window, const QString &text)
{
    for (QAction *a : window->menuBar()->actions()) {
        // Menu bar actions without a submenu, and menus with other titles, are passed over.
        if (!a->menu() || a->text() != QLatin1String("De&bug"))
            continue;
        for (QAction *entry : a->menu()->actions())
            if (entry->text() == text)
                return entry;
    }
    return nullptr;
}

}

class TestServiceModule : public QObject
{
    Q_OBJECT

private slots:
    void entryOpensTheDialog()
    {
        ServiceSimFixture<> f(tst_servicemodule::Port);
        QVERIFY(f.connect());
        f.log->setAutomaticLines(false);
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(MILVOR2_SERVICE_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        QCOMPARE(module->moduleName(), QStringLiteral("GUI Service"));
        QCOMPARE(module->moduleVersion(), QStringLiteral("v1.3.16"));
        // The last argument is false here and true in observerModeOffersNothing, where no entry is
        // offered.
        setHostProperties(module, f.io.get(), &window, &f.versions, false);

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        // A second call must hand back the same entry pointers, not new ones.
        QCOMPARE(module->menuEntries(), entries);
        CHECK_MENU_ENTRY(entries.first(),
                         ExpectedMenuEntry("&Service", "De&bug", 600, 310, 0)
                             .withShortcut(QKeySequence())
                             .withStatusTip("Opens the Service Module dialog to start or stop the logging")
                             .withWhatsThis("Start or stop the logging")
                             .withWidget("ServiceModuleDlg", &window));
        // The plugin's classes are its own (hidden) copies: reach them as Qt's.
        auto dialog = qobject_cast<QDialog *>(entries.first()->widget);
        QVERIFY(dialog);
        // The receiver is found as a plain QThread and checked by class name string, because the
        // plugin's DataReceiver type is not this test's.
        QThread *receiver = dialog->findChild<QThread *>();
        QVERIFY(receiver && receiver->inherits("DataReceiver"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Service"));
        QCOMPARE(dialog->size(), QSize(460, 321));
        // The main program's version at start-up, then the unlock 400 ms later.
        QCOMPARE(f.io->sendMessage("ServiceModule", "Milvor2", 1, "v2.14.1"), 0);
        QVERIFY(f.sim.commands().isEmpty());
        QTRY_COMPARE(f.sim.commands(),
                     (QStringList{"milvor2 set system log_output tcp", "milvor2 get system log_output_sender_port",
                                  "milvor2 set system log_output none"}));

        // The answerer handles the modal that the trigger opens: it ticks log type T201 and
        // presses OK. After that the receiver thread must run and the simulated log must get a
        // connection within 5000 ms.
        ModalAnswerer answerer;
        answerer.then([](QWidget *modal) {
            child<QCheckBox>(modal, "checkBox_logTypeT201")->setChecked(true);
            ModalAnswerer::pressButton(modal, "pushButton_ok");
        });
        entries.first()->action->trigger();
        QVERIFY(receiver->isRunning());
        QVERIFY(f.log->waitForConnection(0, 5000));

        // Program end: logging stops and the preferences are written.
        f.sim.clearReceived();
        QFile::remove(tst_servicemodule::servicePreferences());
        module->aboutToShutdown();
        // Shutdown has stopped the receiver thread before it returns.
        QVERIFY(!receiver->isRunning());
        QCOMPARE(f.sim.commands(),
                 (QStringList{"milvor2 set system log_active t201 no", "milvor2 set system log_output none"}));
        QVERIFY(QFile::exists(tst_servicemodule::servicePreferences()));
        // The QPointer turns null when releaseModuleGui deletes the dialog.
        QPointer<QDialog> gone(dialog);
        module->releaseModuleGui();
        QVERIFY(!gone);
        QVERIFY(module->menuEntries().isEmpty());
        delete dynamic_cast<QObject *>(module);
        // The fixture must have collected no texts during the whole run.
        QCOMPARE(f.texts(), QStringList());
    }

    void observerModeOffersNothing()
    {
        ServiceSimFixture<> f(tst_servicemodule::Port);
        QVERIFY(f.connect());
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(MILVOR2_SERVICE_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        setHostProperties(module, f.io.get(), &window, &f.versions, true);
        QVERIFY(module->menuEntries().isEmpty());
        // The wait of 500 ms outlasts the 400 ms unlock delay, so an empty command list means no
        // unlock will come.
        QTest::qWait(500);
        QVERIFY(f.sim.commands().isEmpty());
        delete dynamic_cast<QObject *>(module);
    }

    // In the program, only with MENUE/SHOW_SERVICE. A "-host" start does
    // not read the stored preferences, so the program starts with
    // "-directstart" to the controller they name.
    void inTheProgram_data()
    {
        QTest::addColumn<bool>("show");
        QTest::newRow("shown") << true;
        QTest::newRow("not shown") << false;
    }
    void inTheProgram()
    {
        QFETCH(bool, show);
        // Any logging.txt left by an earlier run is removed from the test home.
        QFile::remove(TestSupport::homePath() + "/logging.txt");
        WindowFixture f;
        simarea::service(f.sim);
        // The simulator answers the sender port query with WindowPort.
        f.sim.setParameter("system log_output_sender_port", QString::number(tst_servicemodule::WindowPort));
        std::shared_ptr<SimServiceLog> log = serviceLogOf(f.sim);
        log->setAutomaticLines(false);
        ModalAnswerer answerer;
        // Modals nobody answers are closed after 3000 ms so they cannot block the start; they are
        // then listed by unexpected().
        answerer.closeUnansweredAfter(3000);
        QVERIFY(f.startSimulator());
        // The stored preferences name the simulator's address as the last controller and set
        // SHOW_SERVICE from the row.
        QVERIFY(tst_servicemodule::storeMainPreferences(
            "<MILVOR><LAST_TRACKBOX HOSTNAME=\"tracker-sim\" IP=\"" + f.sim.addressText().toLatin1()
            + "\"/><TRACKBOX_SELECTION><NET_RANGE>specific_mox</NET_RANGE></TRACKBOX_SELECTION>"
              "<MENUE><SHOW_SERVICE>" + QByteArray(show ? "true" : "false") + "</SHOW_SERVICE></MENUE></MILVOR>\n"));
        const bool started = f.open(QStringLiteral("-directstart"));
        // On failure the message lists the unexpected modals and the commands sent.
        QVERIFY2(started, qPrintable(answerer.unexpected().join('|') + " / " + f.sim.commands().join('|')));
        QAction *open = tst_servicemodule::debugAction(f.window.get(), "&Service");
        QCOMPARE(open != nullptr, show);
        const QStringList unlock{"milvor2 set system log_output tcp", "milvor2 get system log_output_sender_port",
                                 "milvor2 set system log_output none"};
        // With the entry hidden, the first unlock command must still be absent after 600 ms.
        if (!show) {
            QTest::qWait(600);
            QVERIFY(!f.commandsBesidesPolls().contains(unlock.first()));
            return;
        }
        // The test waits for the last unlock command, then checks that the three commands are
        // consecutive among the commands that are not polls.
        QTRY_VERIFY(f.commandsBesidesPolls().contains(unlock.last()));
        const QStringList sent = f.commandsBesidesPolls();
        const int at = sent.indexOf(unlock.first());
        QCOMPARE(sent.mid(at, 3), unlock);

        answerer.then([](QWidget *modal) {
            child<QCheckBox>(modal, "checkBox_logTypeT201")->setChecked(true);
            ModalAnswerer::pressButton(modal, "pushButton_ok");
        });
        open->trigger();
        QVERIFY(log->waitForConnection(0, 5000));
        // No event text may mention Service, and no modal may have gone unanswered.
        QVERIFY2(!f.events.texts().join('\n').contains("Service"), qPrintable(f.events.texts().join('|')));
        QVERIFY2(answerer.unexpected().isEmpty(), qPrintable(answerer.unexpected().join("|")));
    }
};

MILVOR2_TEST_MAIN(TestServiceModule)
#include "tst_servicemodule.moc"
