#ifndef MILVOR2_BODY6DCAL_H
#define MILVOR2_BODY6DCAL_H

// One body calibration as the body calibration dialogs exchange it: up to 30
// markers, each with its position and optional cylinder and emission data.
// A plain value record, copied by value.
struct oxa_body6dcal_type
{
    enum { MaxMarkers = 30 };

    struct Marker
    {
        double position[3];   // x, y, z in mm, body coordinates
        bool hasCylinder;
        double cylinder[4];   // axis (unit vector x, y, z), radius in mm
        bool hasEmission;
        double emission[4];   // direction (unit vector x, y, z), half opening angle in degrees
    };

    int count;                // markers in use, 0 to MaxMarkers
    Marker markers[MaxMarkers];

    static bool isValidCount(int n) { return n >= 0 && n <= MaxMarkers; }
};

// Count 0, every number zero, every flag cleared.
inline void clearBody6dcal(oxa_body6dcal_type *cal)
{
    cal->count = 0;
    for (oxa_body6dcal_type::Marker &m : cal->markers) {
        for (double &v : m.position)
            v = 0.0;
        for (double &v : m.cylinder)
            v = 0.0;
        for (double &v : m.emission)
            v = 0.0;
        m.hasCylinder = false;
        m.hasEmission = false;
    }
}

#endif
