/*
 * Drives MonitorModeWindow through MonitorFixture, which starts a master for a given camera count,
 * and drives a HelpDialog shown on its own. The tests take tab windows and docks from the master
 * by index. They act on them with key clicks, button clicks and direct calls of the window's
 * receive slots, then read widgets back by object name. init() removes stored preferences first,
 * so no test starts from state another test saved.
 */
#include "monitorfixture.h"

#include "cameranode.h"
#include "helpdialog.h"
#include "testmain.h"
#include "textfit.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

// The monitor window's cameras-per-tab bar, keys and full screen.
class TestMonitorWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { removePreferences(); }

    // The edit-mode help shows each picture beside the others and every
    // caption whole.
    void helpShowsEveryTextWhole()
    {
        HelpDialog help;
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        // Lists the texts that do not fit their widgets; the failure message names them.
        const QStringList clipped = clippedTexts(&help);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QList<QRect> pictures;
        // Every visible label counts as a picture here, and each new one is checked against all
        // earlier ones for overlap.
        for (QLabel *label : help.findChildren<QLabel *>()) {
            if (!label->isVisible())
                continue;
            const QRect r(label->mapTo(&help, QPoint(0, 0)), label->size());
            for (const QRect &other : qAsConst(pictures))
                QVERIFY2(!r.intersects(other), qPrintable(label->text()));
            pictures << r;
        }
        // Twelve visible labels in all.
        QCOMPARE(pictures.size(), 12);
        QVERIFY(saveScreenshot(&help, "monitoreditmodehelp"));
    }

    void sliderExchange()
    {
        MonitorFixture f;
        QVERIFY(f.start(6, "2"));
        MonitorModeWindow *window = f.master->tabWindows().at(1);
        QSignalSpy spy(window, &MonitorModeWindow::slider_value_changed);
        // A value addressed to this window's own index 1 is ignored.
        window->receive_set_slider_value(1, 5); // its own
        QCOMPARE(spy.count(), 0);
        window->receive_set_slider_value(0, 2); // the value it shows
        QCOMPARE(spy.count(), 0);
        // A new value from window 0 is shown and passed on once, tagged with this window's own
        // index 1.
        window->receive_set_slider_value(0, 4);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first(), QVariantList({1, 4}));
        QCOMPARE(window->findChild<QLabel *>("label_num")->text(), QString("4"));
    }

    // Up to two cameras per tab there is nothing to choose: the bar and its
    // button stay hidden whatever the master asks.
    void tabControlBar_data()
    {
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("shown");
        QTest::newRow("two") << 2 << false;
        QTest::newRow("three") << 3 << true;
    }

    void tabControlBar()
    {
        QFETCH(int, max);
        QFETCH(bool, shown);
        MonitorFixture f;
        QVERIFY(f.start(2, "2"));
        // Built directly, with max as its cameras-per-tab limit and no timeline; only with three
        // or more per tab does the request below take effect.
        MonitorModeWindow window(f.io.get(), nullptr, &f.versions, 0, f.master.get(), max, false, nullptr);
        window.show();
        window.receive_set_tab_control_visibility(true);
        QCOMPARE(window.findChild<QWidget *>("widget_tab_control")->isVisible(), shown);
        QCOMPARE(window.findChild<QPushButton *>("btn_toggle_tab_control")->isVisible(), shown);
        QCOMPARE(window.tabControlVisible(), shown);
    }

    // The toggle button asks the master, which tells every window.
    void toggleButtonGoesThroughTheMaster()
    {
        MonitorFixture f;
        QVERIFY(f.start(6, "2"));
        f.window.show();
        MonitorModeWindow *first = f.master->tabWindows().at(0);
        MonitorModeWindow *second = f.master->tabWindows().at(1);
        QVERIFY(second->findChild<QWidget *>("widget_tab_control")->isVisible());
        // One click on the first window hides the bar on the second window as well.
        first->findChild<QPushButton *>("btn_toggle_tab_control")->click();
        QVERIFY(!second->findChild<QWidget *>("widget_tab_control")->isVisible());
        QVERIFY(!first->findChild<QWidget *>("widget_tab_control")->isVisible());
    }

    void fullScreenAndBack()
    {
        MonitorFixture f;
        QVERIFY(f.start(4, "2"));
        f.window.resize(1000, 700);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        MonitorModeWindow *window = f.master->tabWindows().at(0);
        MonitorModeDockWidget *dock = f.master->tabDocks().at(0);
        // Kept to check that the dock remembers its docked height while floating.
        const int height = dock->height();
        QTest::keyClick(window, Qt::Key_Escape); // docked: nothing
        QVERIFY(!dock->isFloating());
        // F floats the dock and shows it full screen.
        QTest::keyClick(window, Qt::Key_F);
        QVERIFY(window->isDockFullScreen());
        QVERIFY(dock->isFloating());
        QCOMPARE(dock->dockedHeight(), height);
        // The window system's close docks it back.
        QVERIFY(!dock->close());
        QVERIFY(!dock->isFloating());
        QTest::keyClick(window, Qt::Key_F);
        QVERIFY(window->isDockFullScreen());
        // A second F docks it back into the right area.
        QTest::keyClick(window, Qt::Key_F);
        QVERIFY(!window->isDockFullScreen());
        QCOMPARE(f.window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
        QTest::keyClick(window, Qt::Key_F);
        // Escape also leaves full screen.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!dock->isFloating());
    }

    void gridAndCrossKeys()
    {
        MonitorFixture f;
        QVERIFY(f.start(2, "2"));
        MonitorModeWindow *window = f.master->tabWindows().at(0);
        QTest::keyClick(window, Qt::Key_G);
        // G turns the grid on for the first tab node; C then turns the cross on and the grid off,
        // so the cross replaces the grid.
        QVERIFY(f.master->tabNodes().first()->gridOn());
        QTest::keyClick(window, Qt::Key_C);
        QVERIFY(f.master->tabNodes().first()->crossOn());
        QVERIFY(!f.master->tabNodes().first()->gridOn());
    }
};

MILVOR2_TEST_MAIN(TestMonitorWindow)
#include "tst_monitorwindow.moc"
