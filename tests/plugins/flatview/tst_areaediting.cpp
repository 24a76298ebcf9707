/*
 * Tests editing reflex areas on one camera node in edit mode. A plain drag adds a suppression
 * area; a Shift drag makes a cut rectangle whose menu deletes or cancels it. The pointer position
 * chooses a resize handle or a move. An upside-down camera stores its area turned. Editing
 * connects a FlatviewFixture, builds a one-camera NodeSet, reads the upside-down setting, places
 * the node in a 500 x 500 Bare view, then switches edit mode on, so test points in viewport pixels
 * are also node coordinates. Bare drives the viewport with real mouse and context-menu events.
 */
#include "flatviewfixture.h"
#include "reflexarea.h"
#include "testmain.h"

#include <QContextMenuEvent>
#include <QGraphicsView>
#include <QTimer>

namespace {

// A bare scene in a view of exactly 500 x 500 pixels: view, scene and node
// coordinates coincide.
struct Bare
{
    // The scene is declared before the view, so the view is destroyed first.
    QGraphicsScene scene;
    QGraphicsView view;
    // The node is owned by NodeSet. The destructor removes it from the scene, because a
    // QGraphicsScene deletes the items it still holds when destroyed.
    CameraNode *node;

    explicit Bare(CameraNode *n) : node(n)
    {
        scene.setSceneRect(0, 0, 500, 500);
        scene.addItem(node);
        node->layoutFrame();
        view.setScene(&scene);
        // No frame, no scroll bars, top-left alignment and a fixed size together make viewport
        // point (x, y) equal scene point (x, y).
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setFixedSize(500, 500);
        view.show();
        // Waits until the view is shown, so sent events reach a visible window.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    ~Bare() { scene.removeItem(node); }

    QWidget *port() { return view.viewport(); }

    // QTest's move in Qt 5 carries no held button; this one does.
    void move(const QPoint &to, Qt::KeyboardModifiers modifiers)
    {
        // The buttons argument marks the left button as held, so the items see a drag rather than
        // a hover.
        QMouseEvent event(QEvent::MouseMove, to, port()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(port(), &event);
    }
    void drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(port(), Qt::LeftButton, modifiers, from);
        // The midpoint step gives move handlers an intermediate position; when from equals to,
        // every event lands on one point and acts as a click.
        move((from + to) / 2, modifiers);
        move(to, modifiers);
        QTest::mouseRelease(port(), Qt::LeftButton, modifiers, to);
    }

    // Opens the context menu at a point; returns the texts it offered and
    // chooses `choice` (none when empty).
    QStringList menuAt(const QPoint &at, const QString &choice)
    {
        QStringList offered;
        // The timer polls every 10 ms for the popup. It can only fire while the menu runs its own
        // event loop, so the texts are gathered only if the menu opens before sendEvent returns.
        QTimer chooser;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            auto menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            chooser.stop();
            QAction *wanted = nullptr;
            for (QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                offered << a->text();
                // Separators are skipped. A choice that matches no text, such as an empty one,
                // closes the menu without acting.
                if (a->text() == choice)
                    wanted = a;
            }
            if (wanted)
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(wanted).center());
            else
                menu->close();
        });
        chooser.start(10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, port()->mapToGlobal(at));
        QApplication::sendEvent(port(), &event);
        return offered;
    }
};

// Camera 1 on a bare scene in the edit mode.
struct Editing
{
    FlatviewFixture f;
    std::unique_ptr<NodeSet> set;
    std::unique_ptr<Bare> bare;
    CameraNode *node = nullptr;

    bool start()
    {
        if (!f.connect())
            return false;
        set.reset(new NodeSet(f, 1));
        node = set->node(0);
        // The upside-down setting is read before edit mode starts, so tests that change the
        // simulated camera must do so before start().
        node->readUpsideDown();
        bare.reset(new Bare(node));
        node->setEditMode(true);
        return true;
    }
    ~Editing() { bare.reset(); }
};

// Returns the node's area items of one kind, in areaItems() order.
QList<ReflexArea *> ofKind(CameraNode *node, int kind)
{
    QList<ReflexArea *> out;
    for (ReflexArea *a : node->areaItems()) {
        if (a->kind() == kind)
            out << a;
    }
    return out;
}

// The tolerance covers rounding in sensor rectangles; each of x, y, width and height may differ by
// up to 1e-3.
bool near(const QRectF &a, const QRectF &b, double tolerance = 1e-3)
{
    return std::fabs(a.x() - b.x()) <= tolerance && std::fabs(a.y() - b.y()) <= tolerance
           && std::fabs(a.width() - b.width()) <= tolerance && std::fabs(a.height() - b.height()) <= tolerance;
}

}

class TestAreaEditing : public QObject
{
    Q_OBJECT

private slots:
    void leftDragAddsAnArea()
    {
        Editing e;
        QVERIFY(e.start());
        CameraNode *node = e.node;
        Bare &bare = *e.bare;

        // Press and release at one point: no area, and the node is not marked modified.
        bare.drag(QPoint(100, 150), QPoint(100, 150)); // a click creates nothing
        QVERIFY(node->areaItems().isEmpty());
        QVERIFY(!node->areasModified());

        bare.drag(QPoint(100, 150), QPoint(200, 250));
        const QList<ReflexArea *> areas = node->areaItems();
        QCOMPARE(areas.size(), 1);
        QCOMPARE(areas.first()->kind(), int(ReflexArea::SuppressionArea));
        // Suppression areas sit at z 2.5 and cut rectangles at 3.0, so a cut is drawn and hit
        // above the area it cuts.
        QCOMPARE(areas.first()->zValue(), 2.5);
        QVERIFY(areas.first()->hasFocus());
        // The drag from (100, 150) to (200, 250) gives a 100 x 100 rectangle at (100, 150).
        QVERIFY(near(areas.first()->rectInNode(), QRectF(100, 150, 100, 100)));
        QVERIFY(near(areas.first()->sensorRect(), node->toSensorRect(QRectF(100, 150, 100, 100))));
        QVERIFY(node->areasModified());
    }

    void cameraWithoutSuppressionIgnoresDrags()
    {
        Editing e;
        // With every SimMonitorCamera flag false, a drag creates nothing and the edit frame stays
        // empty.
        setMonitorCamera(e.f.sim, 1, SimMonitorCamera{false, false, false, false, false});
        QVERIFY(e.start());
        e.bare->drag(QPoint(100, 150), QPoint(200, 250));
        QVERIFY(e.node->areaItems().isEmpty());
        QCOMPARE(e.node->editFrameRect(), QRectF(0, 0, 0, 0));
    }

    // A Shift drag over an area makes a cut rectangle above it; "Delete" on
    // the cut leaves the area's parts around it, "Cancel" only drops the cut.
    void shiftDragCuts_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("areasAfter");
        // The cut (150..250, 200..300) lies inside the area (100..300, 150..350); deleting it
        // leaves four suppression areas around it.
        QTest::newRow("Delete cuts") << "Delete" << 4;
        QTest::newRow("Cancel keeps the area") << "Cancel" << 1;
    }

    void shiftDragCuts()
    {
        QFETCH(QString, choice);
        QFETCH(int, areasAfter);

        Editing e;
        QVERIFY(e.start());
        CameraNode *node = e.node;
        Bare &bare = *e.bare;
        bare.drag(QPoint(100, 150), QPoint(300, 350));
        bare.drag(QPoint(150, 200), QPoint(250, 300), Qt::ShiftModifier);
        const QList<ReflexArea *> cuts = ofKind(node, ReflexArea::CutRectangle);
        QCOMPARE(cuts.size(), 1);
        QCOMPARE(cuts.first()->zValue(), 3.0);
        QCOMPARE(ofKind(node, ReflexArea::SuppressionArea).size(), 1);

        // Reset first, so the check below shows that the menu choice itself, Cancel included,
        // marks the areas modified.
        node->setAreasModified(false);
        QCOMPARE(bare.menuAt(QPoint(200, 250), choice), QStringList({"Delete", "Cancel"}));
        // QTRY polls, because the cut may go away only after the menu click has been processed.
        QTRY_VERIFY(ofKind(node, ReflexArea::CutRectangle).isEmpty());
        QCOMPARE(ofKind(node, ReflexArea::SuppressionArea).size(), areasAfter);
        QVERIFY(node->areasModified());
    }

    void areaMenuOffersDeleteOnly()
    {
        Editing e;
        QVERIFY(e.start());
        CameraNode *node = e.node;
        Bare &bare = *e.bare;
        bare.drag(QPoint(100, 150), QPoint(300, 350));
        // With no choice the menu closes and the area stays.
        QCOMPARE(bare.menuAt(QPoint(200, 250), QString()), QStringList({"Delete"}));
        QCOMPARE(node->areaItems().size(), 1);
        QCOMPARE(bare.menuAt(QPoint(200, 250), "Delete"), QStringList({"Delete"}));
        QTRY_VERIFY(node->areaItems().isEmpty());
    }

    // Drawn in the upper left of an upside-down picture, stored in the lower
    // right of the sensor.
    void upsideDownStoresTurned()
    {
        Editing e;
        setMonitorCamera(e.f.sim, 1, SimMonitorCamera{true, false, false, false, true});
        QVERIFY(e.start());
        CameraNode *node = e.node;
        QVERIFY(node->upsideDown());
        e.bare->drag(QPoint(20, 100), QPoint(120, 200));
        QCOMPARE(node->areaItems().size(), 1);
        QVERIFY(near(node->areaItems().first()->rectInNode(), QRectF(20, 100, 100, 100)));
        // Saving writes to the simulator; each stored text holds x-from, x-to, y-from, y-to. For
        // x, 20/500 = 0.040 and 120/500 = 0.240, turned to 1 - 0.240 = 0.760 and 1 - 0.040 =
        // 0.960.
        node->saveAreas();
        const QStringList stored = storedAreaTexts(e.f.sim, 1);
        QCOMPARE(stored.size(), 1);
        const QStringList v = stored.first().split(' ');
        // x 0.040..0.240 and y 0.026..0.297 on screen: 0.760..0.960 and 0.703..0.974.
        QCOMPARE(v, QStringList({"0.760", "0.960", "0.703", "0.974"}));
    }

    void handles_data()
    {
        QTest::addColumn<QPointF>("offset"); // from the area's top left; w, h = 200, 148
        QTest::addColumn<int>("handle");
        QTest::addColumn<int>("cursor");

        // Handles tolerate a few pixels: 6 from the corner still counts as the corner, and -5
        // outside the left edge still picks the left edge.
        QTest::newRow("3 below the top edge's middle") << QPointF(100, 3) << 1 << int(Qt::SizeVerCursor);
        QTest::newRow("6 from the top left corner") << QPointF(6, 0) << 5 << int(Qt::SizeFDiagCursor);
        QTest::newRow("near the top right corner") << QPointF(195, 4) << 6 << int(Qt::SizeBDiagCursor);
        QTest::newRow("near the bottom left corner") << QPointF(4, 143) << 7 << int(Qt::SizeBDiagCursor);
        QTest::newRow("on the bottom right corner") << QPointF(200, 148) << 8 << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom edge") << QPointF(100, 144) << 2 << int(Qt::SizeVerCursor);
        QTest::newRow("left edge") << QPointF(-5, 70) << 3 << int(Qt::SizeHorCursor);
        QTest::newRow("right edge") << QPointF(196, 70) << 4 << int(Qt::SizeHorCursor);
        QTest::newRow("inside") << QPointF(100, 70) << 0 << int(Qt::OpenHandCursor);
    }

    void handles()
    {
        QFETCH(QPointF, offset);
        QFETCH(int, handle);
        QFETCH(int, cursor);

        Editing e;
        QVERIFY(e.start());
        CameraNode *node = e.node;
        Bare &bare = *e.bare;
        // The drag from (100, 150) to (300, 298) makes the 200 x 148 area the offsets assume.
        bare.drag(QPoint(100, 150), QPoint(300, 298));
        ReflexArea *area = node->areaItems().first();
        // updateHandle takes scene coordinates, hence mapToScene from the area's own rectangle.
        area->updateHandle(area->mapToScene(area->rect().topLeft() + offset));
        QCOMPARE(area->activeHandle(), handle);
        QCOMPARE(int(area->cursor().shape()), cursor);
    }

    // The right edge follows the pointer; a plain drag moves the area. Both
    // update the area's sensor rectangle and mark the node's areas modified.
    void resizeAndMove()
    {
        Editing e;
        QVERIFY(e.start());
        CameraNode *node = e.node;
        Bare &bare = *e.bare;
        bare.drag(QPoint(100, 150), QPoint(300, 298));
        ReflexArea *area = node->areaItems().first();

        node->setAreasModified(false);
        // x = 298 is 2 inside the right edge at 300, so the Right handle is picked.
        area->updateHandle(QPointF(298, 220));
        QCOMPARE(area->activeHandle(), int(ReflexArea::Right));
        // Dragging that edge to 350 widens the area from 200 to 250; the left side stays at 100.
        bare.drag(QPoint(298, 220), QPoint(350, 220));
        QVERIFY(near(area->rectInNode(), QRectF(100, 150, 250, 148)));
        QVERIFY(near(area->sensorRect(), node->toSensorRect(QRectF(100, 150, 250, 148))));
        QVERIFY(node->areasModified());

        node->setAreasModified(false);
        // (200, 220) is well inside the area, so the drag by (+30, +20) moves it to (130, 170) at
        // the same size.
        area->updateHandle(QPointF(200, 220));
        QCOMPARE(area->activeHandle(), int(ReflexArea::Move));
        bare.drag(QPoint(200, 220), QPoint(230, 240));
        QVERIFY(near(area->rectInNode(), QRectF(130, 170, 250, 148)));
        QVERIFY(near(area->sensorRect(), node->toSensorRect(QRectF(130, 170, 250, 148))));
        QVERIFY(node->areasModified());
    }
};

MILVOR2_TEST_MAIN(TestAreaEditing)
#include "tst_areaediting.moc"
