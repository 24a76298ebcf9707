// Picking in the real OpenGL view (run on a virtual X display): a click at
// a marker's projected position selects it, a click on empty space clears
// the selection. Leaves a picture of the view where BODYVIEW_SCREENSHOT says.

#include "glcanvas.h"
#include "mathprint.h"
#include "testmain.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {
const int width = 480;
const int height = 360;
const QVector<bsVector> markers = {bsVector(-60, 0, 0), bsVector(60, 0, 0), bsVector(0, 50, 0),
                                   bsVector(0, -30, 40)};

// Where a marker appears in the widget: the scene is turned about the
// centre of gravity, seen through the view pose and a 45 degree perspective.
QPoint projected(const GLCanvas &canvas, const bsVector &marker)
{
    const bsVector eye = canvas.viewPose().toMatrix().transformPoint(marker - canvas.body().cog());
    const double f = 1.0 / std::tan(45.0 * bsDegToRad / 2);
    const double ndcX = f / (double(width) / height) * eye.x / -eye.z;
    const double ndcY = f * eye.y / -eye.z;
    return QPoint(qRound((ndcX + 1) / 2 * width), qRound(height - (ndcY + 1) / 2 * height));
}

QString selectionText(const GLCanvas &canvas)
{
    QStringList names;
    for (abcObject *part : canvas.selection())
        names << (part->kind == abcObject::Marker
                      ? "m" + QString::number(static_cast<abcMarker *>(part)->info().id)
                      : "line");
    return names.join(' ');
}
}

class TestGLPicking : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clickSelectsMarker_data();
    void clickSelectsMarker();
    void clickOnEmptySpaceClears();
    void clickOnLine();
    void overfullSelectionBufferIsNoHit();
    void screenshot();

private:
    GLCanvas *canvas = nullptr;
};

void TestGLPicking::init()
{
    canvas = new GLCanvas;
    canvas->resize(width, height);
    canvas->initView();
    QVERIFY(canvas->loadBody(markers, {{0, 0, 1, 30}, {1, 0, 0, 20}}));
    canvas->saveCurrentView();
    canvas->rotateView(20, -30, 0);
    canvas->saveCurrentView();
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas));
    QVERIFY(canvas->isValid());
    QTRY_COMPARE(canvas->size(), QSize(width, height));
}

void TestGLPicking::cleanup()
{
    delete canvas;
    canvas = nullptr;
}

void TestGLPicking::clickSelectsMarker_data()
{
    QTest::addColumn<int>("marker");
    for (int i = 0; i < markers.size(); ++i)
        QTest::addRow("marker %d", i) << i;
}

void TestGLPicking::clickSelectsMarker()
{
    QFETCH(int, marker);
    const QPoint at = projected(*canvas, markers[marker]);
    QVERIFY2(canvas->rect().contains(at), qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(selectionText(*canvas), "m" + QString::number(marker));
    // A second marker joins as the grey one.
    const int other = (marker + 1) % markers.size();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, projected(*canvas, markers[other]));
    QCOMPARE(selectionText(*canvas), QString("m%1 m%2").arg(marker).arg(other));
}

void TestGLPicking::clickOnEmptySpaceClears()
{
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, projected(*canvas, markers[1]));
    QCOMPARE(selectionText(*canvas), QString("m1"));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    QCOMPARE(selectionText(*canvas), QString());
}

void TestGLPicking::clickOnLine()
{
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, projected(*canvas, markers[0]));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, projected(*canvas, markers[1]));
    canvas->introduceLine();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, projected(*canvas, bsVector(20, 0, 0)));
    QCOMPARE(selectionText(*canvas), QString("line"));
}

void TestGLPicking::overfullSelectionBufferIsNoHit()
{
    // 120 markers on one spot give 120 hit records of 5 entries: more than
    // the 512 the selection buffer holds.
    QVector<bsVector> pile(120, bsVector(0, 0, 0));
    pile[119] = bsVector(1, 0, 0);
    QVERIFY(canvas->loadBody(pile, {}));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, projected(*canvas, bsVector(0, 0, 0)));
    QCOMPARE(selectionText(*canvas), QString());
    // A small body afterwards picks as before.
    QVERIFY(canvas->loadBody(markers, {}));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, projected(*canvas, markers[2]));
    QCOMPARE(selectionText(*canvas), QString("m2"));
}

void TestGLPicking::screenshot()
{
    canvas->showXYGrid(true);
    canvas->showColoredMarkers(true);
    canvas->showCOG(true);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, projected(*canvas, markers[2]));
    const QImage image = canvas->grabFrameBuffer();
    QCOMPARE(image.size(), QSize(width, height));
    // Marker 2 is blue (coloured display), the corner is background.
    const QPoint at = projected(*canvas, markers[2]);
    const QColor marker = image.pixelColor(at);
    QVERIFY2(marker.blue() > 60 && marker.blue() > 2 * qMax(marker.red(), marker.green()), qPrintable(marker.name()));
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::black));

    const QString path = qEnvironmentVariable("BODYVIEW_SCREENSHOT");
    if (!path.isEmpty()) {
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(image.save(path));
    }
}

MILVOR2_TEST_MAIN(TestGLPicking)
#include "tst_glpicking.moc"
