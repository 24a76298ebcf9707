#ifndef MILVOR2_ABCOBJECTS_H
#define MILVOR2_ABCOBJECTS_H

// The drawable parts of a body in the 3D view: one sphere per marker (with
// its emission arrow and cone) and one box per line the operator drew
// between two markers. Parts draw themselves within the caller's matrices;
// they know nothing of the view.

#include "bsmath.h"

#include <QColor>
#include <QMetaType>

enum abcAxis { AxisX = 0, AxisY = 1, AxisZ = 2 };

// One marker of a body as the adjustment handles it; lengths in mm.
struct MarkerInfo
{
    MarkerInfo() = default;
    MarkerInfo(int id, const bsVector &position, double size, double smallSize, double ex, double ey, double ez,
               double openingAngle)
        : id(id), position(position), size(size), smallSize(smallSize), ex(ex), ey(ey), ez(ez),
          openingAngle(openingAngle)
    {
    }

    int id = -1;
    bsVector position;
    double size = 10.0;     // sphere radius
    double smallSize = 3.0; // sphere radius in small-marker display
    double ex = 0.0;        // emission direction; (0, 0, 0): none
    double ey = 0.0;
    double ez = 0.0;
    double openingAngle = 0.0; // degrees
};

class abcObject
{
public:
    enum Kind { Marker = 1, Line = 2 };

    virtual ~abcObject() = default;
    virtual void draw(bool small, bool coloured) = 0;
    // Wire frame in the caller's colour.
    virtual void drawHighlight(bool small) = 0;
    // The solid shape only, for OpenGL selection.
    virtual void drawForPick(bool small) = 0;

    const int kind;
    QColor colour = QColor(255, 255, 255, 255);

protected:
    explicit abcObject(int kind) : kind(kind) {}
};

// Where the emission arrow and cone of a marker go: the arrow is turned
// tiltX degrees about x, then turnY degrees about y, from +z; the cone's
// apex is at the marker and its surface lies at the opening angle from the
// arrow, opening backwards for angles above 90.
struct EmissionShape
{
    bool drawn = false;
    double tiltX = 0.0;
    double turnY = 0.0;
    double arrowLength = 0.0; // shaft; the head (length 5) sits on top
    bool coneBehind = false;
    double coneHeight = 0.0;
    double coneRadius = 0.0;
};

class abcMarker : public abcObject
{
public:
    abcMarker(int id, const bsVector &position);

    void draw(bool small, bool coloured) override;
    void drawHighlight(bool small) override;
    void drawForPick(bool small) override;
    void drawEmission(bool small);
    void setEmission(double ex, double ey, double ez, double openingAngle);

    // The direction is normalised first, so any non-zero direction gives
    // finite angles.
    EmissionShape emissionShape(bool small) const;

    const MarkerInfo &info() const { return m_info; }
    const bsVector &position() const { return m_info.position; }

private:
    double radius(bool small) const { return small ? m_info.smallSize : m_info.size; }
    void drawSphere(double radius, int slicesAndStacks);

    MarkerInfo m_info;
};

class abcLine : public abcObject
{
public:
    // The markers belong to the body, which destroys lines and markers
    // together; a line never reads its markers while being destroyed.
    abcLine(abcMarker *a, abcMarker *b);

    void draw(bool small, bool coloured) override; // always in the line's own colour
    void drawHighlight(bool small) override;
    void drawForPick(bool small) override;
    bool connects(const abcMarker *a, const abcMarker *b) const;

    abcMarker *markerA() const { return m_a; }
    abcMarker *markerB() const { return m_b; }

private:
    void drawBox(double width);
    double boxWidth(bool small) const { return small ? m_smallWidth : m_width; }

    abcMarker *m_a;
    abcMarker *m_b;
    double m_width = 6.0;
    double m_smallWidth = 1.5;
};

Q_DECLARE_METATYPE(abcAxis)
Q_DECLARE_METATYPE(MarkerInfo)

#endif
