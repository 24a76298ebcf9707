/*
 * Tests the built gyrofusion plugin twice: once loaded directly with QPluginLoader and set up by
 * hand, and once inside the whole program started by WindowFixture. The first test checks the four
 * menu entries and the dialog the settings action runs. It also checks which messages the module
 * answers before and after aboutToShutdown, and that releaseModuleGui drops the widgets so that
 * menuEntries builds them anew. The second test finds the entries in the window's menus through
 * the two helpers and follows their enabled state while the simulator reports measuring. In both,
 * a ModalAnswerer reads the modal settings dialog and closes it so the test can go on.
 */
#include "gyrofusionfixture.h"
#include "hostproperties.h"
#include "modalanswerer.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "simareas.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPluginLoader>
#include <QPointer>
#include <QTableWidget>
#include <QToolBar>

namespace tst_gyrofusionmodule {

// Looks only at top-level menu bar actions and needs the exact title, mnemonic ampersand included;
// returns null when none matches.
QMenu *menuOf(QMainWindow *window, const QString &title)
{
    for (QAction *a : window->menuBar()->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

// Same exact-text match inside one menu, also null when absent; submenus are not searched.
QAction *actionIn(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace tst_gyrofusionmodule

// The built plugin file, loaded and set up as the main program does, and
// the program itself with the plugin in its plugins folder.
class TestGyrofusionModule : public QObject
{
    Q_OBJECT

private slots:
    void offersFourEntriesAndRebuildsAfterRelease()
    {
        registerModuleMetaTypes();
        GyrofusionFixture f;
        QVERIFY(f.start());
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(GYROFUSION_PLUGIN_FILE));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        QCOMPARE(module->moduleName(), QString("GUI Inertial Tracking"));
        QCOMPARE(module->moduleVersion(), QString("v1.3.1"));
        module->aboutToShutdown();   // nothing built yet
        setHostProperties(module, f.io.get(), &window, &f.versions, false);

        // Three entries carry an action in a named menu. The fourth has no action and no menu
        // title, -1 for order and position, and only wraps the InertialStatusBar tool bar. A
        // second call returns the same pointers and the window still holds one tool bar, so the
        // entries are built once.
        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 4);
        CHECK_MENU_ENTRY(entries.at(0), ExpectedMenuEntry("In&ertial Sensor", "&Settings", 200, 522, 0)
                                            .withStatusTip("Change the Inertial Sensor settings")
                                            .withWhatsThis("Change the Inertial Sensor settings")
                                            .withWidget("InertialSettingsDlg", &window));
        CHECK_MENU_ENTRY(entries.at(1), ExpectedMenuEntry("&Hybrid Body", "&Calibration", 300, 720, 0)
                                            .withStatusTip("Calibrate a Hybrid Body")
                                            .withWhatsThis("Calibrate a Hybrid Body")
                                            .withWidget("HybridBodyCalibrationDlg", &window));
        CHECK_MENU_ENTRY(entries.at(2), ExpectedMenuEntry("In&ertial Sensor Calibration", "&Calibration", 300, 420, 0)
                                            .withStatusTip("Calibrate a inertial sensor")
                                            .withWhatsThis("Calibrate a inertial sensor")
                                            .withWidget("InertialCalibrationDlg", &window));
        const ModuleMenuEntry *bar = entries.at(3);
        QVERIFY(!bar->action);
        QCOMPARE(bar->menuTitle, QString());
        QCOMPARE(bar->menuOrder, -1);
        QCOMPARE(bar->positionInMenu, -1);
        QCOMPARE(bar->enabledWhileMeasuring, 1);
        QVERIFY(qobject_cast<QToolBar *>(bar->widget));
        QCOMPARE(bar->widget->objectName(), QString("InertialStatusBar"));
        QCOMPARE(module->menuEntries(), entries);
        QCOMPARE(window.findChildren<QToolBar *>().size(), 1);

        // The settings action runs the dialog against the controller.
        ModalAnswerer answerer;
        QString title;
        int rows = -1;
        // The callback gets the dialog once it shows, records its title and row count, and closes
        // it so that trigger can return.
        answerer.then([&](QWidget *d) {
            title = d->windowTitle();
            rows = d->findChild<QTableWidget *>("tableWidget")->rowCount();
            d->close();
        });
        entries.at(0)->action->trigger();
        QCOMPARE(title, QString("Inertial Sensor Settings"));
        QCOMPARE(rows, 5);   // transceiver, two radio sensors, cable header and sensor

        // A QPointer to the calibration widget, to see when the module deletes it.
        QPointer<QObject> gyro = entries.at(2)->widget;
        // Before shutdown a message to the hybrid body page returns 0. After aboutToShutdown both
        // messages return -1, yet the widget still lives until release.
        QCOMPARE(f.io->sendMessage("HybridBodyCalibration", "BodyAdministrationModule", 2, "ignored"), 0);
        module->aboutToShutdown();
        QCOMPARE(f.io->sendMessage("InertialModule", "RigidlearnModule", 1, "reopen"), -1);
        QCOMPARE(f.io->sendMessage("HybridBodyCalibration", "BodyAdministrationModule", 1, "ignored"), -1);
        QVERIFY(gyro);

        // releaseModuleGui deletes the widgets and the tool bar. A new menuEntries call builds all
        // four with widgets and one tool bar again, and messages return 0 once more.
        module->releaseModuleGui();
        QVERIFY(!gyro);
        QCOMPARE(window.findChildren<QToolBar *>().size(), 0);
        const QList<ModuleMenuEntry *> rebuilt = module->menuEntries();
        QCOMPARE(rebuilt.size(), 4);
        for (const ModuleMenuEntry *entry : rebuilt)
            QVERIFY(entry->widget);
        QCOMPARE(window.findChildren<QToolBar *>().size(), 1);
        QCOMPARE(f.io->sendMessage("InertialModule", "RigidlearnModule", 1, "nothing"), 0);
        module->aboutToShutdown();
        // Unload is checked only after the second shutdown and release.
        module->releaseModuleGui();
        QVERIFY(loader.unload());
    }

    // In the program: the entries in their menus, the tool bar in the
    // window, the menu entries off while the controller measures, the
    // settings dialog opened from its entry.
    void placedByTheHostAndDisabledWhileMeasuring()
    {
        using namespace tst_gyrofusionmodule;
        WindowFixture f;
        installAllAreas(f.sim);
        // The answerer is set up before start so it is already in place for any dialog the start
        // shows; the final unexpected() check expects none.
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(3000);
        QVERIFY(f.start());
        QMenu *settings = menuOf(f.window.get(), "&Settings");
        QMenu *calibration = menuOf(f.window.get(), "&Calibration");
        QVERIFY(settings && calibration);
        QAction *open = actionIn(settings, "In&ertial Sensor");
        QAction *hybrid = actionIn(calibration, "&Hybrid Body");
        QAction *gyro = actionIn(calibration, "In&ertial Sensor Calibration");
        QVERIFY(open && hybrid && gyro);
        // The settings action carries 522 as data, the same number the loaded plugin's first entry
        // was checked with.
        QCOMPARE(open->data().toInt(), 522);
        const QList<QAction *> calibrations = calibration->actions();
        // Placed by the host, the inertial calibration comes before the hybrid one, though
        // menuEntries lists the hybrid entry first.
        QVERIFY(calibrations.indexOf(gyro) < calibrations.indexOf(hybrid));
        QVERIFY(f.window->findChild<QToolBar *>("InertialStatusBar"));

        QVERIFY(open->isEnabled());
        f.sim.setStatus("mea");
        // QTRY_VERIFY waits, as the window learns of the status only later. All three entries go
        // off while measuring and come back at "none".
        QTRY_VERIFY(!open->isEnabled());
        QVERIFY(!hybrid->isEnabled() && !gyro->isEnabled());
        f.sim.setStatus("none");
        QTRY_VERIFY(open->isEnabled());

        // The controller of controller-sim (every area, as scripts/run starts
        // it) lets every page be used: the sensors' frequencies, the hybrid
        // bodies, the sources of the tracking pulse.
        QString title;
        QStringList frequencies, disabled;
        // Column 9 is read only where it has text, and each named control that is missing or
        // disabled is collected, so a failing compare names exactly the bad ones.
        answerer.then([&](QWidget *d) {
            title = d->windowTitle();
            const QTableWidget *t = d->findChild<QTableWidget *>("tableWidget");
            for (int r = 0; r < t->rowCount(); ++r)
                if (t->item(r, 9) && !t->item(r, 9)->text().isEmpty())
                    frequencies << t->item(r, 9)->text();
            for (const char *name : {"spinBox_numBodies", "tableWidget_bodies", "radioButton_cameraSynchronous",
                                     "radioButton_inertialSensor", "radioButton_frequency"}) {
                QWidget *w = d->findChild<QWidget *>(QLatin1String(name));
                if (!w || !w->isEnabled())
                    disabled << name;
            }
            d->close();
        });
        open->trigger();
        QCOMPARE(title, QString("Inertial Sensor Settings"));
        QCOMPARE(frequencies, QStringList({"100 Hz", "100 Hz", "100 Hz"}));
        QCOMPARE(disabled, QStringList());
        QCOMPARE(answerer.unexpected(), QStringList());
    }
};

MILVOR2_TEST_MAIN(TestGyrofusionModule)
#include "tst_gyrofusionmodule.moc"
