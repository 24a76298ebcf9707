/*
 * Loads the built spacelearn plugin through QPluginLoader and checks it as the host would: its
 * name and version, the single menu entry it offers once host properties are set, the dialog
 * behind that entry run against the simulator, and how long its bus receiver lives. The calls run
 * in a fixed order: setHostProperties before menuEntries, then aboutToShutdown, which takes the
 * receiver off the bus, then releaseModuleGui, which empties the entries, and the unload last. The
 * second case shows that observer mode, the last setHostProperties argument set to true, yields no
 * entries and no receiver.
 */
#include "hostproperties.h"
#include "modulemenuentry.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "spacelearntestkit.h"
#include "testmain.h"

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QPluginLoader>

using namespace SpacelearnTest;

class TestSpacelearnModule : public QObject
{
    Q_OBJECT

private slots:
    // The built plugin as the program loads it: its one entry, its dialog
    // against the simulator, and the bus receiver until shutdown.
    void loadsAndOpensTheDialog()
    {
        Fixture f;
        QVERIFY(f.start());
        BackendVersions v = versions();
        // A real main window stands in for the host's window; the observer case below passes
        // nullptr instead.
        QMainWindow window;
        QPluginLoader loader(MILVOR2_SPACELEARN_PLUGIN);
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        QCOMPARE(module->moduleName(), QString("GUI Room Calibration"));
        QCOMPARE(module->moduleVersion(), QString("v1.4.0"));
        module->aboutToShutdown(); // before the dialog exists: nothing to do

        setHostProperties(module, f.io.get(), &window, &v, false);
        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        // QCOMPARE on a list of pointers compares the pointers, so a second call must hand back
        // the same entry objects rather than new ones.
        QCOMPARE(module->menuEntries(), entries);
        ModuleMenuEntry *entry = entries.first();
        CHECK_MENU_ENTRY(entry, ExpectedMenuEntry("&Room", "&Calibration", 300, 540, 0)
                                    .withShortcut(QKeySequence("F5"))
                                    .withStatusTip("Perform a new room calibration")
                                    .withWidget("QDialog"));
        auto dialog = qobject_cast<QDialog *>(entry->widget);
        QCOMPARE(dialog->objectName(), QString("roomCalibration"));

        Operator op;
        // The step only succeeds on the dialog itself, and pressing Exit ends the modal run
        // started by trigger(), so op.done() afterwards proves the dialog really showed.
        op.then([&](QWidget *modal) { return modal == dialog && Operator::press(modal, "Exit"); });
        entry->action->trigger();
        QVERIFY(op.done());
        // Both commands were sent while the dialog was shown, before Exit was pressed.
        QVERIFY(f.commands().contains("milvor2 get spacelearn angle"));
        QVERIFY(f.commands().contains("milvor2 tracking start"));

        // The progress dialog's receiver is on the bus until shutdown.
        QCOMPARE(f.io->sendMessage("SpacelearnModule", "Milvor2", 1, "FlatviewTabChanged 2 0,1"), 0);
        module->aboutToShutdown();
        QCOMPARE(f.io->sendMessage("SpacelearnModule", "Milvor2", 1, "FlatviewTabChanged 2 0,1"), -1);
        module->releaseModuleGui();
        QVERIFY(module->menuEntries().isEmpty());
        QVERIFY(loader.unload());
    }

    void observerModeOffersNothing()
    {
        Fixture f;
        QVERIFY(f.start());
        BackendVersions v = versions();
        QPluginLoader loader(MILVOR2_SPACELEARN_PLUGIN);
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        // A null window and the observer flag set: the module builds no dialog, so menuEntries
        // stays empty from the start.
        setHostProperties(module, f.io.get(), nullptr, &v, true);
        QVERIFY(module->menuEntries().isEmpty());
        // No dialog, so no receiver either.
        QCOMPARE(f.io->sendMessage("SpacelearnModule", "Milvor2", 1, "FlatviewMostActive 0"), -1);
        QVERIFY(loader.unload());
    }
};

MILVOR2_TEST_MAIN(TestSpacelearnModule)
#include "tst_spacelearnmodule.moc"
