/*
 * Loads the built flatview plugin, either through QPluginLoader or through a PluginHost, and
 * checks it as a module. The tests cover its name, version and menu entries, the widget classes
 * those entries carry, how it answers the bus and tracking, and what it writes and releases at
 * shutdown. The Loaded helper owns the fixture, a host window and the module. Its destructor shuts
 * the module down, releases its GUI and deletes it, in that order. In observer mode the scan entry
 * is dropped, and the last test counts the controller queries that each opening of the calibration
 * menu causes.
 */
#include "flatviewfixture.h"
#include "hostproperties.h"

#include "modulemenuentry.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "modulemetatypes.h"
#include "pluginhost.h"
#include "simcalibration.h"
#include "testmain.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QPluginLoader>
#include <QTemporaryDir>

// The built flatview plugin as the program loads it.
class TestFlatviewPlugin : public QObject
{
    Q_OBJECT

    struct Loaded
    {
        FlatviewFixture f;
        QMainWindow window;
        // Null until load succeeds; the destructor acts only on a loaded module.
        ModuleInterface *module = nullptr;
        // Filled by load or loadModule when loading fails, and shown by the test as the failure
        // message.
        QString error;

        bool load(bool observer)
        {
            simarea::calibration(f.sim);
            if (!f.connect()) {
                error = QStringLiteral("no connection to the simulator");
                return false;
            }
            QPluginLoader loader(FLATVIEW_PLUGIN);
            module = loadModule(loader, &error);
            if (!module)
                return false;
            // The observer flag reaches the module through the host properties, together with the
            // connection, the window and the versions.
            setHostProperties(module, f.io.get(), &window, &f.versions, observer);
            return true;
        }
        // entries has already shut the module down and released it once before this runs, so both
        // calls have to bear repeating.
        ~Loaded()
        {
            if (module) {
                module->aboutToShutdown();
                module->releaseModuleGui();
                delete module;
            }
        }
    };

    // Returns the meta-object class name, or an empty string for null, so a missing widget fails
    // the comparison instead of crashing.
    static QString className(QObject *object) { return object ? object->metaObject()->className() : QString(); }

private slots:
    void initTestCase() { registerModuleMetaTypes(); }

    void entries()
    {
        Loaded l;
        QVERIFY2(l.load(false), qPrintable(l.error));
        QCOMPARE(l.module->moduleName(), QString("GUI Monitor 2DOF"));
        QCOMPARE(l.module->moduleVersion(), QString("v2.3.1"));
        const QList<ModuleMenuEntry *> entries = l.module->menuEntries();
        // Two entries: the static reflex scan under Calibration and the monitor under Display.
        QCOMPARE(entries.size(), 2);
        // The widgets' own classes, not only their bases.
        const ModuleMenuEntry *scan = entries.at(0);
        CHECK_MENU_ENTRY(scan, ExpectedMenuEntry("&Start Static Reflex Scan for all enabled cameras", "&Calibration",
                                                 300, 410, 1));
        QCOMPARE(className(scan->widget), QString("StartReflexScanWidget"));
        const ModuleMenuEntry *monitor = entries.at(1);
        CHECK_MENU_ENTRY(monitor, ExpectedMenuEntry("Monitor 2DOF", "&Display", 400, 520, 1));
        QCOMPARE(className(monitor->widget), QString("MonitorModeDockWidget"));
        QCOMPARE(monitor->action->menu()->actions().size(), 2); // most active and one tab of four
        // A second call returns the same entry pointers, not new ones.
        QCOMPARE(l.module->menuEntries(), entries);

        // The monitor answers the bus and polls while measuring.
        l.f.sim.clearReceived();
        // An active-configuration change on the bus makes the monitor ask for camera c01's number
        // of areas.
        l.f.io->sendMessage("GlobalEvent", "ConfigurationModule", 1, "ActiveConfigurationChanged");
        QVERIFY(l.f.commands().contains("milvor2 get camera number_of_areas c01"));
        QVERIFY(l.f.command("milvor2 tracking start"));
        // Polling does not happen at once, so QTRY waits until the status of c04, the last camera,
        // has been asked for.
        QTRY_VERIFY(l.f.sim.commands().contains("milvor2 get status camera_aggregated_status c04"));
        QVERIFY(l.f.command("milvor2 tracking stop"));

        const QString prefs = QDir::homePath() + "/.OXA/Milvor2/modules/flatviewof/v2.3.1/config/flatview-preferences.xml";
        // The file is removed first, so its presence afterwards shows that aboutToShutdown wrote
        // the preferences.
        QFile::remove(prefs);
        l.module->aboutToShutdown();
        QVERIFY(QFile::exists(prefs));
        l.module->releaseModuleGui();
        QCOMPARE(l.module->menuEntries(), QList<ModuleMenuEntry *>());
        // A second release is tolerated.
        l.module->releaseModuleGui();
    }

    void observerModeOffersTheMonitorOnly()
    {
        Loaded l;
        QVERIFY2(l.load(true), qPrintable(l.error));
        const QList<ModuleMenuEntry *> entries = l.module->menuEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first()->menuTitle, QString("&Display"));
        // The window has children, so the loop below checks something.
        QVERIFY(l.window.findChildren<QObject *>().size() > 0);
        for (QObject *child : l.window.findChildren<QObject *>())
            QVERIFY(className(child) != "StartReflexScanWidget");
    }

    // Every opening of the menu makes the host emit changed() on each
    // action, and the start action asks the controller again each time.
    void everyMenuOpeningEvaluatesTheScanAction()
    {
        FlatviewFixture f;
        simarea::calibration(f.sim);
        SimMonitorCamera on;
        on.staticOn = true;
        setMonitorCamera(f.sim, 2, on);
        QVERIFY(f.connect());
        QTemporaryDir folder;
        // PluginHost loads from a folder, so the built plugin is copied into a temporary one under
        // a library file name.
        QVERIFY(QFile::copy(FLATVIEW_PLUGIN, folder.filePath("libflatview.so")));
        QMainWindow window;
        PluginHost host(&window);
        host.loadPlugins(folder.path(), f.io.get(), &f.versions, false);
        QMenu *calibration = nullptr;
        for (QMenu *menu : window.findChildren<QMenu *>())
            if (menu->title() == "&Calibration")
                calibration = menu;
        QVERIFY(calibration);
        QAction *start = nullptr;
        for (QAction *action : calibration->actions())
            if (action->text() == "&Start Static Reflex Scan for all enabled cameras")
                start = action;
        QVERIFY(start);
        // The action carries 410, the same number given to the scan entry in entries.
        QCOMPARE(start->data().toInt(), 410);
        bool docked = false;
        for (QDockWidget *dock : window.findChildren<QDockWidget *>())
            docked = docked || (dock->windowTitle() == "Monitor 2DOF most active"
                                && window.dockWidgetArea(dock) == Qt::RightDockWidgetArea);
        // The most-active monitor dock starts in the right dock area.
        QVERIFY(docked);

        f.sim.clearReceived();
        // aboutToShow is emitted directly three times, without the menu being shown.
        for (int i = 0; i < 3; ++i)
            QMetaObject::invokeMethod(calibration, "aboutToShow");
        QCOMPARE(f.commands().count("milvor2 get camera number_of_cameras"), 3);
        // Each opening asks again for the camera count and for c02's skip state, so each query
        // appears three times.
        QCOMPARE(f.commands().count("milvor2 get camera static_reflex_skip c02"), 3);
        QVERIFY(start->isEnabled());
        QCOMPARE(start->statusTip(), QString("Start static reflex scan for all enabled cameras"));
        // Shutdown comes before release, as in Loaded's destructor.
        host.shutdownModules();
        host.releaseModules();
    }
};

MILVOR2_TEST_MAIN(TestFlatviewPlugin)
#include "tst_flatviewplugin.moc"
