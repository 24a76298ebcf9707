// The program with the built 2D monitor plugin in its plugins folder: its
// docks in the window's default layout.

#include "simflatview.h"
#include "modalanswerer.h"
#include "simcalibration.h"
#include "testmain.h"
#include "textfit.h"
#include "windowfixture.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include "testmain.h"

namespace FlatviewInWindowTest {

// The middle button on the view's first camera shows that camera alone, as
// the operator does it during a measurement (not while the view moves its
// cameras into place); whether the window says so.
bool showOneCameraAlone(QGraphicsView *view, QLabel *info)
{
    QGraphicsItem *camera = nullptr;
    for (QGraphicsItem *item : view->items())
        if (!item->parentItem() && (!camera || item->zValue() >= camera->zValue()))
            camera = item;
    if (camera) {
        const QPoint at = view->mapFromScene(camera->sceneBoundingRect().center());
        QTest::mousePress(view->viewport(), Qt::MiddleButton, Qt::NoModifier, at);
        QTest::mouseRelease(view->viewport(), Qt::MiddleButton, Qt::NoModifier, at);
    }
    return info->text().startsWith("showing only camera");
}

}


class TestFlatviewInWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { QDir(QDir::homePath() + "/.OXA/Milvor2/modules/flatviewof").removeRecursively(); }

    // Each monitor dock shown from its menu entry, its bar of cameras per
    // tab open and one camera shown alone: every text whole.
    void docksShowTheirTextsWhole()
    {
        WindowFixture f;
        simarea::flatview(f.sim);
        simarea::calibration(f.sim);
        setMonitorCameraCount(f.sim, 4);
        setRemoteStoreValue(f.sim, "num_cam_per_tab", "3");
        f.sim.setParameter("config is_changeable", "yes");
        ModalAnswerer boxes;
        boxes.answerAlways("OK");
        QVERIFY(f.start());
        f.window->show();
        QAction *start = f.action("&Start");
        QVERIFY(start);
        start->trigger();
        QTRY_COMPARE(f.sim.status(), QString("mea"));
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));

        QList<QDockWidget *> docks;
        for (QDockWidget *d : f.window->findChildren<QDockWidget *>())
            if (d->windowTitle().startsWith("Monitor 2DOF") && f.window->dockWidgetArea(d) != Qt::NoDockWidgetArea)
                docks << d;
        QCOMPARE(docks.size(), 3);   // most active, tabs 01 and 02 of up to three cameras
        QStringList clipped;
        for (QDockWidget *dock : qAsConst(docks)) {
            if (!dock->isVisible())
                dock->toggleViewAction()->trigger();
            dock->raise();
            QTRY_VERIFY(dock->isVisible());
            QWidget *window = dock->widget();
            QVERIFY(window);
            // The bar opens for every window at once.
            if (!window->findChild<QWidget *>("widget_tab_control")->isVisible())
                window->findChild<QPushButton *>("btn_toggle_tab_control")->click();
            QTRY_VERIFY(window->findChild<QWidget *>("widget_tab_control")->isVisible());
            // Not in the most active window, which always shows them all.
            if (dock->windowTitle().contains("tab")) {
                auto *view = window->findChild<QGraphicsView *>();
                auto *info = window->findChild<QLabel *>("label_info");
                QTRY_VERIFY(FlatviewInWindowTest::showOneCameraAlone(view, info));
            }
            for (const QString &text : clippedTexts(dock))
                clipped << dock->windowTitle() + ": " + text;
            const QString name = dock->windowTitle().toLower().remove("monitor 2dof").simplified().replace(' ', '-');
            QVERIFY(saveScreenshot(dock, "monitor2d-" + name));
        }
        QVERIFY(saveScreenshot(f.window.get(), "monitor2d-window"));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY2(boxes.seenTexts().isEmpty(), qPrintable(boxes.seenTitles().join("|") + ": " + boxes.seenTexts().join("|")));
    }
};

MILVOR2_TEST_MAIN(TestFlatviewInWindow)
#include "tst_flatviewinwindow.moc"
