// The 2D monitor's outside texts: the preference document, the aggregated
// camera status reply and the stored cameras per tab. No crash, and the
// results stay within what the monitor can lay out.

#include "camerastatusrecord.h"
#include "monitortexts.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));

    QVector<int> order{0, 1, 2, 3};
    bool openGl = false;
    MonitorTexts::readPreferenceDocument(input, QStringLiteral("fuzz.xml"), 3, &order, &openGl);
    // The entry of the missing camera stays.
    if (order.size() != 4 || order.at(3) != 3)
        std::abort();

    // The replies are C strings of at most 199 characters.
    const QByteArray reply = input.left(199);
    CameraStatusRecord record;
    const bool five = MonitorTexts::parseAggregatedStatus(reply.constData(), &record);
    if (!five && (record.rays != 0 || record.usedRays != 0 || record.aggregatedState != -1))
        std::abort();
    if (MonitorTexts::camerasPerTabFromReply(reply.constData(), 8) > 8)
        std::abort();
    return 0;
}
