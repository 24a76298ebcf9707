// The vidavododiv odav plugins' reading of controller replies (devices,
// reference and body numbers) on arbitrary text: no crash, and every index
// read is -1 or a wire number's index.

#include "probekittexts.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), int(size));
    Probekit::RadioDeviceRecord record;
    if (Probekit::parseToolDevice(reply, &record) && record.serial.size() < 5)
        std::abort();
    // A listed serial is shown cut; the one sent is the device's own.
    if (Probekit::parseRadioDevice(reply, &record)
        && (record.serial.size() != 5 || !record.fullSerial.startsWith(record.serial)))
        std::abort();
    const int index = Probekit::referenceIndex(reply);
    if (index < -1 || index >= Probekit::MaxWireNumber)
        std::abort();
    Probekit::bodyNumber(reply);
    Probekit::withoutQuotes(reply);
    return 0;
}
