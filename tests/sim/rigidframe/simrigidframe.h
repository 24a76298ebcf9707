#ifndef MILVOR2_SIMRIGIDFRAME_H
#define MILVOR2_SIMRIGIDFRAME_H

// The simulated controller's side of the body adjustment.
//
// Commands beyond gets and sets of the store (the bodies area keeps the body
// parameters and takes their sets):
// - "milvor2 body transform <type> bNN x y z r00 r10 r20 r01 r11 r21 r02 r12 r22"
//   moves every stored marker of the body into the new frame
//   (p' = R p + t, R given column by column), so a reload shows the change;
//   "milvor2 err -2 ..." for a body without markers;
// - "milvor2 body delete_marker <type> bNN mNN" removes the marker, moves
//   the ones after it down and lowers "body number_of_marker";
// - the hovrik multi-user family ("hovrik multiuser_available",
//   "hovrik multiuser", "hovrik multiuser_with_head_available",
//   "hovrik multiuser_with_head"), "hovrik number_of_devices" and
//   "hovrik output_6df" as plain parameters (a refused set is a fault rule
//   of the test: overrideReply).
//
// The data lines of the dialog ("6d", "6df", "6df2") are the simulator's own;
// the line builders below give a test the records it needs through
// ControllerSim::setScriptedLines.

#include <QByteArray>
#include <QList>
#include <QString>

class ControllerSim;

struct SimLiveRecord
{
    int id = 0;
    double quality = 1.0;
    double position[3] = {10, 20, -1500};
    double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};   // column by column
    bool missingRotation = false;                        // leaves out the last group
};

QByteArray simLine6d(const QList<SimLiveRecord> &records);
QByteArray simLine6df(const QList<SimLiveRecord> &records);
QByteArray simLine6df2(const QList<SimLiveRecord> &records);

// The multi-user modes: available and active as given.
void setHovrikMultiUser(ControllerSim &sim, bool active, bool withHead, int devices);

namespace simarea {
void rigidframe(ControllerSim &sim);
}

#endif
