#ifndef MILVOR2_GLDRAW_H
#define MILVOR2_GLDRAW_H

// Drawing helpers of the 3D views, on the caller's current OpenGL context
// and matrix stack (fixed-function pipeline). They keep no state.

#include "bsmath.h"

#include <cmath>

// Three arrows along x (red), y (green) and z (blue), colours scaled by
// intensity, at the current origin; with longAxes also dashed lines from
// -length * longAxesFactor to +length * longAxesFactor in full colours.
// Leaves lighting on, or off when the long axes were drawn.
void drawAxes(double length, bool longAxes, double longAxesFactor, double intensity);

// Lines in the z = 0 plane in the current colour; lighting is left off.
void drawGrid(double halfWidth, double halfHeight, double stepX, double stepY);

// The lines drawGrid draws, in its order: first those of constant x, then
// those of constant y; the half sizes are cut to whole numbers first.
template<typename LineFunction>
void forEachGridLine(double halfWidth, double halfHeight, double stepX, double stepY, LineFunction line)
{
    const double a = std::trunc(halfWidth);
    const double b = std::trunc(halfHeight);
    for (double x = -a; x <= a; x += stepX)
        line(bsVector(x, -b, 0), bsVector(x, b, 0));
    for (double y = -b; y <= b; y += stepY)
        line(bsVector(-a, y, 0), bsVector(a, y, 0));
}

#endif
