#ifndef MILVOR2_FRONTENDVERSION_H
#define MILVOR2_FRONTENDVERSION_H

// The front end's own identity. The version also names the per-user folders,
// so every release keeps its settings apart from the others.
namespace FrontendVersion {
constexpr int Major = 2;
constexpr int Minor = 14;
constexpr int Patch = 1;
constexpr const char *Suffix = "";          // pre-release suffix, empty for a release
constexpr const char *BuildDate = "2018-07-24";
}

#endif
