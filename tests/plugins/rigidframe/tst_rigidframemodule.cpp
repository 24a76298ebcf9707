#include "bodyadjustrig.h"
#include "modalanswerer.h"
#include "modulemenuentry.h"
#include "moduleinterface.h"
#include "testmain.h"

#include <QAction>
#include <QMainWindow>
#include <QPluginLoader>
#include <QPushButton>
#include <QtTest>

class TestRigidframeModule : public QObject
{
    Q_OBJECT

private slots:
    // The built plugin as the program loads it: its one entry, its dialog
    // against the simulator, and the bus receiver until shutdown.
    void loadsAndOpensTheDialog()
    {
        BodyAdjustRig rig;   // its own dialog stays unused: the module builds one
        QVERIFY(rig.start());
        rig.d.reset();
        QMainWindow window;
        QPluginLoader loader(MILVOR2_RIGIDFRAME_PLUGIN);
        QObject *root = loader.instance();
        QVERIFY2(root, qPrintable(loader.errorString()));
        ModuleInterface *module = qobject_cast<ModuleInterface *>(root);
        QVERIFY(module);
        QCOMPARE(module->moduleName(), QString("GUI Body Adjustment"));
        QCOMPARE(module->moduleVersion(), QString("v3.1.4"));
        module->aboutToShutdown(); // before the dialog exists: nothing to do

        module->setModuleProperty("CommandManager", QVariant::fromValue<IOManager *>(rig.c.io.get()));
        module->setModuleProperty("ModuleParent", QVariant::fromValue<QWidget *>(&window));
        module->setModuleProperty("BackendVersions", QVariant::fromValue<BackendVersions *>(&rig.c.versions));
        module->setModuleProperty("ObserverMode", false);
        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(module->menuEntries(), entries);
        ModuleMenuEntry *entry = entries.first();
        QCOMPARE(entry->action->text(), QString("Body &adjustment"));
        QCOMPARE(entry->action->shortcut(), QKeySequence("Shift+F6"));
        QCOMPARE(entry->action->statusTip(), QString("Perform the body adjustment"));
        QCOMPARE(entry->action->whatsThis(), QString("Adjust the body coordinate system"));
        QCOMPARE(entry->positionInMenu, 680);
        QCOMPARE(entry->menuTitle, QString("&Calibration"));
        QCOMPARE(entry->menuOrder, 300);
        QCOMPARE(entry->enabledWhileMeasuring, 0);
        auto dialog = qobject_cast<QDialog *>(entry->widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &window);

        ModalAnswerer a;
        QString firstBody;
        a.then([&](QWidget *modal) {
            QCOMPARE(modal, (QWidget *)dialog);
            firstBody = dialog->findChild<QComboBox *>("body_name")->itemText(0);
            dialog->findChild<QPushButton *>("cancel_button")->click();
        });
        entry->action->trigger();
        QCOMPARE(a.pending(), 0);
        QCOMPARE(firstBody, QString("Pointer (Standard Body 01)"));
        QVERIFY(rig.c.sim.commands().contains("milvor2 get body number_of_types"));
        QVERIFY(rig.c.sim.commands().contains("milvor2 tracking start"));

        // The receiver is on the bus until shutdown.
        QCOMPARE(rig.c.io->sendMessage("BodyAdjustmentModule", "Milvor2", 1, "reopen"), 0);
        module->aboutToShutdown();
        QCOMPARE(rig.c.io->sendMessage("BodyAdjustmentModule", "Milvor2", 1, "reopen"), -1);
        module->releaseModuleGui();
        QVERIFY(module->menuEntries().isEmpty());
        QVERIFY(loader.unload());
    }
};

MILVOR2_TEST_MAIN(TestRigidframeModule)
#include "tst_rigidframemodule.moc"
