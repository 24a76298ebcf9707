/*
 * Tests, against a simulated controller, how a camera node reads, draws, edits and saves its
 * static reflex suppression areas and its scanned areas. Each test builds an AreaSet, which
 * connects the fixture, prepares the first node and then clears the command log, so command checks
 * see only what the test's own steps send. Stored areas go from simulator parameters through
 * SkipAreaHelper into the node's quadrilaterals. Edits go the other way: addAreaItem and saveAreas
 * turn them into set commands, and the simulator stores the result. Data-driven cases pair a raw
 * reply or a list of rectangles with the stored values, quadrilaterals or texts expected from it.
 */
#include "flatviewfixture.h"
#include "reflexarea.h"
#include "skipareas.h"
#include "testmain.h"

namespace {

bool skipNear(double a, double b, double tolerance = 1e-4)
{
    return std::fabs(a - b) <= tolerance;
}

// Point lists match only when they have the same length and every x and y is within skipNear's
// tolerance. An expected empty list therefore matches only an empty result.
bool nearPoints(const QVector<QPointF> &got, const QVector<QPointF> &want)
{
    if (got.size() != want.size())
        return false;
    for (int i = 0; i < got.size(); ++i) {
        if (!skipNear(got.at(i).x(), want.at(i).x()) || !skipNear(got.at(i).y(), want.at(i).y()))
            return false;
    }
    return true;
}

// Formats points as "(x, y)" pairs joined by spaces. QVERIFY2 uses this as its failure message, so
// a mismatch shows the quadrilateral that was actually produced.
QString text(const QVector<QPointF> &points)
{
    QStringList parts;
    for (const QPointF &p : points)
        parts << QString("(%1, %2)").arg(p.x()).arg(p.y());
    return parts.join(' ');
}

// The colour the rendering checks count to tell whether a suppression area was drawn over a pixel.
const QRgb Gray = QColor(Qt::gray).rgb();

// A node of camera 1 laid out at 500 x 500 with its areas read.
struct AreaSet
{
    // Owns the simulator and the connection; set and helper are built only after it has connected.
    FlatviewFixture f;
    std::unique_ptr<NodeSet> set;
    std::unique_ptr<SkipAreaHelper> helper;

    // Returns false when the connection fails, before anything else is built. The helper reads
    // every camera's area lists before it is attached to the node. The suppression flag and the
    // upside-down flag are read before layout, so later quadrilateral builds use them. Simulator
    // parameters set before start are what all these reads see.
    bool start()
    {
        if (!f.connect())
            return false;
        set.reset(new NodeSet(f, 2));
        helper.reset(new SkipAreaHelper(nullptr, f.io.get()));
        helper->onUpdateAll();
        node()->setSkipAreaHelper(helper.get());
        node()->readStaticReflexSkip();
        node()->readUpsideDown();
        node()->layoutFrame();
        // Discards the setup reads, so that a.f.commands() holds only what the test triggers
        // afterwards.
        f.sim.clearReceived();
        return true;
    }
    // Camera 1 is node index 0, and the helper's camera index 0 likewise.
    CameraNode *node() { return set->node(0); }
};

}

// Each slot builds its own AreaSet, so no simulator or node state carries over between tests.
class TestSkipAreas : public QObject
{
    Q_OBJECT

private slots:
    // The wire order is x0 x1 y0 y1; the drawn quadrilateral runs (x0, y0),
    // (x1, y0), (x1, y1), (x0, y1) in display units.
    void storedAreas_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("upsideDown");
        QTest::addColumn<QVector<float>>("stored"); // x0 y0 x1 y1
        QTest::addColumn<QVector<QPointF>>("quad");

        // The wire reply x0 x1 y0 y1 = 0.1 0.3 0.2 0.4 is stored as x0 y0 x1 y1 = 0.1 0.2 0.3 0.4.
        // It is drawn from (0.1, 0.2) to (0.3, 0.4).
        QTest::newRow("area") << "0.100 0.300 0.200 0.400" << false << QVector<float>{0.1f, 0.2f, 0.3f, 0.4f}
                              << QVector<QPointF>{{0.1, 0.2}, {0.3, 0.2}, {0.3, 0.4}, {0.1, 0.4}};
        // Upside down, each point maps to (1 - x, 1 - y): (0.1, 0.2) becomes (0.9, 0.8), and (0.3,
        // 0.4) becomes (0.7, 0.6).
        QTest::newRow("upside down") << "0.100 0.300 0.200 0.400" << true << QVector<float>{0.1f, 0.2f, 0.3f, 0.4f}
                                     << QVector<QPointF>{{0.9, 0.8}, {0.7, 0.8}, {0.7, 0.6}, {0.9, 0.6}};
        // x0 = x1 = 0.5 gives zero width. The area is still stored and counted, but no
        // quadrilateral is drawn for it.
        QTest::newRow("x0 = x1 not drawn") << "0.5 0.5 0.2 0.8" << false << QVector<float>{0.5f, 0.2f, 0.5f, 0.8f}
                                           << QVector<QPointF>();
        // x1 = 1.7 is stored as read but drawn at 1. y0 = -0.2 stays negative in both the stored
        // and the drawn values.
        QTest::newRow("above 1 clamped, below 0 kept") << "0.100 1.700 -0.200 0.400" << false
                                                       << QVector<float>{0.1f, -0.2f, 1.7f, 0.4f}
                                                       << QVector<QPointF>{{0.1, -0.2}, {1, -0.2}, {1, 0.4}, {0.1, 0.4}};
        // The second wire field is x1, so "x" makes x1 = 0. The quadrilateral then runs backwards
        // from x = 0.1 to x = 0 and is still drawn.
        QTest::newRow("word not a number reads 0") << "0.100 x 0.200 0.400" << false
                                                   << QVector<float>{0.1f, 0.2f, 0.0f, 0.4f}
                                                   << QVector<QPointF>{{0.1, 0.2}, {0, 0.2}, {0, 0.4}, {0.1, 0.4}};
    }

    void storedAreas()
    {
        QFETCH(QString, reply);
        QFETCH(bool, upsideDown);
        QFETCH(QVector<float>, stored);
        QFETCH(QVector<QPointF>, quad);

        AreaSet a;
        a.f.sim.setParameter("camera number_of_areas c01", "1");
        a.f.sim.setParameter("camera area c01 t01", reply);
        // The last field carries this row's upside-down flag.
        setMonitorCamera(a.f.sim, 1, SimMonitorCamera{true, true, false, false, upsideDown});
        QVERIFY(a.start());
        QCOMPARE(a.helper->areaCount(0), 1);
        float v[4];
        // Reads camera index 0, area 0 through out-pointers in the stored order x0 y0 x1 y1.
        a.helper->area(0, 0, &v[0], &v[1], &v[2], &v[3]);
        QCOMPARE(QVector<float>(v, v + 4), stored);
        // Quadrilaterals are rebuilt on request from the helper's current values and the node's
        // flags.
        a.node()->rebuildStaticQuads();
        QVERIFY2(nearPoints(a.node()->staticQuads(), quad), qPrintable(text(a.node()->staticQuads())));
    }

    // Renders one stored area with suppression on, then again after the controller reports it off.
    // This shows that the area is drawn only while suppression is on.
    void drawnWhileSuppressionIsOn()
    {
        AreaSet a;
        setStoredAreas(a.f.sim, 1, {SimArea{0.1, 0.3, 0.2, 0.4}});
        setMonitorCamera(a.f.sim, 1, SimMonitorCamera{true, true, false, false, false});
        QVERIFY(a.start());
        a.node()->rebuildStaticQuads();
        const CameraFrame frame = makeFrame(0);
        a.node()->setFrame(&frame);
        // Sensor (0.2, 0.3) is pixel (100, 201); (0.5, 0.5) is outside.
        QImage image = renderNode(a.node());
        // All 100 pixels of the 10 x 10 square around pixel (100, 201) are inside the drawn area.
        QCOMPARE(countColour(image, QRect(95, 196, 10, 10), Gray), 100);
        QCOMPARE(countColour(image, QRect(245, 270, 10, 10), Gray), 0);
        QVERIFY(countColour(image, QRect(348, 68, 20, 16), qRgb(255, 255, 255)) > 5); // "SR"

        // Changing the simulator alone does not change the node. Only the explicit re-read of the
        // suppression flag affects the next render.
        setMonitorCamera(a.f.sim, 1, SimMonitorCamera{true, false, false, false, false});
        a.node()->readStaticReflexSkip();
        image = renderNode(a.node());
        QCOMPARE(countColour(image, QRect(95, 196, 10, 10), Gray), 0);
    }

    // onUpdate re-reads only cameras whose count changed.
    void onUpdateSeesCountsOnly()
    {
        // The helper's cached lists are checked after each kind of update.
        AreaSet a;
        setStoredAreas(a.f.sim, 1, {SimArea{0.1, 0.3, 0.2, 0.4}});
        QVERIFY(a.start());
        float v[4];
        // Same count with new values: onUpdate compares only counts, so the cached 0.1 survives.
        setStoredAreas(a.f.sim, 1, {SimArea{0.5, 0.6, 0.5, 0.6}});
        a.helper->onUpdate();
        a.helper->area(0, 0, &v[0], &v[1], &v[2], &v[3]);
        QCOMPARE(v[0], 0.1f);
        // onUpdateAll re-reads every list regardless of counts, so 0.5 arrives.
        a.helper->onUpdateAll();
        a.helper->area(0, 0, &v[0], &v[1], &v[2], &v[3]);
        QCOMPARE(v[0], 0.5f);
        // A count change from 1 to 2 makes onUpdate re-read this camera.
        setStoredAreas(a.f.sim, 1, {SimArea{0.5, 0.6, 0.5, 0.6}, SimArea{0.7, 0.8, 0.7, 0.8}});
        a.helper->onUpdate();
        QCOMPARE(a.helper->areaCount(0), 2);
        QCOMPARE(a.helper->areaCount(7), 0); // beyond the lists
    }

    // Counts below 0 from the controller count as 0.
    void negativeCounts()
    {
        // Both counts are negative in the simulator before start.
        AreaSet a;
        setMonitorCamera(a.f.sim, 1, SimMonitorCamera{true, true, false, false, false});
        a.f.sim.setParameter("camera number_of_areas c01", "-2");
        a.f.sim.setParameter("camera number_of_scanned_areas c01", "-1");
        QVERIFY(a.start());
        QCOMPARE(a.helper->areaCount(0), 0);
        a.node()->readScannedAreas();
        QVERIFY(a.node()->scannedQuads().isEmpty());
        // Only two queries follow start: the suppression flag, then the scanned count. The count
        // of -1 leads to no per-area reads and to an empty list.
        QCOMPARE(a.f.commands(), QStringList({"milvor2 get camera static_reflex_skip c01",
                                              "milvor2 get camera number_of_scanned_areas c01"}));
    }

    void scannedAreas()
    {
        AreaSet a;
        setMonitorCamera(a.f.sim, 1, SimMonitorCamera{true, true, false, false, true});
        // SimArea takes the wire order x0 x1 y0 y1. In the second area x0 = x1 = 0.5, so its
        // turned quadrilateral collapses to the segment from (0.5, 0.9) to (0.5, 0.8), and it is
        // still kept.
        setScannedAreas(a.f.sim, 1, {SimArea{0.1, 0.3, 0.2, 0.4}, SimArea{0.5, 0.5, 0.1, 0.2}});
        QVERIFY(a.start());
        a.node()->readScannedAreas();
        // Turned, unclamped, the empty one kept.
        QVERIFY2(nearPoints(a.node()->scannedQuads(), {{0.9, 0.8}, {0.7, 0.8}, {0.7, 0.6}, {0.9, 0.6},
                                                       {0.5, 0.9}, {0.5, 0.9}, {0.5, 0.8}, {0.5, 0.8}}),
                 qPrintable(text(a.node()->scannedQuads())));
        // With suppression off nothing is read.
        setMonitorCamera(a.f.sim, 1, SimMonitorCamera{true, false, false, false, true});
        // Isolates the commands sent by the second read.
        a.f.sim.clearReceived();
        a.node()->readScannedAreas();
        // With suppression off, only the on/off query goes out and no count is asked.
        QCOMPARE(a.f.commands(), QStringList({"milvor2 get camera static_reflex_skip c01"}));
        // The eight points from the earlier read are left as they were, not cleared.
        QCOMPARE(a.node()->scannedQuads().size(), 8);
    }

    void saveAreas_data()
    {
        QTest::addColumn<QVector<QRectF>>("areas");
        QTest::addColumn<QVector<QRectF>>("cuts");
        QTest::addColumn<int>("count");
        // QRectF areas are x, y, width, height. Texts are the stored wire order x0 x1 y0 y1 with
        // three decimals.
        QTest::addColumn<QStringList>("texts"); // empty: not compared

        // {0.5, 0.5, 0.25, 0.25} spans 0.5 to 0.75 on both axes, which gives "0.500 0.750 0.500
        // 0.750".
        QTest::newRow("two areas") << QVector<QRectF>{{0.1, 0.2, 0.2, 0.2}, {0.5, 0.5, 0.25, 0.25}}
                                   << QVector<QRectF>() << 2
                                   << QStringList{"0.100 0.300 0.200 0.400", "0.500 0.750 0.500 0.750"};
        QTest::newRow("two equal areas go once") << QVector<QRectF>{{0.1, 0.2, 0.2, 0.2}, {0.1, 0.2, 0.2, 0.2}}
                                                 << QVector<QRectF>() << 1 << QStringList{"0.100 0.300 0.200 0.400"};
        // The 0.1 square at (0.2, 0.2) lies inside the 0.5 square at (0.1, 0.1). Only the larger
        // one is sent, covering 0.1 to 0.6.
        QTest::newRow("contained area dropped") << QVector<QRectF>{{0.2, 0.2, 0.1, 0.1}, {0.1, 0.1, 0.5, 0.5}}
                                                << QVector<QRectF>() << 1 << QStringList{"0.100 0.600 0.100 0.600"};
        // A width of 0.0005 is below the 0.001 minimum that dropTinyAreas keeps, so the count is
        // 0.
        QTest::newRow("0.0005 wide") << QVector<QRectF>{{0.1, 0.1, 0.0005, 0.2}} << QVector<QRectF>() << 0
                                     << QStringList();
        // 0.8 + 0.4 = 1.2 is cut to 1.0 on both axes.
        QTest::newRow("clipped to the image") << QVector<QRectF>{{0.8, 0.8, 0.4, 0.4}} << QVector<QRectF>() << 1
                                              << QStringList{"0.800 1.000 0.800 1.000"};
        // A cut strictly inside an area leaves the four bands that subtractRect yields.
        QTest::newRow("cut in the middle leaves four") << QVector<QRectF>{{0.2, 0.2, 0.4, 0.4}}
                                                       << QVector<QRectF>{{0.3, 0.3, 0.1, 0.1}} << 4 << QStringList();
        QTest::newRow("cut covering removes") << QVector<QRectF>{{0.3, 0.3, 0.1, 0.1}}
                                              << QVector<QRectF>{{0.2, 0.2, 0.4, 0.4}} << 0 << QStringList();
        QTest::newRow("cut beside keeps") << QVector<QRectF>{{0.1, 0.1, 0.1, 0.1}}
                                          << QVector<QRectF>{{0.5, 0.5, 0.1, 0.1}} << 1
                                          << QStringList{"0.100 0.200 0.100 0.200"};
    }

    // What goes to the controller, and what it then stores.
    void saveAreas()
    {
        QFETCH(QVector<QRectF>, areas);
        QFETCH(QVector<QRectF>, cuts);
        QFETCH(int, count);
        QFETCH(QStringList, texts);

        AreaSet a;
        QVERIFY(a.start());
        CameraNode *node = a.node();
        // Editing begins before edit mode is switched on, the same order saveWithoutChanges uses.
        node->beginAreaEdit();
        node->setEditMode(true);
        for (const QRectF &r : areas)
            node->addAreaItem(r.x(), r.y(), r.width(), r.height(), ReflexArea::SuppressionArea, false);
        for (const QRectF &r : cuts)
            node->addAreaItem(r.x(), r.y(), r.width(), r.height(), ReflexArea::CutRectangle, false);
        // Marking the areas modified makes saveAreas send the list. Without this mark,
        // saveWithoutChanges shows only the suppression flag being sent.
        node->setAreasModified(true);
        node->saveAreas();

        const QStringList sent = a.f.commands();
        // The count goes first, then one set per area numbered t01, t02 and so on, then
        // suppression back on: count + 2 commands in all.
        QCOMPARE(sent.first(), QString("milvor2 set camera number_of_areas c01 %1").arg(count));
        QCOMPARE(sent.size(), count + 2);
        for (int t = 1; t <= count; ++t)
            QVERIFY(sent.at(t).startsWith(QString("milvor2 set camera area c01 t%1 ").arg(t, 2, 10, QChar('0'))));
        QCOMPARE(sent.last(), QString("milvor2 set camera static_reflex_skip c01 yes"));
        // Checks what the simulator actually kept, after its own handling of the set commands.
        const QStringList stored = storedAreaTexts(a.f.sim, 1);
        QCOMPARE(stored.size(), count);
        if (!texts.isEmpty())
            QCOMPARE(stored, texts);
    }

    // Editing switches suppression off; saving without a change only
    // switches it on again.
    void saveWithoutChanges()
    {
        AreaSet a;
        setStoredAreas(a.f.sim, 1, {SimArea{0.1, 0.3, 0.2, 0.4}});
        setMonitorCamera(a.f.sim, 1, SimMonitorCamera{true, true, false, false, false});
        QVERIFY(a.start());
        CameraNode *node = a.node();
        node->rebuildStaticQuads();
        node->beginAreaEdit();
        // Beginning an edit switches suppression off on the controller, as the first recorded
        // command shows.
        QVERIFY(!node->staticSkipOn());
        node->setEditMode(true);
        QCOMPARE(node->areaItems().size(), 1);
        // The edit item is built from the stored area: x 0.1, y 0.2, width 0.3 - 0.1 = 0.2, height
        // 0.4 - 0.2 = 0.2.
        const QRectF r = node->areaItems().first()->sensorRect();
        QVERIFY(skipNear(r.x(), 0.1) && skipNear(r.y(), 0.2) && skipNear(r.width(), 0.2) && skipNear(r.height(), 0.2));
        // Nothing is marked modified, so saving only switches suppression on again.
        node->saveAreas();
        node->setEditMode(false);
        QCOMPARE(a.f.commands(), QStringList({"milvor2 set camera static_reflex_skip c01 no",
                                              "milvor2 set camera static_reflex_skip c01 yes"}));
        // Leaving edit mode removes the items.
        QVERIFY(node->areaItems().isEmpty());
        QCOMPARE(storedAreaTexts(a.f.sim, 1), QStringList{"0.100 0.300 0.200 0.400"});
    }

    void toggleAndRestore()
    {
        AreaSet a;
        setMonitorCamera(a.f.sim, 1, SimMonitorCamera{true, true, false, false, false});
        QVERIFY(a.start());
        CameraNode *node = a.node();
        node->toggleStaticReflexSkip();
        // Toggling sends the flag between a tracking stop and a tracking start.
        QCOMPARE(a.f.commands(), QStringList({"milvor2 tracking stop", "milvor2 set camera static_reflex_skip c01 no",
                                              "milvor2 tracking start"}));
        QVERIFY(node->staticSkipOn()); // re-read at the next measurement start
        a.f.sim.clearReceived();
        node->beginAreaEdit();
        // Restore sends "yes" after beginAreaEdit's "no", and the node's flag ends on.
        node->restoreStaticReflexSkip();
        QCOMPARE(a.f.commands(), QStringList({"milvor2 set camera static_reflex_skip c01 no",
                                              "milvor2 set camera static_reflex_skip c01 yes"}));
        QVERIFY(node->staticSkipOn());
    }

    // A hole in the middle gives the bands of a region: top, left, right,
    // bottom, at the node's pixel resolution.
    void subtractRect()
    {
        AreaSet a;
        QVERIFY(a.start());
        // A 0.1 hole in the middle of a 0.4 square, both at the node's pixel resolution.
        const QVector<QRectF> pieces = a.node()->subtractRect(QRectF(0.2, 0.2, 0.4, 0.4), QRectF(0.3, 0.3, 0.1, 0.1));
        QCOMPARE(pieces.size(), 4);
        const QRectF &top = pieces.at(0), &left = pieces.at(1), &right = pieces.at(2), &bottom = pieces.at(3);
        const double pixel = 1.0 / 370; // a pixel of the image's height
        // Edges snap to pixels, so positions get a tolerance of one pixel and derived sizes a
        // tolerance of two.
        QVERIFY(skipNear(top.x(), 0.2, pixel) && skipNear(top.y(), 0.2, pixel) && skipNear(top.width(), 0.4, 2 * pixel));
        QVERIFY(skipNear(top.bottom(), 0.3, 2 * pixel));
        // Left and right bands share their top edge and lie on either side of the hole.
        QVERIFY(skipNear(left.y(), right.y()) && left.x() < right.x());
        QVERIFY(skipNear(left.right(), 0.3, 2 * pixel) && skipNear(right.x(), 0.4, 2 * pixel));
        QVERIFY(skipNear(bottom.y(), 0.4, 2 * pixel) && skipNear(bottom.width(), top.width()));

        const QRectF apart(0.7, 0.7, 0.1, 0.1);
        // With no overlap, the area comes back unchanged as the only piece.
        QCOMPARE(a.node()->subtractRect(apart, QRectF(0.1, 0.1, 0.1, 0.1)), QVector<QRectF>{apart});
        // A cut that covers the whole area leaves no pieces.
        QVERIFY(a.node()->subtractRect(QRectF(0.3, 0.3, 0.1, 0.1), QRectF(0.2, 0.2, 0.4, 0.4)).isEmpty());
        // Pieces outside the image are cut off at its border.
        for (const QRectF &piece : a.node()->subtractRect(QRectF(0.9, 0.9, 0.3, 0.3), QRectF(0.95, 0.0, 0.01, 1.0))) {
            QVERIFY(piece.right() <= 1.0 + 1e-9);
            QVERIFY(piece.bottom() <= 1.0 + 1e-9);
        }
    }

    void dropAreas_data()
    {
        QTest::addColumn<QVector<QRectF>>("in");
        QTest::addColumn<QVector<QRectF>>("out");

        // touching shares big's left and top edges, and edges that touch still count as inside.
        const QRectF big(0.1, 0.1, 0.5, 0.5), inner(0.2, 0.2, 0.1, 0.1), touching(0.1, 0.1, 0.2, 0.5);
        const QRectF apart(0.7, 0.7, 0.1, 0.1), tiny(0.7, 0.1, 0.0009, 0.5), small(0.7, 0.1, 0.001, 0.001);
        QTest::newRow("contained, after") << QVector<QRectF>{big, inner} << QVector<QRectF>{big};
        QTest::newRow("contained, before") << QVector<QRectF>{inner, apart, big} << QVector<QRectF>{apart, big};
        QTest::newRow("edges touching count as contained") << QVector<QRectF>{touching, big} << QVector<QRectF>{big};
        // The second copy of apart is dropped and the first keeps its place.
        QTest::newRow("equal ones: the first stays") << QVector<QRectF>{apart, inner, apart}
                                                     << QVector<QRectF>{apart, inner};
        // tiny is 0.0009 wide, below 0.001. small is exactly 0.001 on both sides and survives.
        QTest::newRow("below 0.001 dropped, 0.001 kept") << QVector<QRectF>{tiny, small} << QVector<QRectF>{small};
    }

    void dropAreas()
    {
        QFETCH(QVector<QRectF>, in);
        QFETCH(QVector<QRectF>, out);
        // Contained areas are removed first, and then the tiny ones.
        QCOMPARE(CameraNode::dropTinyAreas(CameraNode::dropContainedAreas(in)), out);
    }
};

MILVOR2_TEST_MAIN(TestSkipAreas)
#include "tst_skipareas.moc"
