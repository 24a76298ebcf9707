/*
 * Loads the built cameras plugin through QPluginLoader as the host does and drives it through
 * ModuleInterface: host properties first, then the menu entries, then the dialog opened from the
 * entry against the simulator. Nothing may be sent to the controller before the entries are asked
 * for. aboutToShutdown makes the message channel refuse, and releaseModuleGui deletes the dialog
 * and empties the entry list. A second test releases a module whose entries were never requested
 * and checks that it sent nothing.
 */
#include "camerafixture.h"
#include "hostproperties.h"
#include "modalanswerer.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "testmain.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QTabWidget>
#include <QMainWindow>
#include <QPluginLoader>

// The cameras plugin as the program loads it: the built module file, the
// four properties in the host's order, its one menu entry, and the dialog it
// opens against the simulator.
class TestCamerasModule : public QObject
{
    Q_OBJECT

private slots:
    void entryOpensTheDialog()
    {
        CameraFixture f;
        QVERIFY(f.start(quietCameras(2)));
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(MILVOR2_CAMERAS_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        QCOMPARE(module->moduleName(), QStringLiteral("GUI Camera Settings"));
        QCOMPARE(module->moduleVersion(), QStringLiteral("v1.9.4"));
        setHostProperties(module, f.io.get(), &window, &f.versions, false);
        // Nothing is asked before the entries.
        QVERIFY(f.sim.commands().isEmpty());

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        // A second call returns the same entry objects, so the entries are built once and kept.
        QCOMPARE(module->menuEntries(), entries);
        const ModuleMenuEntry *entry = entries.first();
        CHECK_MENU_ENTRY(entry, ExpectedMenuEntry("C&ameras", "&Settings", 200, 510, 0)
                                    .withShortcut(Qt::Key_F7)
                                    .withStatusTip("Change camera settings")
                                    .withWidget("QDialog", &window));
        // The entry's widget is the dialog itself, found by object name.
        auto dialog = qobject_cast<QDialog *>(entry->widget);
        QCOMPARE(dialog->objectName(), QStringLiteral("CameraSettingsDialog"));

        // The start-up message reaches the dialog.
        QCOMPARE(f.io->sendMessage("CameraSettingsModule", "Milvor2", 1, "ShowDynReflexSuppr"), 0);

        ModalAnswerer answerer;
        QStringList tabs;
        bool dynamicShown = false;
        answerer.then([&](QWidget *modal) {
            auto tabWidget = child<QTabWidget>(*modal, "tabWidget");
            for (int i = 0; i < tabWidget->count(); ++i)
                tabs << tabWidget->tabText(i);
            // Page 1 is the first camera; isVisibleTo is used because that page is not the current
            // tab.
            dynamicShown = child<QCheckBox>(*tabWidget->widget(1), "checkBox_dynamic_reflex_skip")->isVisibleTo(tabWidget->widget(1));
            ModalAnswerer::pressButton(modal, "btnCancel");
        });
        // Triggering the action opens the modal dialog, which the answerer cancels; only then does
        // the controller get asked for the camera count.
        entry->action->trigger();
        QCOMPARE(tabs, (QStringList{"All Cameras", "30411", "30412"}));
        QVERIFY(dynamicShown);
        QVERIFY(f.sim.commands().contains("milvor2 get camera number_of_cameras"));

        module->aboutToShutdown();
        // After shutdown the message channel refuses with -1.
        QCOMPARE(f.io->sendMessage("CameraSettingsModule", "Milvor2", 1, "HideDynReflexSuppr"), -1);
        // QPointer becomes null when the dialog is deleted, so releasing the GUI can be shown to
        // delete it.
        QPointer<QDialog> gone(dialog);
        module->releaseModuleGui();
        QVERIFY(!gone);
        QVERIFY(module->menuEntries().isEmpty());
        // The module is deleted through its QObject side, found by dynamic_cast.
        delete dynamic_cast<QObject *>(module);
    }

    // A module the host releases before asking for its entries.
    void releasedUnbuilt()
    {
        CameraFixture f;
        QVERIFY(f.start(quietCameras(1)));
        QPluginLoader loader(QStringLiteral(MILVOR2_CAMERAS_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        setHostProperties(module, f.io.get(), nullptr, &f.versions, false);
        // An unknown property name is accepted without failing the release that follows.
        module->setModuleProperty("Unknown", QVariant(3));
        module->aboutToShutdown();
        module->releaseModuleGui();
        // A module whose entries were never requested sends no command, even on shutdown and
        // release.
        QVERIFY(f.sim.commands().isEmpty());
        delete dynamic_cast<QObject *>(module);
    }
};

MILVOR2_TEST_MAIN(TestCamerasModule)
#include "tst_camerasmodule.moc"
