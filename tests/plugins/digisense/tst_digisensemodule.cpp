/*
 * Loads the built Digisense plugin as the main program would and checks what it offers. The
 * sequence is: register the module meta-types, start a fixture, load through QPluginLoader, hand
 * over the host properties, then ask for the menu entries. The first test follows one full life:
 * the three entries, two actions sharing one dialog, preferences written at shutdown, and
 * unloading. The second covers a controller model for which nothing is offered and observer mode,
 * where only the display remains. The third runs the whole window and follows the Calibration
 * action as the controller's status changes.
 */
#include "digisensefixture.h"
#include "hostproperties.h"
#include "modalanswerer.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPluginLoader>
#include <QToolBox>

// The built plugin file, loaded and set up as the main program does, and
// the program itself with the plugin in its plugins folder.
class TestDigisenseModule : public QObject
{
    Q_OBJECT

private slots:
    void offersThreeEntries()
    {
        // Registered before loading so the plugin's entries can be compared through QtTest.
        registerModuleMetaTypes();
        DigisenseFixture f;
        QVERIFY(f.start());
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(DIGISENSE_PLUGIN_FILE));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        // Checks, through the meta-object, that the plugin instance is of class Digisense2GModule.
        QVERIFY(loader.instance()->qt_metacast("Digisense2GModule"));
        QCOMPARE(module->moduleName(), QString("GUI Digisense"));
        QCOMPARE(module->moduleVersion(), QString("v2.2.3"));
        module->aboutToShutdown();   // nothing built yet: nothing to do
        setHostProperties(module, f.io.get(), &window, &f.versions, false);

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 3);
        // Each entry is compared on menu, title and the three numbers as given. The Settings entry
        // alone has F4 and a dialog parented to the window.
        CHECK_MENU_ENTRY(entries.at(0), ExpectedMenuEntry("D&igisense", "&Settings", 200, 621, 0)
                                            .withShortcut(QKeySequence("F4"))
                                            .withStatusTip("Open the Digisense administration")
                                            .withWhatsThis("Open the Digisense administration")
                                            .withWidget("DigisenseAdministrationDlg", &window));
        CHECK_MENU_ENTRY(entries.at(1), ExpectedMenuEntry("D&igisense", "&Calibration", 300, 721, 0)
                                            .withShortcut(QKeySequence())
                                            .withStatusTip("Perform the Digisense calibration")
                                            .withWhatsThis("Perform the Digisense calibration"));
        // Calibration has no widget of its own; its action opens the Settings dialog, as shown
        // below.
        QCOMPARE(entries.at(1)->widget, nullptr);
        CHECK_MENU_ENTRY(entries.at(2), ExpectedMenuEntry("D&igisense", "&Display", 400, 6201, 1)
                                            .withStatusTip("Show the Digisense tracking data")
                                            .withWhatsThis("Show the Digisense tracking data")
                                            .withWidget("QDockWidget"));
        // The display entry's action is the dock's own toggleViewAction, so the menu item and the
        // dock's visibility move together.
        QDockWidget *dock = qobject_cast<QDockWidget *>(entries.at(2)->widget);
        QCOMPARE(dock->windowTitle(), QString("Digisense Display"));
        QCOMPARE(entries.at(2)->action, dock->toggleViewAction());
        // A second call returns the same entry pointers, so the entries are built once.
        QCOMPARE(module->menuEntries(), entries);

        // Both actions open the one dialog, on "Settings" and on the custom
        // body calibration.
        ModalAnswerer answerer;
        QList<int> pages;
        QList<QWidget *> dialogs;
        // Records which dialog opened and on which toolbox page, then presses exit so the modal
        // dialog returns to the test.
        auto look = [&](QWidget *d) {
            dialogs << d;
            pages << d->findChild<QToolBox *>("toolBox")->currentIndex();
            ModalAnswerer::pressButton(d, "pushButton_exit");
        };
        answerer.then(look);
        answerer.then(look);
        // Calibration is triggered first, so the pages are expected in the order 2, then 0.
        entries.at(1)->action->trigger();
        entries.at(0)->action->trigger();
        QCOMPARE(pages, QList<int>({2, 0}));
        QCOMPARE(dialogs.at(0), dialogs.at(1));
        QCOMPARE(dialogs.at(0), entries.at(0)->widget);

        // This second shutdown, now with the dialog built, writes the preferences file under the
        // home folder.
        module->aboutToShutdown();
        QVERIFY(QFile::exists(QDir::homePath() + "/.OXA/Milvor2/modules/digisense/v2.2.3/config/digisense-preferences.xml"));
        // The GUI is released before unload, and unload must succeed.
        module->releaseModuleGui();
        QVERIFY(loader.unload());
    }

    void compactModelAndObserverMode()
    {
        registerModuleMetaTypes();
        DigisenseFixture f;
        QVERIFY(f.start());
        {
            QMainWindow window;
            f.versions.model = "ZENTIQ";
            QPluginLoader loader(QStringLiteral(DIGISENSE_PLUGIN_FILE));
            QString error;
            ModuleInterface *module = loadModule(loader, &error);
            QVERIFY2(module, qPrintable(error));
            setHostProperties(module, f.io.get(), &window, &f.versions, false);
            QCOMPARE(module->menuEntries(), QList<ModuleMenuEntry *>());
            // Asking a second time still builds nothing under the window.
            QCOMPARE(module->menuEntries(), QList<ModuleMenuEntry *>());
            QCOMPARE(window.findChildren<QDialog *>().size(), 0);
            QCOMPARE(window.findChildren<QDockWidget *>().size(), 0);
            QVERIFY(loader.unload());
        }
        QMainWindow window;
        f.versions.model.clear();
        QPluginLoader loader(QStringLiteral(DIGISENSE_PLUGIN_FILE));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        // The last argument turns on observer mode, which leaves only the Display entry.
        setHostProperties(module, f.io.get(), &window, &f.versions, true);
        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first()->menuTitle, QString("&Display"));
        QCOMPARE(window.findChildren<QDialog *>().size(), 0);
        module->aboutToShutdown();
        module->releaseModuleGui();
        QVERIFY(loader.unload());
    }

    // In the program: the entries in their menus; the dialog entries are off
    // while the controller measures.
    void placedByTheHost()
    {
        WindowFixture f;
        installAllAreas(f.sim);
        ModalAnswerer answerer;
        // Any modal box left unanswered is closed after 3000 ms and reported by unexpected(), so a
        // stray box cannot hang the run.
        answerer.closeUnansweredAfter(3000);
        QVERIFY(f.start());
        QAction *settings = f.action("D&igisense");
        QVERIFY(settings);
        QMenu *calibration = nullptr;
        // The Digisense calibration action lives in the top-level "&Calibration" menu, so that
        // menu is found first.
        for (QAction *a : f.window->menuBar()->actions())
            if (a->menu() && a->text() == "&Calibration")
                calibration = a->menu();
        QVERIFY(calibration);
        QAction *calibrate = nullptr;
        for (QAction *a : calibration->actions())
            if (a->text() == "D&igisense")
                calibrate = a;
        QVERIFY(calibrate);
        // Carries the same 721 as the Calibration entry's second number.
        QCOMPARE(calibrate->data().toInt(), 721);
        QVERIFY(calibrate->isEnabled());
        f.sim.setStatus("mea");
        // QTRY polls because the status reaches the action only after the window's event loop
        // runs.
        QTRY_VERIFY(!calibrate->isEnabled());
        f.sim.setStatus("none");
        QTRY_VERIFY(calibrate->isEnabled());
        QCOMPARE(answerer.unexpected(), QStringList());
    }
};

MILVOR2_TEST_MAIN(TestDigisenseModule)
#include "tst_digisensemodule.moc"
