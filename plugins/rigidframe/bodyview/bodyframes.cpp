/*
 * Geometry helpers for the adjustment: a box between two points drawn as quads, rotation frames
 * built from an axis direction plus a kept direction or from three points, and tolerance checks
 * that tell callers beforehand whether those frames would be degenerate. The frame functions
 * return 4×4 matrices whose translation column is zero.
 */
#include "bodyframes.h"

#include <GL/gl.h>

void drawMarkerBox(const bsVector &p, const bsVector &q, double width)
{
    bsVector d = q - p;
    // s is perpendicular to the segment and to world y, and u to both, giving the box's two
    // cross-section directions.
    bsVector s = cross(d, bsVector(0, 1, 0));
    bsVector u = cross(d, s);
    d.normalize();
    u.normalize();
    s.normalize();
    // Halved so that corners at ±u±s lie width apart, e.g. offsets of 3 for width 6.
    u *= width * 0.5;
    s *= width * 0.5;

    const bsVector p1 = (p + u) + s, p2 = (p + u) - s, p3 = (p - u) - s, p4 = (p - u) + s;
    const bsVector q1 = (q + u) + s, q2 = (q + u) - s, q3 = (q - u) - s, q4 = (q - u) + s;
    // Unit length again, for use as face normals.
    u.normalize();
    s.normalize();
    const bsVector minusD = -d, minusU = -u, minusS = -s;

    auto face = [](const bsVector &normal, const bsVector &a, const bsVector &b, const bsVector &c,
                   const bsVector &e) {
        glNormal3dv(normal.data());
        glVertex3dv(a.data());
        glVertex3dv(b.data());
        glVertex3dv(c.data());
        glVertex3dv(e.data());
    };
    glBegin(GL_QUADS);
    // The cap at p faces −d and the cap at q faces d; the four faces between them use ±u and ±s.
    face(minusD, p1, p2, p3, p4);
    face(u, p1, p2, q2, q1);
    face(minusS, p2, p3, q3, q2);
    face(minusU, p3, p4, q4, q3);
    face(s, p4, p1, q1, q4);
    face(d, q1, q2, q3, q4);
    glEnd();
}

bsMatrix frameFromAxes(bsVector v, const bsVector &k, int i, int j)
{
    v.normalize();
    bsVector t;
    bsVector kept;
    // Cyclic pairs (x,y), (y,z), (z,x) take the third axis as set × kept; the other pairs swap the
    // factors, so the frame stays right-handed either way.
    const bool cyclic = (i == 0 && j == 1) || (i == 1 && j == 2) || (i == 2 && j == 0);
    if (cyclic) {
        t = cross(v, k);
        kept = cross(t, v);
    } else {
        t = cross(k, v);
        kept = cross(v, t);
    }
    kept.normalize();
    t.normalize();
    bsMatrix frame;
    frame.setColumn(i, v, 0);
    frame.setColumn(j, kept, 0);
    // 3 − i − j is the remaining index, e.g. 2 for i = 0 and j = 1.
    frame.setColumn(3 - i - j, t, 0);
    frame.setColumn(3, bsVector(), 1);
    return frame;
}

bsMatrix frameFromPoints(const bsVector &p0, const bsVector &p1, const bsVector &p2)
{
    const bsVector a = p1 - p0;
    const bsVector b = p2 - p0;
    bsVector x = a;
    x.normalize();
    // z is normal to the plane of the three points; y = z × x then lies in that plane on p2's
    // side. Example: p0 = (0,0,0), p1 = (1,0,0) and p2 = (0,1,0) give the identity.
    bsVector z = cross(a, b);
    z.normalize();
    bsVector y = cross(z, x);
    y.normalize();
    bsMatrix frame;
    frame.setColumn(0, x, 0);
    frame.setColumn(1, y, 0);
    frame.setColumn(2, z, 0);
    frame.setColumn(3, bsVector(), 1);
    return frame;
}

namespace {
// Unit vectors of a and b span an angle whose sine is at least the
// tolerance; neither is shorter than it.
bool spanPlane(bsVector a, bsVector b)
{
    if (a.length() < bsTolerance || b.length() < bsTolerance)
        return false;
    a.normalize();
    b.normalize();
    return cross(a, b).length() >= bsTolerance;
}
}

bool canFrameFromAxes(const bsVector &setDirection, const bsVector &keepDirection)
{
    return spanPlane(setDirection, keepDirection);
}

bool canFrameFromPoints(const bsVector &p0, const bsVector &p1, const bsVector &p2)
{
    return spanPlane(p1 - p0, p2 - p0);
}
