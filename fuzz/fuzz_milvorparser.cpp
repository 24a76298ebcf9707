// MilvorParser on arbitrary lines: no crash, no read past the line, the line
// text unchanged afterwards, and no list grown past the parser's bound.
// Each input is split at line ends and fed to one parser, as a frame is.

#include "milvorparser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MilvorParser parser;
    size_t start = 0;
    while (start <= size) {
        size_t end = start;
        while (end < size && data[end] != '\n')
            ++end;
        // Exactly the line and its NUL, so that a read past it is caught.
        std::vector<char> line(data + start, data + end);
        line.push_back('\0');
        const std::vector<char> original = line;
        char *cursor = line.data();
        parser.parseLine(&cursor);
        if (line != original)
            std::abort();
        if (cursor < line.data() || cursor > line.data() + line.size() - 1)
            std::abort();
        if (parser.bodies.size() > MilvorParser::MaxEntries || parser.markers.size() > MilvorParser::MaxEntries
            || parser.hands.size() > MilvorParser::MaxEntries || parser.tools.size() > MilvorParser::MaxEntries)
            std::abort();
        start = end + 1;
    }
    parser.endFrame();
    return 0;
}
