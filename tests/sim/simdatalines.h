#ifndef MILVOR2_SIMDATALINES_H
#define MILVOR2_SIMDATALINES_H

// Data lines of the simulated measurement, in the controller's ASCII output
// format: one datagram per frame, one line per active kind, each ended by
// CR LF.

#include <QByteArray>
#include <QStringList>

struct SimFrame
{
    quint64 counter = 0;     // frame counter
    double seconds = 0;      // time stamp
    int bodies = 0;          // 6DOF bodies reported
    int markers = 0;         // single markers reported
};

// The lines of one frame for the active kinds, in the order fr, ts, 6d, 3d
// and then the kinds added after them. Active kinds that the simulator cannot
// produce are left out. Empty when no kind is produced.
QByteArray simFrameDatagram(const SimFrame &frame, const QStringList &activeKinds);

#endif
