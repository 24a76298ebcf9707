// The vidavododiv odav plugins' tool data ("ts", "6dmt", "6dmt2", "6dmtr"
// lines) on arbitrary input: no crash, no read past the line, the line
// unchanged, and never more tools or references than the wire can number.
//
// Input: the first byte picks the kind, the rest is the line after the kind
// and its blank. The values persist between calls, as in the displays.

#include "tooldata.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ToolLines lines;
    if (size < 1)
        return 0;
    static const char *const kinds[] = {"ts ", "6dmt ", "6dmt2 ", "6dmtr "};
    const char *kind = kinds[data[0] % 4];
    std::vector<char> line(kind, kind + std::strlen(kind));
    line.insert(line.end(), data + 1, data + size);
    line.push_back('\0');
    const std::vector<char> original = line;
    lines.parse(line.data());
    if (line != original)
        std::abort();
    if (lines.toolCount() < 0 || lines.toolCount() > 99 || lines.referenceCount() < 0 || lines.referenceCount() > 99)
        std::abort();
    ToolPose pose;
    for (int i = 0; i < lines.toolCount(); ++i)
        if (!lines.tool(i, &pose) || pose.buttonCount < 0 || pose.buttonCount > ToolLines::MaxButtons)
            std::abort();
    for (int i = 0; i < lines.referenceCount(); ++i)
        if (!lines.reference(i, &pose))
            std::abort();
    if (lines.tool(lines.toolCount(), &pose) || lines.reference(-1, &pose))
        std::abort();
    return 0;
}
