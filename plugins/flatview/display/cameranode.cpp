/*
 * A scene item that draws one camera: a title band (m_bandFraction of the frame height) holding
 * the label, serial, model text, ray counts and intensity bar, with the sensor image below it
 * holding the grid, cross, 2D markers and reflex-skip areas. Flags are read from the controller
 * through m_io, and setFrame copies the newest marker data, which paint draws while holding
 * m_paintMutex. Sensor coordinates 0..1 map to item pixels through toViewRect and its inverse
 * toSensorRect, and an upside-down camera mirrors both axes through the centre. In edit mode the
 * stored areas become ReflexArea children: beginAreaEdit must run before setEditMode(true), and
 * saveAreas before setEditMode(false), which clears the edit state. saveAreas subtracts cut
 * rectangles from suppression rectangles on the pixel grid and writes the result back.
 */
#include "cameranode.h"

#include "controllercount.h"

#include "camerastatusrecord.h"
#include "iomanager.h"
#include "monitormodemaster.h"
#include "monitormodewidget.h"
#include "reflexarea.h"
#include "skipareas.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QMutexLocker>
#include <QPainter>
#include <QRegion>
#include <QStaticText>
#include <QStyleOptionGraphicsItem>
#include <QTimeLine>
#include <QWidgetAction>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// Font of the painter at a pixel size (at least 1), aliased: texts are
// redrawn every 39 ms and must stay crisp at small sizes.
void setPixelFont(QPainter *painter, int pixelSize, int weight = -1)
{
    QFont font = painter->font();
    // The size is clamped because sizes such as int(5 * s) reach 0 on small frames: s is 0.5% of
    // the frame height, so a 30 px frame gives int(0.75) = 0.
    font.setPixelSize(std::max(1, pixelSize));
    font.setStyleStrategy(QFont::NoAntialias);
    if (weight >= 0)
        font.setWeight(weight);
    painter->setFont(font);
}

QStringList wordsOf(const char *reply)
{
    // The reply is split on single spaces, so a double space yields an empty word and shifts every
    // later index.
    return QString::fromLatin1(reply).split(QLatin1Char(' '));
}

}

CameraNode::CameraNode(MonitorModeMaster *master, IOManager *ioManager, BackendVersions *,
                       CameraStatusRecord *status, QMenu *contextMenu, QTimeLine *timeLine, int itemWidth,
                       int itemHeight, int sourceKind, const QString &serialText, const QString &modelText)
    : m_io(ioManager),
      m_master(master),
      m_itemWidth(itemWidth),
      m_itemHeight(itemHeight),
      m_cameraIndex(status->cameraIndex),
      m_status(status),
      m_contextMenu(contextMenu),
      m_sourceKind(sourceKind)
{
    m_label[0] = '\0';
    m_reply[0] = '\0';
    // -1 means no data yet: paint returns right after setting its clip until setFrame stores a
    // real camera.
    m_frame.camera = -1;
    setZValue(1.0);
    setPos(0, 0);
    m_animation.setItem(this);
    m_animation.setTimeLine(timeLine);

    // Read first because readStaticReflexSkip, the mouse handlers and edit mode all depend on
    // m_staticSkipCapable.
    readStaticSkipCapability();
    if (m_sourceKind == ReportedCamera) {
        m_io->sendCommand(m_reply, "milvor2 get camera camera c%02d", m_cameraIndex + 1);
        // "milvor2 set camera camera c01 <model> <serial>"
        const QStringList words = wordsOf(m_reply);
        // With words 0..4 being the command echo, word 5 is the model and word 6 the serial; a
        // serial that is not a number gives m_serialNumber 0.
        if (words.size() >= 7) {
            m_serialText = words.at(6);
            m_serialNumber = m_serialText.toInt();
        }
        if (words.size() >= 6)
            m_model = words.at(5);
    } else {
        m_serialText = serialText;
        m_serialNumber = serialText.toInt();
        m_model = modelText;
    }
    if (!m_model.isEmpty()) {
        // The shared reply buffer is cleared before it is used again.
        m_reply[0] = '\0';
        m_io->sendCommand(m_reply, "milvor2 get camera model_desc %s", m_model.toLatin1().constData());
        // Only the first word of the quoted description fits the band.
        const QStringList words = wordsOf(m_reply);
        if (words.size() >= 6)
            m_modelDescription = QString(words.at(5)).remove(QLatin1Char('"'));
    }
    // Gives "c01" for index 0; the 2.2 precision pads to two digits.
    std::snprintf(m_label, sizeof(m_label), "c%2.2i", m_cameraIndex + 1);
    buildGridLines();
    // The unit square: drags, cuts and pieces are all clipped to it.
    m_sensorBounds = QRectF(0, 0, 1, 1);
    m_areaList.clear();
    m_skipAreaHelper = nullptr;
    setFlags(QGraphicsItem::GraphicsItemFlags());
}

CameraNode::~CameraNode() = default;

QRectF CameraNode::boundingRect() const
{
    return QRectF(0, 0, m_itemWidth, m_itemHeight);
}

bool CameraNode::inMostActiveWindow() const
{
    // Mouse and context-menu handling is switched off while the node's view is the most active
    // window.
    return m_view && m_view->windowId() == MostActiveWindowId;
}

// ---------------------------------------------------------------------------
// Controller flags

bool CameraNode::queryYes(const char *format)
{
    char value[IOManager::TextSize];
    // A failed read or any value other than exactly "yes" gives false; the controller numbers
    // cameras from 1.
    if (m_io->getString(value, format, m_cameraIndex + 1) != 0)
        return false;
    return qstrcmp(value, "yes") == 0;
}

bool CameraNode::readStaticSkipCapability()
{
    if (m_sourceKind == MissingCamera)
        return false;
    m_staticSkipCapable = queryYes("camera has_static_reflex_skip c%02d");
    return m_staticSkipCapable;
}

bool CameraNode::hasDynamicReflexSkip()
{
    if (m_sourceKind == MissingCamera)
        return false;
    return queryYes("camera has_dynamic_reflex_skip c%02d");
}

bool CameraNode::readDynamicReflexSkip()
{
    // When the camera has no dynamic skip, m_dynamicSkipOn is not touched and keeps its previous
    // value.
    if (m_sourceKind == MissingCamera || !hasDynamicReflexSkip())
        return false;
    m_dynamicSkipOn = queryYes("camera dynamic_reflex_skip c%02d");
    return m_dynamicSkipOn;
}

bool CameraNode::readStaticReflexSkip()
{
    if (m_sourceKind == MissingCamera || !m_staticSkipCapable)
        return false;
    m_staticSkipOn = queryYes("camera static_reflex_skip c%02d");
    return m_staticSkipOn;
}

bool CameraNode::readUpsideDown()
{
    if (m_sourceKind == MissingCamera)
        return false;
    m_upsideDown = queryYes("camera display_upside_down c%02d");
    return m_upsideDown;
}

// ---------------------------------------------------------------------------
// Frame and geometry

void CameraNode::setFrame(const CameraFrame *frame)
{
    // A null frame or a negative camera clears the display: paint then stops after setting its
    // clip.
    if (!frame || frame->camera < 0) {
        m_frame.camera = -1;
        update();
        return;
    }
    m_frame.camera = frame->camera;
    m_frame.aspectRatio = frame->aspectRatio;
    m_frame.intensity = frame->intensity;
    // The marker count is clamped to 0..MaxMarkers so that the copy cannot overrun, e.g. -5 gives
    // 0 and 5000 gives 1024; entries past the count keep older values.
    const int count = std::min<int>(std::max(0, frame->markerCount), CameraFrame::MaxMarkers);
    m_frame.markerCount = count;
    std::copy(frame->markers, frame->markers + count, m_frame.markers);
}

void CameraNode::setSize(int width, int height)
{
    // prepareGeometryChange must come before the size changes because boundingRect is derived from
    // these fields.
    prepareGeometryChange();
    m_itemWidth = width;
    m_itemHeight = height;
}

void CameraNode::layoutFrame()
{
    const float a = m_frame.aspectRatio;
    const double b = m_bandFraction;
    // The frame holds an image of aspect a plus a band of b times its height. For example, a
    // 400x300 item with a = 4/3 and b = 0.2 gives width int(333.3) = 333, height int(299.7) = 299,
    // left 33 and top 0.
    m_frameWidth = int(a * m_itemHeight / (1 + b));
    if (m_frameWidth >= m_itemWidth)
        m_frameWidth = m_itemWidth;
    m_frameHeight = int(m_frameWidth / a * (1 + b));
    if (m_frameHeight >= m_itemHeight)
        m_frameHeight = m_itemHeight;
    m_frameLeft = int((m_itemWidth - m_frameWidth) * 0.5);
    m_frameTop = int((m_itemHeight - m_frameHeight) * 0.5);
}

QRectF CameraNode::toViewRect(double x, double y, double w, double h) const
{
    const double b = m_bandFraction;
    // x spans the frame width, while y spans only the image part below the band. With the numbers
    // above, y = 0 maps to 59.8 and y = 1 maps to 299.
    const double left = x * m_frameWidth + m_frameLeft;
    const double right = (x + w) * m_frameWidth + m_frameLeft;
    const double top = y * m_frameHeight * (1 - b) + m_frameTop + m_frameHeight * b;
    const double bottom = (y + h) * m_frameHeight * (1 - b) + m_frameTop + m_frameHeight * b;
    return QRectF(left, top, right - left, bottom - top);
}

QRectF CameraNode::toSensorRect(double x, double y, double w, double h) const
{
    const double b = m_bandFraction;
    // The exact inverse of toViewRect; it divides by the frame size, so it needs a frame laid out
    // with nonzero width and height.
    const double left = (x - m_frameLeft) / m_frameWidth;
    const double right = (x + w - m_frameLeft) / m_frameWidth;
    const double top = (y - m_frameTop - m_frameHeight * b) / ((1 - b) * m_frameHeight);
    const double bottom = (y + h - m_frameTop - m_frameHeight * b) / ((1 - b) * m_frameHeight);
    return QRectF(left, top, right - left, bottom - top);
}

void CameraNode::buildGridLines()
{
    const double b = m_bandFraction;
    const double imageTop = m_frameTop + m_frameHeight * b;
    m_gridLines.clear();
    // Ten lines at tenths of the width starting at the left edge; the right edge comes from the
    // border rectangle drawn in paint.
    for (int i = 0; i < 10; ++i) {
        const double x = m_frameWidth * i / 10.0 + m_frameLeft;
        m_gridLines.append(QLineF(x, imageTop, x, m_frameTop + m_frameHeight));
    }
    for (int j = 0; j < 10; ++j) {
        const double y = j * m_frameHeight * (1 - b) / 10 + imageTop;
        m_gridLines.append(QLineF(m_frameLeft, y, m_frameLeft + m_frameWidth, y));
    }
}

void CameraNode::buildCrossLines()
{
    const double b = m_bandFraction;
    const double imageTop = m_frameTop + m_frameHeight * b;
    const double x = m_frameWidth * 0.5 + m_frameLeft;
    const double y = (1 - b) * m_frameHeight * 0.5 + imageTop;
    m_crossLines.clear();
    // The cross sits at the centre of the image area, not of the whole frame.
    m_crossLines.append(QLineF(x, imageTop, x, m_frameTop + m_frameHeight));
    m_crossLines.append(QLineF(m_frameLeft, y, m_frameLeft + m_frameWidth, y));
}

void CameraNode::buildMissingLines()
{
    m_missingLines.clear();
    // The diagonals span the whole frame, band included; they are drawn only for cameras that are
    // not reported by the controller.
    m_missingLines.append(QLineF(m_frameLeft, m_frameTop, m_frameLeft + m_frameWidth, m_frameTop + m_frameHeight));
    m_missingLines.append(QLineF(m_frameLeft + m_frameWidth, m_frameTop, m_frameLeft, m_frameTop + m_frameHeight));
}

// ---------------------------------------------------------------------------
// Painting

void CameraNode::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    // Nothing is drawn while the master runs a static reflex scan.
    if (m_master && m_master->isStaticReflexScanActive())
        return;
    QMutexLocker lock(&m_paintMutex);
    painter->setClipRect(option->exposedRect.adjusted(0, 0, 2, 2));
    if (m_frame.camera < 0)
        return;

    const double b = m_bandFraction;
    // s scales every offset and font below; it is taken again after layoutFrame because the layout
    // can change the frame height.
    float s = float(m_frameHeight * 0.005);
    if (m_sourceKind == ReportedCamera) {
        // Only reported cameras recompute their layout on each paint; other kinds keep their
        // previous geometry.
        layoutFrame();
        s = float(m_frameHeight * 0.005);
        painter->setPen(QPen(Qt::darkGray, 0));
        if (m_gridOn) {
            buildGridLines();
            painter->drawLines(m_gridLines);
        }
        if (m_crossOn) {
            buildCrossLines();
            painter->drawLines(m_crossLines);
        }
    } else {
        buildMissingLines();
        painter->setPen(QPen(Qt::darkGray, 2));
        painter->drawLines(m_missingLines);
    }

    // In edit mode the ReflexArea children show the areas instead of these quads.
    if (!m_editMode) {
        if (m_showScannedAreas)
            drawScannedAreas(painter, s);
        else
            drawStaticAreas(painter, s);
    }

    // The same baseline, 20 * s below the frame top, is used by the label, "DR", "UD", "Edit Mode"
    // and the ray counts.
    const int textY = int(m_frameTop + 20 * s);
    if (m_dynamicSkipOn) {
        painter->setPen(QPen(Qt::white, 0));
        painter->setBrush(Qt::white);
        setPixelFont(painter, int(5 * s));
        painter->drawText(QPoint(int(m_frameLeft + m_frameWidth - 61 * s), textY), QStringLiteral("DR"));
    }

    painter->setPen(QPen(Qt::white, 0));
    setPixelFont(painter, int(20 * s));
    painter->drawText(QPoint(int(m_frameLeft + 5 * s), textY), QString::fromLatin1(m_label));

    if (m_editMode) {
        painter->setPen(QPen(Qt::red, 0));
        setPixelFont(painter, int(20 * s), QFont::Normal);
        painter->drawText(QPoint(int(m_frameLeft + 80 * s), textY), QStringLiteral("Edit Mode"));
    } else {
        painter->drawText(QPoint(int(m_frameLeft + 100 * s), textY),
                          QStringLiteral("%1/%2").arg(m_status->rays).arg(m_status->usedRays));
        painter->setPen(QPen(Qt::red, 0));
        // The serial's font is half the band height and weight 75.
        setPixelFont(painter, int(m_frameHeight * b * 0.5), 75);
        painter->drawText(QPoint(int(m_frameLeft + 48 * s), textY), m_serialText);
        painter->setPen(QPen(Qt::white, 0));
        setPixelFont(painter, int(6 * s), QFont::Normal);
        // Descriptions longer than nine characters start 3 * s further left.
        const int descX = m_modelDescription.size() <= 9 ? int(m_frameLeft + 52 * s) : int(m_frameLeft + 49 * s);
        painter->drawText(QPoint(descX, int(m_frameTop + 10 * s)), m_modelDescription);
        drawIntensityBar(painter, s);
    }

    painter->setPen(QPen(Qt::white, 0));
    painter->setBrush(Qt::NoBrush);
    const int bandBottom = int(m_frameTop + m_frameHeight * b);
    painter->drawLine(m_frameLeft, bandBottom, m_frameLeft + m_frameWidth, bandBottom);
    painter->drawRect(QRect(m_frameLeft, m_frameTop, m_frameWidth, m_frameHeight));

    // Kept in item coordinates for titleContains.
    m_titleRect = QRectF(m_frameLeft, m_frameTop, m_frameWidth, m_frameHeight * b);

    if (!m_editMode) {
        if (m_upsideDown) {
            painter->setPen(QPen(Qt::white, 0));
            setPixelFont(painter, int(5 * s), QFont::Normal);
            painter->drawText(QPoint(int(m_frameLeft + m_frameWidth - 51 * s), textY), QStringLiteral("UD"));
        }
    } else if (m_dragging && !(m_dragRect.width() == 0 && m_dragRect.height() == 0)) {
        ReflexArea::setPaintStyle(painter, m_addDrag ? ReflexArea::SuppressionArea : ReflexArea::CutRectangle);
        const QRectF r = m_upsideDown ? turned(m_dragRect) : m_dragRect;
        const QPointF topLeft(r.left() * m_frameWidth + m_frameLeft,
                              r.top() * m_frameHeight * 0.88 + m_frameTop + m_frameHeight * 0.12);
        const QPointF bottomRight(r.right() * m_frameWidth + m_frameLeft,
                                  r.bottom() * m_frameHeight * 0.88 + m_frameTop + m_frameHeight * 0.12);
        painter->drawRect(QRectF(topLeft, bottomRight));
    }

    if (m_sourceKind == ReportedCamera)
        drawMarkers(painter);

    // Drawn last, over the image, when the status has no room.
    if (!m_status->hasRoom) {
        painter->setPen(QPen(Qt::red, 0));
        setPixelFont(painter, int(m_frameHeight * b * 0.7));
        painter->drawStaticText(QPoint(m_frameLeft + m_frameWidth * 10 / 100, m_frameTop + m_frameHeight * 45 / 100),
                                QStaticText(QStringLiteral("(re-)calibration required!")));
    }
}

void CameraNode::drawIntensityBar(QPainter *painter, float s)
{
    // A maximum intensity of -1.0 means there is no intensity bar.
    if (m_status->maxIntensity == -1.0)
        return;
    painter->setPen(QPen(Qt::white, 0));
    const int top = m_frameTop + int(5 * s);
    const int bottom = top + int(10 * s) - 1;
    for (int i = 0; i < 10; ++i) {
        const int left = int(m_frameLeft + m_frameWidth - 70 * s + 7 * s * i);
        const int right = left + int(4 * s) - 1;
        // Cell i is filled when the intensity exceeds i, so an intensity of 4 fills cells 0..3.
        painter->setBrush(m_frame.intensity > i ? Qt::white : Qt::black);
        // A stroked rectangle is one pixel larger than its size: the outline
        // ends on the inclusive right and bottom edges.
        painter->drawRect(QRect(left, top, right - left, bottom - top));
    }
}

void CameraNode::drawMarkers(QPainter *painter)
{
    const double b = m_bandFraction;
    const int left = m_frameLeft + 1;
    const int right = m_frameLeft + m_frameWidth - 1;
    // The band height is rounded, and one pixel is left on each side for the border, so markers
    // never paint over the frame lines.
    const int top = m_frameTop + int(m_frameHeight * b + 0.5) + 1;
    const int bottom = top - 1 + int((1 - b) * m_frameHeight + 0.5) - 1;
    painter->setClipRect(QRect(left, top, right - left + 1, bottom - top + 1));
    for (int k = 0; k < m_frame.markerCount; ++k) {
        const FrameMarker &m = m_frame.markers[k];
        // Coordinates run 0..999; one far outside (or not a number) would
        // overflow the conversion and the pixel arithmetic, and lies beyond
        // the clip anyway.
        if (!(m.x >= -999 && m.x <= 1998 && m.y >= -999 && m.y <= 1998 && m.size >= 0 && m.size <= 1998))
            continue;
        int ix = int(m.x);
        int iy = int(m.y);
        if (m_upsideDown) {
            // Mirroring keeps the 0..999 range, e.g. 100 becomes 899.
            ix = 999 - ix;
            iy = 999 - iy;
        }
        const double x = double(m_frameWidth * ix) / 999 + m_frameLeft;
        const double y = double(m_frameHeight * iy) * (1 - b) / 999 + m_frameTop + m_frameHeight * b;
        // The diameter scales with the frame width: size 30 on a 333 px frame is 10 px and gives a
        // circle; 7 px or less gives a fixed 10 px cross.
        const float d = float(m_frameWidth) * m.size / 999;
        // A rating below 3 is red, 3..7 yellow, and anything else green, NaN included, since both
        // comparisons fail.
        const Qt::GlobalColor colour = m.rating < 3 ? Qt::red : (m.rating <= 7 ? Qt::yellow : Qt::green);
        painter->setPen(QPen(QBrush(colour), 0, Qt::SolidLine, Qt::RoundCap));
        painter->setBrush(colour);
        if (d > 7) {
            painter->drawEllipse(QPointF(x, y), d / 2.0, d / 2.0);
        } else {
            painter->drawLine(QPointF(x - 5, y), QPointF(x + 5, y));
            painter->drawLine(QPointF(x, y - 5), QPointF(x, y + 5));
        }
    }
    // Clipping is switched off so that the recalibration notice drawn afterwards is not limited to
    // the image.
    painter->setClipping(false);
}

void CameraNode::drawStaticAreas(QPainter *painter, float s)
{
    if (m_staticSkipOn)
        drawQuads(painter, m_staticQuads, s);
}

void CameraNode::drawScannedAreas(QPainter *painter, float s)
{
    // Scanned areas are shown while static skip is on, or while m_scanAreasShown is set.
    if (m_staticSkipOn || m_scanAreasShown)
        drawQuads(painter, m_scannedQuads, s);
}

void CameraNode::drawQuads(QPainter *painter, const QVector<QPointF> &quads, float s)
{
    painter->setPen(QPen(Qt::white, 0));
    painter->setBrush(Qt::white);
    setPixelFont(painter, int(5 * s));
    painter->drawText(QPoint(int(m_frameLeft + m_frameWidth - 71 * s), int(m_frameTop + 20 * s)), QStringLiteral("SR"));
    painter->setPen(QPen(Qt::gray, 0));
    painter->setBrush(Qt::gray);
    const double b = m_bandFraction;
    // Every four points form one quad; leftover points at the end are ignored.
    for (int q = 0; q + 3 < quads.size(); q += 4) {
        QPointF corners[4];
        for (int k = 0; k < 4; ++k) {
            const QPointF &p = quads.at(q + k);
            corners[k] = QPointF(m_frameWidth * p.x() + m_frameLeft,
                                 m_frameHeight * p.y() * (1 - b) + m_frameTop + m_frameHeight * b);
        }
        painter->drawConvexPolygon(corners, 4);
    }
}

// ---------------------------------------------------------------------------
// Texts, score, animation

QString CameraNode::toolTipText() const
{
    // Each flag is followed by a space and only the ends are trimmed: SR alone gives "SR", while
    // UD and DR without SR give "UD  DR".
    QString flags = (m_upsideDown ? QStringLiteral("UD") : QString()) + QLatin1Char(' ')
                    + (m_staticSkipOn ? QStringLiteral("SR") : QString()) + QLatin1Char(' ')
                    + (m_dynamicSkipOn ? QStringLiteral("DR") : QString());
    return QString::fromLatin1(m_label) + QLatin1Char('\n') + m_modelDescription + QLatin1Char(' ') + m_serialText
           + QLatin1Char('\n') + flags.trimmed();
}

bool CameraNode::titleContains(const QPointF &scenePoint) const
{
    return m_titleRect.contains(scenePoint - pos());
}

int CameraNode::activityScore() const
{
    // Status values are outside input: each term is bounded and the sum is
    // taken in 64 bits, so a huge value can neither overflow nor push a
    // camera to the wrong end of the ranking.
    const int state = m_status->aggregatedState;
    // For example, with state 2, usedRays 5, aggregatedValue 0.5 and serial 1234: 1,500,000, then
    // u = 3 adds 330,000, then (1 - 0.5) * 1e8 adds 50,000,000, giving 51,828,766.
    int64_t score = std::min(std::max(state, 0), 2) * 750000;
    const int64_t rays = int64_t(m_status->usedRays) - std::max(state, 0);
    const int64_t u = std::min<int64_t>(std::max<int64_t>(rays, -100000), 100000);
    // At state 0 or below, each used ray counts 100,000, e.g. 7 rays add 700,000.
    if (state <= 0)
        score += u * 100000;
    else if (u >= 1 && u <= 4)
        score += 330000;
    const double value = m_status->aggregatedValue;
    if (value >= 0) {
        // A value of exactly 1.0 first divides the score by ten and then adds nothing; a value
        // above 1 lowers the score.
        if (value == 1.0)
            score = score / 10;
        score += int64_t(std::max((1 - std::min(value, 1e3)) * 100000000, -1e11));
    }
    // Among otherwise equal scores, the lower serial number scores higher.
    score -= m_serialNumber;
    // The 64-bit sum is clamped into int range before it is returned.
    return int(std::min<int64_t>(std::max<int64_t>(score, INT_MIN), INT_MAX));
}

void CameraNode::setAnimationPositions(const QPointF &from, const QPointF &to)
{
    m_animation.setPosAt(0, from);
    m_animation.setPosAt(1, to);
    // The target and the flag are kept so that finishAnimation can place the item at its end
    // point.
    m_animating = true;
    m_animationFrom = from;
    m_animationTo = to;
}

void CameraNode::setAnimationScale(double s)
{
    m_animation.setScaleAt(0, 1, 1);
    // The scale goes from 1 to s at the midpoint and back to 1.
    m_animation.setScaleAt(0.5, s, s);
    m_animation.setScaleAt(1, 1, 1);
}

void CameraNode::setAnimationShift(double d)
{
    m_animation.setTranslationAt(0, 0, 0);
    m_animation.setTranslationAt(0.5, -d, -d);
    m_animation.setTranslationAt(1, 0, 0);
}

void CameraNode::finishAnimation()
{
    // The item is moved to the target and its transform reset only when positions were set; the
    // timeline's steps are always cleared.
    if (m_animating) {
        setPos(m_animationTo);
        setTransform(QTransform());
        m_animating = false;
    }
    m_animation.clear();
}

void CameraNode::clearAnimation()
{
    m_animation.clear();
}

// ---------------------------------------------------------------------------
// Context menu and area drawing by mouse

void CameraNode::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (inMostActiveWindow() || !m_contextMenu)
        return;
    const QList<QAction *> actions = m_contextMenu->actions();
    if (!actions.isEmpty()) {
        // If the first action is a widget action holding a label, that label becomes the menu
        // title "Camera N".
        if (auto title = qobject_cast<QWidgetAction *>(actions.first())) {
            if (auto label = qobject_cast<QLabel *>(title->defaultWidget()))
                label->setText(QStringLiteral("Camera %1").arg(m_cameraIndex + 1));
        }
    }
    if (m_master) {
        // The master updates the menu's actions for this node and window (-1 without a view)
        // before the menu is shown.
        m_master->prepareContextMenu(this, m_view ? m_view->windowId() : -1);
        m_master->updateStartScanAction();
        m_master->updateAreaActions();
        m_master->updateUpsideDownAction();
    }
    // exec blocks until the menu closes.
    m_contextMenu->exec(event->screenPos());
    QGraphicsItem::contextMenuEvent(event);
    event->accept();
}

QRectF CameraNode::turned(const QRectF &r) const
{
    // A point reflection through (0.5, 0.5): (0.1, 0.2, 0.3, 0.1) becomes (0.6, 0.7, 0.3, 0.1).
    return QRectF(1 - (r.x() + r.width()), 1 - (r.y() + r.height()), r.width(), r.height()).normalized();
}

QRectF CameraNode::dragSensorRect() const
{
    // Normalising first makes any drag direction give a positive rectangle.
    QRectF r = toSensorRect(QRectF(m_dragStart, m_dragCurrent).normalized());
    if (m_upsideDown)
        r = QRectF(1 - (r.x() + r.width()), 1 - (r.y() + r.height()), r.width(), r.height());
    return r;
}

void CameraNode::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (inMostActiveWindow())
        return;
    if (!m_editMode) {
        QGraphicsItem::mousePressEvent(event);
        return;
    }
    // In edit mode the press is accepted so that the move and release events come to this item.
    event->accept();
    if (!m_staticSkipCapable)
        return;
    // A left press with Shift starts a cut and a plain left press starts an add; other buttons
    // start nothing, since release resets both flags.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier)) {
        m_cutDrag = true;
        m_addDrag = false;
    } else if (event->button() == Qt::LeftButton) {
        m_addDrag = true;
        m_cutDrag = false;
    }
    if (m_addDrag || m_cutDrag) {
        m_dragging = true;
        m_dragStart = m_dragCurrent = event->pos();
    }
}

void CameraNode::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (inMostActiveWindow())
        return;
    if (!m_editMode) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if (!m_staticSkipCapable)
        return;
    if (!m_dragging) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    m_dragCurrent = event->pos();
    // The preview is clipped to the sensor; release does its own clipping.
    m_dragRect = dragSensorRect().intersected(m_sensorBounds);
    updateEditCursor(m_dragCurrent);
    update();
}

void CameraNode::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (inMostActiveWindow())
        return;
    if (!m_editMode) {
        QGraphicsItem::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (!m_staticSkipCapable)
        return;
    if (m_dragging && (m_addDrag || m_cutDrag)) {
        m_dragCurrent = event->pos();
        const QRectF r = dragSensorRect();
        // A drag entirely outside the sensor adds nothing and leaves m_areasModified as it was.
        if (r.intersects(m_sensorBounds)) {
            m_dragRect = r.intersected(m_sensorBounds);
            addAreaItem(m_dragRect.x(), m_dragRect.y(), m_dragRect.width(), m_dragRect.height(),
                        m_addDrag ? ReflexArea::SuppressionArea : ReflexArea::CutRectangle, true);
            m_areasModified = true;
        } else {
            m_dragStart = m_dragCurrent;
        }
    }
    m_addDrag = false;
    m_cutDrag = false;
    m_dragging = false;
    m_dragRect = QRectF();
    unsetCursor();
    update();
}

// ---------------------------------------------------------------------------
// Stored and scanned areas

void CameraNode::rebuildStaticQuads()
{
    m_staticQuads.clear();
    // With no helper, or a camera index beyond its list, there are no static quads.
    if (!m_skipAreaHelper || m_cameraIndex >= m_skipAreaHelper->cameraListCount())
        return;
    const int count = m_skipAreaHelper->areaCount(m_cameraIndex);
    for (int i = 0; i < count; ++i) {
        float v[4];
        m_skipAreaHelper->area(m_cameraIndex, i, &v[0], &v[1], &v[2], &v[3]);
        // Only values above 1 are clamped; negative values pass through.
        for (float &value : v) {
            if (value > 1)
                value = 1;
        }
        float x0 = v[0], y0 = v[1], x1 = v[2], y1 = v[3];
        // Degenerate areas with zero width or height are skipped.
        if (x0 == x1 || y0 == y1)
            continue;
        if (m_upsideDown) {
            x0 = 1 - x0;
            y0 = 1 - y0;
            x1 = 1 - x1;
            y1 = 1 - y1;
        }
        // The corner order (x0,y0), (x1,y0), (x1,y1), (x0,y1) puts opposite corners at offsets 0
        // and 2, which beginAreaEdit relies on.
        m_staticQuads << QPointF(x0, y0) << QPointF(x1, y0) << QPointF(x1, y1) << QPointF(x0, y1);
    }
}

void CameraNode::readScannedAreas()
{
    // The static flag is refreshed first; when it is off, the previous scanned quads stay.
    if (m_sourceKind == MissingCamera || !readStaticReflexSkip())
        return;
    m_scannedQuads.clear();
    int n = 0;
    // A failed count is treated as zero areas; CountLimit::Areas bounds it.
    if (getCount(m_io, &n, CountLimit::Areas, "camera number_of_scanned_areas c%02d", m_cameraIndex + 1) != 0)
        n = 0;
    for (int t = 1; t <= n; ++t) {
        m_io->getString(m_reply, "camera scanned_area c%02d t%02d", m_cameraIndex + 1, t);
        const QList<QByteArray> words = QByteArray(m_reply).split(' ');
        float v[4] = {0, 0, 0, 0};
        for (int w = 0; w < 4 && w < words.size(); ++w)
            v[w] = words.at(w).toFloat();
        // The reply order is x0 x1 y0 y1, unlike the helper's x0 y0 x1 y1; missing words read as
        // 0.
        float x0 = v[0], x1 = v[1], y0 = v[2], y1 = v[3];
        if (m_upsideDown) {
            x0 = 1 - x0;
            x1 = 1 - x1;
            y0 = 1 - y0;
            y1 = 1 - y1;
        }
        m_scannedQuads << QPointF(x0, y0) << QPointF(x1, y0) << QPointF(x1, y1) << QPointF(x0, y1);
    }
}

void CameraNode::toggleStaticReflexSkip()
{
    if (m_sourceKind == MissingCamera || !m_staticSkipCapable)
        return;
    char reply[IOManager::TextSize];
    // Tracking is stopped around the change. The new value is the opposite of the cached
    // m_staticSkipOn, and the cache is not updated here.
    m_io->sendCommand(reply, "milvor2 tracking stop");
    m_io->setParameter("camera static_reflex_skip c%02d %s", m_cameraIndex + 1, m_staticSkipOn ? "no" : "yes");
    m_io->sendCommand(reply, "milvor2 tracking start");
}

void CameraNode::beginAreaEdit()
{
    if (m_sourceKind == MissingCamera)
        return;
    m_staticSkipWasOn = m_staticSkipOn;
    // The quads are turned back into unmirrored sensor rectangles and appended; removeAreaItems is
    // what empties m_areaList.
    for (int q = 0; q + 3 < m_staticQuads.size(); q += 4) {
        QPointF first = m_staticQuads.at(q);
        QPointF third = m_staticQuads.at(q + 2);
        if (m_upsideDown) {
            first = QPointF(1 - first.x(), 1 - first.y());
            third = QPointF(1 - third.x(), 1 - third.y());
        }
        m_areaList.append(QRectF(first, third).normalized());
    }
    // Static skip is off while editing, and the previous state is remembered for
    // restoreStaticReflexSkip and saveAreas.
    if (m_staticSkipWasOn && m_staticSkipCapable) {
        m_io->setParameter("camera static_reflex_skip c%02d no", m_cameraIndex + 1);
        m_staticSkipOn = false;
    }
}

void CameraNode::restoreStaticReflexSkip()
{
    if (m_sourceKind == MissingCamera || !m_staticSkipCapable)
        return;
    if (m_staticSkipWasOn) {
        m_io->setParameter("camera static_reflex_skip c%02d yes", m_cameraIndex + 1);
        m_staticSkipOn = true;
    }
}

void CameraNode::saveAreas()
{
    if (m_sourceKind == MissingCamera)
        return;
    const int camera = m_cameraIndex + 1;
    // With no edits only the remembered skip state is restored; the stored areas are left as they
    // are.
    if (!m_areasModified) {
        if (m_staticSkipWasOn) {
            m_io->setParameter("camera static_reflex_skip c%02d yes", camera);
            m_staticSkipOn = true;
        }
        return;
    }
    QVector<QRectF> adds;
    QVector<QRectF> cuts;
    for (ReflexArea *area : areaItems()) {
        // Items are in item pixels; they are converted back to unmirrored sensor coordinates and
        // clipped to the unit square.
        QRectF r = toSensorRect(area->rectInNode());
        if (m_upsideDown)
            r = QRectF(1 - (r.x() + r.width()), 1 - (r.y() + r.height()), r.width(), r.height());
        r = r.intersected(QRectF(0, 0, 1, 1));
        if (!(r.width() > 0 && r.height() > 0))
            continue;
        if (area->kind() == ReflexArea::SuppressionArea)
            adds.append(r);
        else if (area->kind() == ReflexArea::CutRectangle)
            cuts.append(r);
    }
    QVector<QRectF> result = cuts.isEmpty() ? adds : subtractRects(adds, cuts);
    // Contained areas are dropped before tiny ones.
    result = dropTinyAreas(dropContainedAreas(result));

    // The count goes first, then t01 onwards in result order.
    m_io->setParameter("camera number_of_areas c%02d %d", camera, result.size());
    // Always a decimal point, whatever the locale.
    const auto text = [](double v) { return QByteArray::number(double(float(v)), 'f', 3); };
    for (int t = 1; t <= result.size(); ++t) {
        const QRectF &r = result.at(t - 1);
        // The order x0 x1 y0 y1 is the same order in which readScannedAreas splits its replies.
        m_io->setParameter("camera area c%02d t%02d %s %s %s %s", camera, t, text(r.x()).constData(),
                           text(r.x() + r.width()).constData(), text(r.y()).constData(),
                           text(r.y() + r.height()).constData());
    }
    // Saving always leaves static skip on.
    if (!m_staticSkipOn)
        m_io->setParameter("camera static_reflex_skip c%02d yes", camera);
}

QVector<QRectF> CameraNode::subtractRect(const QRectF &a, const QRectF &b) const
{
    // The subtraction is done on whole pixels of the current layout, so pieces line up with the
    // pixel grid; a layout must have been done first.
    if (!a.intersects(b))
        return {a};
    // Whole pixels of the current layout, right and bottom inclusive.
    const auto pixels = [this](const QRectF &r) {
        const QRectF v = toViewRect(r);
        const int left = int(v.left());
        const int top = int(v.top());
        // Truncation plus the +1 makes right and bottom inclusive, e.g. 10.7..20.2 gives x 10 with
        // width 11.
        const int right = int(v.left() + v.width());
        const int bottom = int(v.top() + v.height());
        return QRect(left, top, right - left + 1, bottom - top + 1);
    };
    // QRegion keeps its rectangles banded: rows from top to bottom, each row
    // split into maximal runs from left to right.
    const QRegion rest = QRegion(pixels(a)).subtracted(QRegion(pixels(b)));
    QVector<QRectF> pieces;
    for (const QRect &piece : rest) {
        if (piece.right() < piece.left() || piece.bottom() < piece.top())
            continue;
        // Each piece goes back to sensor coordinates and is clipped to 0..1; pieces with nothing
        // left are dropped.
        QRectF r = toSensorRect(piece.left(), piece.top(), piece.right() - piece.left() + 1,
                                piece.bottom() - piece.top() + 1);
        double x = r.x(), y = r.y(), w = r.width(), h = r.height();
        if (y + h > 1)
            h = 1 - y;
        if (x + w > 1)
            w = 1 - x;
        if (y < 0) {
            h -= -y;
            y = 0;
        }
        if (x < 0) {
            w -= -x;
            x = 0;
        }
        if (w > 0 && h > 0)
            pieces.append(QRectF(x, y, w, h));
    }
    return pieces;
}

QVector<QRectF> CameraNode::subtractRects(const QVector<QRectF> &rects, const QVector<QRectF> &cuts) const
{
    QVector<QRectF> current = rects;
    // Each cut is applied to every piece left by the previous cuts.
    for (const QRectF &cut : cuts) {
        QVector<QRectF> next;
        for (const QRectF &r : current)
            next += subtractRect(r, cut);
        current = next;
    }
    return current;
}

QVector<QRectF> CameraNode::dropContainedAreas(const QVector<QRectF> &rects)
{
    const auto contains = [](const QRectF &outer, const QRectF &inner) {
        return outer.left() <= inner.left() && outer.top() <= inner.top() && inner.right() <= outer.right()
               && inner.bottom() <= outer.bottom();
    };
    QVector<QRectF> kept;
    // This is quadratic. For example, from A, B inside A and a second A, only the first A is kept.
    for (int i = 0; i < rects.size(); ++i) {
        bool drop = false;
        for (int j = 0; j < rects.size() && !drop; ++j) {
            if (j == i)
                continue;
            if (rects.at(j) == rects.at(i))
                drop = j < i; // of equal rectangles the first stays
            else
                drop = contains(rects.at(j), rects.at(i));
        }
        if (!drop)
            kept.append(rects.at(i));
    }
    return kept;
}

QVector<QRectF> CameraNode::dropTinyAreas(const QVector<QRectF> &rects)
{
    QVector<QRectF> kept;
    for (const QRectF &r : rects) {
        // Both sides are compared as floats against a thousandth of the sensor size.
        if (float(r.width()) >= 0.001f && float(r.height()) >= 0.001f)
            kept.append(r);
    }
    return kept;
}

// ---------------------------------------------------------------------------
// Edit mode

void CameraNode::setEditMode(bool on)
{
    m_editMode = on;
    // The mode flag is set even for cameras without static skip, but area items exist only for
    // those that have it.
    if (!m_staticSkipCapable)
        return;
    if (on) {
        createAreaItems();
    } else {
        removeAreaItems();
        // Leaving edit mode forgets the edits and the remembered skip state, so saveAreas must run
        // before this.
        m_areasModified = false;
        m_staticSkipWasOn = false;
    }
}

void CameraNode::createAreaItems()
{
    // Built from m_areaList, which beginAreaEdit fills; none of these items takes focus.
    for (const QRectF &area : qAsConst(m_areaList)) {
        const QRectF r = toViewRect(m_upsideDown ? turned(area) : area.normalized());
        new ReflexArea(this, r.x(), r.y(), r.width(), r.height(), ReflexArea::SuppressionArea, false);
    }
}

void CameraNode::removeAreaItems()
{
    m_areaList.clear();
    for (ReflexArea *area : areaItems()) {
        // Each item is taken out of its scene before it is deleted.
        if (area->scene())
            area->scene()->removeItem(area);
        delete area;
    }
}

void CameraNode::addAreaItem(double x, double y, double w, double h, int kind, bool focus)
{
    // Outside edit mode nothing is added. x, y, w and h are unmirrored sensor coordinates, turned
    // for an upside-down display before conversion.
    if (!m_editMode)
        return;
    QRectF r(x, y, w, h);
    r = m_upsideDown ? turned(r) : r.normalized();
    r = toViewRect(r);
    new ReflexArea(this, r.x(), r.y(), r.width(), r.height(), kind, focus);
}

void CameraNode::relayoutAreaItems()
{
    for (ReflexArea *area : areaItems())
        area->relayout();
}

void CameraNode::setAreaItemsVisible(bool visible)
{
    for (ReflexArea *area : areaItems())
        area->setVisible(visible);
}

QList<ReflexArea *> CameraNode::areaItems() const
{
    QList<ReflexArea *> areas;
    // Only ReflexArea children are collected; other children are ignored.
    for (QGraphicsItem *child : childItems()) {
        if (auto area = dynamic_cast<ReflexArea *>(child))
            areas.append(area);
    }
    return areas;
}

QRectF CameraNode::editFrameRect() const
{
    // An empty rectangle, so a camera without static skip never shows the cross cursor.
    if (!m_staticSkipCapable)
        return QRectF(0, 0, 0, 0);
    return QRectF(QPointF(m_frameLeft + 1, m_frameTop + m_frameHeight * 0.12 + 1),
                  QPointF(m_frameLeft + m_frameWidth - 1, m_frameTop + m_frameHeight - 1));
}

void CameraNode::updateEditCursor(const QPointF &point)
{
    if (editFrameRect().contains(point))
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

bool CameraNode::clipToSensor(QRectF &rect) const
{
    // On no positive overlap, rect is left unchanged and false is returned.
    if (!rect.intersects(m_sensorBounds))
        return false;
    const QRectF clipped = rect.intersected(m_sensorBounds);
    if (!(clipped.width() > 0 && clipped.height() > 0))
        return false;
    rect = clipped;
    return true;
}

void CameraNode::cutAreas(ReflexArea *cut)
{
    const QList<QGraphicsItem *> colliding = cut->collidingItems(Qt::IntersectsItemBoundingRect);
    // Nothing is cut unless the cut item collides with more than one item.
    if (colliding.size() <= 1)
        return;
    QRectF cutRect = toSensorRect(cut->rectInNode());
    if (m_upsideDown)
        cutRect = turned(cutRect);
    // The cut is put into unmirrored sensor coordinates like the areas, because addAreaItem
    // mirrors again.
    cutRect = cutRect.intersected(m_sensorBounds);
    if (!(cutRect.width() > 0 && cutRect.height() > 0))
        return;
    for (QGraphicsItem *item : colliding) {
        auto area = dynamic_cast<ReflexArea *>(item);
        if (!area || area->kind() != ReflexArea::SuppressionArea)
            continue;
        QRectF r = toSensorRect(area->rectInNode());
        if (m_upsideDown)
            r = turned(r);
        if (!clipToSensor(r))
            continue;
        // Each suppression area is replaced by its pieces outside the cut; the cut item itself is
        // left in place.
        for (const QRectF &piece : subtractRect(r, cutRect))
            addAreaItem(piece.x(), piece.y(), piece.width(), piece.height(), ReflexArea::SuppressionArea, false);
        if (area->scene())
            area->scene()->removeItem(area);
        delete area;
    }
}
