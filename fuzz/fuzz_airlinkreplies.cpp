// The radio information dialog's reading of "oxawpan" replies. Input: any
// text, taken as each kind of reply.

#include "airlinkreplies.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(data), int(size)).left(199));
    Airlink::parseRadio(text);
    const Airlink::RadioUnit unit = Airlink::parseUnit(text);
    Airlink::serialText(unit.serial);
    Airlink::versionText(text);
    return 0;
}
