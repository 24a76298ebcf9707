#ifndef MILVOR2_PROBEKITRESOURCES_H
#define MILVOR2_PROBEKITRESOURCES_H

// The pictures of the probekit dialogs live in a static library; a plugin
// registers them before the first dialog loads one.
void initProbekitResources();

#endif
