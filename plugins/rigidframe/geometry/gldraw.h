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

// Most lines drawGrid draws in each direction. A wider grid (the room view
// scales its grid with the distance between the frames, which the
// controller reports) gets a coarser step, so that any scale repaints in
// milliseconds.
constexpr int MaxGridLines = 5001;

// The step between the lines of one direction over -half .. +half: step
// itself, or its smallest whole multiple that keeps the lines within
// MaxGridLines. 0 when no line can be drawn: a half size that is not a
// finite number, or a step that is not above 0 (either would never end the
// line loop).
inline double gridStep(double half, double step)
{
    if (!std::isfinite(half) || !(step > 0))
        return 0;
    const double intervals = half / step * 2;
    if (intervals <= MaxGridLines - 1)
        return step;
    return step * std::ceil(intervals / (MaxGridLines - 1));
}

// The lines drawGrid draws, in its order: first those of constant x, then
// those of constant y; the half sizes are cut to whole numbers first. At
// most MaxGridLines of each; none when a half size is not a finite number.
template<typename LineFunction>
void forEachGridLine(double halfWidth, double halfHeight, double stepX, double stepY, LineFunction line)
{
    const double a = std::trunc(halfWidth);
    const double b = std::trunc(halfHeight);
    if (!std::isfinite(a) || !std::isfinite(b))
        return;
    const double sx = gridStep(a, stepX);
    const double sy = gridStep(b, stepY);
    int n = 0;
    for (double x = -a; sx > 0 && x <= a && n < MaxGridLines; x += sx, ++n)
        line(bsVector(x, -b, 0), bsVector(x, b, 0));
    n = 0;
    for (double y = -b; sy > 0 && y <= b && n < MaxGridLines; y += sy, ++n)
        line(bsVector(-a, y, 0), bsVector(a, y, 0));
}

#endif
