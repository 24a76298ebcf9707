#include "camerafixture.h"
#include "modalanswerer.h"
#include "moduleinterface.h"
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

private:
    static ModuleInterface *load(QPluginLoader &loader)
    {
        QObject *instance = loader.instance();
        return instance ? qobject_cast<ModuleInterface *>(instance) : nullptr;
    }

    static void setProperties(ModuleInterface *module, IOManager *io, QWidget *window, BackendVersions *versions)
    {
        module->setModuleProperty("CommandManager", QVariant::fromValue<IOManager *>(io));
        module->setModuleProperty("ModuleParent", QVariant::fromValue<QWidget *>(window));
        module->setModuleProperty("BackendVersions", QVariant::fromValue<BackendVersions *>(versions));
        module->setModuleProperty("ObserverMode", QVariant(false));
    }

private slots:
    void entryOpensTheDialog()
    {
        CameraFixture f;
        QVERIFY(f.start(quietCameras(2)));
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(MILVOR2_CAMERAS_PLUGIN));
        ModuleInterface *module = load(loader);
        QVERIFY2(module, qPrintable(loader.errorString()));
        QCOMPARE(module->moduleName(), QStringLiteral("GUI Camera Settings"));
        QCOMPARE(module->moduleVersion(), QStringLiteral("v1.9.4"));
        setProperties(module, f.io.get(), &window, &f.versions);
        // Nothing is asked before the entries.
        QVERIFY(f.sim.commands().isEmpty());

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(module->menuEntries(), entries);
        const ModuleMenuEntry *entry = entries.first();
        QCOMPARE(entry->action->text(), QStringLiteral("C&ameras"));
        QCOMPARE(entry->action->shortcut(), QKeySequence(Qt::Key_F7));
        QCOMPARE(entry->action->statusTip(), QStringLiteral("Change camera settings"));
        QCOMPARE(entry->positionInMenu, 510);
        QCOMPARE(entry->menuTitle, QStringLiteral("&Settings"));
        QCOMPARE(entry->menuOrder, 200);
        QCOMPARE(int(entry->enabledWhileMeasuring), 0);
        auto dialog = qobject_cast<QDialog *>(entry->widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("CameraSettingsDialog"));
        QCOMPARE(dialog->parentWidget(), &window);

        // The start-up message reaches the dialog.
        QCOMPARE(f.io->sendMessage("CameraSettingsModule", "Milvor2", 1, "ShowDynReflexSuppr"), 0);

        ModalAnswerer answerer;
        QStringList tabs;
        bool dynamicShown = false;
        answerer.then([&](QWidget *modal) {
            auto tabWidget = child<QTabWidget>(*modal, "tabWidget");
            for (int i = 0; i < tabWidget->count(); ++i)
                tabs << tabWidget->tabText(i);
            dynamicShown = child<QCheckBox>(*tabWidget->widget(1), "checkBox_dynamic_reflex_skip")->isVisibleTo(tabWidget->widget(1));
            ModalAnswerer::pressButton(modal, "btnCancel");
        });
        entry->action->trigger();
        QCOMPARE(tabs, (QStringList{"All Cameras", "30411", "30412"}));
        QVERIFY(dynamicShown);
        QVERIFY(f.sim.commands().contains("milvor2 get camera number_of_cameras"));

        module->aboutToShutdown();
        QCOMPARE(f.io->sendMessage("CameraSettingsModule", "Milvor2", 1, "HideDynReflexSuppr"), -1);
        QPointer<QDialog> gone(dialog);
        module->releaseModuleGui();
        QVERIFY(!gone);
        QVERIFY(module->menuEntries().isEmpty());
        delete dynamic_cast<QObject *>(module);
    }

    // A module the host releases before asking for its entries.
    void releasedUnbuilt()
    {
        CameraFixture f;
        QVERIFY(f.start(quietCameras(1)));
        QPluginLoader loader(QStringLiteral(MILVOR2_CAMERAS_PLUGIN));
        ModuleInterface *module = load(loader);
        QVERIFY(module);
        setProperties(module, f.io.get(), nullptr, &f.versions);
        module->setModuleProperty("Unknown", QVariant(3));
        module->aboutToShutdown();
        module->releaseModuleGui();
        QVERIFY(f.sim.commands().isEmpty());
        delete dynamic_cast<QObject *>(module);
    }
};

MILVOR2_TEST_MAIN(TestCamerasModule)
#include "tst_camerasmodule.moc"
