#ifndef MILVOR2_FLASHINTENSITYTABLE_H
#define MILVOR2_FLASHINTENSITYTABLE_H

// The common flash-intensity slider of the Hovrik settings: every body with
// target parameters gets the same share of its own maximum intensity. For
// slider position p (0 to 99) a body with maximum m gets
// (p x m + 50) / 100 in integers, i.e. p / 100 x m rounded half up without
// floating-point error. Bodies without target parameters count with maximum
// and intensity 0, so they match every position.
//
// Body indices from 0; indices at or beyond capacity() are not stored and
// count as without target parameters. GUI thread only.

#include <vector>

class IOManager;
struct BackendVersions;

class FlashIntensityTable
{
public:
    enum { Positions = 100 };

    // Reads "hovrik max_number_of_devices" for the capacity (at least 50).
    FlashIntensityTable(IOManager *io, const BackendVersions *versions);

    static int intensity(int position, int maximum) { return (position * maximum + 50) / 100; }

    int capacity() const { return int(maximum.size()); }

    // Reads the first n bodies' maxima and intensities (nothing below
    // protocol 1.3). read also remembers them as the opening intensities and
    // the first common position as the opening position (kept from the last
    // opening when there is none).
    void read(int n);
    void refresh(int n);

    // The first position at which every one of the first n bodies has its
    // current intensity; (false, 0) when there is none, (true, 0) for n < 1.
    bool findCommonPosition(int n, int *position) const;

    int intensityAt(int body, int position) const;
    int openingIntensity(int body) const;
    int openingPosition() const { return openingPos; }

    // The values as read, for a table filled without a controller.
    void setBody(int body, int maximumIntensity, int currentIntensity);

private:
    void readBodies(int n, bool opening);
    bool stored(int body) const { return body >= 0 && body < capacity(); }

    IOManager *io;
    const BackendVersions *versions;
    std::vector<int> maximum;
    std::vector<int> current;
    std::vector<int> opening;
    int openingPos = 0;
};

#endif
