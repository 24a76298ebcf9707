#ifndef MILVOR2_BODYFRAMES_H
#define MILVOR2_BODYFRAMES_H

// Frames and the line box of the body adjustment. Axis indices are those of
// abcAxis: 0 = x, 1 = y, 2 = z.

#include "bsmath.h"

// A box of square cross-section (side width) from one point to the other,
// as one GL_QUADS batch with normals; colour, polygon mode and lighting are
// the caller's.
void drawMarkerBox(const bsVector &from, const bsVector &to, double width);

// The rotation whose axis setIndex points along setDirection and whose axis
// keepIndex is keepDirection made perpendicular to it; always right-handed.
// Requires setIndex != keepIndex. A direction of zero length or parallel to
// the kept one gives a degenerate matrix: callers ask canFrameFromAxes.
bsMatrix frameFromAxes(bsVector setDirection, const bsVector &keepDirection, int setIndex, int keepIndex);

// The rotation with x from p0 toward p1 and p2 in the x-y plane on the
// positive-y side; the origin is not part of it. Coincident or collinear
// points give a degenerate matrix: callers ask canFrameFromPoints.
bsMatrix frameFromPoints(const bsVector &p0, const bsVector &p1, const bsVector &p2);

// False when frameFromAxes would be degenerate: a direction shorter than
// 1e-7, or the two directions parallel within 1e-7 (sine of their angle).
bool canFrameFromAxes(const bsVector &setDirection, const bsVector &keepDirection);
// False when frameFromPoints would be degenerate: coincident or collinear
// points within the same tolerance.
bool canFrameFromPoints(const bsVector &p0, const bsVector &p1, const bsVector &p2);

#endif
