// The transfer text: a download reply value as the controller sends it
// (chunk count and quoted text), the decoder, and the encoder's round trip
// of what was decoded.

#include "controllerfiletransfer.h"
#include "fuzzsupport.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A reply value is at most 199 characters and ends at its NUL.
    const QByteArray value = QByteArray(reinterpret_cast<const char *>(data), int(qMin<size_t>(size, 199)));
    int count = 0;
    QByteArray text;
    const char *raw = value.constData();
    if (ControllerFileTransfer::parseChunkReply(raw, &count, &text))
        raw = text.constData();

    unsigned char bytes[IOManager::TextSize];
    const int decoded = ControllerFileTransfer::decodeTransferText(bytes, raw);
    if (decoded >= 0) {
        char again[IOManager::TextSize + 2];
        const int characters =
            ControllerFileTransfer::encodeTransferText(again, reinterpret_cast<const char *>(bytes), decoded);
        if (characters != (decoded * 8 + 5) / 6 || int(std::strlen(again)) != characters)
            std::abort();
        unsigned char back[IOManager::TextSize];
        if (ControllerFileTransfer::decodeTransferText(back, again) != decoded
            || std::memcmp(back, bytes, size_t(decoded)) != 0)
            std::abort();
    }
    return 0;
}
