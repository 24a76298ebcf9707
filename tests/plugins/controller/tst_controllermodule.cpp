/*
 * Loads the built controller plugin through QPluginLoader and hands it the host's properties. It
 * then checks the module's name and version and its single menu entry. The entry's action is
 * triggered with two answers queued on the fixture's modal answerer: the first edits the network
 * page's host name and presses OK, the second answers the box that follows. The test then compares
 * the simulator's received commands, its stored host name and the texts on the global receiver.
 * Finally the module is shut down and released, which must destroy the dialog and empty its
 * entries.
 */
#include "controllerfixture.h"
#include "hostproperties.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "testmain.h"

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QPluginLoader>

// The controller plugin as the program loads it: the built module file, the
// four properties in the host's order, its one menu entry, and the dialog it
// opens against the simulator.
class TestControllerModule : public QObject
{
    Q_OBJECT

private slots:
    void entryOpensTheDialog()
    {
        ControllerFixture f;
        QVERIFY(f.start());
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(MILVOR2_CONTROLLER_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        QCOMPARE(module->moduleName(), QStringLiteral("GUI Settings Controller"));
        QCOMPARE(module->moduleVersion(), QStringLiteral("v2.1.0"));
        setHostProperties(module, f.io.get(), &window, &f.versions, false);
        // Handing over the host properties must not yet send any command to the simulator.
        QVERIFY(f.sim.commands().isEmpty());

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        // A second call returns the same entry pointers, so the entries are built once and kept
        // rather than made anew on each call.
        QCOMPARE(module->menuEntries(), entries);
        const ModuleMenuEntry *entry = entries.first();
        CHECK_MENU_ENTRY(entry, ExpectedMenuEntry("Co&ntroller", "&Settings", 200, 730, 0)
                                    .withStatusTip("Change settings of the Controller")
                                    .withWhatsThis("Change settings of the Controller")
                                    .withWidget("QDialog", &window));
        auto dialog = qobject_cast<QDialog *>(entry->widget);

        // The entry opens the dialog; OK after a host name edit applies it
        // and announces the change.
        QString title;
        // Answers are used in the order they are queued: this one gets the dialog, and the next
        // one gets the box that comes up after OK.
        f.answerer.then([&](QWidget *modal) {
            title = modal->windowTitle();
            QLineEdit *hostname = nullptr;
            // The dialog holds more than one lineEdit_hostname, so only the one whose grandparent
            // is named NetworkClass is taken as the network page's field; if several match, the
            // last one wins.
            for (QLineEdit *e : modal->findChildren<QLineEdit *>("lineEdit_hostname"))
                if (e->parentWidget()->parentWidget()->objectName() == "NetworkClass")
                    hostname = e;
            QVERIFY(hostname);
            typeInto(hostname, "tracker-2");
            ModalAnswerer::pressButton(modal, "pushButton_ok");
        });
        f.answerer.then(f.answerer.box("OK"));
        entry->action->trigger();
        QCOMPARE(title, QStringLiteral("Advanced Controller Settings"));
        QVERIFY(f.sim.commands().contains("milvor2 set system hostname tracker-2"));
        QCOMPARE(f.sim.parameter("system hostname"), QStringLiteral("tracker-2"));
        QCOMPARE(f.global.texts(), QStringList{"ActiveConfigurationChanged"});

        module->aboutToShutdown();
        // QPointer clears itself when the dialog is destroyed, so it shows whether
        // releaseModuleGui deleted the dialog.
        QPointer<QDialog> gone(dialog);
        module->releaseModuleGui();
        QVERIFY(!gone);
        QVERIFY(module->menuEntries().isEmpty());
        // dynamic_cast reaches the QObject behind the interface pointer, so the plugin object is
        // deleted through that base.
        delete dynamic_cast<QObject *>(module);
    }
};

MILVOR2_TEST_MAIN(TestControllerModule)
#include "tst_controllermodule.moc"
