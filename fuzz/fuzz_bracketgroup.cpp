// parseBracketGroup on arbitrary text and formats: no crash, no read past the
// text, and the text unchanged after every call.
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

    std::vector<int> ints(format.size());
    std::vector<float> floats(format.size());
    char *p = text.data();
    // Walk the text as a caller walks a line.
    for (int group = 0; p && group < 64; ++group) {
        char *next = parseBracketGroup(p, format.c_str(), ints.data(), floats.data());
        if (text != original)
            std::abort();
        if (next && (next <= p || next > text.data() + textSize))
            std::abort();
        p = next;
    }
    return 0;
}
