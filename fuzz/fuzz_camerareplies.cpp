// The camera page's readings of controller replies: words of a reply, type
// codes and their pictures, sync group values, cascade texts. Input: one
// reply or value text.

#include "camerareplies.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
    for (int n : {0, 1, 5, 6})
        CameraReplies::word(text, n);
    const QString value = CameraReplies::withoutQuotes(CameraReplies::wordsFrom(text, 5));
    CameraReplies::pictureForTypeCode(CameraReplies::typeCode(CameraReplies::word(text, 0)));
    bool ok = false;
    const int channel = CameraReplies::syncGroupChannel(text, &ok);
    CameraReplies::syncChannelText(channel);
    CameraReplies::syncChannelData(channel);
    CameraReplies::cascadeSlaveText(value, text);
    CameraReplies::flashStep(int(size) * 37 - 1000);
    return 0;
}
