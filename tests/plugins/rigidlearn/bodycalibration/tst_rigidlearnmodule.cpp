#include "moduleinterface.h"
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

    ModuleInterface *load(RigidlearnFixture &f, bool observer)
    {
        ModuleInterface *module = qobject_cast<ModuleInterface *>(m_loader.instance());
        if (!module)
            return nullptr;
        module->setModuleProperty("CommandManager", QVariant::fromValue<IOManager *>(f.io.get()));
        module->setModuleProperty("ModuleParent", QVariant::fromValue<QWidget *>(&f.mainWindow));
        module->setModuleProperty("BackendVersions", QVariant::fromValue<BackendVersions *>(&f.versions));
        module->setModuleProperty("ObserverMode", QVariant(observer));
        return module;
    }

    static QDialog *dialogOf(const ModuleMenuEntry *entry) { return qobject_cast<QDialog *>(entry->widget); }

private slots:
    void initTestCase() { registerModuleMetaTypes(); }
    void cleanup() { m_loader.unload(); }

    void entryOpensTheDialog()
    {
        RigidlearnFixture f;
        QVERIFY(f.connect());
        ModuleInterface *module = load(f, false);
        QVERIFY2(module, qPrintable(m_loader.errorString()));
        QCOMPARE(module->moduleName(), QString("GUI Body Calibration"));
        QCOMPARE(module->moduleVersion(), QString("v2.4.6"));

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        const ModuleMenuEntry *entry = entries.first();
        QCOMPARE(entry->menuTitle, QString("&Calibration"));
        QCOMPARE(entry->menuOrder, 300);
        QCOMPARE(entry->positionInMenu, 610);
        QCOMPARE(entry->enabledWhileMeasuring, 0);
        QCOMPARE(entry->action->text(), QString("&Body"));
        QCOMPARE(entry->action->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(entry->action->statusTip(), QString("Perform the calibrations of 6DOF rigid bodies"));
        QDialog *dialog = dialogOf(entry);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QString("BodyCalibrationDialog"));
        QCOMPARE(dialog->parentWidget(), &f.mainWindow);

        QString title;
        ModalScript script;
        script.then([&](QWidget *modal) {
            title = modal->windowTitle();
            modal->findChild<QPushButton *>("pushButton_exit")->click();
        });
        entry->action->trigger();
        QCOMPARE(title, QString("Body Calibration"));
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
        QTRY_COMPARE(inertial.texts(), QStringList{"reopen"});
        QCOMPARE(body, QString("standard b02"));
        f.io->unregisterReceiver("InertialModule", &inertial);

        // After the shutdown call open requests find nobody.
        module->aboutToShutdown();
        QCOMPARE(f.io->sendMessage("RigidlearnModule", "InertialModule", 1, "OpenRigidlearnDialog standard b02"), -1);
        QPointer<QDialog> watched(dialog);
        module->releaseModuleGui();
        QVERIFY(watched.isNull());
        QVERIFY(module->menuEntries().isEmpty());
    }

    void observerModeOffersNothing()
    {
        RigidlearnFixture f;
        QVERIFY(f.connect());
        ModuleInterface *module = load(f, true);
        QVERIFY2(module, qPrintable(m_loader.errorString()));
        QVERIFY(module->menuEntries().isEmpty());
        QVERIFY(f.mainWindow.findChildren<QDialog *>().isEmpty());
        module->aboutToShutdown();
        module->releaseModuleGui();
    }
};

MILVOR2_TEST_MAIN(TestRigidlearnModule)
#include "tst_rigidlearnmodule.moc"
