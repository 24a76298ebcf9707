/*
 * Holds a loaded body's markers, lines, centre of gravity and adjustment transform, and draws them
 * with OpenGL. load builds the markers and the centre of gravity from positions. Edits write the
 * public pose, or go through setAxesOrientation and setOrigin, and commit folds the pose into
 * m_transform, pushing the previous transform onto the undo list. undo and redo move transforms
 * between the two lists through stepHistory. reset empties everything, and load calls it before
 * reloading.
 */
#include "abcbody.h"

#include "gldraw.h"

#include <QMessageBox>

#include <GL/gl.h>

abcBody::abcBody(QObject *parent) : QObject(parent)
{
    // The signals reset emits here reach no receiver, since nothing can connect before
    // construction ends.
    reset();
}

abcBody::~abcBody()
{
    qDeleteAll(m_lines);
    qDeleteAll(m_markers);
}

void abcBody::reset()
{
    m_loaded = false;
    emit bodyLoaded(false);
    m_modified = false;
    emit bodyModified(false);
    pose = bsPose();
    m_transform.setIdentity();
    m_savedTransform.setIdentity();
    m_undoList.clear();
    m_redoList.clear();
    // Lines first: they point at markers.
    qDeleteAll(m_lines);
    m_lines.clear();
    qDeleteAll(m_markers);
    m_markers.clear();
}

bool abcBody::load(const QVector<bsVector> &positions)
{
    // Reset comes before the checks, so a failed reload leaves no body loaded and the old history
    // gone.
    if (m_loaded)
        reset();
    if (positions.isEmpty())
        return false;
    if (positions.size() == 1) {
        QMessageBox box(QMessageBox::Warning, tr("Error loading body"),
                        tr("Error : Number of markers = 1 (is it a body file ?).\nBody not loaded."),
                        QMessageBox::Ok);
        box.exec();
        return false;
    }
    // The centre of gravity is the plain mean, e.g. markers at (0,0,0) and (10,0,0) give (5,0,0).
    m_cog = bsVector(0, 0, 0);
    for (int i = 0; i < positions.size(); ++i) {
        m_markers.append(new abcMarker(i, positions[i]));
        m_cog += positions[i];
    }
    m_cog /= positions.size();
    m_loaded = true;
    emit bodyLoaded(true);
    // Colours cycle through the seven palette entries, so marker 7 takes the first colour again.
    for (int i = 0; i < m_markers.size(); ++i)
        m_markers[i]->colour = m_palette[i % 7];
    return true;
}

void abcBody::setEmissions(const QVector<Emission> &emissions)
{
    // Surplus records or surplus markers are ignored; a marker without a record keeps direction
    // (0,0,0) from its constructor and shows no emission.
    const int count = qMin(emissions.size(), m_markers.size());
    for (int i = 0; i < count; ++i) {
        const Emission &e = emissions[i];
        m_markers[i]->setEmission(e.ex, e.ey, e.ez, e.openingAngle);
    }
}

QVector<bsVector> abcBody::markerPositions() const
{
    QVector<bsVector> positions;
    positions.reserve(m_markers.size());
    for (const abcMarker *marker : m_markers)
        positions.append(marker->position());
    return positions;
}

QList<MarkerInfo> abcBody::markerInfos() const
{
    // m_transform maps adjusted-frame points into the marker frame, as draw uses it, so its rigid
    // inverse maps marker positions into the adjusted frame.
    const bsMatrix toAdjusted = m_transform.rigidInverse();
    QList<MarkerInfo> infos;
    for (const abcMarker *marker : m_markers) {
        MarkerInfo info = marker->info();
        info.position = toAdjusted.transformPoint(marker->position());
        infos.append(info);
    }
    return infos;
}

bool abcBody::hasLine(const abcMarker *a, const abcMarker *b) const
{
    // connects ignores order, so (a, b) and (b, a) find the same line.
    for (const abcLine *line : m_lines)
        if (line->connects(a, b))
            return true;
    return false;
}

void abcBody::addLine(abcMarker *a, abcMarker *b)
{
    // No duplicate check here; GLCanvas::introduceLine asks hasLine first.
    m_lines.append(new abcLine(a, b));
}

void abcBody::removeLine(abcLine *line)
{
    // A line this body does not hold is left alone, not deleted.
    const int index = m_lines.indexOf(line);
    if (index < 0)
        return;
    delete m_lines.takeAt(index);
}

void abcBody::setAxesOrientation(const bsQuaternion &q)
{
    // The display applies transform then pose, so a pose of transform⁻¹·q shows q; with an
    // identity transform the pose orientation is just q.
    pose.orientation = bsQuaternion().fromMatrix(m_transform.rigidInverse()) * q;
}

void abcBody::setOrigin(const bsVector &p)
{
    // The origin of transform·pose is the transform applied to the pose position, so storing p in
    // the committed frame puts the displayed origin at p; the pending orientation is kept.
    pose.position = m_transform.rigidInverse().transformPoint(p);
}

void abcBody::setModified()
{
    m_modified = true;
    emit bodyModified(true);
}

bool abcBody::commit()
{
    const bsMatrix change = pose.toMatrix();
    if (!(change != bsMatrix::identity()) && !(m_savedTransform != m_transform))
        return false;
    // With m_maxUndo at 0 no entry is ever dropped; with a limit, the oldest entry goes once the
    // list is full.
    if (m_maxUndo != 0 && m_undoList.size() == m_maxUndo)
        m_undoList.removeFirst();
    m_undoList.append(m_savedTransform);
    // The pose is multiplied after the transform, as in draw; resetting it to identity below keeps
    // it from being applied twice.
    m_transform = m_transform * change;
    m_savedTransform = m_transform;
    // A new step leaves the redo entries with no base to return to.
    m_redoList.clear();
    pose = bsPose(bsMatrix::identity());
    setModified();
    return true;
}

// Undo and redo mirror each other: the newest entry of one history becomes
// the transform, the current one goes onto the other history.
void abcBody::stepHistory(QVector<bsMatrix> &from, QVector<bsMatrix> &to)
{
    // An empty history does nothing and emits no modified signal.
    if (from.isEmpty())
        return;
    // Example: after two commits the undo list is [I, T1] with transform T2; undo makes the
    // transform T1, leaves [I] and puts T2 on the redo list.
    to.append(m_savedTransform);
    m_transform = from.last();
    m_savedTransform = m_transform;
    from.removeLast();
    setModified();
}

void abcBody::undo()
{
    stepHistory(m_undoList, m_redoList);
}

void abcBody::redo()
{
    stepHistory(m_redoList, m_undoList);
}

void abcBody::draw()
{
    if (!m_loaded)
        return;
    // The transform and then the pose go onto the caller's modelview, so only the axes and grids
    // inside this push show the adjustment.
    glPushMatrix();
    glMultMatrixd(m_transform.data());
    glMultMatrixd(pose.toMatrix().data());
    drawAxes(25, longAxes, longAxesFactor, 1.0);
    auto useColour = [](const QColor &c) { glColor3ub(GLubyte(c.red()), GLubyte(c.green()), GLubyte(c.blue())); };
    if (showXYGrid) {
        useColour(xyGridColour);
        drawGrid(m_gridHalfSize, m_gridHalfSize, m_gridStep, m_gridStep);
    }
    if (showYZGrid) {
        glPushMatrix();
        useColour(yzGridColour);
        // Turning the unrotated x-y grid 90° about y lays it in the y-z plane; 90° about x below
        // gives x-z.
        glRotated(90, 0, 1, 0);
        drawGrid(m_gridHalfSize, m_gridHalfSize, m_gridStep, m_gridStep);
        glPopMatrix();
    }
    if (showXZGrid) {
        glPushMatrix();
        useColour(xzGridColour);
        glRotated(90, 1, 0, 0);
        drawGrid(m_gridHalfSize, m_gridHalfSize, m_gridStep, m_gridStep);
        glPopMatrix();
    }
    glPopMatrix();

    for (abcMarker *marker : m_markers)
        marker->draw(smallMarkers, colouredMarkers);
    if (showEmissions)
        for (abcMarker *marker : m_markers)
            marker->drawEmission(smallMarkers);
    for (abcLine *line : m_lines)
        line->draw(smallMarkers, true);
}

void abcBody::drawForPick()
{
    // Outer names 1 and 2 equal abcObject::Marker and abcObject::Line, which pick() compares
    // against; the inner name is the list index.
    glPushName(1);
    for (int i = 0; i < m_markers.size(); ++i) {
        glPushName(GLuint(i));
        m_markers[i]->drawForPick(smallMarkers);
        glPopName();
    }
    glPopName();
    glPushName(2);
    for (int i = 0; i < m_lines.size(); ++i) {
        glPushName(GLuint(i));
        m_lines[i]->drawForPick(smallMarkers);
        glPopName();
    }
    glPopName();
}

#include "moc_abcbody.cpp"
