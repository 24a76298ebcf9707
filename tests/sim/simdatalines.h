#ifndef MILVOR2_SIMDATALINES_H
#define MILVOR2_SIMDATALINES_H

// Data lines of the simulated measurement, in the controller's ASCII output
// format: one line per active kind (one per camera for "2dmon"), each ended
// by CR LF, values in bracketed groups.
//
// Every tracked object kind (bodies, inertial bodies, hand-held devices,
// tools and their references, hands, human models) reports `bodies` entries,
// all tracked; "6dcal" and "glcal" report that number as calibrated.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

// Lines that replace the built-in lines of a kind in one frame.
using SimScriptedLines = QMap<QString, QList<QByteArray>>;

struct SimFrame
{
    quint64 counter = 0;     // frame counter
    double seconds = 0;      // time stamp
    int bodies = 0;          // entries of every tracked object kind
    int markers = 0;         // single markers reported
    int cameras = 4;         // cameras reporting "2dmon" lines
};

// The intensity in the header of a camera's "2dmon" lines (camera 0-based).
int simMonitorIntensity(int camera);

// The kinds the simulator produces, in the order of their lines within a
// frame: fr, ts, 6d, 3d, then the others.
QStringList simDataKinds();

// The lines of one frame for the active kinds, in the order of simDataKinds().
// Active kinds that the simulator cannot produce are left out. Empty when no
// kind is produced.
// Active kinds found in scripted take their lines, without line ends, from it.
QByteArray simFrameDatagram(const SimFrame &frame, const QStringList &activeKinds,
                            const SimScriptedLines &scripted = SimScriptedLines());

// The same lines packed into datagrams that fit UDP: a frame too large for
// one datagram is split between whole lines. Empty when no kind is produced.
QList<QByteArray> simFrameDatagrams(const SimFrame &frame, const QStringList &activeKinds,
                                    const SimScriptedLines &scripted = SimScriptedLines());

#endif
