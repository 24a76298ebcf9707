/*
 * Loads the built probekit and probekit demo plugin files through QPluginLoader and loadModule,
 * gives them host properties, and checks their names, versions and menu entries. LoadedModule
 * pairs each load with the shutdown calls done before unloading. One test checks the three entries
 * in detail and opens the settings dialog through its action. The other runs a table of controller
 * model, software version and observer mode, and counts the entries each plugin offers.
 */
#include "hostproperties.h"
#include "modalanswerer.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "probekitfixture.h"
#include "testmain.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QPluginLoader>

// The built plugin files, loaded and set up as the main program does.
namespace tst_probekitmodule {

// Holds one loaded plugin for a scope. module stays nullptr when loadModule fails, with the reason
// in error.
struct LoadedModule
{
    QPluginLoader loader;
    ModuleInterface *module = nullptr;
    QString error;
    explicit LoadedModule(const char *file) : loader(QString::fromLatin1(file))
    {
        module = loadModule(loader, &error);
    }
    // The module is told to shut down and release its GUI while its library is still loaded;
    // unload() comes last, since it may remove the code those calls run.
    ~LoadedModule()
    {
        if (module) {
            module->aboutToShutdown();
            module->releaseModuleGui();
        }
        loader.unload();
    }
};

}

class TestProbekitModule : public QObject
{
    Q_OBJECT

private slots:
    void probekitOffersSettingsCalibrationAndDisplay()
    {
        // Meta types are registered before any plugin is loaded or given host properties.
        registerModuleMetaTypes();
        ProbekitFixture f;
        QVERIFY(f.start());
        QMainWindow window;
        tst_probekitmodule::LoadedModule m(PROBEKIT_PLUGIN_FILE);
        QVERIFY2(m.module, qPrintable(m.error));
        QCOMPARE(m.module->moduleName(), QString("GUI Vidavododiv Odav"));
        QCOMPARE(m.module->moduleVersion(), QString("v1.3.6"));
        setHostProperties(m.module, f.io.get(), &window, &f.versions, false);
        const QList<ModuleMenuEntry *> entries = m.module->menuEntries();
        QCOMPARE(entries.size(), 3);
        CHECK_MENU_ENTRY(entries.at(0), ExpectedMenuEntry("&Vidavododiv Odav", "&Settings", 200, 660, 0)
                                            .withStatusTip("Open the Vidavododiv Odav settings dialog")
                                            .withWhatsThis("Change the Vidavododiv Odav settings")
                                            .withWidget("QDialog"));
        CHECK_MENU_ENTRY(entries.at(1), ExpectedMenuEntry("&Vidavododiv Odav", "&Calibration", 300, 730, 0)
                                            .withStatusTip("Open the Vidavododiv Odav tip calibration")
                                            .withWhatsThis("Perform Vidavododiv Odav tip calibration")
                                            .withWidget("QDialog"));
        CHECK_MENU_ENTRY(entries.at(2), ExpectedMenuEntry("&Vidavododiv Odav", "&Display", 400, 6600, 1)
                                            .withStatusTip("Show the Vidavododiv Odav tracking data")
                                            .withWidget("QDockWidget"));
        QDockWidget *dock = qobject_cast<QDockWidget *>(entries.at(2)->widget);
        QCOMPARE(dock->windowTitle(), QString("Vidavododiv Odav Display"));
        // The display entry's action is the dock's own toggle action, so it is checkable and
        // follows the dock's visibility.
        QCOMPARE(entries.at(2)->action, dock->toggleViewAction());
        QVERIFY(entries.at(2)->action->isCheckable());
        // A second call must return the same entry pointers, not new ones.
        QCOMPARE(m.module->menuEntries(), entries);

        // The settings action opens the dialog against the simulator.
        ModalAnswerer answerer;
        QString title;
        answerer.then([&](QWidget *d) {
            title = d->windowTitle();
            ModalAnswerer::pressButton(d, "pushButton_cancel");
        });
        entries.at(0)->action->trigger();
        QCOMPARE(title, QString("Vidavododiv Odav Settings"));
    }

    void gates_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("software");
        QTest::addColumn<bool>("observer");
        QTest::addColumn<int>("probekitEntries");
        QTest::addColumn<int>("probekitextEntries");
        // With the named model, software below 2.9.4 gets no entries from either plugin, while
        // 2.9.4 and later get 3 and 1. An empty model is not gated at 1.0.0. Observer mode leaves
        // only the display entry and no demo entry.
        QTest::newRow("ZENTIQ 2.9.3") << "ZENTIQ" << "2.9.3" << false << 0 << 0;
        QTest::newRow("ZENTIQ 2.9") << "ZENTIQ" << "2.9" << false << 0 << 0;
        QTest::newRow("ZENTIQ 2.9.4") << "ZENTIQ" << "2.9.4" << false << 3 << 1;
        QTest::newRow("ZENTIQ 2.10.0") << "ZENTIQ" << "2.10.0" << false << 3 << 1;
        QTest::newRow("ZENTIQ 3.0.0") << "ZENTIQ" << "3.0.0" << false << 3 << 1;
        QTest::newRow("other model 1.0.0") << "" << "1.0.0" << false << 3 << 1;
        QTest::newRow("observer") << "" << "2.14.1" << true << 1 << 0;
    }
    void gates()
    {
        QFETCH(QString, model);
        QFETCH(QString, software);
        QFETCH(bool, observer);
        QFETCH(int, probekitEntries);
        QFETCH(int, probekitextEntries);
        registerModuleMetaTypes();
        ProbekitFixture f;
        QVERIFY(f.start());
        const QStringList parts = software.split('.');
        f.versions.model = model;
        // A missing third part becomes -1: "2.9" gives VersionTriple(2, 9, -1), and that row
        // expects no entries, like 2.9.3.
        f.versions.systemVersion =
            VersionTriple(parts.value(0).toInt(), parts.value(1).toInt(), parts.size() > 2 ? parts.at(2).toInt() : -1);
        QMainWindow window;
        {
            tst_probekitmodule::LoadedModule m(PROBEKIT_PLUGIN_FILE);
            QVERIFY2(m.module, qPrintable(m.error));
            setHostProperties(m.module, f.io.get(), &window, &f.versions, observer);
            const QList<ModuleMenuEntry *> entries = m.module->menuEntries();
            QCOMPARE(entries.size(), probekitEntries);
            if (observer)
                QCOMPARE(entries.first()->menuTitle, QString("&Display"));
        }
        {
            tst_probekitmodule::LoadedModule m(PROBEKITEXT_PLUGIN_FILE);
            QVERIFY2(m.module, qPrintable(m.error));
            QCOMPARE(m.module->moduleName(), QString("GUI Vidavododiv Odav demo"));
            QCOMPARE(m.module->moduleVersion(), QString("v1.2.2"));
            setHostProperties(m.module, f.io.get(), &window, &f.versions, observer);
            const QList<ModuleMenuEntry *> entries = m.module->menuEntries();
            QCOMPARE(entries.size(), probekitextEntries);
            if (!entries.isEmpty())
                CHECK_MENU_ENTRY(entries.first(),
                                 ExpectedMenuEntry("&Vidavododiv Odav demo", "&Tools", 500, 210, 0)
                                     .withStatusTip("Open the Vidavododiv Odav dialog")
                                     .withWhatsThis("Perform the point collecting by using Vidavododiv Odav")
                                     .withWidget("QDialog"));
        }
        // When the probekit plugin offers nothing, the simulator's log must hold no command at
        // all.
        if (probekitEntries == 0)
            QCOMPARE(f.sim.commands(), QStringList());
    }
};

MILVOR2_TEST_MAIN(TestProbekitModule)
#include "tst_probekitmodule.moc"
