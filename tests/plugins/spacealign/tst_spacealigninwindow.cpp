// The plugin in the main window against the simulator with every area, as
// scripts/run starts it: "Room a&djustment" in "&Calibration" opens the room
// adjustment, which reads the controller's transformation, starts tracking,
// and stops it again when closed.

#include "modalanswerer.h"
#include "simareas.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QtTest>

class TestSpacealignInWindow : public QObject
{
    Q_OBJECT

private slots:
    void menuEntryOpensTheDialog()
    {
        WindowFixture f;
        installAllAreas(f.sim);
        QVERIFY(f.start());
        QAction *action = nullptr;
        QMenu *menu = nullptr;
        for (QAction *m : f.window->menuBar()->actions())
            for (QAction *a : m->menu() ? m->menu()->actions() : QList<QAction *>())
                if (a->text() == QLatin1String("Room a&djustment")) {
                    action = a;
                    menu = m->menu();
                }
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        QCOMPARE(menu->title(), QStringLiteral("&Calibration"));

        QString title;
        bool fineUsable = false;
        QString status;
        ModalAnswerer answerer;
        answerer.then([&](QWidget *dialog) {
            title = dialog->windowTitle();
            fineUsable = dialog->findChild<QTabWidget *>("tabWidget")->isEnabled();
            status = f.sim.status();
            QMetaObject::invokeMethod(dialog, "on_btn_cancel_clicked", Qt::QueuedConnection);
        });
        action->trigger();
        QCOMPARE(title, QStringLiteral("Room Adjustment"));
        QVERIFY(fineUsable);
        QCOMPARE(status, QStringLiteral("mea"));
        QCOMPARE(f.sim.status(), QStringLiteral("none"));
        const QStringList commands = f.commandsBesidesPolls();
        QVERIFY(commands.contains("milvor2 get tracking extra_rotation"));
        QVERIFY(commands.contains("milvor2 get spacelearn last_coordinate_type"));
    }
};

MILVOR2_TEST_MAIN(TestSpacealignInWindow)
#include "tst_spacealigninwindow.moc"
