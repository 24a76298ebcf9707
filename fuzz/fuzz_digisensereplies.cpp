// The finger tracking plugin's readers of controller replies on arbitrary
// text: tactile devices, the import list and its items. No crash, and what
// they return stays within its bounds.

#include "controllercount.h"
#include "digisensetexts.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A reply is at most 199 Latin-1 characters.
    const QString reply = QString::fromLatin1(reinterpret_cast<const char *>(data), int(std::min<size_t>(size, 199)));
    DigisenseText::TactileDevice device;
    if (DigisenseText::parseHandTactileDevice(reply, &device)) {
        if (device.vendor.isNull() || device.model.isNull() || device.serial.isNull())
            std::abort();
        if (DigisenseText::shownSerial(device.serial, true).size() != 5)
            std::abort();
    }
    const DigisenseText::TactileDevice record = DigisenseText::parseTactileDeviceRecord(reply);
    DigisenseText::namesTactileDevice(reply, record);
    int count = 0;
    if (DigisenseText::parseImportAvailable(reply, &count) && !countInRange(count, CountLimit::Ids))
        std::abort();
    const DigisenseText::ImportItem item = DigisenseText::parseImportItem(reply);
    if (item.fingers != 3 && item.fingers != 5)
        std::abort();
    const QByteArray quoted = DigisenseText::quotableText(reply);
    if (quoted.contains('"'))
        std::abort();
    DigisenseText::firstWord(reply);
    DigisenseText::restWords(reply);
    return 0;
}
