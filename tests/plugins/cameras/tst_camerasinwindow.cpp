/*
 * Runs the whole program window against the simulated controller loaded with the cameras area, and
 * checks the menu side of the cameras plugin. The Settings menu has to hold "C&ameras", placed by
 * its action data between entries carrying 500 and 600. Pressing F7 in the active main window has
 * to open the modal "Camera Settings" dialog with one tab per simulated camera. ModalAnswerer
 * records the dialog and cancels it.
 */
#include "modalanswerer.h"
#include "simcameras.h"
#include "testmain.h"
#include "windowfixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

// The program with the built cameras plugin in its plugins folder, against
// the simulated controller with its cameras.
class TestCamerasInWindow : public QObject
{
    Q_OBJECT

private slots:
    void f7OpensTheDialogFromTheSettingsMenu()
    {
        WindowFixture f;
        simarea::cameras(f.sim);
        QVERIFY(f.start());
        QMenu *settings = nullptr;
        for (QAction *a : f.window->menuBar()->actions())
            if (a->menu() && a->text() == "&Settings")
                settings = a->menu();
        QVERIFY(settings);
        const QList<QAction *> actions = settings->actions();
        int at = -1;
        for (int i = 0; i < actions.size(); ++i)
            if (actions.at(i)->text() == "C&ameras")
                at = i;
        // The entry must have a neighbour on both sides for the order checks below.
        QVERIFY(at > 0 && at + 1 < actions.size());
        QCOMPARE(actions.at(at)->data().toInt(), 510);
        QCOMPARE(actions.at(at - 1)->data().toInt(), 500);
        QCOMPARE(actions.at(at + 1)->data().toInt(), 600);

        ModalAnswerer answerer;
        QString title;
        QStringList tabs;
        // Runs once the modal dialog appears: it records the title and tab labels, then presses
        // Cancel so the modal loop ends.
        answerer.then([&](QWidget *modal) {
            title = modal->windowTitle();
            if (auto tabWidget = modal->findChild<QTabWidget *>("tabWidget"))
                for (int i = 0; i < tabWidget->count(); ++i)
                    tabs << tabWidget->tabText(i);
            ModalAnswerer::pressButton(modal, "btnCancel");
        });
        f.window->show();
        f.window->activateWindow();
        // F7 only reaches the window once it is active.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::keyClick(f.window.get(), Qt::Key_F7);
        // Polls until the modal callback has run, since the dialog opens from the key event.
        QTRY_COMPARE(title, QStringLiteral("Camera Settings"));
        QCOMPARE(tabs, (QStringList{"All Cameras", "30411", "30412", "30413", "30414"}));
    }
};

MILVOR2_TEST_MAIN(TestCamerasInWindow)
#include "tst_camerasinwindow.moc"
