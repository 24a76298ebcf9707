// The 3D view without pixels: camera, online and offline views, selection,
// the edits of the body frame and their state signals. The canvas is never
// shown, so it paints nothing and needs no working OpenGL context.

#include "canvaslogic.h"
#include "glcanvas.h"
#include "mathprint.h"
#include "testmain.h"

#include <QSignalSpy>

namespace {
// The origin plus one marker 100 mm along each axis, with indices 0 to 3.
const QVector<bsVector> canvasFourMarkers = {bsVector(0, 0, 0), bsVector(100, 0, 0), bsVector(0, 100, 0),
                                       bsVector(0, 0, 100)};

// "m2" is marker 2, "l0" line 0, "-" empty space.
abcObject *part(const GLCanvas &canvas, const QString &token)
{
    // An empty-space click is sent as nullptr, which the "empty space" row shows clears the
    // selection.
    if (token == "-")
        return nullptr;
    // The digits after the letter give the index, so "m2" yields 2; any token not starting with
    // 'm' is looked up among the lines.
    const int index = token.mid(1).toInt();
    if (token.startsWith('m'))
        return canvas.body().markers().at(index);
    return canvas.body().lines().at(index);
}

// The inverse of part: lists the selection in its order as "m"/"l" tokens joined by spaces, giving
// "" when nothing is selected.
QString describe(const GLCanvas &canvas)
{
    QStringList names;
    for (abcObject *p : canvas.selection()) {
        const bool marker = p->kind == abcObject::Marker;
        const int index = marker ? canvas.body().markers().indexOf(static_cast<abcMarker *>(p))
                                 : canvas.body().lines().indexOf(static_cast<abcLine *>(p));
        names << QString("%1%2").arg(marker ? 'm' : 'l').arg(index);
    }
    return names.join(' ');
}

// Feeds each token in turn through handleSelection, the same path a pick takes.
void click(GLCanvas &canvas, const QString &tokens)
{
    for (const QString &token : tokens.split(' ', Qt::SkipEmptyParts))
        canvas.handleSelection(part(canvas, token));
}

// Last value of a bool signal, or -1 when it was not emitted.
int last(const QSignalSpy &spy)
{
    // The bool is turned into 0 or 1, so it can be compared with the -1 of a signal that was never
    // emitted.
    return spy.isEmpty() ? -1 : spy.last().at(0).toBool();
}

// Records each state signal from the moment of construction, so signals emitted during a test's
// setup are not counted.
struct StateSpies
{
    explicit StateSpies(GLCanvas *c)
        : undo(c, &GLCanvas::canUndo), redo(c, &GLCanvas::canRedo), change(c, &GLCanvas::body_change),
          origin(c, &GLCanvas::canSetOriginToMarker), axis(c, &GLCanvas::canSetAxisToMarkers),
          line(c, &GLCanvas::canIntroduceLine), deleteLine(c, &GLCanvas::canDeleteLine),
          deleteMarker(c, &GLCanvas::canDeleteMarker), store(c, &GLCanvas::storeViewRequest)
    {
    }
    QSignalSpy undo, redo, change, origin, axis, line, deleteLine, deleteMarker, store;
};

void sendWheel(GLCanvas &canvas, int delta, Qt::KeyboardModifiers modifiers)
{
    // The vertical angle delta is given at the point (10, 10); 120 is one notch of a standard
    // wheel.
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &event);
}

void sendMouse(GLCanvas &canvas, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers)
{
    // A release carries no held buttons, while a press or a move holds the one given.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, canvas.mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(&canvas, &event);
}
}

class TestGLCanvas : public QObject
{
    Q_OBJECT
private slots:
    void translateViewStartsFromSavedView();
    void rotateViewStartsFromSavedView();
    void onlineKeepsItsOwnCamera();
    void selection_data();
    void selection();
    void selectedMarkerId();
    void setAxisToMarkers_data();
    void setAxisToMarkers();
    void degenerateAxisDoesNothing_data();
    void degenerateAxisDoesNothing();
    void ctrlWheelZooms_data();
    void ctrlWheelZooms();
    void ctrlDragPans();
    void historySignals();
    void originOnDisplayedOriginCommitsNothing();
    void linesFromSelection();
    void referenceMarkerChoice_data();
    void referenceMarkerChoice();
    void alignAxesToBody();
    void presetsWithoutTripleDoNothing_data();
    void presetsWithoutTripleDoNothing();
    void roomPresets();
    void nearestHitRecord_data();
    void nearestHitRecord();
};

// translateView offsets from the saved view rather than adding up: initView leaves z at -300, so
// (0, 0, 50) gives -250 each time; after saving, (10, 0, 50) gives (10, 0, -200); and
// setViewPosition also becomes the base, so 3 + 1 = 4.
void TestGLCanvas::translateViewStartsFromSavedView()
{
    GLCanvas canvas;
    canvas.initView();
    canvas.translateView(0, 0, 50);
    QCOMPARE(canvas.viewPose().position, bsVector(0, 0, -250));
    canvas.translateView(0, 0, 50);
    QCOMPARE(canvas.viewPose().position, bsVector(0, 0, -250));
    canvas.saveCurrentView();
    canvas.translateView(10, 0, 50);
    QCOMPARE(canvas.viewPose().position, bsVector(10, 0, -200));
    canvas.setViewPosition(bsVector(1, 2, 3));
    canvas.translateView(0, 0, 1);
    QCOMPARE(canvas.viewPose().position, bsVector(1, 2, 4));
}

void TestGLCanvas::rotateViewStartsFromSavedView()
{
    GLCanvas canvas;
    canvas.initView();
    // Both quarter turns start from the same saved view, so only one quarter turn about x results,
    // and the position stays at initView's z of -300.
    canvas.rotateView(90, 0, 0);
    canvas.rotateView(90, 0, 0);
    const bsMatrix quarterX = bsQuaternion(90, bsVector(1, 0, 0)).toMatrix();
    QVERIFY(!(canvas.viewPose().orientation.toMatrix() != quarterX));
    QCOMPARE(canvas.viewPose().position, bsVector(0, 0, -300));
    canvas.saveCurrentView();
    canvas.rotateView(0, 90, 0);
    // The new turn comes on top of the saved one.
    const bsMatrix expected = bsQuaternion(90, bsVector(0, 1, 0)).toMatrix() * quarterX;
    QVERIFY(!(canvas.viewPose().orientation.toMatrix() != expected));
}

// Online and offline views each keep their own camera, and leaving online mode resets the room
// orientation.
void TestGLCanvas::onlineKeepsItsOwnCamera()
{
    GLCanvas canvas;
    canvas.initView();
    QVERIFY(canvas.loadBody(canvasFourMarkers, {}));
    canvas.rotateView(30, 20, 10);
    canvas.translateView(5, 6, 7);
    const bsPose offline = canvas.viewPose();
    QSignalSpy online(&canvas, &GLCanvas::is_online);
    QSignalSpy parallel(&canvas, &GLCanvas::canSetParallelAxes);

    canvas.setOnline(true);
    QCOMPARE(last(online), 1);
    // canSetParallelAxes goes true only online and with a body loaded; see the last check below.
    QCOMPARE(last(parallel), 1);
    // The online camera starts as the default pose.
    COMPARE_MATRIX(canvas.viewPose().toMatrix(), bsMatrix::identity());
    canvas.setRoomOrientation(bsQuaternion(45, bsVector(0, 0, 1)).toMatrix());
    canvas.setViewPose(bsPose(bsQuaternion(10, bsVector(1, 0, 0)).toMatrix()));

    canvas.setOnline(false);
    QCOMPARE(last(online), 0);
    QCOMPARE(last(parallel), 0);
    COMPARE_MATRIX(canvas.viewPose().toMatrix(), offline.toMatrix());
    COMPARE_MATRIX(canvas.roomOrientation(), bsMatrix::identity());
    // A zero translation re-applies the saved view, so the unchanged pose shows the offline view
    // was restored as the saved one.
    canvas.translateView(0, 0, 0); // saved view is the offline one
    COMPARE_MATRIX(canvas.viewPose().toMatrix(), offline.toMatrix());

    canvas.setOnline(true); // the online camera came back as left
    COMPARE_MATRIX(canvas.viewPose().toMatrix(), bsPose(bsQuaternion(10, bsVector(1, 0, 0)).toMatrix()).toMatrix());
    canvas.resetBody();
    canvas.setOnline(true);
    QCOMPARE(last(parallel), 0); // no body loaded
}

// Every row starts with line l0 joining m2 and m3; "line" is expected true only for two markers
// not yet joined, and a third click on one of the pair reverses its order.
void TestGLCanvas::selection_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("origin");
    QTest::addColumn<bool>("axis");
    QTest::addColumn<bool>("line");
    QTest::addColumn<bool>("deleteLine");
    QTest::newRow("one marker") << "m0" << "m0" << true << false << false << false;
    QTest::newRow("two markers") << "m0 m1" << "m0 m1" << true << true << true << false;
    QTest::newRow("two markers joined by a line") << "m2 m3" << "m2 m3" << true << true << false << false;
    QTest::newRow("third click swaps") << "m0 m1 m0" << "m1 m0" << true << true << true << false;
    QTest::newRow("third click elsewhere") << "m0 m1 m2" << "m2" << true << false << false << false;
    QTest::newRow("same marker twice") << "m0 m0" << "m0" << true << false << false << false;
    QTest::newRow("marker then line") << "m0 l0" << "l0" << false << false << false << true;
    QTest::newRow("line then marker") << "l0 m0" << "m0" << true << false << false << false;
    QTest::newRow("line on two markers") << "m0 m1 l0" << "l0" << false << false << false << true;
    QTest::newRow("empty space") << "m0 m1 -" << "" << false << false << false << false;
}

void TestGLCanvas::selection()
{
    QFETCH(QString, clicks);
    QFETCH(QString, selected);
    QFETCH(bool, origin);
    QFETCH(bool, axis);
    QFETCH(bool, line);
    QFETCH(bool, deleteLine);
    GLCanvas canvas;
    // Creates l0 between m2 and m3, then clears the selection with an empty click before the spies
    // start.
    QVERIFY(canvas.loadBody(canvasFourMarkers, {}));
    canvas.handleSelection(part(canvas, "m2"));
    canvas.handleSelection(part(canvas, "m3"));
    canvas.introduceLine();
    canvas.handleSelection(nullptr);
    StateSpies spies(&canvas);
    click(canvas, clicks);
    QCOMPARE(describe(canvas), selected);
    // Each click emits deleteMarker and origin once, even when the same marker is clicked twice.
    const int clickCount = clicks.split(' ').size();
    QCOMPARE(spies.deleteMarker.count(), clickCount);
    QCOMPARE(spies.origin.count(), clickCount);
    QCOMPARE(last(spies.origin), int(origin));
    QCOMPARE(last(spies.axis), int(axis));
    QCOMPARE(last(spies.line), int(line));
    QCOMPARE(last(spies.deleteLine), int(deleteLine));
}

void TestGLCanvas::selectedMarkerId()
{
    GLCanvas canvas;
    QVERIFY(canvas.loadBody(canvasFourMarkers, {}));
    // The results are -1 for no selection, the marker's index for one marker, and -2 for two
    // markers.
    QCOMPARE(canvas.selectedMarkerId(), -1);
    click(canvas, "m2");
    QCOMPARE(canvas.selectedMarkerId(), 2);
    click(canvas, "m3");
    QCOMPARE(canvas.selectedMarkerId(), -2);
    // With m2 and m3 selected this creates l0, which is then selected alone.
    canvas.introduceLine();
    click(canvas, "l0");
    QCOMPARE(canvas.selectedMarkerId(), -1);
    // Loading clears the selection before the old parts go.
    QVERIFY(canvas.loadBody(canvasFourMarkers, {}));
    QVERIFY(canvas.selection().isEmpty());
}

void TestGLCanvas::setAxisToMarkers_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<bsVector>("x");
    QTest::addColumn<bsVector>("y");
    QTest::addColumn<bsVector>("z");
    // Markers at (0,0,0), (0,0,100) and (50,50,50): x runs from m0 toward m1, so (0,0,1); y is
    // kept; and z = x × y = (0,0,1) × (0,1,0) = (-1,0,0).
    QTest::newRow("white at origin") << "m0 m1" << bsVector(0, 0, 1) << bsVector(0, 1, 0) << bsVector(-1, 0, 0);
    // Reversed, x is (0,0,-1) and z = (0,0,-1) × (0,1,0) = (1,0,0); in both rows the translation
    // stays zero.
    QTest::newRow("swapped") << "m0 m1 m0" << bsVector(0, 0, -1) << bsVector(0, 1, 0) << bsVector(1, 0, 0);
}

void TestGLCanvas::setAxisToMarkers()
{
    QFETCH(QString, clicks);
    QFETCH(bsVector, x);
    QFETCH(bsVector, y);
    QFETCH(bsVector, z);
    GLCanvas canvas;
    QVERIFY(canvas.loadBody({bsVector(0, 0, 0), bsVector(0, 0, 100), bsVector(50, 50, 50)}, {}));
    click(canvas, clicks);
    StateSpies spies(&canvas);
    // Sets x along the selected pair while keeping y, and commits exactly one undo entry.
    canvas.setAxisToMarkers(AxisX, AxisY);
    const bsMatrix t = canvas.body().transformMatrix();
    QVERIFY(nearVector(t.column(0), x, 1e-12));
    QVERIFY(nearVector(t.column(1), y, 1e-12));
    QVERIFY(nearVector(t.column(2), z, 1e-12));
    QVERIFY(nearVector(t.column(3), bsVector(0, 0, 0), 1e-12));
    QCOMPARE(canvas.body().undoHistory().size(), 1);
    QCOMPARE(last(spies.undo), 1);
    QCOMPARE(last(spies.redo), 0);
}

void TestGLCanvas::degenerateAxisDoesNothing_data()
{
    QTest::addColumn<QVector<bsVector>>("positions");
    QTest::addColumn<int>("keep");
    // Fails when the kept axis lies along the marker direction, or when the markers coincide so
    // that there is no direction at all.
    QTest::newRow("kept z along the markers") << QVector<bsVector>{bsVector(0, 0, 0), bsVector(0, 0, 100)}
                                              << int(AxisZ);
    QTest::newRow("coincident markers") << QVector<bsVector>{bsVector(5, 5, 5), bsVector(5, 5, 5)} << int(AxisY);
}

void TestGLCanvas::degenerateAxisDoesNothing()
{
    QFETCH(QVector<bsVector>, positions);
    QFETCH(int, keep);
    GLCanvas canvas;
    QVERIFY(canvas.loadBody(positions, {}));
    click(canvas, "m0 m1");
    QSignalSpy undo(&canvas, &GLCanvas::canUndo);
    // A degenerate case must leave the transform and pose at identity, add no undo entry and not
    // emit canUndo.
    canvas.setAxisToMarkers(AxisX, abcAxis(keep));
    COMPARE_MATRIX(canvas.body().transformMatrix(), bsMatrix::identity());
    COMPARE_MATRIX(canvas.body().pose.toMatrix(), bsMatrix::identity());
    QVERIFY(canvas.body().undoHistory().isEmpty());
    QCOMPARE(undo.count(), 0);
}

void TestGLCanvas::ctrlWheelZooms_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("z");
    QTest::addColumn<int>("stores");
    // From z = -300, each full notch moves 3 mm, so 120 gives -297 and -240 gives -306; half a
    // notch moves nothing but still requests one store.
    QTest::newRow("one notch forward") << 120 << int(Qt::ControlModifier) << -297.0 << 1;
    QTest::newRow("half a notch") << 60 << int(Qt::ControlModifier) << -300.0 << 1;
    QTest::newRow("two notches back") << -240 << int(Qt::ControlModifier) << -306.0 << 1;
    // Without Ctrl the wheel neither zooms nor requests a store.
    QTest::newRow("without Ctrl") << 120 << int(Qt::NoModifier) << -300.0 << 0;
}

void TestGLCanvas::ctrlWheelZooms()
{
    QFETCH(int, delta);
    QFETCH(int, modifiers);
    QFETCH(double, z);
    QFETCH(int, stores);
    GLCanvas canvas;
    canvas.initView();
    QSignalSpy store(&canvas, &GLCanvas::storeViewRequest);
    sendWheel(canvas, delta, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(canvas.viewPose().position, bsVector(0, 0, z));
    QCOMPARE(store.count(), stores);
}

void TestGLCanvas::ctrlDragPans()
{
    GLCanvas canvas;
    canvas.initView();
    QVERIFY(canvas.loadBody(canvasFourMarkers, {}));
    // Saving on each store request makes each move's offset the base for the next one; otherwise
    // every move would start again from the initial view.
    connect(&canvas, &GLCanvas::storeViewRequest, &canvas, &GLCanvas::saveCurrentView);
    QSignalSpy store(&canvas, &GLCanvas::storeViewRequest);
    sendMouse(canvas, QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton, Qt::ControlModifier);
    // Ctrl with the left button enters pan mode 1.
    QCOMPARE(canvas.mouseMode(), 1);
    sendMouse(canvas, QEvent::MouseMove, QPoint(55, 48), Qt::LeftButton, Qt::ControlModifier);
    sendMouse(canvas, QEvent::MouseMove, QPoint(60, 45), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(store.count(), 2);
    // Dragging from (50,50) to (60,45) pans by (10, 5): screen y points down, so moving up 5
    // pixels gives +5; each move requests one store.
    QCOMPARE(canvas.viewPose().position, bsVector(10, 5, -300));
    sendMouse(canvas, QEvent::MouseButtonRelease, QPoint(60, 45), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(canvas.mouseMode(), 0);
    // The release returns to mode 0 and requests a third store.
    QCOMPARE(store.count(), 3);

    // Shift + left drag zooms: 10 pixels down bring the scene 10 mm closer.
    sendMouse(canvas, QEvent::MouseButtonPress, QPoint(60, 45), Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(canvas, QEvent::MouseMove, QPoint(60, 55), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(canvas.viewPose().position, bsVector(10, 5, -290));
    sendMouse(canvas, QEvent::MouseButtonRelease, QPoint(60, 55), Qt::LeftButton, Qt::ShiftModifier);

    // Without a body the view stays.
    canvas.resetBody();
    sendMouse(canvas, QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton, Qt::ControlModifier);
    sendMouse(canvas, QEvent::MouseMove, QPoint(30, 30), Qt::LeftButton, Qt::ControlModifier);
    // After resetBody, a Ctrl drag of (30, 30) leaves the view as it was.
    QCOMPARE(canvas.viewPose().position, bsVector(10, 5, -290));
}

void TestGLCanvas::historySignals()
{
    GLCanvas canvas;
    StateSpies spies(&canvas);
    QVERIFY(canvas.loadBody(canvasFourMarkers, {}));
    // Loading a body emits canUndo and canRedo as false.
    QCOMPARE(last(spies.undo), 0);
    QCOMPARE(last(spies.redo), 0);

    click(canvas, "m1");
    canvas.setOriginToMarker();
    QCOMPARE(last(spies.undo), 1);
    QCOMPARE(last(spies.redo), 0);
    // Setting the origin on m1 moves the translation to (100, 0, 0) and enables undo.
    QVERIFY(nearVector(canvas.body().transformMatrix().column(3), bsVector(100, 0, 0)));

    canvas.undo();
    QCOMPARE(last(spies.undo), 0);
    QCOMPARE(last(spies.redo), 1);
    // Undoing back to the loaded pose reports the body as unchanged; redoing reports it as changed
    // again.
    QCOMPARE(last(spies.change), 0);

    canvas.redo();
    QCOMPARE(last(spies.undo), 1);
    QCOMPARE(last(spies.redo), 0);
    QCOMPARE(last(spies.change), 1);
    QVERIFY(canvas.isBodyModified());

    // Numeric edits set the pending pose and leave the commit to the caller.
    canvas.translateBody(0, 0, 7);
    QCOMPARE(last(spies.change), 1);
    QCOMPARE(canvas.body().undoHistory().size(), 1);
    emit canvas.storeBodyRequest();
    // Only the storeBodyRequest commits the pending translation, making it the second history
    // entry and adding 7 to z.
    QCOMPARE(canvas.body().undoHistory().size(), 2);
    QVERIFY(nearVector(canvas.body().transformMatrix().column(3), bsVector(100, 0, 7)));
}

void TestGLCanvas::originOnDisplayedOriginCommitsNothing()
{
    GLCanvas canvas;
    QVERIFY(canvas.loadBody(canvasFourMarkers, {}));
    // m0 sits at (0,0,0), already the displayed origin, so nothing is committed and canUndo is not
    // emitted.
    click(canvas, "m0");
    QSignalSpy undo(&canvas, &GLCanvas::canUndo);
    canvas.setOriginToMarker();
    QVERIFY(canvas.body().undoHistory().isEmpty());
    QCOMPARE(undo.count(), 0);
}

void TestGLCanvas::linesFromSelection()
{
    GLCanvas canvas;
    QVERIFY(canvas.loadBody(canvasFourMarkers, {}));
    click(canvas, "m0 m1");
    QSignalSpy line(&canvas, &GLCanvas::canIntroduceLine);
    canvas.introduceLine();
    // The second call on the same, now joined, pair adds nothing, so canIntroduceLine is emitted
    // just once and the pair stays selected.
    canvas.introduceLine();
    QCOMPARE(canvas.body().lines().size(), 1);
    QCOMPARE(line.count(), 1);
    QCOMPARE(describe(canvas), QString("m0 m1"));

    canvas.deleteLine(); // two markers selected: not a line
    QCOMPARE(canvas.body().lines().size(), 1);
    click(canvas, "l0");
    QSignalSpy deleted(&canvas, &GLCanvas::canDeleteLine);
    // Deleting the selected line also clears the selection and disables canDeleteLine.
    canvas.deleteLine();
    QVERIFY(canvas.body().lines().isEmpty());
    QVERIFY(canvas.selection().isEmpty());
    QCOMPARE(last(deleted), 0);
}

void TestGLCanvas::referenceMarkerChoice_data()
{
    QTest::addColumn<QVector<bsVector>>("positions");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<int>("corner");
    QTest::addColumn<int>("farPartner");
    QTest::addColumn<int>("nearPartner");
    // In the 100×30 rectangle the expected corner is 0, with marker 3 across the 104.4 mm diagonal
    // and marker 2 30 mm away.
    QTest::newRow("rectangle") << QVector<bsVector>{bsVector(0, 0, 0), bsVector(100, 0, 0), bsVector(0, 30, 0),
                                                    bsVector(100, 30, 0)}
                               << true << 0 << 3 << 2;
    // The pair 0–1 is 100 mm apart; marker 2 lies 11.2 mm from marker 1 and 90.1 mm from marker 0,
    // and the expected corner is 1.
    QTest::newRow("corner is second member") << QVector<bsVector>{bsVector(0, 0, 0), bsVector(0, 100, 0),
                                                                  bsVector(0, 90, 5)}
                                             << true << 1 << 0 << 2;
    QTest::newRow("two markers") << QVector<bsVector>{bsVector(0, 0, 0), bsVector(1, 0, 0)} << false << -1 << -1
                                 << -1;
    // Every pair here is √2 apart, and no triple is chosen.
    QTest::newRow("all distances equal") << QVector<bsVector>{bsVector(1, 0, 0), bsVector(0, 1, 0),
                                                              bsVector(0, 0, 1)}
                                         << false << -1 << -1 << -1;
    QVector<bsVector> many;
    for (int i = 0; i < 31; ++i)
        many << bsVector(i, i * i, 0);
    // Thirty-one markers give no choice, while removing one (30 markers) gives corner 0, far
    // partner 29 and near partner 1.
    QTest::newRow("31 markers") << many << false << -1 << -1 << -1;
    many.removeLast();
    QTest::newRow("30 markers") << many << true << 0 << 29 << 1;
}

void TestGLCanvas::referenceMarkerChoice()
{
    QFETCH(QVector<bsVector>, positions);
    QFETCH(bool, chosen);
    QFETCH(int, corner);
    QFETCH(int, farPartner);
    QFETCH(int, nearPartner);
    ReferenceMarkers triple;
    QCOMPARE(referenceMarkers(positions, triple), chosen);
    if (!chosen)
        return;
    QCOMPARE(triple.corner, corner);
    QCOMPARE(triple.farPartner, farPartner);
    QCOMPARE(triple.nearPartner, nearPartner);
}

void TestGLCanvas::alignAxesToBody()
{
    GLCanvas canvas;
    // The markers span a 30×100 rectangle in the plane x = 10; marker 3 minus marker 0 is (0, 30,
    // 100), about 104.4 mm long.
    QVERIFY(canvas.loadBody({bsVector(10, 10, 10), bsVector(10, 10, 110), bsVector(10, 40, 10),
                             bsVector(10, 40, 110)},
                            {}));
    canvas.alignAxesToBody();
    // Origin on the corner, x toward the far partner, the near one on +y.
    const bsMatrix t = canvas.body().transformMatrix();
    QVERIFY(nearVector(t.column(3), bsVector(10, 10, 10), 1e-9));
    bsVector diagonal(0, 30, 100);
    diagonal.normalize();
    QVERIFY(nearVector(t.column(0), diagonal, 1e-12));
    QVERIFY(nearVector(t.column(2), bsVector(-1, 0, 0), 1e-12));
    QCOMPARE(canvas.body().undoHistory().size(), 1);
}

void TestGLCanvas::presetsWithoutTripleDoNothing_data()
{
    QTest::addColumn<QVector<bsVector>>("positions");
    QVector<bsVector> many;
    for (int i = 0; i < 40; ++i)
        many << bsVector(i, i * i, 0);
    // Forty markers exceed the 30 that referenceMarkers accepts, and the second row's three
    // markers lie on one line.
    QTest::newRow("more than 30 markers") << many;
    QTest::newRow("collinear triple") << QVector<bsVector>{bsVector(0, 0, 0), bsVector(100, 0, 0),
                                                           bsVector(30, 0, 0)};
}

void TestGLCanvas::presetsWithoutTripleDoNothing()
{
    QFETCH(QVector<bsVector>, positions);
    GLCanvas canvas;
    QVERIFY(canvas.loadBody(positions, {}));
    canvas.setOnline(true);
    canvas.setRoomOrientation(bsQuaternion(30, bsVector(0, 0, 1)).toMatrix());
    QSignalSpy undo(&canvas, &GLCanvas::canUndo);
    canvas.alignAxesToBody();
    // The marker-based room preset is tried only for the many-marker row.
    if (positions.size() > 30)
        canvas.alignAxesToRoomAtMarker();
    // Without a usable triple the body keeps its identity transform and pose, and canUndo is not
    // emitted.
    COMPARE_MATRIX(canvas.body().transformMatrix(), bsMatrix::identity());
    COMPARE_MATRIX(canvas.body().pose.toMatrix(), bsMatrix::identity());
    QCOMPARE(undo.count(), 0);
}

void TestGLCanvas::roomPresets()
{
    GLCanvas canvas;
    QVERIFY(canvas.loadBody(canvasFourMarkers, {}));
    const bsMatrix room = bsQuaternion(30, bsVector(0, 0, 1)).toMatrix();
    canvas.setRoomOrientation(room);
    // Offline the room presets do nothing, so no history entry is made.
    canvas.setParallelAxes(); // offline: nothing
    QVERIFY(canvas.body().undoHistory().isEmpty());

    canvas.setOnline(true);
    canvas.setRoomOrientation(room);
    canvas.setParallelAxes();
    bsMatrix t = canvas.body().transformMatrix();
    // Online, with the room orientation set again, room × t is identity, so the body's rotation
    // undoes the room's.
    QVERIFY(!((room * t) != bsMatrix::identity()));

    canvas.alignAxesToRoomAtCog();
    t = canvas.body().transformMatrix();
    // The centre of gravity of the four markers is (100+0+0+0)/4 = 25 in each axis.
    QVERIFY(nearVector(t.column(3), bsVector(25, 25, 25)));

    canvas.alignAxesToRoomAtMarker(); // corner of the first pair: marker 1
    t = canvas.body().transformMatrix();
    QVERIFY(nearVector(t.column(3), bsVector(100, 0, 0)));
    // The three online presets add one undo entry each.
    QCOMPARE(canvas.body().undoHistory().size(), 3);
}

void TestGLCanvas::nearestHitRecord_data()
{
    QTest::addColumn<QVector<unsigned>>("buffer");
    QTest::addColumn<int>("hits");
    QTest::addColumn<bool>("found");
    QTest::addColumn<unsigned>("first");
    QTest::addColumn<unsigned>("second");
    // Records in OpenGL selection-buffer layout: a name count of 2, min depth, max depth, then two
    // names; the depths 500, 300 and 300 tie, and the first of the tie, names (1, 1), wins.
    const QVector<unsigned> three = {2, 500, 900, 1, 0, //
                                     2, 300, 400, 1, 1, //
                                     2, 300, 350, 2, 0};
    QTest::newRow("nearest of three, first of a tie") << three << 3 << true << 1u << 1u;
    QTest::newRow("no hit") << three << 0 << false << 0u << 0u;
    // A hit count of -1, which glRenderMode returns on buffer overflow, is treated as no hit.
    QTest::newRow("overflow counts as no hit") << three << -1 << false << 0u << 0u;
    // Depths compare as unsigned, so 0x7fffffff is nearer than 0x80000000 and names (2, 6) win.
    QTest::newRow("unsigned depths") << QVector<unsigned>{2, 0x80000000u, 1, 1, 4, 2, 0x7fffffffu, 1, 2, 6} << 2
                                     << true << 2u << 6u;
    // The second record has only 4 of its 5 words, so its depth of 100 is never read and the first
    // record wins.
    QTest::newRow("record past the end is not read") << QVector<unsigned>{2, 500, 900, 1, 0, 2, 100, 200, 1} << 2
                                                     << true << 1u << 0u;
    // Nine hits are claimed but only one complete record is stored, and that record is returned.
    QTest::newRow("more hits claimed than stored") << QVector<unsigned>{2, 500, 900, 1, 3} << 9 << true << 1u << 3u;
}

void TestGLCanvas::nearestHitRecord()
{
    QFETCH(QVector<unsigned>, buffer);
    QFETCH(int, hits);
    QFETCH(bool, found);
    QFETCH(unsigned, first);
    QFETCH(unsigned, second);
    PickHit hit;
    // Takes the raw buffer, its length in words and the hit count, filling hit only when a record
    // is found.
    QCOMPARE(nearestHit(buffer.constData(), buffer.size(), hits, hit), found);
    if (!found)
        return;
    QCOMPARE(hit.nameCount, 2);
    QCOMPARE(hit.firstName, first);
    QCOMPARE(hit.secondName, second);
}

MILVOR2_TEST_MAIN(TestGLCanvas)
#include "tst_glcanvas.moc"
