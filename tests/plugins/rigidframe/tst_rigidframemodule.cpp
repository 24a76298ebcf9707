/*
 * Loads the built body adjustment plugin with QPluginLoader and drives it the way the host program
 * does. It checks the name and version, then hands the module host properties from a BodyAdjustRig
 * connected to the simulator. It checks the single menu entry, triggers it and cancels the modal
 * dialog, then shuts the module down and unloads it. aboutToShutdown takes the bus receiver away,
 * so the same message returns 0 before it and -1 after. releaseModuleGui empties the menu entries
 * before the loader unloads the library.
 */
#include "bodyadjustrig.h"
#include "hostproperties.h"
#include "modalanswerer.h"
#include "modulemenuentry.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "testmain.h"

#include <QAction>
#include <QMainWindow>
#include <QPluginLoader>
#include <QPushButton>
#include "testmain.h"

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
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        QCOMPARE(module->moduleName(), QString("GUI Body Adjustment"));
        QCOMPARE(module->moduleVersion(), QString("v3.1.4"));
        module->aboutToShutdown(); // before the dialog exists: nothing to do

        setHostProperties(module, rig.c.io.get(), &window, &rig.c.versions, false);
        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        // Asking again gives back the same pointers, so the entries are built once and then kept.
        QCOMPARE(module->menuEntries(), entries);
        ModuleMenuEntry *entry = entries.first();
        CHECK_MENU_ENTRY(entry, ExpectedMenuEntry("Body &adjustment", "&Calibration", 300, 680, 0)
                                    .withShortcut(QKeySequence("Shift+F6"))
                                    .withStatusTip("Perform the body adjustment")
                                    .withWhatsThis("Adjust the body coordinate system")
                                    .withWidget("QDialog", &window));
        auto dialog = qobject_cast<QDialog *>(entry->widget);

        // The queued step runs once the dialog is modal. It checks that the modal is the entry's
        // widget, reads the first body name and cancels, which lets trigger() return.
        ModalAnswerer a;
        QString firstBody;
        a.then([&](QWidget *modal) {
            QCOMPARE(modal, (QWidget *)dialog);
            firstBody = dialog->findChild<QComboBox *>("body_name")->itemText(0);
            dialog->findChild<QPushButton *>("cancel_button")->click();
        });
        entry->action->trigger();
        // No pending step left shows that the dialog really went modal and the step ran.
        QCOMPARE(a.pending(), 0);
        QCOMPARE(firstBody, QString("Pointer (Standard Body 01)"));
        // Opening the dialog read the body types and started tracking on the simulated controller.
        QVERIFY(rig.c.sim.commands().contains("milvor2 get body number_of_types"));
        QVERIFY(rig.c.sim.commands().contains("milvor2 tracking start"));

        // The receiver is on the bus until shutdown.
        QCOMPARE(rig.c.io->sendMessage("BodyAdjustmentModule", "Milvor2", 1, "reopen"), 0);
        module->aboutToShutdown();
        // -1 means no receiver is left on the bus for that name.
        QCOMPARE(rig.c.io->sendMessage("BodyAdjustmentModule", "Milvor2", 1, "reopen"), -1);
        module->releaseModuleGui();
        QVERIFY(module->menuEntries().isEmpty());
        QVERIFY(loader.unload());
    }
};

MILVOR2_TEST_MAIN(TestRigidframeModule)
#include "tst_rigidframemodule.moc"
