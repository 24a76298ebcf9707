// The room adjustment's readers of controller replies on arbitrary texts:
// the extra rotation and translation, the coordinate type, and the angles
// shown for what was read. No crash; a refused text leaves the identity.

#include "axesorientation.h"
#include "roomconversions.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A reply value is at most 199 characters and ends at its NUL.
    const QByteArray text = QByteArray(reinterpret_cast<const char *>(data), int(size < 199 ? size : 199));
    const QByteArray value = text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
    RoomTransformation t;
    if (!readRotationText(value.constData(), t.rotation) && t.rotation[0] != 1)
        std::abort();
    if (!readTranslationText(value.constData(), t.translation) && t.translation[0] != 0)
        std::abort();
    const FineFields f = recordToFields(t);
    RoomTransformation back;
    fieldsToRecord(f, back);
    coordinateTypeOf(value);
    anglesAreQuarterTurns(f.rx, f.ry, f.rz);
    return 0;
}
