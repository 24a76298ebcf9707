// The plugin file as the program loads it: its name, version and menu
// entry, nothing in observer mode, and the dialog the entry opens.

#include "backendversions.h"
#include "hostproperties.h"
#include "moduleloading.h"
#include "simconnection.h"
#include "testmain.h"

#include <QAction>
#include <QDialog>
#include <QPluginLoader>
#include "testmain.h"

class TestSpacealignModule : public QObject
{
    Q_OBJECT

private slots:
    // Loads the plugin file and gives it a simulator connection's IO manager, a parent window and
    // the backend versions through setModuleProperty. It then checks the name, the version and the
    // single menu entry, whose widget must be a SpacealignDlg2g parented to that window.
    void menuEntry()
    {
        QPluginLoader loader(QStringLiteral(MILVOR2_SPACEALIGN_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        SimConnection c;
        QVERIFY(c.connect());
        QWidget window;
        module->setModuleProperty("CommandManager", QVariant::fromValue<IOManager *>(c.io.get()));
        module->setModuleProperty("ModuleParent", QVariant::fromValue<QWidget *>(&window));
        module->setModuleProperty("BackendVersions", QVariant::fromValue<BackendVersions *>(&c.versions));
        module->setModuleProperty("ObserverMode", false);
        QCOMPARE(module->moduleName(), QStringLiteral("GUI Room Adjustment"));
        QCOMPARE(module->moduleVersion(), QStringLiteral("v2.0.5"));
        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        CHECK_MENU_ENTRY(entries.at(0), ExpectedMenuEntry("Room a&djustment", "&Calibration", 300, 555, 0)
                                            .withShortcut(QKeySequence("Shift+F5"))
                                            .withStatusTip("Perform the room adjustment incl. COOTrans")
                                            .withWhatsThis("Adjust the room coordinate system")
                                            .withWidget("SpacealignDlg2g", &window));
        // The lists compare pointers, so a second call must hand back the same entry objects, not
        // new ones.
        QCOMPARE(module->menuEntries(), entries);
        // Teardown goes shutdown, then GUI release, and only then unloads the library.
        module->aboutToShutdown();
        module->releaseModuleGui();
        loader.unload();
    }

    void nothingInObserverMode()
    {
        QPluginLoader loader(QStringLiteral(MILVOR2_SPACEALIGN_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        // Only ObserverMode is set here, with no connection or parent, and the module must then
        // offer no menu entry at all.
        module->setModuleProperty("ObserverMode", true);
        QVERIFY(module->menuEntries().isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestSpacealignModule)
#include "tst_spacealignmodule.moc"
