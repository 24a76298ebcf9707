// The built tracking plugin, loaded as the program loads it and driven
// against the simulated controller.

#include "busnames.h"
#include "hostproperties.h"
#include "iomanager.h"
#include "modalanswerer.h"
#include "modulemetatypes.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "modulemenuentry.h"
#include "simbodies.h"
#include "simconnection.h"
#include "simtracking.h"
#include "testmain.h"
#include "trackingtesthelpers.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Connects to the simulator and loads the built plugin the way the program does. The constructor
// registers the module meta types and sets up the simulator's bodies and tracking parts before any
// connection, and load hands the plugin the host's connection, main window and versions. The
// destructor shuts the module down, releases its user interface, deletes it and only then unloads
// the library, whose code the module object runs on.
struct PluginFixture : SimConnection
{
    // The plugin's path comes from a macro defined at build time.
    QPluginLoader loader{QStringLiteral(MILVOR2_TRACKING_PLUGIN)};
    ModuleInterface *module = nullptr;
    QString error;
    // Given to the plugin as the host's main window; the menu entry checks expect it as the parent
    // of each entry's dialog.
    QWidget mainWindow;

    PluginFixture()
    {
        registerModuleMetaTypes();
        simarea::bodies(sim);
        simarea::tracking(sim);
    }

    bool load()
    {
        if (!connect()) {
            // The reason is kept so QVERIFY2 can print it.
            error = QStringLiteral("no connection to the simulator");
            return false;
        }
        module = loadModule(loader, &error);
        if (!module)
            return false;
        // Properties are set only after a module was loaded; on failure load returns false with
        // error filled by loadModule.
        setHostProperties(module, io.get(), &mainWindow, &versions, false);
        return true;
    }

    // Status reads are removed so comparisons see only the commands the dialogs send.
    QStringList commands() const { return withoutStatusReads(sim.commands()); }

    ~PluginFixture()
    {
        if (module) {
            module->aboutToShutdown();
            module->releaseModuleGui();
            // The module is deleted as a QObject; if it were none, dynamic_cast gives null and
            // delete does nothing.
            delete dynamic_cast<QObject *>(module);
        }
        loader.unload();
    }
};

QString pluginPreferencesFile()
{
    // The same file the dialog test writes, with the module's version in the path.
    return QDir::homePath() + "/.OXA/Milvor2/modules/trackingsettings/v2.2.5/config/trackingsettings-preferences.xml";
}

}

class TestTrackingPlugin : public QObject
{
    Q_OBJECT

private slots:
    void offersTwoSettingsEntries()
    {
        PluginFixture f;
        QVERIFY2(f.load(), qPrintable(f.error));
        QCOMPARE(f.module->moduleName(), QString("GUI Settings Tracking"));
        QCOMPARE(f.module->moduleVersion(), QString("v2.2.5"));
        const QList<ModuleMenuEntry *> entries = f.module->menuEntries();
        QCOMPARE(entries.size(), 2);
        // A second call returns the same entry pointers, so the entries are built only once.
        QCOMPARE(f.module->menuEntries(), entries);

        const ModuleMenuEntry *tracking = entries.at(0);
        CHECK_MENU_ENTRY(tracking, ExpectedMenuEntry("&Tracking", "&Settings", 200, 535, 0)
                                       .withStatusTip("Change settings of the 6DOF standard bodies and the 3DOF "
                                                      "markers and body administration")
                                       .withWidget("QDialog", &f.mainWindow));
        QCOMPARE(qobject_cast<QDialog *>(tracking->widget)->windowTitle(), QString("Tracking Settings"));

        const ModuleMenuEntry *bodies = entries.at(1);
        CHECK_MENU_ENTRY(bodies, ExpectedMenuEntry("&Body administration", "&Settings", 200, 537, 0)
                                     .withShortcut(Qt::Key_F8)
                                     .withWhatsThis("Settings of all bodies")
                                     .withWidget("QDialog", &f.mainWindow));
        QCOMPARE(qobject_cast<QDialog *>(bodies->widget)->windowTitle(), QString("Body Administration"));
    }

    void actionsOpenTheDialogs()
    {
        // Removed first, so the existence check after the release shows that the release wrote the
        // file.
        QFile::remove(pluginPreferencesFile());
        PluginFixture f;
        QVERIFY(f.load());
        const QList<ModuleMenuEntry *> entries = f.module->menuEntries();
        f.sim.clearReceived();
        ModalAnswerer answers;
        QString shown;
        answers.then([&](QWidget *modal) {
            shown = modal->windowTitle();
            ModalAnswerer::pressButton(modal, "pushButton_cancel");
        });
        entries.at(0)->action->trigger();
        QCOMPARE(shown, QString("Tracking Settings"));
        // Opening the tracking dialog sends the auto_restart set even though it is closed with
        // Cancel.
        QVERIFY(f.commands().contains("milvor2 set tracking auto_restart yes"));

        // The host's start-up message reaches the body administration.
        QCOMPARE(f.io->sendMessage(BusTarget::BodyAdministrationModule, BusSender::Milvor2, 1, "bodycalibration available"),
                 0);
        f.sim.clearReceived();
        int pages = 0;
        answers.then([&](QWidget *modal) {
            shown = modal->windowTitle();
            pages = modal->findChild<QTabWidget *>("tabWidget")->count();
            ModalAnswerer::pressButton(modal, "pushButton_exit");
        });
        entries.at(1)->action->trigger();
        QCOMPARE(shown, QString("Body Administration"));
        // The body administration shows four tabs.
        QCOMPARE(pages, 4);
        QVERIFY(f.commands().contains("milvor2 get body number_of_bodies standard"));

        // Releasing the user interface writes the tracking preferences.
        f.module->releaseModuleGui();
        QVERIFY(QFile::exists(pluginPreferencesFile()));
        // After the release the module offers no entries.
        QCOMPARE(f.module->menuEntries(), QList<ModuleMenuEntry *>());
    }

    void shutdownTakesTheReceiverOffTheBus()
    {
        PluginFixture f;
        QVERIFY(f.load());
        // The entries are requested first, as in the other tests, before the bus is used.
        f.module->menuEntries();
        // Sending returns 0 while the body administration receives and -1 once shutdown has taken
        // it off the bus.
        QCOMPARE(f.io->sendMessage(BusTarget::BodyAdministrationModule, "x", 1, "nothing"), 0);
        f.module->aboutToShutdown();
        QCOMPARE(f.io->sendMessage(BusTarget::BodyAdministrationModule, "x", 1, "nothing"), -1);
        // Nothing else listens on "GlobalEvent" here.
        QCOMPARE(f.io->sendMessage(BusTarget::GlobalEvent, "x", 1, "nothing"), -1);
    }

    void releaseThenShutdownLeavesTheBusAlone()
    {
        PluginFixture f;
        QVERIFY(f.load());
        f.module->menuEntries();
        f.module->releaseModuleGui();
        // The dialog is gone: a later shutdown must not reach it.
        f.module->aboutToShutdown();
        // A second shutdown must be harmless too.
        f.module->aboutToShutdown();
    }

    void shutdownBeforeTheEntriesDoesNothing()
    {
        PluginFixture f;
        QVERIFY(f.load());
        // Shutting down before any entry exists; the release that follows then sends no command.
        f.module->aboutToShutdown();
        f.sim.clearReceived();
        f.module->releaseModuleGui();
        QCOMPARE(f.commands(), QStringList());
    }
};

MILVOR2_TEST_MAIN(TestTrackingPlugin)
#include "tst_trackingplugin.moc"
