/*
 * Tests the camera node that draws one camera's frame in the flat monitor view, backed by a
 * simulated controller. A FlatviewFixture connects to the simulator, and a NodeSet builds nodes
 * from it; its second count adds cameras that come out as missing, such as c02. Most tests hand a
 * node a CameraFrame, render it to an image and count pixels of one colour in small rectangles.
 * Others read the node's texts, its activity score taken from its status record, and its context
 * menu inside a MonitorModeWidget.
 */
#include "flatviewfixture.h"
#include "monitormodewidget.h"
#include "testmain.h"

#include <QContextMenuEvent>
#include <QTimer>

#include <climits>

namespace {

// A 500 x 500 node with 4:3 images: frame 500 x 420 at (0, 40), the image
// below the band from y 90.4, 369.6 high.
QPoint markerPixel(int x, int y)
{
    // Marker coordinates run from 0 to 999 across the image. For example (500, 500) lands at x =
    // int(250.25) = 250 and y = int(184.98 + 90.4) = 275.
    return QPoint(int(500.0 * x / 999), int(420.0 * y * 0.88 / 999 + 90.4));
}

int around(const QImage &image, const QPoint &p, int radius, QRgb colour)
{
    // A QRect built from two corners includes both of them, so the square holds (2 * radius + 1)
    // squared pixels, which is 9 for radius 1.
    return countColour(image, QRect(p - QPoint(radius, radius), p + QPoint(radius, radius)), colour);
}

int notBlack(const QImage &image, const QRect &rect)
{
    // Counts the pixels in rect that are anything other than pure black.
    return rect.width() * rect.height() - countColour(image, rect, qRgb(0, 0, 0));
}

const QRgb Red = qRgb(255, 0, 0);
const QRgb Yellow = qRgb(255, 255, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb White = qRgb(255, 255, 255);
// Qt's dark grey, the colour the test looks for on a missing camera's diagonals.
const QRgb DarkGray = QColor(Qt::darkGray).rgb();

}

class TestCameraNode : public QObject
{
    Q_OBJECT

private slots:
    // Model, serial number and the first word of the quoted description come
    // from the controller; a missing camera asks only for the description.
    void construction()
    {
        FlatviewFixture f;
        QVERIFY(f.connect());
        f.sim.clearReceived();
        NodeSet set(f, 1, 1);
        CameraNode *camera = set.node(0);
        // The first four queries come from the first node; the missing camera adds only the second
        // model description query.
        QCOMPARE(f.commands(), QStringList({"milvor2 get camera number_of_cameras", // the master's store
                                            "milvor2 get camera has_static_reflex_skip c01",
                                            "milvor2 get camera camera c01",
                                            "milvor2 get camera model_desc arc6",
                                            "milvor2 get camera model_desc arc6"}));
        QCOMPARE(camera->model(), QString("arc6"));
        QCOMPARE(camera->serialText(), QString("30411"));
        QCOMPARE(camera->serialNumber(), 30411);
        QCOMPARE(camera->modelDescription(), QString("ARC-6"));
        QCOMPARE(camera->label(), QString("c01"));
        QVERIFY(camera->staticSkipCapable());
        // No frame has been set yet, so the frame's camera is still -1.
        QCOMPARE(camera->frame().camera, -1);

        CameraNode *missing = set.node(1);
        QCOMPARE(missing->label(), QString("c02"));
        // The missing camera still has a serial number and a description, but neither capability
        // flag is set.
        QCOMPARE(missing->serialNumber(), 31000);
        QCOMPARE(missing->modelDescription(), QString("ARC-6"));
        QVERIFY(!missing->staticSkipCapable());
        QVERIFY(!missing->readUpsideDown());
    }

    void nothingBeforeTheFirstFrame()
    {
        FlatviewFixture f;
        QVERIFY(f.connect());
        NodeSet set(f, 1);
        CameraNode *node = set.node(0);
        QImage image = renderNode(node);
        QCOMPARE(notBlack(image, image.rect()), 0);

        const CameraFrame frame = makeFrame(0);
        node->setFrame(&frame);
        image = renderNode(node);
        // Pixel (0, 250) lies on the left edge of the frame, which is 500 x 420 at (0, 40).
        QVERIFY(around(image, QPoint(0, 250), 1, White) > 0); // frame outline
        // Setting a null frame takes the node back to drawing nothing at all.
        node->setFrame(nullptr);
        image = renderNode(node);
        QCOMPARE(notBlack(image, image.rect()), 0);
    }

    // Rating colours (below 3 red, 3 to 7 yellow, above 7 green) and the
    // shape: a plus sign up to 7 pixels diameter, a filled circle above.
    void markers_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("rating");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<bool>("circle");

        // Size 0 with rating -1 is still drawn, as a red plus sign.
        QTest::newRow("unset marker: red plus") << 0 << -1 << Red << false;
        QTest::newRow("rating 2 red") << 100 << 2 << Red << true;
        QTest::newRow("rating 3 yellow") << 100 << 3 << Yellow << true;
        QTest::newRow("rating 7 yellow") << 100 << 7 << Yellow << true;
        QTest::newRow("rating 8 green") << 100 << 8 << Green << true;
        QTest::newRow("14 pixels: plus") << 13 << 8 << Green << false; // 500 x 13 / 999 = 6.5
        // 500 * 16 / 999 gives 8.0 pixels, just above the 7 at which the plus sign turns into a
        // circle.
        QTest::newRow("8 pixels: circle") << 16 << 8 << Green << true;
    }

    void markers()
    {
        QFETCH(int, size);
        QFETCH(int, rating);
        QFETCH(QRgb, colour);
        QFETCH(bool, circle);

        FlatviewFixture f;
        QVERIFY(f.connect());
        NodeSet set(f, 1);
        // One marker at the centre of the 0 to 999 range, with its size and rating taken from the
        // row.
        const CameraFrame frame = makeFrame(0, {FrameMarker{0, 500, 500, float(size), float(rating)}});
        set.node(0)->setFrame(&frame);
        const QImage image = renderNode(set.node(0));
        const QPoint centre = markerPixel(500, 500);
        QVERIFY(around(image, centre, 1, colour) > 0);
        // Four pixels left of the centre lie on the plus sign's horizontal arm and also inside any
        // circle, so both shapes must colour them.
        QVERIFY(around(image, centre + QPoint(-4, 0), 1, colour) > 0);
        // Off the plus sign's lines, inside a circle.
        const int diagonal = around(image, centre + QPoint(3, 3), 1, colour);
        QCOMPARE(diagonal > 0, circle);
    }

    // Upside down, the image is turned: (0, 0) is the lower right corner.
    void upsideDown()
    {
        FlatviewFixture f;
        // Camera 1 is set in the simulator so that node 0 reads as upside down, while node 1 keeps
        // the simulator's defaults.
        setMonitorCamera(f.sim, 1, SimMonitorCamera{true, false, false, false, true});
        QVERIFY(f.connect());
        NodeSet set(f, 2);
        // A size-100 marker with rating 9 is drawn green, and at (0, 0) it fills an 8 x 8 square
        // at one corner of the image.
        const CameraFrame frame = makeFrame(0, {FrameMarker{0, 0, 0, 100, 9}});
        const QRect upperLeft(2, 93, 8, 8);
        const QRect lowerRight(490, 450, 8, 8);
        const QRect udText(388, 68, 32, 16);

        CameraNode *turned = set.node(0);
        QVERIFY(turned->readUpsideDown());
        turned->setFrame(&frame);
        QImage image = renderNode(turned);
        // Turned, the corner marker lands at the lower right, and white text appears in the band.
        QCOMPARE(countColour(image, lowerRight, Green), 64);
        QCOMPARE(countColour(image, upperLeft, Green), 0);
        QVERIFY(countColour(image, udText, White) > 10);

        CameraNode *upright = set.node(1);
        QVERIFY(!upright->readUpsideDown());
        upright->setFrame(&frame);
        image = renderNode(upright);
        QCOMPARE(countColour(image, upperLeft, Green), 64);
        QCOMPARE(countColour(image, lowerRight, Green), 0);
        QCOMPARE(countColour(image, udText, White), 0);
    }

    void missingCameraShowsItsDiagonals()
    {
        FlatviewFixture f;
        QVERIFY(f.connect());
        NodeSet set(f, 1, 1);
        CameraNode *missing = set.node(1);
        const CameraFrame frame = makeFrame(0, {FrameMarker{0, 500, 500, 100, 9}});
        missing->setFrame(&frame);
        missing->layoutFrame(); // the view lays it out
        const QImage image = renderNode(missing);
        // The frame's centre and the point (375, 145) lie on the two diagonals; on the line from
        // (0, 460) to (500, 40), y at x 375 is 460 - 0.84 * 375 = 145.
        QVERIFY(around(image, QPoint(250, 250), 2, DarkGray) > 0);
        QVERIFY(around(image, QPoint(250 + 125, 250 - 105), 2, DarkGray) > 0);
        // No green appears beside the marker's centre, so the frame's marker is not drawn over a
        // missing camera.
        QCOMPARE(around(image, markerPixel(500, 500) + QPoint(10, 0), 3, Green), 0);
        QCOMPARE(missing->missingLines().size(), 2);
        // The first diagonal runs from the frame's top left corner to its bottom right corner.
        QCOMPARE(missing->missingLines().at(0), QLineF(0, 40, 500, 460));
    }

    void intensityBar()
    {
        FlatviewFixture f;
        QVERIFY(f.connect());
        NodeSet set(f, 1);
        CameraNode *node = set.node(0);
        const CameraFrame frame = makeFrame(0, {}, 3);
        node->setFrame(&frame);
        // s = 2.1: boxes 8 pixels wide every 14.7 from x 353, y 50 to 70.
        const QRect box0(356, 55, 2, 10), box3(400, 55, 2, 10);
        QImage image = renderNode(node);
        QCOMPARE(notBlack(image, QRect(350, 48, 150, 24)), 0); // no maximum intensity yet
        // Setting the maximum on the record the node reads from is enough for the next render to
        // draw the bar.
        set.records[0]->maxIntensity = 80;
        image = renderNode(node);
        // Each probe is 2 x 10 pixels. box0 at x 356 lies in box 0 (353 to 361), and box3 at x 400
        // lies in box 3, which starts at 353 + 3 * 14.7 = 397.1.
        QCOMPARE(countColour(image, box0, White), 20); // intensity 3 fills boxes 0 to 2
        QCOMPARE(countColour(image, box3, White), 0);
    }

    void activityScore_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("usedRays");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("score");

        // Serial number 30411 is taken off every score.
        QTest::newRow("state 0, three rays, value 0.5") << 0 << 3 << 0.5 << 300000 + 50000000 - 30411;
        // Worked: (1500000 + 330000) / 10 = 183000, and less 30411 that gives 152589.
        QTest::newRow("state 2, two rays over, value 1.0 divides by 10")
            << 2 << 4 << 1.0 << (1500000 + 330000) / 10 - 30411;
        QTest::newRow("value below 0 adds nothing") << 2 << 4 << -1.0 << 1500000 + 330000 - 30411;
        QTest::newRow("state 5 counts as 2, no bonus beyond 4 rays") << 5 << 10 << -1.0 << 1500000 - 30411;
        QTest::newRow("no state") << -1 << 2 << -1.0 << 200000 - 30411;
        // Status values from the controller: each term bounded, the sum in 64
        // bits, the score within int and in the order of the values.
        QTest::newRow("huge ray count ranks highest") << 0 << INT_MAX << -1.0 << INT_MAX;
        // An INT_MIN ray count ends at INT_MIN, just as INT_MAX rays end at INT_MAX: the score
        // saturates instead of wrapping.
        QTest::newRow("huge negative ray count ranks lowest") << 0 << INT_MIN << -1.0 << INT_MIN;
        // A huge or infinite value ends at INT_MIN, below every finite score.
        QTest::newRow("huge value ranks lowest") << 0 << 3 << 1e300 << INT_MIN;
        QTest::newRow("infinite value ranks lowest") << 0 << 3 << qInf() << INT_MIN;
        // State INT_MAX counts as state 2 and INT_MIN rays add nothing, which gives the same score
        // as state 5 with ten rays.
        QTest::newRow("huge state counts as 2") << INT_MAX << INT_MIN << -1.0 << 1500000 - 30411;
    }

    // Coordinates far outside the picture (or no numbers at all) draw
    // nothing and convert nothing out of range.
    void markersFarOutsideAreLeftOut()
    {
        FlatviewFixture f;
        QVERIFY(f.connect());
        NodeSet set(f, 1);
        const float huge = 3e9f;
        // Each marker has a coordinate or a size that is too large for int, infinite or NaN, and
        // none of them may produce a green pixel.
        const CameraFrame frame = makeFrame(0, {FrameMarker{0, huge, huge, 100, 9}, FrameMarker{1, -huge, 500, 100, 9},
                                                FrameMarker{2, 500, qInf(), 100, 9}, FrameMarker{3, qQNaN(), 500, 100, 9},
                                                FrameMarker{4, 500, 500, 1e30f, 9}});
        set.node(0)->setFrame(&frame);
        const QImage image = renderNode(set.node(0));
        QCOMPARE(countColour(image, image.rect(), Green), 0);
    }

    void activityScore()
    {
        QFETCH(int, state);
        QFETCH(int, usedRays);
        QFETCH(double, value);
        QFETCH(int, score);

        FlatviewFixture f;
        QVERIFY(f.connect());
        NodeSet set(f, 1);
        // The score comes from these fields of the node's status record, so they are set directly
        // on the record.
        set.records[0]->aggregatedState = state;
        set.records[0]->usedRays = usedRays;
        set.records[0]->aggregatedValue = value;
        QCOMPARE(set.node(0)->activityScore(), score);
    }

    void toolTip()
    {
        FlatviewFixture f;
        setMonitorCamera(f.sim, 1, SimMonitorCamera{true, false, true, true, true});
        QVERIFY(f.connect());
        NodeSet set(f, 1);
        CameraNode *node = set.node(0);
        // The label comes first, then the description and the serial number, then a third line
        // that stays empty until the flags are read.
        QCOMPARE(node->toolTipText(), QString("c01\nARC-6 30411\n"));
        node->readUpsideDown();
        node->readDynamicReflexSkip();
        // After both reads, the third line holds UD and DR.
        QCOMPARE(node->toolTipText(), QString("c01\nARC-6 30411\nUD  DR"));
    }

    // The menu title names the camera; the master learns node and window
    // before the menu opens. The most-active window opens no menu.
    void contextMenu_data()
    {
        QTest::addColumn<int>("windowId");
        QTest::addColumn<bool>("opens");
        QTest::newRow("tab window") << 0 << true;
        QTest::newRow("most-active window") << 100 << false;
    }

    void contextMenu()
    {
        QFETCH(int, windowId);
        QFETCH(bool, opens);

        FlatviewFixture f;
        QVERIFY(f.connect());
        NodeSet set(f, 3);
        // The row's window id goes to the widget, and the master and timeline come from the
        // NodeSet.
        MonitorModeWidget view(f.io.get(), nullptr, set.master.get(), windowId, false, &set.timeLine);
        view.addNode(set.node(2));
        view.resize(500, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        bool shown = false;
        QString title;
        // Every 10 ms the timer looks for an open popup, takes the title from the label in its
        // first action and closes it, so a menu running its own event loop cannot hold up the
        // test.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                shown = true;
                auto action = qobject_cast<QWidgetAction *>(menu->actions().first());
                title = qobject_cast<QLabel *>(action->defaultWidget())->text();
                menu->close();
            }
        });
        closer.start(10);
        const QPoint at(250, 250);
        // A mouse context-menu event at the centre of the 500 x 500 viewport, delivered directly
        // to the viewport.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &event);
        QCOMPARE(shown, opens);
        // The master holds the clicked node only when a menu opened; otherwise it stays null.
        QCOMPARE(set.master->contextNode(), opens ? set.node(2) : nullptr);
        // Node 2, the third node, is titled "Camera 3".
        if (opens)
            QCOMPARE(title, QString("Camera 3"));
        // Takes the node out of the view again before the view and the NodeSet go out of scope.
        view.clearNodes();
    }
};

MILVOR2_TEST_MAIN(TestCameraNode)
#include "tst_cameranode.moc"
