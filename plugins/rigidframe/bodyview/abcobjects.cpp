/*
 * Draws a body's parts with OpenGL and GLU: markers as spheres with an optional emission arrow and
 * cone, lines as boxes through drawMarkerBox. emissionShape works out the emission angles and
 * sizes without GL, so drawEmission only places geometry. Each part draws within the caller's
 * matrices, and highlight drawing restores the fill mode and lighting it changes.
 */
#include "abcobjects.h"

#include "bodyframes.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {
const double pi = 3.141592653589793;

// GLU quadrics are drawn in the fill style and released after each call.
struct FilledQuadric
{
    // Each use makes its own quadric and deletes it at scope end, so no GLU state outlives a draw
    // call.
    FilledQuadric() : q(gluNewQuadric()) { gluQuadricDrawStyle(q, GLU_FILL); }
    ~FilledQuadric() { gluDeleteQuadric(q); }
    FilledQuadric(const FilledQuadric &) = delete;
    FilledQuadric &operator=(const FilledQuadric &) = delete;
    GLUquadric *q;
};
}

// New markers get radius 10, small radius 3 and no emission direction.
abcMarker::abcMarker(int id, const bsVector &position)
    : abcObject(Marker), m_info(id, position, 10.0, 3.0, 0, 0, 0, 0)
{
}

void abcMarker::drawSphere(double radius, int slicesAndStacks)
{
    FilledQuadric quadric;
    glPushMatrix();
    glTranslated(m_info.position.x, m_info.position.y, m_info.position.z);
    // The turn about x lays the sphere's poles along y.
    glRotated(90, 1, 0, 0);
    gluSphere(quadric.q, radius, slicesAndStacks, slicesAndStacks);
    glPopMatrix();
}

void abcMarker::draw(bool small, bool coloured)
{
    const QColor c = coloured ? colour : QColor(255, 255, 255);
    glColor3ub(GLubyte(c.red()), GLubyte(c.green()), GLubyte(c.blue()));
    // Lighting is switched on here because paintGL turns it off for the centre-of-gravity point
    // and highlights turn it off too.
    glEnable(GL_LIGHTING);
    drawSphere(radius(small), 16);
}

void abcMarker::drawHighlight(bool small)
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    // The wire frame is 1.2 times the sphere, e.g. radius 12 around a 10 mm marker, so it stays
    // visible around the solid; 8 slices keep it sparse.
    drawSphere(radius(small) * 1.2, 8);
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void abcMarker::drawForPick(bool small)
{
    drawSphere(radius(small), 16);
}

void abcMarker::setEmission(double ex, double ey, double ez, double openingAngle)
{
    m_info.ex = ex;
    m_info.ey = ey;
    m_info.ez = ez;
    m_info.openingAngle = openingAngle;
}

EmissionShape abcMarker::emissionShape(bool small) const
{
    EmissionShape shape;
    // A zero direction has no angles; the shape stays undrawn.
    if (m_info.ex == 0 && m_info.ey == 0 && m_info.ez == 0)
        return shape;
    shape.drawn = true;
    // Directions off unit length would leave the arc sine's range.
    bsVector e(m_info.ex, m_info.ey, m_info.ez);
    e.normalize();
    // Example: direction (0,1,0) gives tiltX −90, which turns +z onto +y; (0,0,−1) gives 0, then
    // −180, pointing the arrow along −z.
    double a = -std::asin(e.y) * 180 / pi + 0.0; // + 0.0: no negative zero
    if (m_info.ez < 0)
        a = -(a + 180) + 0.0;
    shape.tiltX = a;
    // turnY is applied first to the geometry (the last glRotated), e.g. (1,0,0) gives 90 and turns
    // +z onto +x.
    shape.turnY = std::asin(e.x) * 180 / pi;

    const double length = small ? 15.0 : 25.8;
    shape.arrowLength = length + 4.5;
    const double opening = m_info.openingAngle;
    shape.coneBehind = opening > 90;
    // Example, full size: opening 60 gives t = 30°, height 12.9 and radius about 22.3, so the
    // surface lies 60° from the arrow; opening 90 gives a flat disc of radius 25.8.
    const double t = (opening <= 90 ? 90 - opening : opening - 90) * pi / 180;
    shape.coneHeight = std::sin(t) * length;
    shape.coneRadius = std::cos(t) * length;
    return shape;
}

void abcMarker::drawEmission(bool small)
{
    const EmissionShape shape = emissionShape(small);
    if (!shape.drawn)
        return;
    FilledQuadric quadric;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_LIGHTING);
    glColor3d(1, 1, 1);
    // Used twice because the arrow and the cone each sit in their own matrix push.
    auto placeAtMarker = [this, &shape] {
        glTranslated(m_info.position.x, m_info.position.y, m_info.position.z);
        glRotated(shape.tiltX, 1, 0, 0);
        glRotated(shape.turnY, 0, 1, 0);
    };

    glPushMatrix();
    placeAtMarker();
    // Shaft of radius 0.3125, e.g. 30.3 long at full size, then a head of base radius 2.5 and
    // length 5 at its tip.
    gluCylinder(quadric.q, 0.3125, 0.3125, shape.arrowLength, 14, 1);
    glTranslated(0, 0, shape.arrowLength);
    gluCylinder(quadric.q, 2.5, 0, 5, 14, 1);
    glPopMatrix();

    glPushMatrix();
    placeAtMarker();
    if (!shape.coneBehind) {
        gluCylinder(quadric.q, 0, shape.coneRadius, shape.coneHeight, 20, 20);
    } else {
        // The cone is shifted back by its height and drawn wide-to-narrow, so its apex still ends
        // at the marker.
        glTranslated(0, 0, -shape.coneHeight);
        gluCylinder(quadric.q, shape.coneRadius, 0, shape.coneHeight, 20, 20);
    }
    glPopMatrix();
}

abcLine::abcLine(abcMarker *a, abcMarker *b) : abcObject(Line), m_a(a), m_b(b)
{
    // Lines start grey, not the base class's white.
    colour = QColor(100, 100, 100, 255);
}

void abcLine::drawBox(double width)
{
    glPushMatrix();
    drawMarkerBox(m_a->position(), m_b->position(), width);
    glPopMatrix();
}

void abcLine::draw(bool small, bool)
{
    glColor3ub(GLubyte(colour.red()), GLubyte(colour.green()), GLubyte(colour.blue()));
    drawBox(boxWidth(small));
}

void abcLine::drawHighlight(bool small)
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    // The highlight box is 1.4 times as wide, e.g. 8.4 around a 6 mm line.
    drawBox(boxWidth(small) * 1.4);
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void abcLine::drawForPick(bool small)
{
    drawBox(boxWidth(small));
}

bool abcLine::connects(const abcMarker *a, const abcMarker *b) const
{
    return (m_a == a && m_b == b) || (m_a == b && m_b == a);
}
