/*
 * Loads the built Hovrik plugin through QPluginLoader, hands it the fixture's controller
 * connection, main window and versions, and checks the menu entries it offers, both on its own and
 * inside the running program. The first test walks the module's lifecycle in order: load, a
 * shutdown notice before any GUI exists, host properties, menuEntries building the settings dialog
 * and the display dock, triggering the settings action against the simulator, releaseModuleGui and
 * a rebuild, then shutdown, release and unload. The observer-mode test passes true as the last
 * host property and expects only the display. The third test reads the placement numbers back from
 * the program's menus and follows the controller status.
 */
#include "hostproperties.h"
#include "hovrikfixture.h"
#include "modalanswerer.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPluginLoader>
#include <QPushButton>

// The built plugin file, loaded and set up as the main program does, and
// the program itself with the plugin in its plugins folder.
class TestHovrikModule : public QObject
{
    Q_OBJECT

private slots:
    void offersSettingsAndDisplay()
    {
        // Registers the module metatypes before the plugin is loaded, so that anything the plugin
        // queues through them can be delivered.
        registerModuleMetaTypes();
        HovrikFixture f;
        // Gives body 1 one radio device, so the settings dialog's assigned table opens with one
        // row.
        setHovrikBodies(f.sim, {"oxawpan 0x00c7 0x0021 00417"});
        QVERIFY(f.start());
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(HOVRIK_PLUGIN_FILE));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        // Checks that the loaded instance casts to the Hovrik2GModule interface name, not only to
        // ModuleInterface.
        QVERIFY(loader.instance()->qt_metacast("Hovrik2GModule"));
        QCOMPARE(module->moduleName(), QString("GUI Hovrik"));
        QCOMPARE(module->moduleVersion(), QString("v2.4.2"));
        module->aboutToShutdown();   // nothing built yet: nothing to do
        // The last argument is false here; the observer-mode test below passes true and gets only
        // the display entry.
        setHostProperties(module, f.io.get(), &window, &f.versions, false);

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        // Settings comes first and display second; the indices 0 and 1 passed to ExpectedMenuEntry
        // match these positions.
        QCOMPARE(entries.size(), 2);
        const ModuleMenuEntry *settings = entries.at(0);
        // 651 is the value the program test below finds as the action's data in the "&Settings"
        // menu, between the separators 600 and 700.
        CHECK_MENU_ENTRY(settings, ExpectedMenuEntry("&Hovrik", "&Settings", 200, 651, 0)
                                       .withStatusTip("Open the Hovrik settings dialog")
                                       .withWhatsThis("Change the Hovrik settings")
                                       .withWidget("QDialog"));
        // The dialog read the controller when the plugin was loaded.
        QVERIFY(f.sim.commands().contains("milvor2 get hovrik output_6df"));

        const ModuleMenuEntry *display = entries.at(1);
        CHECK_MENU_ENTRY(display, ExpectedMenuEntry("&Hovrik", "&Display", 400, 6501, 1)
                                      .withStatusTip("Show the Hovrik tracking data")
                                      .withWidget("QDockWidget"));
        QDockWidget *dock = qobject_cast<QDockWidget *>(display->widget);
        QCOMPARE(dock->windowTitle(), QString("Hovrik Display"));
        // The display entry's action is the dock's own toggle action, so the menu shows and hides
        // the dock directly.
        QCOMPARE(display->action, dock->toggleViewAction());

        // The settings action opens the dialog against the simulator.
        ModalAnswerer answerer;
        QString title;
        int rows = -1;
        // The step runs once the settings action's modal dialog is showing; title and rows are
        // captured by reference because the dialog is gone by the time trigger returns.
        answerer.then([&](QWidget *d) {
            title = d->windowTitle();
            rows = d->findChild<QTableWidget *>("tablewidget_assignedHovriks")->rowCount();
            ModalAnswerer::pressButton(d, "pushButton_cancel");
        });
        // Blocks in the dialog's modal loop until the step presses Cancel.
        settings->action->trigger();
        QCOMPARE(title, QString("Hovrik Settings"));
        QCOMPARE(rows, 1);

        // Drops the dialog and the dock; the next menuEntries call has to build both again.
        module->releaseModuleGui();
        // Asked again, the module builds a new dialog and display.
        const QList<ModuleMenuEntry *> again = module->menuEntries();
        QCOMPARE(again.size(), 2);
        QVERIFY(again.at(0)->widget && again.at(1)->widget);
        QCOMPARE(again.at(0)->menuTitle, QString("&Settings"));
        module->aboutToShutdown();
        module->releaseModuleGui();
        // Unloading comes only after shutdown has been announced and the GUI released.
        QVERIFY(loader.unload());
    }

    void observerModeOffersOnlyTheDisplay()
    {
        registerModuleMetaTypes();
        HovrikFixture f;
        QVERIFY(f.start());
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(HOVRIK_PLUGIN_FILE));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        // true puts the module in observer mode.
        setHostProperties(module, f.io.get(), &window, &f.versions, true);
        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first()->menuTitle, QString("&Display"));
        // In observer mode no settings dialog is built, so the controller is never asked for
        // output_6df.
        QVERIFY(!f.sim.commands().contains("milvor2 get hovrik output_6df"));
        module->aboutToShutdown();
        module->releaseModuleGui();
        QVERIFY(loader.unload());
    }

    // In the program: placed between the separators 600 and 700 of
    // "&Settings" and after the other entries of "&Display"'s group 6000;
    // the settings entry is off
    // while the controller measures.
    void placedByTheHostAndDisabledWhileMeasuring()
    {
        // Starts the whole program with the plugin in its plugins folder; the simarea calls fill
        // in the controller areas the program reads at start.
        WindowFixture f;
        simarea::bodies(f.sim);
        simarea::tracking(f.sim);
        simarea::readout(f.sim);
        simarea::hovrik(f.sim);
        ModalAnswerer answerer;
        // Any modal dialog that nobody answers is closed after 3000 ms and listed in unexpected(),
        // which must stay empty at the end.
        answerer.closeUnansweredAfter(3000);
        QVERIFY(f.start());
        QMenu *settings = nullptr, *display = nullptr;
        for (QAction *a : f.window->menuBar()->actions()) {
            if (a->menu() && a->text() == "&Settings")
                settings = a->menu();
            if (a->menu() && a->text() == "&Display")
                display = a->menu();
        }
        QVERIFY(settings && display);
        const QList<QAction *> actions = settings->actions();
        int at = -1;
        for (int i = 0; i < actions.size(); ++i)
            if (actions.at(i)->text() == "&Hovrik")
                at = i;
        // at must have a neighbour on each side so that the separators at at - 1 and at + 1 can be
        // read.
        QVERIFY(at > 0 && at + 1 < actions.size());
        QCOMPARE(actions.at(at)->data().toInt(), 651);
        QCOMPARE(actions.at(at - 1)->data().toInt(), 600);
        QCOMPARE(actions.at(at + 1)->data().toInt(), 700);
        QAction *toggle = nullptr;
        const QList<QAction *> shown = display->actions();
        for (int i = 0; i < shown.size(); ++i) {
            if (shown.at(i)->text() != "&Hovrik")
                continue;
            toggle = shown.at(i);
            QCOMPARE(toggle->data().toInt(), 6501);
            // Whatever sits before the Hovrik toggle in group 6000 has data of at most 6501, and
            // the next entry is 7000, the start of the following group.
            QVERIFY(i > 0 && shown.at(i - 1)->data().toInt() <= 6501);
            QVERIFY(i + 1 < shown.size());
            QCOMPARE(shown.at(i + 1)->data().toInt(), 7000);
        }
        QVERIFY(toggle);

        QAction *open = actions.at(at);
        QVERIFY(open->isEnabled());
        // Status "mea" means measuring; the settings action goes off only after the program
        // notices the status, so QTRY polls for it.
        f.sim.setStatus("mea");
        QTRY_VERIFY(!open->isEnabled());
        // The display toggle stays usable while measuring.
        QVERIFY(toggle->isEnabled());
        f.sim.setStatus("none");
        QTRY_VERIFY(open->isEnabled());
        QCOMPARE(answerer.unexpected(), QStringList());
    }
};

MILVOR2_TEST_MAIN(TestHovrikModule)
#include "tst_hovrikmodule.moc"
