/*
 * Loads the built pulsebox plugin through QPluginLoader, checks its name and version, and hands it
 * the host properties from a simulator fixture. It then drives the module's single menu entry:
 * triggering the action opens a modal dialog, which a ModalAnswerer fills in and confirms, and
 * that must set the simulator's active mode. Finally the module is shut down, and releasing its
 * GUI must destroy the dialog and empty the menu entries. Both data rows run the same path, with
 * only the observer flag passed into setHostProperties differing.
 */
#include "hostproperties.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "pulseboxfixture.h"
#include "testmain.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QPluginLoader>

// The pulsebox plugin as the program loads it: the built module file, the
// four properties in the host's order, its entry, and the dialog it opens
// against the simulator.
class TestPulseboxModule : public QObject
{
    Q_OBJECT

private slots:
    void entryOpensTheDialog_data()
    {
        QTest::addColumn<bool>("observer");
        QTest::newRow("full access") << false;
        QTest::newRow("observer mode") << true;
    }
    void entryOpensTheDialog()
    {
        QFETCH(bool, observer);
        PulseboxFixture f;
        QVERIFY(f.start());
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(MILVOR2_PULSEBOX_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        // The error text goes into QVERIFY2 so that a failed load reports its reason.
        QVERIFY2(module, qPrintable(error));
        QCOMPARE(module->moduleName(), QStringLiteral("GUI Pulsebox Settings"));
        QCOMPARE(module->moduleVersion(), QStringLiteral("v1.2.3"));
        setHostProperties(module, f.io.get(), &window, &f.versions, observer);
        // Handing the module its properties must not send any command to the controller.
        QVERIFY(f.sim.commands().isEmpty());

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        // A second call must give an equal list of the same entry pointers, so entries are not
        // rebuilt on each call.
        QCOMPARE(module->menuEntries(), entries);
        const ModuleMenuEntry *entry = entries.first();
        CHECK_MENU_ENTRY(entry, ExpectedMenuEntry("&Pulsebox", "&Settings", 200, 520, 0)
                                    .withShortcut(Qt::SHIFT + Qt::Key_F7)
                                    .withStatusTip("Change Pulsebox settings")
                                    .withWhatsThis("Change Pulsebox settings")
                                    .withWidget("QDialog", &window));
        auto dialog = qobject_cast<QDialog *>(entry->widget);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Pulsebox Settings"));
        // Nothing is asked before the dialog opens.
        QVERIFY(f.sim.commands().isEmpty());

        // The answerer is armed before trigger(), because its callback acts on the modal dialog
        // while trigger() has not yet returned.
        ModalAnswerer answerer;
        QString mode;
        answerer.then([&](QWidget *modal) {
            // Index 1 of the modes combo must read "60 Hz internal" and, after Ok, set the
            // controller's active mode to m60.
            child<QComboBox>(modal, "comboBox_modes")->setCurrentIndex(1);
            mode = child<QComboBox>(modal, "comboBox_modes")->currentText();
            ModalAnswerer::pressButton(modal, "pushButton_Ok");
        });
        entry->action->trigger();
        QCOMPARE(mode, QStringLiteral("60 Hz internal"));
        QCOMPARE(f.sim.parameter("pulsebox active_mode"), QStringLiteral("m60"));

        module->aboutToShutdown();
        // The QPointer is taken before the release so that the check below sees the dialog's
        // deletion and not a dangling pointer.
        QPointer<QDialog> gone(dialog);
        module->releaseModuleGui();
        QVERIFY(!gone);
        QVERIFY(module->menuEntries().isEmpty());
        // The module is deleted through its QObject side, reached by dynamic_cast from
        // ModuleInterface.
        delete dynamic_cast<QObject *>(module);
    }
};

MILVOR2_TEST_MAIN(TestPulseboxModule)
#include "tst_pulseboxmodule.moc"
