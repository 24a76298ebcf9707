/*
 * Draws the axis cross and the ground grid of the 3D views with fixed-function OpenGL calls on the
 * caller's context. drawAxes builds each arrow from two GLU cylinders inside its own push/pop
 * pair, so the caller's matrix comes back unchanged. drawGrid hands each pair of endpoints from
 * forEachGridLine straight into one GL_LINES block.
 */
#include "gldraw.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {
// One arrow along the current z axis: a shaft and a cone on top of it.
void drawArrow(GLUquadric *quadric, double length)
{
    // Every size follows the length. For length 100 the shaft radius is 1.25, the head radius 10
    // and the head 20 long, so the tip sits at 120.
    const double shaftRadius = (length / 10) * 0.125;
    const double headRadius = length / 10;
    const double headLength = length / 5;
    gluCylinder(quadric, shaftRadius, shaftRadius, length, 16, 1);
    // The cone starts where the shaft ends. The translation stays on the matrix, which is why each
    // caller wraps the call in glPushMatrix / glPopMatrix.
    glTranslated(0, 0, length);
    gluCylinder(quadric, headRadius, 0, headLength, 16, 1);
}
}

void drawAxes(double length, bool longAxes, double longAxesFactor, double intensity)
{
    GLUquadric *quadric = gluNewQuadric();
    gluQuadricDrawStyle(quadric, GLU_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_LIGHTING);

    glColor3d(intensity, 0, 0);
    glPushMatrix();
    // A turn of +90 degrees about y carries the arrow's z direction onto x. The -90 degrees about
    // x below carries it onto y.
    glRotated(90, 0, 1, 0);
    drawArrow(quadric, length);
    glPopMatrix();

    glColor3d(0, intensity, 0);
    glPushMatrix();
    glRotated(-90, 1, 0, 0);
    drawArrow(quadric, length);
    glPopMatrix();

    glColor3d(0, 0, intensity);
    glPushMatrix();
    drawArrow(quadric, length);
    glPopMatrix();

    if (longAxes) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0xF0F0);
        glDisable(GL_LIGHTING);
        glLineWidth(1.0f);
        const double a = length * longAxesFactor;
        glBegin(GL_LINES);
        glColor3d(1, 0, 0);
        glVertex3d(-a, 0, 0);
        glVertex3d(a, 0, 0);
        glColor3d(0, 1, 0);
        glVertex3d(0, -a, 0);
        glVertex3d(0, a, 0);
        glColor3d(0, 0, 1);
        glVertex3d(0, 0, -a);
        glVertex3d(0, 0, a);
        glEnd();
        glDisable(GL_LINE_STIPPLE);
    }
    // The quadric lives only for this call and is freed after the last arrow.
    gluDeleteQuadric(quadric);
}

void drawGrid(double halfWidth, double halfHeight, double stepX, double stepY)
{
    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    forEachGridLine(halfWidth, halfHeight, stepX, stepY, [](const bsVector &from, const bsVector &to) {
        glVertex3dv(from.data());
        glVertex3dv(to.data());
    });
    glEnd();
}
