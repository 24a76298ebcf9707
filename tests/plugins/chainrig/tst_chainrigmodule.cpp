// The chainrig plugin as the program loads it: the built module file, the
// four properties in the host's order, its one entry and the dialog it
// opens against the simulator; nothing at all on the compact model.

#include "hostproperties.h"
#include "modalanswerer.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "simchainrig.h"
#include "simconnection.h"
#include "testmain.h"

#include <QAction>
#include <QDialog>
#include <QPluginLoader>
#include <QPointer>

// Loads the built plugin file directly, without the main window, and checks its identity, its menu
// entry, the dialog the entry opens and its teardown against the simulator.
class TestChainrigModule : public QObject
{
    Q_OBJECT

private slots:
    void entryOpensTheDialog()
    {
        SimConnection c;
        SimChainrig chain(c.sim);
        c.sim.setParameter(QStringLiteral("cascade available"), QStringLiteral("yes"));
        QVERIFY(c.connect());
        QWidget window;
        QPluginLoader loader(QStringLiteral(MILVOR2_CHAINRIG_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        QCOMPARE(module->moduleName(), QStringLiteral("GUI Cascaded System"));
        QCOMPARE(module->moduleVersion(), QStringLiteral("v1.0.7"));
        // The module builds its menu entries and dialog from the connection, the parent window and
        // the versions handed over here.
        setHostProperties(module, c.io.get(), &window, &c.versions, false);

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        // A second call returns the same entry objects, so the entries are built once and then
        // reused.
        QCOMPARE(module->menuEntries(), entries);
        const ModuleMenuEntry *entry = entries.first();
        // The 750 here is the same number the window test reads from the action's data. The widget
        // is a QDialog whose parent is the test window.
        CHECK_MENU_ENTRY(entry, ExpectedMenuEntry("&Cascaded System", "&Settings", 200, 750, 0)
                                    .withStatusTip("Open the Cascaded System settings dialog")
                                    .withWhatsThis("Cascaded System settings")
                                    .withWidget("QDialog", &window));
        auto dialog = qobject_cast<QDialog *>(entry->widget);
        // Building the entry and its dialog sends nothing to the controller, so no question goes
        // out before the operator acts.
        QVERIFY(c.sim.commands().isEmpty());

        ModalAnswerer answerer;
        QStringList opened;
        answerer.then([&](QWidget *modal) { opened << modal->objectName(); });
        answerer.then([&](QWidget *modal) {
            opened << modal->objectName();
            ModalAnswerer::pressButton(modal, "pushButton_cancel");
        });
        entry->action->trigger();
        // A plain compare works here because trigger() returns only after both modals have opened
        // and been answered.
        QCOMPARE(opened, (QStringList{"EndlessProgressDlgClass", "CascadedSettingsDlg"}));
        QVERIFY(c.sim.commands().contains("milvor2 cascade scan_slaves"));

        // The shutdown order matters: after releaseModuleGui the dialog must be deleted, which the
        // QPointer shows by turning null, and the entry list must be empty.
        module->aboutToShutdown();
        QPointer<QDialog> gone(dialog);
        module->releaseModuleGui();
        QVERIFY(!gone);
        QVERIFY(module->menuEntries().isEmpty());
        // The module is deleted as the QObject it is, since ModuleInterface is reached only
        // through the cast.
        delete dynamic_cast<QObject *>(module);
    }

    // The compact model has no cascade: no entry, so the host drops the
    // module, and nothing is asked.
    void compactModelOffersNothing()
    {
        SimConnection c;
        QVERIFY(c.connect());
        // The model text is set on the versions passed to setHostProperties, so the module sees it
        // when the host properties arrive.
        c.versions.model = QStringLiteral("ZENTIQ");
        QWidget window;
        QPluginLoader loader(QStringLiteral(MILVOR2_CHAINRIG_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        setHostProperties(module, c.io.get(), &window, &c.versions, false);
        // Asking twice shows that an empty answer stays empty and no entry is built later.
        QVERIFY(module->menuEntries().isEmpty());
        QVERIFY(module->menuEntries().isEmpty());
        // No dialog is created under the window and no command is sent, so nothing is asked of the
        // controller on this model.
        QVERIFY(window.findChildren<QDialog *>().isEmpty());
        QVERIFY(c.sim.commands().isEmpty());
        module->aboutToShutdown();
        module->releaseModuleGui();
        delete dynamic_cast<QObject *>(module);
    }
};

MILVOR2_TEST_MAIN(TestChainrigModule)
#include "tst_chainrigmodule.moc"
