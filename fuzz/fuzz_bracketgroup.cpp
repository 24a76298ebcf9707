// parseBracketGroup on arbitrary text and formats: no crash, no read past the
// text, the text unchanged after every call, and every result the same as a
// plain reading of the group with strtod and strtol.
//
// Input: the first byte picks the format length (0..7), the next bytes are
// the format letters, the rest is the text.

#include "bracketgroup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The group read with the library's own readers: what the fast readers must
// match value for value, bit for bit.
const char *referenceGroup(const char *text, const char *format, int *ints, float *floats)
{
    const char *open = std::strchr(text, '[');
    if (!open)
        return nullptr;
    const char *close = std::strchr(open + 1, ']');
    if (!close)
        return nullptr;
    const std::string group(open + 1, close);
    const char *p = group.c_str();
    for (const char *letter = format; *letter; ++letter) {
        char *end = nullptr;
        if (*letter == 'f')
            *floats++ = float(std::strtod(p, &end));
        else if (*letter == 'i')
            *ints++ = int(std::strtol(p, &end, 0));
        else
            return nullptr;
        if (end == p)
            return nullptr;
        p = end;
    }
    return close + 1;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t formatLength = std::min<size_t>(data[0] % 8, size - 1);
    std::string format;
    for (size_t i = 0; i < formatLength; ++i) {
        static const char letters[] = "iifx";
        format += letters[data[1 + i] % 4];
    }
    const uint8_t *textData = data + 1 + formatLength;
    const size_t textSize = size - 1 - formatLength;

    // Exactly the text and its NUL, so that a read past it is caught.
    std::vector<char> text(textData, textData + textSize);
    text.push_back('\0');
    const std::vector<char> original = text;

    std::vector<int> ints(format.size()), expectedInts(format.size());
    std::vector<float> floats(format.size()), expectedFloats(format.size());
    char *p = text.data();
    // Walk the text as a caller walks a line.
    for (int group = 0; p && group < 64; ++group) {
        std::fill(ints.begin(), ints.end(), 0);
        std::fill(floats.begin(), floats.end(), 0.0f);
        expectedInts = ints;
        expectedFloats = floats;
        const char *expected = referenceGroup(p, format.c_str(), expectedInts.data(), expectedFloats.data());
        char *next = parseBracketGroup(p, format.c_str(), ints.data(), floats.data());
        if (text != original)
            std::abort();
        if (next && (next <= p || next > text.data() + textSize))
            std::abort();
        if (next != expected || ints != expectedInts
            || (!floats.empty()
                && std::memcmp(floats.data(), expectedFloats.data(), floats.size() * sizeof(float)) != 0))
            std::abort();
        p = next;
    }
    return 0;
}
