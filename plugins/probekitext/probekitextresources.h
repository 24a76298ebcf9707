#ifndef MILVOR2_PROBEKITEXTRESOURCES_H
#define MILVOR2_PROBEKITEXTRESOURCES_H

// The tab icons of the point measurement live in a static library; the
// dialog registers them before it loads them.
void initProbekitextResources();

#endif
