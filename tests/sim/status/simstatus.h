#ifndef MILVOR2_SIMSTATUS_H
#define MILVOR2_SIMSTATUS_H

// The status values the front end polls, following what the simulated
// controller really sends: while a measurement runs, "status number_of_bodies"
// and "status number_of_marker" count the bodies and markers of the data
// lines and every camera's "status number_of_rays cNN" and
// "status number_of_used_rays cNN" see all markers; otherwise they are 0.
// "status output_frequency" is the frame rate, measuring or not.
//
// These answers come before the parameter store's: a test that wants other
// values sets the counts (setBodyCount, setMarkerCount, setFrameRate) or
// overrides the reply. "status frames_lost" stays in the store (0).

class ControllerSim;

namespace simarea {
void status(ControllerSim &sim);
}

#endif
