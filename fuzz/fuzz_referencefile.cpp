// The reference point file reader of the room adjustment on arbitrary files,
// and the matching on what it read: no crash, and every point read is a
// point of the text (finite or not, never uninitialised).

#include "matchingcore.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    const ReferenceFile file = readReferenceFile(text);
    if (!file.points.isEmpty()) {
        QVector<MatchPoint> measured = file.points;
        std::reverse(measured.begin(), measured.end());
        matchPointSets(file.points, measured, file.points.size() > 6);
    }
    normalizeNumberText(QString::fromLatin1(text.left(64)));
    return 0;
}
