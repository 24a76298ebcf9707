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
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include "testmain.h"

// Each slot builds its own WindowFixture with every simulator area installed and starts it, so
// nothing carries over from one slot to the next.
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
        // The search runs over each top-level menu's actions and does not stop at a match, so the
        // last action with that text wins; a menu-bar action without a menu adds nothing.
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
        // The dialog is modal, so it is inspected from this callback while it is open; the values
        // are only copied out here and checked after trigger() returns.
        answerer.then([&](QWidget *dialog) {
            title = dialog->windowTitle();
            fineUsable = dialog->findChild<QTabWidget *>("tabWidget")->isEnabled();
            status = f.sim.status();
            // Queued, so the cancel slot runs from the event loop after this callback has
            // returned, not inside it.
            QMetaObject::invokeMethod(dialog, "on_btn_cancel_clicked", Qt::QueuedConnection);
        });
        action->trigger();
        QCOMPARE(title, QStringLiteral("Room Adjustment"));
        QVERIFY(fineUsable);
        QCOMPARE(status, QStringLiteral("mea"));
        // While the dialog was open the status read "mea"; once it has closed the simulator must
        // be back at "none", which is how stopped tracking shows.
        QCOMPARE(f.sim.status(), QStringLiteral("none"));
        const QStringList commands = f.commandsBesidesPolls();
        QVERIFY(commands.contains("milvor2 get tracking extra_rotation"));
        QVERIFY(commands.contains("milvor2 get spacelearn last_coordinate_type"));
    }

    // The data lines' whole way: the dialog's subscription, the Fine tab,
    // the matching's parser; the simulator's tool held still is measured.
    void matchingMeasuresThroughTheProgram()
    {
        WindowFixture f;
        installAllAreas(f.sim);
        QVERIFY(f.start());
        QAction *action = nullptr;
        for (QAction *m : f.window->menuBar()->actions())
            for (QAction *a : m->menu() ? m->menu()->actions() : QList<QAction *>())
                if (a->text() == QLatin1String("Room a&djustment"))
                    action = a;
        QVERIFY(action);
        int rows = -1;
        ModalAnswerer answerer;
        // Callbacks answer the modal dialogs in the order given: first the room adjustment, whose
        // tab 1 holds the body matching button that opens the second one.
        answerer.then([&](QWidget *dialog) {
            dialog->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
            QTest::mouseClick(dialog->findChild<QPushButton *>("w_bodyMatchingButton"), Qt::LeftButton);
            QMetaObject::invokeMethod(dialog, "on_btn_cancel_clicked", Qt::QueuedConnection);
        });
        answerer.then([&](QWidget *matching) {
            QPushButton *measure = matching->findChild<QPushButton *>("w_measureButton");
            // A QTRY macro that times out returns from this lambda only; rows then stays -1, and
            // the check after trigger() fails instead.
            QTRY_VERIFY_WITH_TIMEOUT(measure->isEnabled(), 5000);
            QTest::mouseClick(measure, Qt::LeftButton);
            QTableWidget *measured = matching->findChild<QTableWidget *>("tableWidget_measuredPoints");
            QTRY_COMPARE_WITH_TIMEOUT(measured->rowCount(), 1, 5000);
            rows = measured->rowCount();
            QMetaObject::invokeMethod(matching, "reject", Qt::QueuedConnection);
        });
        action->trigger();
        QCOMPARE(rows, 1);
        QVERIFY(f.commandsBesidesPolls().contains("milvor2 probekit start_measurement b01"));
    }
};

MILVOR2_TEST_MAIN(TestSpacealignInWindow)
#include "tst_spacealigninwindow.moc"
