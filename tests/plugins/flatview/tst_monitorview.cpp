/*
 * Exercises MonitorModeWidget, the grid of camera nodes for one tab, against a simulated
 * controller: layout per tab and size, reordering by drag with its stored preference, wheel
 * handling, live frames, and middle-click zoom inside a MonitorModeWindow. ViewSet builds one
 * connected view. It configures the simulator, connects, creates the NodeSet and a widget for the
 * chosen tab, fills the widget from the master's camera order and shows it at a given viewport
 * size. A drag changes the master's order at once, while node positions follow the shared
 * QTimeLine, so position checks wait for the timeline to stop. The view is handed pointers into
 * the NodeSet, so its nodes must be cleared before the set goes.
 */
#include "flatviewfixture.h"
#include "monitormodewidget.h"
#include "monitormodewindow.h"
#include "testmain.h"

#include <QFile>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Each test deletes this file before building a view and reads it back to see whether a swap was
// stored.
QString preferenceFile(const MonitorModeMaster &master)
{
    return master.preferenceFolder() + "/flatview-preferences.xml";
}

// The nodes of one view, as the master hands them over: the order, the
// cameras per tab, then the nodes of the window's tab.
struct ViewSet
{
    FlatviewFixture f;
    std::unique_ptr<NodeSet> set;
    // Declared last, so it is destroyed first: it holds pointers to the master and timeline inside
    // set, and f outlives both.
    std::unique_ptr<MonitorModeWidget> view;

    bool start(int cameras, int perTab, int windowId, const QSize &size)
    {
        // The camera count goes to the simulator before connecting; the NodeSet below is built for
        // the same count.
        f.sim.setParameter("camera number_of_cameras", QString::number(cameras));
        simarea::flatview(f.sim);
        if (!f.connect())
            return false;
        set.reset(new NodeSet(f, cameras));
        // Start without a stored order, so a test can see that only a swap writes the file.
        QFile::remove(preferenceFile(*set->master));
        view.reset(new MonitorModeWidget(f.io.get(), nullptr, set->master.get(), windowId, false, &set->timeLine));
        fill(perTab, windowId);
        // The grid fills the viewport, inside the view's frame.
        const int frame = 2 * view->frameWidth();
        // For example, with a frame width of 1, a 1000 x 500 viewport needs a 1002 x 502 widget.
        view->resize(size + QSize(frame, frame));
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }
    // Adds only the nodes of tab windowId: order indices from windowId * perTab up to the next
    // tab's first index, cut at the end of the order. With 8 cameras, 3 per tab and tab 2, this
    // adds order[6] and order[7].
    void fill(int perTab, int windowId)
    {
        // The view keeps this pointer to the master's own vector, so a swap made in the view shows
        // when the tests read cameraOrder() again.
        QVector<int> *order = set->master->cameraOrder();
        view->setCameraOrder(order, perTab);
        for (int k = windowId * perTab; k < (windowId + 1) * perTab && k < order->size(); ++k)
            view->addNode(set->node(order->at(k)));
        view->layoutNodes();
    }
    ~ViewSet()
    {
        // The body runs before any member is destroyed, so the nodes leave the view while the
        // NodeSet still exists; the check covers a start() that returned before the view was made.
        if (view)
            view->clearNodes();
    }
    CameraNode *node(int i) { return set->node(i); }
    QWidget *port() { return view->viewport(); }

    // Built by hand because the move must carry the held buttons; the changing button is NoButton,
    // as for any move.
    void move(const QPoint &to, Qt::MouseButtons buttons)
    {
        QMouseEvent event(QEvent::MouseMove, to, port()->mapToGlobal(to), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(port(), &event);
    }
    void dragNode(const QPoint &from, const QPoint &to)
    {
        QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, from);
        // One step at the midpoint and one at the target, so the view sees moves between press and
        // release.
        move((from + to) / 2, Qt::LeftButton);
        move(to, Qt::LeftButton);
        QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, to);
    }
    bool animationDone()
    {
        // False if the timeline is still running after five seconds.
        return QTest::qWaitFor([this] { return set->timeLine.state() != QTimeLine::Running; }, 5000);
    }
};

}


class TestMonitorView : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the camera count, cameras per tab, the tab shown and the viewport size, then
    // the expected node count, row count and cell size.
    void grid_data()
    {
        QTest::addColumn<int>("cameras");
        QTest::addColumn<int>("perTab");
        QTest::addColumn<int>("windowId");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QSize>("cell");

        // 1 and 2 rows both score 0.5; the first wins.
        QTest::newRow("3 cameras in 1000 x 500") << 3 << 3 << 0 << QSize(1000, 500) << 3 << 1 << QSize(333, 500);
        QTest::newRow("3 cameras in 500 x 1000") << 3 << 3 << 0 << QSize(500, 1000) << 3 << 3 << QSize(499, 333);
        // At 3 per tab, tab 2 of 7 cameras holds only order index 6; with 8 cameras it holds 6 and
        // 7.
        QTest::newRow("7 cameras, 3 per tab, tab 2") << 7 << 3 << 2 << QSize(600, 400) << 1 << 1 << QSize(599, 400);
        QTest::newRow("7 cameras, 3 per tab, tab 1") << 7 << 3 << 1 << QSize(600, 400) << 3 << 2 << QSize(299, 200);
        QTest::newRow("8 cameras, 3 per tab, tab 2") << 8 << 3 << 2 << QSize(600, 400) << 2 << 1 << QSize(299, 400);
    }

    void grid()
    {
        QFETCH(int, cameras);
        QFETCH(int, perTab);
        QFETCH(int, windowId);
        QFETCH(QSize, size);
        QFETCH(int, shown);
        QFETCH(int, rows);
        QFETCH(QSize, cell);

        ViewSet v;
        QVERIFY(v.start(cameras, perTab, windowId, size));
        QCOMPARE(v.view->camerasShown(), shown);
        QCOMPARE(int(v.view->rows()), rows);
        QCOMPARE(int(v.view->nodes().size()), shown);
        // Columns come from the view, and positions follow row-major order: with 2 columns and 299
        // x 200 cells, node 2 lands at (0, 200).
        const unsigned columns = v.view->columns();
        for (size_t i = 0; i < v.view->nodes().size(); ++i) {
            CameraNode *node = v.view->nodes()[i];
            QCOMPARE(QSize(node->itemWidth(), node->itemHeight()), cell);
            QCOMPARE(node->pos(), QPointF((i % columns) * cell.width(), (i / columns) * cell.height()));
        }
    }

    // A viewport without area leaves the layout alone.
    void emptyViewport()
    {
        ViewSet v;
        QVERIFY(v.start(3, 3, 0, QSize(1000, 500)));
        // The 333-wide layout from the first show must survive this; QTRY waits until the viewport
        // really reaches zero.
        v.view->resize(0, 0);
        QTRY_COMPARE(v.port()->size(), QSize(0, 0));
        QCOMPARE(v.node(0)->itemWidth(), 333);
    }

    void swapInTabOne()
    {
        ViewSet v;
        QVERIFY(v.start(3, 3, 0, QSize(1000, 500)));
        // Drags only work while a measurement runs, as dropOnItselfPutsBack checks.
        v.view->measurementStarted();
        QVERIFY(!QFile::exists(preferenceFile(*v.set->master)));
        // x = 100 lies in cell 0 (0 to 332) and x = 450 in cell 1 (333 to 665), so cameras 0 and 1
        // trade places.
        v.dragNode(QPoint(100, 250), QPoint(450, 250));
        QCOMPARE(*v.set->master->cameraOrder(), QVector<int>({1, 0, 2}));
        // The node list changes at once with the order; positions move only once the animation
        // ends.
        QCOMPARE(v.view->nodes()[0], v.node(1));
        QCOMPARE(v.view->nodes()[1], v.node(0));
        QVERIFY(v.animationDone());
        QCOMPARE(v.node(1)->pos(), QPointF(0, 0));
        QCOMPARE(v.node(0)->pos(), QPointF(333, 0));

        QFile file(preferenceFile(*v.set->master));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The stored order is the comma-separated list inside the CAM_ORDER element.
        QVERIFY2(file.readAll().contains("<CAM_ORDER SEQ=\"1,0,2\"/>"), qPrintable(file.fileName()));
        v.view->measurementStopped();
    }

    // The nodes of the last tab start at cameras per tab x tab, also when
    // the tab holds fewer cameras.
    void swapOnThePartialLastTab()
    {
        ViewSet v;
        QVERIFY(v.start(8, 3, 2, QSize(600, 400)));
        v.view->measurementStarted();
        // At 600 x 400 each cell is 299 wide, so x = 100 hits camera 6 and x = 450 hits camera 7;
        // the swap changes order indices 6 and 7.
        v.dragNode(QPoint(100, 200), QPoint(450, 200));
        QCOMPARE(*v.set->master->cameraOrder(), QVector<int>({0, 1, 2, 3, 4, 5, 7, 6}));
        QCOMPARE(v.view->nodes()[0], v.node(7));
        QCOMPARE(v.view->nodes()[1], v.node(6));
        QVERIFY(v.animationDone());
        QCOMPARE(v.node(7)->pos(), QPointF(0, 0));
        QCOMPARE(v.node(6)->pos(), QPointF(299, 0));
    }

    void dropOnItselfPutsBack()
    {
        ViewSet v;
        QVERIFY(v.start(3, 3, 0, QSize(1000, 500)));
        v.view->measurementStarted();
        // Both points lie in cell 1 (333 to 665), so the node is dropped on itself: the order
        // stays, the node returns to x = 333 and nothing is stored.
        v.dragNode(QPoint(400, 250), QPoint(420, 260));
        QCOMPARE(*v.set->master->cameraOrder(), QVector<int>({0, 1, 2}));
        QCOMPARE(v.node(1)->pos(), QPointF(333, 0));
        QVERIFY(!QFile::exists(preferenceFile(*v.set->master)));
        // No drags while no measurement runs.
        v.view->measurementStopped();
        // The same drag that swaps cameras in swapInTabOne now leaves the order alone.
        v.dragNode(QPoint(100, 250), QPoint(450, 250));
        QCOMPARE(*v.set->master->cameraOrder(), QVector<int>({0, 1, 2}));
    }

    void middleClickZooms()
    {
        FlatviewFixture f;
        QVERIFY(f.connect());
        NodeSet set(f, 3);
        // A full MonitorModeWindow with 3 cameras per tab; its view is filled by hand instead of
        // through ViewSet.
        MonitorModeWindow window(f.io.get(), nullptr, &f.versions, 0, set.master.get(), 3, false, &set.timeLine);
        MonitorModeWidget *view = window.view();
        view->setCameraOrder(set.master->cameraOrder(), 3);
        for (int i = 0; i < 3; ++i)
            view->addNode(set.node(i));
        window.resize(1000, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->measurementStarted();
        const QSize cell(set.node(1)->itemWidth(), set.node(1)->itemHeight());
        const QPointF place = set.node(1)->pos();
        // The centre of node 1's cell, mapped from scene to viewport coordinates, so the click
        // hits node 1 whatever the layout.
        const QPoint onNode1 = view->mapFromScene(place + QPointF(cell.width() / 2, cell.height() / 2));

        // Zoom in: only camera c02 shows, node 0 is hidden and node 1 takes the whole viewport;
        // its move to the origin is animated.
        QTest::mouseClick(view->viewport(), Qt::MiddleButton, Qt::NoModifier, onNode1);
        QVERIFY(window.isShowingOneCamera());
        QCOMPARE(window.infoText(), QString("showing only camera c02"));
        QVERIFY(!set.node(0)->isVisible());
        QCOMPARE(QSize(set.node(1)->itemWidth(), set.node(1)->itemHeight()), view->viewport()->size());
        QTRY_COMPARE(set.timeLine.state(), QTimeLine::NotRunning);
        QCOMPARE(set.node(1)->pos(), QPointF(0, 0));

        // While zoomed, node 1 fills the viewport, so this click at (20, 20) lands on it and
        // restores the earlier grid size and place.
        QTest::mouseClick(view->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(20, 20));
        QVERIFY(!window.isShowingOneCamera());
        QCOMPARE(window.infoText(), QString());
        QVERIFY(set.node(0)->isVisible());
        QCOMPARE(QSize(set.node(1)->itemWidth(), set.node(1)->itemHeight()), cell);
        QTRY_COMPARE(set.timeLine.state(), QTimeLine::NotRunning);
        QCOMPARE(set.node(1)->pos(), place);
        // As in ViewSet's destructor, the nodes leave the view before the NodeSet goes.
        view->clearNodes();
    }

    void wheelNeverScrolls()
    {
        ViewSet v;
        QVERIFY(v.start(3, 3, 0, QSize(1000, 500)));
        // A scene far taller than the viewport gives the scroll bar a range, so any scroll would
        // show in its value.
        v.view->graphicsScene()->setSceneRect(0, 0, 1000, 5000);
        QScrollBar *bar = v.view->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        const QPoint at(100, 100);
        // A delta of -120 is one wheel notch downward.
        QWheelEvent wheel(at, v.port()->mapToGlobal(at), QPoint(0, -120), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v.port(), &wheel);
        QCOMPARE(bar->value(), 0);
    }

    // Measurement start and stop reach the view through the connection;
    // "2dmon" lines sent by the controller over UDP show in the nodes, and a
    // stop blanks them until the next frame.
    void endToEnd()
    {
        ViewSet v;
        QList<SimMonitorFrame> frames;
        // Camera c sends intensity 4 + c and c + 1 markers, with marker m at x = 100 * (m + 1);
        // camera 2, for instance, has three markers, the last at x = 300.
        for (int c = 0; c < 3; ++c) {
            SimMonitorFrame frame;
            frame.camera = c;
            frame.intensity = 4 + c;
            for (int m = 0; m <= c; ++m)
                frame.markers.append({m, 100 * (m + 1), 500, 100, 9});
            frames.append(frame);
        }
        // The frames are handed to the simulator before start().
        setMonitorFrames(v.f.sim, frames);
        QVERIFY(v.start(3, 3, 0, QSize(1000, 500)));
        QVERIFY(v.f.command("milvor2 tracking start"));
        QVERIFY(v.view->isMeasuring());
        for (int c = 0; c < 3; ++c) {
            // Waits until each node holds its camera's frame; markers[c] is the last marker of
            // camera c.
            QTRY_COMPARE(v.node(c)->frame().markerCount, c + 1);
            QCOMPARE(v.node(c)->frame().intensity, 4 + c);
            QCOMPARE(v.node(c)->frame().markers[c].x, float(100 * (c + 1)));
        }
        const QImage shot = v.view->grab().toImage();
        int green = 0;
        // Counts pure green pixels, with alpha masked off by keeping the low 24 bits.
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                green += (shot.pixel(x, y) & 0xffffff) == 0x00ff00;
        }
        QVERIFY2(green > 6 * 500, qPrintable(QString::number(green))); // six circles of ~33 pixels

        QVERIFY(v.f.command("milvor2 tracking stop"));
        QVERIFY(!v.view->isMeasuring());
        for (int c = 0; c < 3; ++c)
            QCOMPARE(v.node(c)->frame().camera, -1);
    }
};

MILVOR2_TEST_MAIN(TestMonitorView)
#include "tst_monitorview.moc"
