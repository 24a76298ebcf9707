#include "channelasrouter.h"
#include "datagramreceiver.h"
#include "hostproperties.h"
#include "modalanswerer.h"
#include "moduleinterface.h"
#include "moduleloading.h"
#include "outputfixture.h"
#include "testmain.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPluginLoader>

// The network plugin as the program loads it: the built module file, the
// four properties in the host's order, its entry, and its dialog against the
// simulator. Then a bounded stress run: routing toggled, the dialog reopened
// and the types reloaded while lines stream, and the plugin destroyed while
// they still do (the thread sanitizer build runs it longer).
class TestNetworkModule : public QObject
{
    Q_OBJECT

private slots:
    void entryOpensTheDialog()
    {
        OutputFixture f;
        setOutputChannel(f.sim, 1, "udp 10.0.0.7 6000", true);
        QVERIFY(f.start());
        QMainWindow window;
        QPluginLoader loader(QStringLiteral(MILVOR2_NETWORK_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        setHostProperties(module, f.io.get(), &window, &f.versions, false);
        QCOMPARE(module->moduleName(), QStringLiteral("GUI Output Settings"));
        QCOMPARE(module->moduleVersion(), QStringLiteral("v2.1.2"));
        // The pictures come with the plugin.
        QVERIFY(!QIcon(QStringLiteral(":/lock.png")).isNull());
        QVERIFY(!QImage(QStringLiteral(":/act_as_router_whatsthis.png")).isNull());
        QVERIFY(f.sim.commands().isEmpty());

        const QList<ModuleMenuEntry *> entries = module->menuEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(module->menuEntries(), entries);
        const ModuleMenuEntry *entry = entries.first();
        CHECK_MENU_ENTRY(entry, ExpectedMenuEntry("&Output", "&Settings", 200, 540, 0)
                                    .withShortcut(QKeySequence(Qt::Key_F9))
                                    .withStatusTip("Change network settings and output types for tracking data output")
                                    .withWidget("QDialog", &window));
        auto dialog = qobject_cast<QDialog *>(entry->widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("NetworkDialog"));
        QCOMPARE(dialog->parentWidget(), &window);
        QVERIFY(f.sim.commands().contains("milvor2 get output net_via_router"));

        ModalAnswerer answerer;
        QString title;
        answerer.then([&](QWidget *modal) {
            title = modal->windowTitle();
            ModalAnswerer::pressButton(modal, "pushButton_cancel");
        });
        f.sim.clearReceived();
        entry->action->trigger();
        QCOMPARE(title, QStringLiteral("Output Settings"));
        QVERIFY(f.sim.commands().contains("milvor2 get output net ch05"));
        QVERIFY(f.sets().isEmpty());   // Cancel sends nothing

        module->aboutToShutdown();
        QCOMPARE(f.io->sendMessage("NetworkDialog", "Milvor2", 1, "OutputTypesChanged"), -1);
        QPointer<QDialog> gone(dialog);
        module->releaseModuleGui();
        QVERIFY(!gone);
        QVERIFY(module->menuEntries().isEmpty());
        delete dynamic_cast<QObject *>(module);
    }

    void observerModeOffersNothing()
    {
        OutputFixture f;
        QVERIFY(f.start());
        QPluginLoader loader(QStringLiteral(MILVOR2_NETWORK_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        setHostProperties(module, f.io.get(), nullptr, &f.versions, true);
        QVERIFY(module->menuEntries().isEmpty());
        QVERIFY(f.sim.commands().isEmpty());
        QCOMPARE(f.io->sendMessage("NetworkDialog", "Milvor2", 1, "OutputTypesChanged"), -1);
        module->aboutToShutdown();
        module->releaseModuleGui();
        delete dynamic_cast<QObject *>(module);
    }

    void stressWhileLinesStream()
    {
#ifdef MILVOR2_TSAN
        const int rounds = 40;
#else
        const int rounds = 8;
#endif
        DatagramReceiver receiver;
        QVERIFY(receiver.bind());
        OutputFixture f;
        f.sim.setParameter("output net_via_router", "yes");
        // A destination of its own for the second channel: a shared one would
        // ask the conflict question at every OK.
        DatagramReceiver second;
        QVERIFY(second.bind());
        setOutputChannel(f.sim, 1, QStringLiteral("udp %1 %2").arg(receiver.address()).arg(receiver.port()), true, 1,
                         {"fr", "6d", "3d"});
        setOutputChannel(f.sim, 2, QStringLiteral("udp %1 %2").arg(second.address()).arg(second.port()), true, 3,
                         {"fr", "ts", "6d"});
        f.sim.setBodyCount(3);
        f.sim.setMarkerCount(4);
        QVERIFY(f.start());
        QVERIFY(f.startData({"fr", "ts", "6d", "3d"}, 500));

        QPluginLoader loader(QStringLiteral(MILVOR2_NETWORK_PLUGIN));
        QString error;
        ModuleInterface *module = loadModule(loader, &error);
        QVERIFY2(module, qPrintable(error));
        setHostProperties(module, f.io.get(), nullptr, &f.versions, false);
        // The plugin's own dialog class: reached by its names, not by type.
        auto dialog = qobject_cast<QDialog *>(module->menuEntries().first()->widget);
        QVERIFY(dialog);
        QAction *open = module->menuEntries().first()->action;
        QVERIFY(f.measure(true));
        QTRY_VERIFY_WITH_TIMEOUT(!receiver.take().isEmpty(), 10000);

        QElapsedTimer clock;
        clock.start();
        ModalAnswerer answerer;
        answerer.closeUnansweredAfter(5000);
        auto box = dialog->findChild<QCheckBox *>("checkBox_actAsRouter");
        for (int round = 0; round < rounds && clock.elapsed() < 60000; ++round) {
            // Reopen; toggle routing off or on with OK.
            answerer.then([&](QWidget *) {
                box->setChecked(!box->isChecked());
                dialog->findChild<QPushButton *>("pushButton_ok")->click();
            });
            open->trigger();
            QTest::qWait(10);
            // Reopen and cancel; the types reload while routing; a new
            // measurement resets the frames.
            answerer.then(ModalAnswerer::press("pushButton_cancel"));
            open->trigger();
            f.io->sendMessage("NetworkDialog", "Milvor2", 1, "OutputTypesChanged");
            if (round % 4 == 3) {
                QVERIFY(f.measure(false));
                QVERIFY(f.measure(true));
            }
            QTest::qWait(10);
        }
        QVERIFY(answerer.unexpected().isEmpty());
        // Destroyed while lines stream and the routers still run.
        if (!box->isChecked()) {
            answerer.then([&](QWidget *) {
                box->setChecked(true);
                dialog->findChild<QPushButton *>("pushButton_ok")->click();
            });
            open->trigger();
        }
        QVERIFY(box->isChecked());
        const int before = receiver.take().size();
        QTRY_VERIFY(receiver.take().size() > before + 3);
        module->aboutToShutdown();
        module->releaseModuleGui();
        delete dynamic_cast<QObject *>(module);
        QVERIFY(f.measure(false));
    }
};

MILVOR2_TEST_MAIN(TestNetworkModule)
#include "tst_networkmodule.moc"
