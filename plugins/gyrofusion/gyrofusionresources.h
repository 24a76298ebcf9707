#ifndef MILVOR2_GYROFUSIONRESOURCES_H
#define MILVOR2_GYROFUSIONRESOURCES_H

// The plugin's pictures live in a static library, whose resource
// registration the linker may drop: every widget that shows one registers
// them before its first use. Repeating it is harmless.
void initGyrofusionResources();

#endif
