/*
 * Loads the built plugin file with QPluginLoader and loadModule, as the program does, and checks
 * its identity, its two menu entries and the lifetime of its bus receiver. The last test instead
 * starts the whole program in a WindowFixture and triggers the entries found in its menus. Host
 * properties are set before menuEntries() is called; aboutToShutdown removes the receiver, and
 * releaseModuleGui empties the entries before the plugin is unloaded.
 */
#include "hostproperties.h"
#include "modalanswerer.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "simconnection.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPluginLoader>

namespace tst_moxupdateplugin {
// The action with this text in the menu of that title.
QAction *menuAction(QMainWindow *window, const QString &menu, const QString &text)
{
    // Searches only top-level menus and matches the titles exactly, '&' included; it returns the
    // first matching entry, or nullptr when no menu or entry matches.
    for (QAction *a : window->menuBar()->actions()) {
        if (!a->menu() || a->text() != menu)
            continue;
        for (QAction *entry : a->menu()->actions())
            if (entry->text() == text)
                return entry;
    }
    return nullptr;
}
}

// The built plugin file, loaded as the main program loads it, and the
// program with the plugin in its plugins folder.
class TestMoxUpdatePlugin : public QObject
{
    Q_OBJECT

private slots:
    void offersWhatsNewAndTheAssistant()
    {
        registerModuleMetaTypes();
        SimConnection f;
        QVERIFY(f.connect());
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(MOXUPDATE_PLUGIN_FILE));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        // Checks the concrete class by name, not just the ModuleInterface that loadModule
        // returned.
        QVERIFY(loader.instance()->qt_metacast("MoxUpdateModule"));
        QCOMPARE(module->moduleName(), QString("GUI Controller Update"));
        QCOMPARE(module->moduleVersion(), QString("v1.1.9"));
        module->aboutToShutdown();   // nothing built yet
        setHostProperties(module, f.io.get(), &window, &f.versions, false);
        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 2);
        // What's New sits under &About and opens a QDialog; the controller update sits under
        // &Tools and opens a QWizard, both parented to the window.
        CHECK_MENU_ENTRY(entries.at(0), ExpectedMenuEntry("Wh&at's New?", "&About", 700, 730, 1)
                                            .withStatusTip("Get to know new features for the current version")
                                            .withWhatsThis("Get to know new features for the current version")
                                            .withWidget("QDialog", &window));
        CHECK_MENU_ENTRY(entries.at(1), ExpectedMenuEntry("&Controller update", "&Tools", 500, 110, 0)
                                            .withStatusTip("Open the assistant for Controller updates")
                                            .withWhatsThis("The assistant for Controller updates")
                                            .withWidget("QWizard", &window));
        // A second call returns the same pointers, so the entries are built only once.
        QCOMPARE(module->menuEntries(), entries);
        // The wizard listens on the bus until the shutdown.
        QCOMPARE(f.io->sendMessage("UpdateModule", "Milvor2", 1, "v2.14.1"), 0);
        module->aboutToShutdown();
        QCOMPARE(f.io->sendMessage("UpdateModule", "Milvor2", 1, "v2.14.1"), -1);
        module->releaseModuleGui();
        // After releaseModuleGui no entries remain, and unload then succeeds.
        QCOMPARE(module->menuEntries(), QList<ModuleMenuEntry *>());
        QVERIFY(loader.unload());
    }

    // Observer mode through the plugin loader: only one entry is offered.
    void observerMode()
    {
        registerModuleMetaTypes();
        SimConnection f;
        QVERIFY(f.connect());
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(MOXUPDATE_PLUGIN_FILE));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        setHostProperties(module, f.io.get(), &window, &f.versions, true);
        QCOMPARE(module->menuEntries().size(), 1);
        module->aboutToShutdown();
        module->releaseModuleGui();
        QVERIFY(loader.unload());
    }

    // In the program: both entries in their menus; the assistant opens
    // from "&Tools" against the simulated controller.
    void placedByTheHost()
    {
        WindowFixture f;
        ModalAnswerer answerer;
        // A modal that no step answers is closed after 5 s, so the test cannot hang.
        answerer.closeUnansweredAfter(5000);
        QVERIFY(f.start());
        QAction *update = tst_moxupdateplugin::menuAction(f.window.get(), "&Tools", "&Controller update");
        QAction *whatsNew = tst_moxupdateplugin::menuAction(f.window.get(), "&About", "Wh&at's New?");
        QVERIFY(update && whatsNew);
        QString title, uptodate;
        answerer.then([&](QWidget *wizard) {
            title = wizard->windowTitle();
            QLabel *label = wizard->findChild<QLabel *>("lbl_uptodate");
            uptodate = label ? label->text() : QString();
            ModalAnswerer::pressButton(wizard, "Cancel");
        });
        // trigger() returns only after the wizard has been shown and cancelled, which is why the
        // checks below need no QTRY.
        update->trigger();
        QCOMPARE(title, QString("Update Assistant"));
        QCOMPARE(uptodate, QString("Your Controller is up-to-date"));
        // Opening the wizard asked the simulated controller for its controller version.
        QVERIFY(f.sim.commands().contains("milvor2 get system controller_version"));
        QCOMPARE(answerer.unexpected(), QStringList());
    }
};

MILVOR2_TEST_MAIN(TestMoxUpdatePlugin)
#include "tst_moxupdateplugin.moc"
