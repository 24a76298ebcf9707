/*
 * Loads the built readout plugin with QPluginLoader and checks its identity, its single menu entry
 * and dock, and that live 6di data reaches the dock's table. It then checks that shutdown, release
 * and unload leave the preferences saved and the data connection working. Before the fixture
 * starts, the simulator is set to send a 6di line with one body at x 12.5 and third angle 45, so
 * the table values are known in advance.
 */
#include "hostproperties.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "readoutfixture.h"
#include "testmain.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QPluginLoader>

// The built plugin file, loaded and set up as the main program does.
class TestReadoutModule : public QObject
{
    Q_OBJECT

private slots:
    void loadsOffersTheDockAndShowsData()
    {
        freshPreferencesDir();
        registerModuleMetaTypes();
        ReadoutFixture f;
        f.sim.setParameter("inertial available", "no");
        SimReadoutBody body;
        body.position[0] = 12.5;
        body.angles[2] = 45;
        setReadoutLines(f.sim, "6di", {simInertialBodyLine({body})});
        QVERIFY(f.start());
        QMainWindow window;

        QPluginLoader loader(QStringLiteral(READOUT_PLUGIN_FILE));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        QObject *root = loader.instance();
        // The instance must answer qt_metacast both to its class name and to the module interface
        // id.
        QVERIFY(root->qt_metacast("ReadoutModule"));
        QVERIFY(root->qt_metacast("oxa-motion.milvor2.gui.Module/0.2.0"));
        QCOMPARE(module->moduleName(), QString("GUI Data Display"));
        QCOMPARE(module->moduleVersion(), QString("v2.2.2"));

        setHostProperties(module, f.io.get(), &window, &f.versions, false);
        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        const ModuleMenuEntry *entry = entries.first();
        const QString tip = QStringLiteral("Show tracking data of the 6DOF standard bodies and the 3DOF markers");
        // Checks the menu and item text, the two numbers, shortcut F10, the tips, and that the
        // entry carries a QDockWidget.
        CHECK_MENU_ENTRY(entry, ExpectedMenuEntry("&Data", "&Display", 400, 5400, 1)
                                    .withShortcut(Qt::Key_F10)
                                    .withStatusTip(tip)
                                    .withWhatsThis(tip)
                                    .withWidget("QDockWidget"));
        QDockWidget *dock = qobject_cast<QDockWidget *>(entry->widget);
        QCOMPARE(dock->windowTitle(), QString("Data Display"));
        // The menu action is the dock's own toggle action, so triggering it shows or hides the
        // dock.
        QCOMPARE(entry->action, dock->toggleViewAction());
        // A second call returns the same entries, not new ones.
        QCOMPARE(module->menuEntries(), entries);
        // By this point the module has asked the controller whether 6di output is available.
        QVERIFY(f.commands().contains("milvor2 get output available 6di"));

        // Docked and hidden as the host does; the action shows it.
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->hide();
        window.show();
        entry->action->trigger();
        QVERIFY(dock->isVisible());
        QVERIFY(f.startMeasurement());
        QTableWidget *t = dock->findChild<QTableWidget *>("tableWidget6d");
        QVERIFY(t);
        // Column 4 holds the first position value and column 9 the third angle, both with two
        // decimals. QTRY waits until the data thread has delivered a line.
        QTRY_COMPARE(cellText(t, 0, 4), QString("12.50"));
        QCOMPARE(cellText(t, 0, 9), QString("45.00"));

        module->aboutToShutdown();
        // aboutToShutdown writes the preferences into the folder of module version v2.2.2 under
        // the home directory.
        QVERIFY(QFile::exists(QDir::homePath() + "/.OXA/Milvor2/modules/readout/v2.2.2/config/readout-preferences.xml"));
        module->releaseModuleGui();
        // After releaseModuleGui the module offers no menu entries.
        QCOMPARE(module->menuEntries(), QList<ModuleMenuEntry *>());
        QVERIFY(loader.unload());
        // Nothing of the display is reached any more by the data thread.
        f.listener.clear();
        // A fresh listener still receiving 6di lines shows the data connection runs on after the
        // unload.
        f.io->subscribeData("6di", &f.listener);
        QTRY_VERIFY(!f.listener.lines().isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestReadoutModule)
#include "tst_readoutmodule.moc"
