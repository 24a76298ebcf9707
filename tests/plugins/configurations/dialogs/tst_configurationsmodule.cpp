#include "configurationsfixture.h"
#include "hostproperties.h"
#include "modulemenuentry.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "testmain.h"

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QPluginLoader>
#include <QTableWidget>

using namespace ConfigurationsTest;

class TestConfigurationsModule : public QObject
{
    Q_OBJECT

private slots:
    // The built plugin as the program loads it: its one entry, its dialog
    // against the simulator, and the report's bus receiver until shutdown.
    void loadsAndOpensTheDialog()
    {
        Fixture f;
        QVERIFY(f.start());
        QMainWindow window;
        QPluginLoader loader(MILVOR2_CONFIGURATIONS_PLUGIN);
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        QCOMPARE(module->moduleName(), QString("GUI Settings Configuration"));
        QCOMPARE(module->moduleVersion(), QString("v1.7.0"));
        module->aboutToShutdown();   // before the dialog exists: nothing to do

        setHostProperties(module, f.c.io.get(), &window, &f.c.versions, false);
        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(module->menuEntries(), entries);
        ModuleMenuEntry *entry = entries.first();
        CHECK_MENU_ENTRY(entry, ExpectedMenuEntry("&Configurations", "&Milvor2", 100, 360, 0)
                                    .withStatusTip("Change active configuration or add new configurations")
                                    .withWhatsThis("Change active configuration or add new configurations")
                                    .withWidget("QDialog", &window));
        auto dialog = qobject_cast<QDialog *>(entry->widget);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(window.findChildren<QDialog *>("ConfigurationDialog").size(), 1);

        // The action runs the dialog against the simulator: Apply on Hall.
        f.c.sim.clearReceived();
        ModalAnswerer op;
        op.then([&](QWidget *modal) {
            QCOMPARE(modal, dialog);
            QTableWidget *table = modal->findChild<QTableWidget *>("tableWidget");
            table->setCurrentCell(1, 0);   // Alpha, Hall, Zeta default
            ModalAnswerer::pressButton(modal, "pushButton_apply");
            ModalAnswerer::pressButton(modal, "pushButton_exit");
        });
        entry->action->trigger();
        QCOMPARE(op.pending(), 0);
        QVERIFY(f.commands().contains(QString("milvor2 set config active_config ") + HallId));
        QCOMPARE(f.announcements(), 1);

        // The report's receiver keeps the start-up messages until shutdown.
        QCOMPARE(f.c.io->sendMessage("ConfigurationsModule", "Milvor2", 1, "v2.14.1 2026-01-05"), 0);
        module->aboutToShutdown();
        QCOMPARE(f.c.io->sendMessage("ConfigurationsModule", "Milvor2", 1, "v2.14.1 2026-01-05"), -1);
        module->releaseModuleGui();
        QVERIFY(window.findChildren<QDialog *>("ConfigurationDialog").isEmpty());
        QVERIFY(module->menuEntries().isEmpty());
        module->aboutToShutdown();   // after the release: nothing to do
        QVERIFY(loader.unload());
    }

    void observerModeOffersNothing()
    {
        Fixture f;
        QVERIFY(f.start());
        QPluginLoader loader(MILVOR2_CONFIGURATIONS_PLUGIN);
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        setHostProperties(module, f.c.io.get(), nullptr, &f.c.versions, true);
        QVERIFY(module->menuEntries().isEmpty());
        // No dialog, so no report receiver and no query either.
        QCOMPARE(f.c.io->sendMessage("ConfigurationsModule", "Milvor2", 1, "v2.14.1"), -1);
        QVERIFY(f.commands().isEmpty());
        QVERIFY(loader.unload());
    }
};

MILVOR2_TEST_MAIN(TestConfigurationsModule)
#include "tst_configurationsmodule.moc"
