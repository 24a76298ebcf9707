/*
 * Loads the built body calibration plugin with QPluginLoader, gives it the fixture's simulated
 * controller connection, main window and versions, and checks what the program sees. The checks
 * cover its name and version, its one menu entry, the dialog that entry opens, the open requests
 * other modules send by message, and the teardown. A second test checks that observer mode offers
 * no entry and no dialog. Each test loads the plugin again, and cleanup unloads it afterwards, so
 * a module pointer must not be kept past its test.
 */
#include "hostproperties.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "modulemetatypes.h"
#include "rigidlearnfixture.h"
#include "testmain.h"

#include <QAction>
#include <QDialog>
#include <QPluginLoader>
#include <QPushButton>

#ifndef RIGIDLEARN_PLUGIN_FILE
#error "RIGIDLEARN_PLUGIN_FILE must name the built plugin"
#endif

// The built plugin as the program loads it: its entry, its dialog against
// the simulated controller, and the openings by other modules, whose
// receivers are stood in for by recording receivers.
class TestRigidlearnModule : public QObject
{
    Q_OBJECT

    QPluginLoader m_loader{QStringLiteral(RIGIDLEARN_PLUGIN_FILE)};

    ModuleInterface *load(RigidlearnFixture &f, bool observer, QString *error)
    {
        // Host properties are set only on a loaded module; on failure the null is returned with
        // error filled by loadModule, which the tests print.
        ModuleInterface *module = loadModule(m_loader, error);
        if (module)
            setHostProperties(module, f.io.get(), &f.mainWindow, &f.versions, observer);
        return module;
    }

    static QDialog *dialogOf(const ModuleMenuEntry *entry) { return qobject_cast<QDialog *>(entry->widget); }

private slots:
    void initTestCase() { registerModuleMetaTypes(); }
    // Unloading deletes the plugin's root object, so the next test's load works on a new instance
    // rather than on state left by this one.
    void cleanup() { m_loader.unload(); }

    void entryOpensTheDialog()
    {
        RigidlearnFixture f;
        QVERIFY(f.connect());
        QString error;
        ModuleInterface *module = load(f, false, &error);
        QVERIFY2(module, qPrintable(error));
        QCOMPARE(module->moduleName(), QString("GUI Body Calibration"));
        QCOMPARE(module->moduleVersion(), QString("v2.4.6"));

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        const ModuleMenuEntry *entry = entries.first();
        CHECK_MENU_ENTRY(entry, ExpectedMenuEntry("&Body", "&Calibration", 300, 610, 0)
                                    .withShortcut(Qt::Key_F6)
                                    .withStatusTip("Perform the calibrations of 6DOF rigid bodies")
                                    .withWidget("QDialog", &f.mainWindow));
        QDialog *dialog = dialogOf(entry);
        QCOMPARE(dialog->objectName(), QString("BodyCalibrationDialog"));

        QString title;
        // The script acts on the modal dialog that the trigger below opens: it records the title
        // and clicks exit, which lets the trigger return.
        ModalScript script;
        script.then([&](QWidget *modal) {
            title = modal->windowTitle();
            modal->findChild<QPushButton *>("pushButton_exit")->click();
        });
        entry->action->trigger();
        QCOMPARE(title, QString("Body Calibration"));
        // Opening starts tracking; closing ends with the tracked status reset and then tracking
        // stop, in that order, as the last two changes.
        QVERIFY(f.changes().contains("tracking start"));
        QCOMPARE(f.changes().mid(f.changes().size() - 2),
                 QStringList({"targetlib reset_target_status_tracked", "tracking stop"}));

        // Another module opens it for one of its bodies and gets "reopen".
        RecordingReceiver inertial;
        f.io->registerReceiver("InertialModule", &inertial);
        ModalScript byMessage;
        QString body;
        byMessage.then([&](QWidget *modal) {
            body = modal->findChild<QComboBox *>("comboBox_bodies")->currentData().toString();
            modal->findChild<QPushButton *>("pushButton_exit")->click();
        });
        f.io->sendMessage("RigidlearnModule", "InertialModule", 1, "OpenRigidlearnDialog standard b02");
        // Polled, since the reply need not arrive within sendMessage; by then the script has seen
        // the dialog open with the requested body selected in its combo box.
        QTRY_COMPARE(inertial.texts(), QStringList{"reopen"});
        QCOMPARE(body, QString("standard b02"));
        f.io->unregisterReceiver("InertialModule", &inertial);

        // After the shutdown call open requests find nobody.
        module->aboutToShutdown();
        // A result of -1 from sendMessage shows that after aboutToShutdown nothing receives the
        // open request any more.
        QCOMPARE(f.io->sendMessage("RigidlearnModule", "InertialModule", 1, "OpenRigidlearnDialog standard b02"), -1);
        QPointer<QDialog> watched(dialog);
        // Releasing the GUI deletes the dialog, which the QPointer detects, and leaves the module
        // with no menu entries.
        module->releaseModuleGui();
        QVERIFY(watched.isNull());
        QVERIFY(module->menuEntries().isEmpty());
    }

    void observerModeOffersNothing()
    {
        RigidlearnFixture f;
        QVERIFY(f.connect());
        QString error;
        ModuleInterface *module = load(f, true, &error);
        QVERIFY2(module, qPrintable(error));
        QVERIFY(module->menuEntries().isEmpty());
        // Observer mode also creates no dialog under the main window, yet the shutdown and release
        // calls are still made in the same order.
        QVERIFY(f.mainWindow.findChildren<QDialog *>().isEmpty());
        module->aboutToShutdown();
        module->releaseModuleGui();
    }
};

MILVOR2_TEST_MAIN(TestRigidlearnModule)
#include "tst_rigidlearnmodule.moc"
