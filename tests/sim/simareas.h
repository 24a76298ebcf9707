#ifndef MILVOR2_SIMAREAS_H
#define MILVOR2_SIMAREAS_H

// The simulator by area. The core (ControllerSim: transport, fault rules,
// parameter store, measurement) answers gets and sets from its store; each
// area in a folder of its own under tests/sim/ adds a command family and its
// default state through one function, simarea::<folder>(ControllerSim &),
// declared in the area's header and linked from the library
// controllersim_<folder>.
//
// installAllAreas() installs every area listed in tests/sim/CMakeLists.txt,
// in that order (a command handler added earlier is tried first). Call it
// once, before the simulator starts. A test that needs one area links its
// library and calls its function, or its configurable installer
// (installCalibration with a script, ...).

class ControllerSim;

void installAllAreas(ControllerSim &sim);

#endif
