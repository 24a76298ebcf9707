/*
 * Loads the built airlink plugin with QPluginLoader and loadModule, checks its name and version,
 * passes it the host properties, and checks its single menu entry. Triggering that entry opens the
 * dialog modally against the simulator; after shutdown, releasing the GUI must delete the dialog
 * and empty the entries.
 */
#include "airlinkfixture.h"
#include "hostproperties.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "testmain.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPluginLoader>

// The airlink plugin as the program loads it: the built module file, the
// four properties in the host's order, its entry, and the dialog it opens
// against the simulator.
class TestAirlinkModule : public QObject
{
    Q_OBJECT

private slots:
    void entryOpensTheDialog()
    {
        AirlinkFixture f;
        QVERIFY(f.start());
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(MILVOR2_AIRLINK_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        QCOMPARE(module->moduleName(), QStringLiteral("GUI OXA Radio info"));
        QCOMPARE(module->moduleVersion(), QStringLiteral("v1.2.7"));
        setHostProperties(module, f.io.get(), &window, &f.versions, true);

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        // A second call returns the very same entry objects.
        QCOMPARE(module->menuEntries(), entries);
        const ModuleMenuEntry *entry = entries.first();
        CHECK_MENU_ENTRY(entry, ExpectedMenuEntry("OXA &Radio info", "&Settings", 200, 525, 0)
                                    .withShortcut(QKeySequence())
                                    .withStatusTip("Open the OXA Radio info dialog")
                                    .withWhatsThis("Show the OXA Radio information")
                                    .withWidget("QDialog", &window));
        auto dialog = qobject_cast<QDialog *>(entry->widget);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("OXA Radio Info"));
        // Building the entry and its dialog sends nothing to the controller.
        QVERIFY(f.sim.commands().isEmpty());

        ModalAnswerer answerer;
        QString panId;
        answerer.then([&](QWidget *modal) {
            panId = child<QLabel>(modal, "lbl_panId_2")->text();
            ModalAnswerer::pressButton(modal, "btn_exit");
        });
        // Runs the dialog modally; the queued handler reads the pan id and exits.
        entry->action->trigger();
        QCOMPARE(panId, QStringLiteral("BEEF"));

        module->aboutToShutdown();
        // QPointer turns null once the dialog is deleted.
        QPointer<QDialog> gone(dialog);
        module->releaseModuleGui();
        QVERIFY(!gone);
        QVERIFY(module->menuEntries().isEmpty());
        // ModuleInterface is not a QObject, so the plugin object is deleted through its QObject
        // base.
        delete dynamic_cast<QObject *>(module);
    }
};

MILVOR2_TEST_MAIN(TestAirlinkModule)
#include "tst_airlinkmodule.moc"
