// The hand data display's "gl" reader and its preferences file reader on
// arbitrary bytes: no crash, no read past the line, the line unchanged, the
// table never resized, at most five fingers stored per hand.
//
// Input: the first byte picks the table size (0..15) and whether the rest
// is a line or a preferences file.

#include "handlines.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int tableSize = data[0] & 0x0f;
    const bool preferences = data[0] & 0x80;
    const char *text = reinterpret_cast<const char *>(data + 1);
    const size_t length = size - 1;
    if (preferences) {
        HandLines::Preferences prefs;
        int line = 0, column = 0;
        QString message;
        HandLines::parsePreferences(QByteArray(text, int(length)), &prefs, &line, &column, &message);
        return 0;
    }
    if (length + 1 > HandLines::LineBufferSize)
        return 0;
    std::vector<char> line(text, text + length);
    line.push_back('\0');
    const std::vector<char> copy = line;
    QVector<HandLines::HandData> hands(tableSize);
    HandLines::parseHandLine(line.data(), hands);
    if (line != copy || hands.size() != tableSize)
        std::abort();
    for (const HandLines::HandData &h : hands) {
        if (h.fingerCount < 0 || h.fingerCount > HandLines::MaxFingers)
            std::abort();
        float angles[3];
        HandLines::handAngles(h.rotation, angles);
    }
    return 0;
}
