#ifndef MILVOR2_RIGIDLEARNRESOURCES_H
#define MILVOR2_RIGIDLEARNRESOURCES_H

// The pictures of the body calibration pages (":/lock.png", ":/images/...")
// live in a static library, whose resource registration the linker may drop:
// every page registers them before its first use. Repeating it is harmless.
void initRigidlearnResources();

#endif
