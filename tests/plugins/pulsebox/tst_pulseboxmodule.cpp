#include "hostproperties.h"
#include "moduleinterface.h"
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
        QObject *instance = loader.instance();
        QVERIFY2(instance, qPrintable(loader.errorString()));
        auto module = qobject_cast<ModuleInterface *>(instance);
        QVERIFY(module);
        QCOMPARE(module->moduleName(), QStringLiteral("GUI Pulsebox Settings"));
        QCOMPARE(module->moduleVersion(), QStringLiteral("v1.2.3"));
        setHostProperties(module, f.io.get(), &window, &f.versions, observer);
        QVERIFY(f.sim.commands().isEmpty());

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(module->menuEntries(), entries);
        const ModuleMenuEntry *entry = entries.first();
        QCOMPARE(entry->action->text(), QStringLiteral("&Pulsebox"));
        QCOMPARE(entry->action->shortcut(), QKeySequence(Qt::SHIFT + Qt::Key_F7));
        QCOMPARE(entry->action->statusTip(), QStringLiteral("Change Pulsebox settings"));
        QCOMPARE(entry->action->whatsThis(), QStringLiteral("Change Pulsebox settings"));
        QCOMPARE(entry->positionInMenu, 520);
        QCOMPARE(entry->menuTitle, QStringLiteral("&Settings"));
        QCOMPARE(entry->menuOrder, 200);
        QCOMPARE(int(entry->enabledWhileMeasuring), 0);
        auto dialog = qobject_cast<QDialog *>(entry->widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &window);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Pulsebox Settings"));
        // Nothing is asked before the dialog opens.
        QVERIFY(f.sim.commands().isEmpty());

        ModalAnswerer answerer;
        QString mode;
        answerer.then([&](QWidget *modal) {
            child<QComboBox>(modal, "comboBox_modes")->setCurrentIndex(1);
            mode = child<QComboBox>(modal, "comboBox_modes")->currentText();
            ModalAnswerer::pressButton(modal, "pushButton_Ok");
        });
        entry->action->trigger();
        QCOMPARE(mode, QStringLiteral("60 Hz internal"));
        QCOMPARE(f.sim.parameter("pulsebox active_mode"), QStringLiteral("m60"));

        module->aboutToShutdown();
        QPointer<QDialog> gone(dialog);
        module->releaseModuleGui();
        QVERIFY(!gone);
        QVERIFY(module->menuEntries().isEmpty());
        delete instance;
    }
};

MILVOR2_TEST_MAIN(TestPulseboxModule)
#include "tst_pulseboxmodule.moc"
