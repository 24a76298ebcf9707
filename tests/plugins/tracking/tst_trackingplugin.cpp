// The built tracking plugin, loaded as the program loads it and driven
// against the simulated controller.

#include "busnames.h"
#include "iomanager.h"
#include "modalanswerer.h"
#include "modulemetatypes.h"
#include "moduleinterface.h"
#include "modulemenuentry.h"
#include "simbodies.h"
#include "simconnection.h"
#include "simtracking.h"
#include "testmain.h"
#include "trackingtesthelpers.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <QPushButton>
#include <QTabWidget>

namespace {

struct PluginFixture : SimConnection
{
    QPluginLoader loader{QStringLiteral(MILVOR2_TRACKING_PLUGIN)};
    QObject *root = nullptr;
    ModuleInterface *module = nullptr;
    QWidget mainWindow;

    PluginFixture()
    {
        registerModuleMetaTypes();
        simarea::bodies(sim);
        simarea::tracking(sim);
    }

    bool load()
    {
        if (!connect())
            return false;
        root = loader.instance();
        module = qobject_cast<ModuleInterface *>(root);
        if (!module)
            return false;
        // The host's order.
        module->setModuleProperty("CommandManager", QVariant::fromValue<IOManager *>(io.get()));
        module->setModuleProperty("ModuleParent", QVariant::fromValue<QWidget *>(&mainWindow));
        module->setModuleProperty("BackendVersions", QVariant::fromValue<BackendVersions *>(&versions));
        module->setModuleProperty("ObserverMode", false);
        return true;
    }

    QStringList commands() const { return withoutStatusReads(sim.commands()); }

    ~PluginFixture()
    {
        if (module) {
            module->aboutToShutdown();
            module->releaseModuleGui();
            delete root;
        }
        loader.unload();
    }
};

QString preferencesFile()
{
    return QDir::homePath() + "/.OXA/Milvor2/modules/trackingsettings/v2.2.5/config/trackingsettings-preferences.xml";
}

}

class TestTrackingPlugin : public QObject
{
    Q_OBJECT

private slots:
    void offersTwoSettingsEntries()
    {
        PluginFixture f;
        QVERIFY2(f.load(), qPrintable(f.loader.errorString()));
        QCOMPARE(f.module->moduleName(), QString("GUI Settings Tracking"));
        QCOMPARE(f.module->moduleVersion(), QString("v2.2.5"));
        const QList<ModuleMenuEntry *> entries = f.module->menuEntries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(f.module->menuEntries(), entries);

        const ModuleMenuEntry *tracking = entries.at(0);
        QCOMPARE(tracking->action->text(), QString("&Tracking"));
        QCOMPARE(tracking->positionInMenu, 535);
        QCOMPARE(tracking->menuTitle, QString("&Settings"));
        QCOMPARE(tracking->menuOrder, 200);
        QCOMPARE(tracking->enabledWhileMeasuring, 0);
        QCOMPARE(tracking->action->statusTip(),
                 QString("Change settings of the 6DOF standard bodies and the 3DOF markers and body administration"));
        auto *trackingDialog = qobject_cast<QDialog *>(tracking->widget);
        QVERIFY(trackingDialog);
        QCOMPARE(trackingDialog->parentWidget(), &f.mainWindow);
        QCOMPARE(trackingDialog->windowTitle(), QString("Tracking Settings"));

        const ModuleMenuEntry *bodies = entries.at(1);
        QCOMPARE(bodies->action->text(), QString("&Body administration"));
        QCOMPARE(bodies->action->shortcut(), QKeySequence(Qt::Key_F8));
        QCOMPARE(bodies->positionInMenu, 537);
        QCOMPARE(bodies->menuTitle, QString("&Settings"));
        QCOMPARE(bodies->menuOrder, 200);
        QCOMPARE(bodies->enabledWhileMeasuring, 0);
        QCOMPARE(bodies->action->whatsThis(), QString("Settings of all bodies"));
        auto *bodyDialog = qobject_cast<QDialog *>(bodies->widget);
        QVERIFY(bodyDialog);
        QCOMPARE(bodyDialog->windowTitle(), QString("Body Administration"));
        QCOMPARE(bodyDialog->parentWidget(), &f.mainWindow);
    }

    void actionsOpenTheDialogs()
    {
        QFile::remove(preferencesFile());
        PluginFixture f;
        QVERIFY(f.load());
        const QList<ModuleMenuEntry *> entries = f.module->menuEntries();
        f.sim.clearReceived();
        ModalAnswerer answers;
        QString shown;
        answers.then([&](QWidget *modal) {
            shown = modal->windowTitle();
            ModalAnswerer::pressButton(modal, "pushButton_cancel");
        });
        entries.at(0)->action->trigger();
        QCOMPARE(shown, QString("Tracking Settings"));
        QVERIFY(f.commands().contains("milvor2 set tracking auto_restart yes"));

        // The host's start-up message reaches the body administration.
        QCOMPARE(f.io->sendMessage(BusTarget::BodyAdministrationModule, BusSender::Milvor2, 1, "bodycalibration available"),
                 0);
        f.sim.clearReceived();
        int pages = 0;
        answers.then([&](QWidget *modal) {
            shown = modal->windowTitle();
            pages = modal->findChild<QTabWidget *>("tabWidget")->count();
            ModalAnswerer::pressButton(modal, "pushButton_exit");
        });
        entries.at(1)->action->trigger();
        QCOMPARE(shown, QString("Body Administration"));
        QCOMPARE(pages, 4);
        QVERIFY(f.commands().contains("milvor2 get body number_of_bodies standard"));

        // Releasing the user interface writes the tracking preferences.
        f.module->releaseModuleGui();
        QVERIFY(QFile::exists(preferencesFile()));
        QCOMPARE(f.module->menuEntries(), QList<ModuleMenuEntry *>());
    }

    void shutdownTakesTheReceiverOffTheBus()
    {
        PluginFixture f;
        QVERIFY(f.load());
        f.module->menuEntries();
        QCOMPARE(f.io->sendMessage(BusTarget::BodyAdministrationModule, "x", 1, "nothing"), 0);
        f.module->aboutToShutdown();
        QCOMPARE(f.io->sendMessage(BusTarget::BodyAdministrationModule, "x", 1, "nothing"), -1);
        // Nothing else listens on "GlobalEvent" here.
        QCOMPARE(f.io->sendMessage(BusTarget::GlobalEvent, "x", 1, "nothing"), -1);
    }

    void releaseThenShutdownLeavesTheBusAlone()
    {
        PluginFixture f;
        QVERIFY(f.load());
        f.module->menuEntries();
        f.module->releaseModuleGui();
        // The dialog is gone: a later shutdown must not reach it.
        f.module->aboutToShutdown();
        f.module->aboutToShutdown();
    }

    void shutdownBeforeTheEntriesDoesNothing()
    {
        PluginFixture f;
        QVERIFY(f.load());
        f.module->aboutToShutdown();
        f.sim.clearReceived();
        f.module->releaseModuleGui();
        QCOMPARE(f.commands(), QStringList());
    }
};

MILVOR2_TEST_MAIN(TestTrackingPlugin)
#include "tst_trackingplugin.moc"
