// The body adjustment's readers of "6d", "6df" and "6df2" lines on arbitrary
// text: no crash, no read past the line, the line unchanged afterwards and a
// result of 0 or -1.

#include "bodyadjusttexts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int kind = data[0] % 3;
    const int bodyIndex = data[1] % 8;
    std::vector<char> line(data + 2, data + size);
    line.push_back('\0');
    const std::vector<char> original = line;
    BodyLiveRecord record;
    int calls = 0;
    auto tracked = [&calls](bool) { ++calls; };
    int result = 0;
    switch (kind) {
    case 0: result = parse6dLine(line.data(), bodyIndex, bodyIndex % 2, record, tracked); break;
    case 1: result = parse6dfLine(line.data(), bodyIndex, record, tracked); break;
    default: result = parse6df2Line(line.data(), bodyIndex, record, tracked); break;
    }
    if (line != original || (result != 0 && result != -1))
        std::abort();
    return 0;
}
