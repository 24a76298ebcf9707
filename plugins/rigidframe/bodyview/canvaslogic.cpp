/*
 * Computations for the 3D canvas that need no GL context. nearestHit walks a raw selection buffer
 * to find the names of the closest hit, and referenceMarkers picks a corner marker with far and
 * near partners, which alignAxesToBody and alignAxesToRoomAtMarker use.
 */
#include "canvaslogic.h"

#include <cmath>

bool nearestHit(const unsigned *buffer, int size, int hits, PickHit &hit)
{
    bool found = false;
    unsigned nearest = 0;
    int at = 0;
    // A negative hit count never enters the loop, so nothing is found.
    for (int record = 0; record < hits; ++record) {
        if (size - at < 3)
            break;
        const unsigned names = buffer[at];
        // Checks that the names fit behind the three header entries before any of them is read.
        if (names > unsigned(size - at - 3))
            break;
        const unsigned minimumDepth = buffer[at + 1];
        if (!found || minimumDepth < nearest) {
            found = true;
            nearest = minimumDepth;
            hit.nameCount = int(names);
            hit.firstName = names > 0 ? buffer[at + 3] : 0;
            hit.secondName = names > 1 ? buffer[at + 4] : 0;
        }
        // Each record takes 3 + names entries, e.g. 5 for a marker's two names.
        at += 3 + int(names);
    }
    return found;
}

bool referenceMarkers(const QVector<bsVector> &positions, ReferenceMarkers &chosen)
{
    const int n = positions.size();
    if (n < 3 || n > 30)
        return false;
    auto distance = [&positions](int i, int j) {
        const bsVector d = positions[j] - positions[i];
        return std::sqrt((d.x * d.x + d.y * d.y) + d.z * d.z);
    };

    int k = -1, l = -1;
    double farthest = -1;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (distance(i, j) > farthest) {
                farthest = distance(i, j);
                k = i;
                l = j;
            }

    int a = -1, b = -1;
    // Starting at the farthest distance with a strict test means a stays −1 when no touching pair
    // is shorter.
    double nearest = farthest;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const bool touches = i == k || i == l || j == k || j == l;
            if (touches && distance(i, j) < nearest) {
                nearest = distance(i, j);
                a = i;
                b = j;
            }
        }
    if (a < 0)
        return false;

    // The corner is the end of the farthest pair that the nearest pair shares. Example: (0,0,0),
    // (100,0,0), (0,10,0) give farthest pair (1,2) and nearest (0,2), so corner 2, far partner 1,
    // near partner 0.
    if (a == k || b == k) {
        chosen.corner = k;
        chosen.farPartner = l;
    } else {
        chosen.corner = l;
        chosen.farPartner = k;
    }
    chosen.nearPartner = a == chosen.corner ? b : a;
    return true;
}
