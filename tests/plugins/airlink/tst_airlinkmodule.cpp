#include "airlinkfixture.h"
#include "hostproperties.h"
#include "moduleinterface.h"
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
        QObject *instance = loader.instance();
        QVERIFY2(instance, qPrintable(loader.errorString()));
        auto module = qobject_cast<ModuleInterface *>(instance);
        QVERIFY(module);
        QCOMPARE(module->moduleName(), QStringLiteral("GUI OXA Radio info"));
        QCOMPARE(module->moduleVersion(), QStringLiteral("v1.2.7"));
        setHostProperties(module, f.io.get(), &window, &f.versions, true);

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(module->menuEntries(), entries);
        const ModuleMenuEntry *entry = entries.first();
        QCOMPARE(entry->action->text(), QStringLiteral("OXA &Radio info"));
        QCOMPARE(entry->action->statusTip(), QStringLiteral("Open the OXA Radio info dialog"));
        QCOMPARE(entry->action->whatsThis(), QStringLiteral("Show the OXA Radio information"));
        QVERIFY(entry->action->shortcut().isEmpty());
        QCOMPARE(entry->positionInMenu, 525);
        QCOMPARE(entry->menuTitle, QStringLiteral("&Settings"));
        QCOMPARE(entry->menuOrder, 200);
        QCOMPARE(int(entry->enabledWhileMeasuring), 0);
        auto dialog = qobject_cast<QDialog *>(entry->widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &window);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("OXA Radio Info"));
        QVERIFY(f.sim.commands().isEmpty());

        ModalAnswerer answerer;
        QString panId;
        answerer.then([&](QWidget *modal) {
            panId = child<QLabel>(modal, "lbl_panId_2")->text();
            ModalAnswerer::pressButton(modal, "btn_exit");
        });
        entry->action->trigger();
        QCOMPARE(panId, QStringLiteral("BEEF"));

        module->aboutToShutdown();
        QPointer<QDialog> gone(dialog);
        module->releaseModuleGui();
        QVERIFY(!gone);
        QVERIFY(module->menuEntries().isEmpty());
        delete instance;
    }
};

MILVOR2_TEST_MAIN(TestAirlinkModule)
#include "tst_airlinkmodule.moc"
