// The data display's "6d", "6di" and "3d" parsers on arbitrary lines: no
// crash, no read past the line, the line unchanged, and the arrays never
// larger than the bounds, whatever the counts claim.
//
// Input: the first byte picks the parser (0 "6d", 1 "6di", 2 "3d"), the rest
// is the line after the kind and its blank. Rows persist between calls, as
// in the display.

#include "readoutlines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::vector<BodyRow> bodies(3);
    static std::vector<MarkerRow> markers(3);
    if (size < 1)
        return 0;
    static const char *const kinds[] = {"6d ", "6di ", "3d "};
    const int parser = data[0] % 3;
    // Exactly the line and its NUL, so that a read past it is caught.
    std::vector<char> line(kinds[parser], kinds[parser] + std::strlen(kinds[parser]));
    line.insert(line.end(), data + 1, data + size);
    line.push_back('\0');
    const std::vector<char> original = line;
    const QList<int> watch{0, 2};
    bool ready = false;
    int result = 0;
    if (parser == 0)
        result = ReadoutLines::parseBodyLine(line.data(), bodies);
    else if (parser == 1)
        result = ReadoutLines::parseInertialBodyLine(line.data(), bodies, watch, &ready);
    else
        result = ReadoutLines::parseMarkerLine(line.data(), markers);
    if (line != original || (result != 0 && result != -1))
        std::abort();
    if (bodies.size() > size_t(ReadoutLines::MaxBodies) || markers.size() > size_t(ReadoutLines::MaxMarkers))
        std::abort();
    return 0;
}
