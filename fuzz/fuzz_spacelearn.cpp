// The room calibration's reading of controller replies and of the 2D
// monitor's bus texts. Input: any text, taken as a reply and as a message.

#include "spacelearnreplies.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Replies are NUL-terminated texts of at most 199 characters.
    const QByteArray reply = QByteArray(reinterpret_cast<const char *>(data), int(size)).left(199);
    const char *text = reply.constData();
    for (int camera : {1, 2, 99})
        Spacelearn::isRoomCalibrationOf(text, camera);
    Spacelearn::isUncalibrated(text);
    Spacelearn::cameraProgressPercent(text);
    Spacelearn::rotationIsNeutral(text);
    Spacelearn::translationIsNeutral(text);
    Spacelearn::lastCalibrationDate(text);
    Spacelearn::word(text, 6);

    const QString message = QString::fromLatin1(reply);
    for (int panels : {0, 4, 60}) {
        Spacelearn::cameraTabs(message, panels);
        Spacelearn::mostActiveCameras(message, panels);
    }
    return 0;
}
