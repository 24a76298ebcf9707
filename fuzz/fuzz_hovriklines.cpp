// The hand-held device display's "6df2", "6df" and head-state parsers on
// arbitrary lines: no crash, no read past the line, the line unchanged, and
// the rows never larger than the bound, whatever the counts claim.
//
// Input: the first byte picks the parser (0 "6df2", 1 "6df", 2 "6d"), the
// rest is the line after the kind and its blank. Rows persist between
// calls, as in the display.

#include "hovriklines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::vector<HovrikRow> rows(3);
    if (size < 1)
        return 0;
    static const char *const kinds[] = {"6df2 ", "6df ", "6d "};
    const int parser = data[0] % 3;
    std::vector<char> line(kinds[parser], kinds[parser] + std::strlen(kinds[parser]));
    line.insert(line.end(), data + 1, data + size);
    line.push_back('\0');
    const std::vector<char> original = line;
    int result = 0;
    int maxButtons = 0;
    bool headSeen = false;
    if (parser == 0)
        result = HovrikLines::parse6df2Line(line.data(), rows, &maxButtons);
    else if (parser == 1)
        result = HovrikLines::parse6dfLine(line.data(), rows);
    else
        result = HovrikLines::parseHeadState(line.data(), &headSeen);
    if (line != original || (result != 0 && result != -1))
        std::abort();
    if (rows.size() > size_t(HovrikLines::MaxDevices) || maxButtons > HovrikLines::MaxButtons)
        std::abort();
    for (const HovrikRow &row : rows)
        if (row.buttonCount > HovrikLines::MaxButtons || row.joystickCount > HovrikLines::MaxJoystickValues)
            std::abort();
    return 0;
}
