#ifndef MILVOR2_VERSIONTRIPLE_H
#define MILVOR2_VERSIONTRIPLE_H

#include <QString>

// A controller version (major, minor, patch); -1 marks a missing part, so a
// gate written as {1, 9, -1} passes every patch of 1.9.
struct VersionTriple
{
    int major = -1;
    int minor = -1;
    int patch = -1;

    VersionTriple() = default;
    VersionTriple(int ma, int mi, int pa) : major(ma), minor(mi), patch(pa) {}

    // Only the main program parses versions; plugins compare.
    static VersionTriple fromString(const QString &text, bool *ok = nullptr);
};

inline bool operator<(const VersionTriple &a, const VersionTriple &b)
{
    if (a.major != b.major)
        return a.major < b.major;
    if (a.minor != b.minor)
        return a.minor < b.minor;
    return a.patch < b.patch;
}

inline bool operator>=(const VersionTriple &a, const VersionTriple &b)
{
    return !(a < b);
}

// Exact equality: -1 is a value here, not a wildcard, so {2, 7, -1} equals
// only {2, 7, -1}.
inline bool operator==(const VersionTriple &a, const VersionTriple &b)
{
    return a.major == b.major && a.minor == b.minor && a.patch == b.patch;
}

#endif
