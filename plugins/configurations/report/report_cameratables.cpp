// The per-camera room tables: positions and rotations for [Room
// adjustments], which cameras have room data and a calibration reference for
// [Room calibration].

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reportroom.h"

#include <QStringList>

namespace {

// This line replaces a table row for each camera that reports no room data.
const char NoRoomData[] = "Camera has no valid room calibration data";

// The words of a "tracking room" reply: position x y z, then the rotation.
QStringList roomWords(const QString &reply)
{
    return reply.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The row start of the status and rotation tables: c01, six blanks and "|".
QString barLabel(int camera)
{
    // The "|" is right-justified to width 7, so camera 1 gives "c01      |". That is 10
    // characters, the same width as the "Camera   |" header.
    return QStringLiteral("c%1%2").arg(camera, 2, 10, QLatin1Char('0')).arg(QStringLiteral("|"), 7);
}

}

// A failed count writes an error line, and the loop then runs up to whatever value cameras holds.
// Errors for one camera write the error text in place of its row and move on to the next camera.
// row receives the split reply words and the camera number.
void ExportConfiguration::writeCameraRoomRows(const std::function<QString(const QStringList &, int)> &row)
{
    int cameras = 0;
    const int countResult = queryCount(&cameras, CountLimit::Cameras, "camera number_of_cameras");
    if (countResult != 0)
        appendLine(QStringLiteral("Number of cameras: Error %1").arg(countResult));
    // Older controllers cannot tell; their tables list every camera.
    const bool asksHasRoom = protocolAtLeast(1, 18);
    for (int c = 1; c <= cameras; ++c) {
        if (asksHasRoom) {
            QString hasRoom;
            const int result = queryString(&hasRoom, "tracking has_room c%02d", c);
            if (result != 0) {
                appendLine(errorText(result));
                continue;
            }
            if (hasRoom != QLatin1String("yes")) {
                appendLine(QLatin1String(NoRoomData));
                continue;
            }
        }
        QString room;
        const int result = queryString(&room, "tracking room c%02d", c);
        if (result != 0) {
            appendLine(errorText(result));
            continue;
        }
        appendLine(row(roomWords(room), c));
    }
    appendLine(QString());
}

void ExportConfiguration::writeCameraPositionTable()
{
    appendLine(QStringLiteral("Camera   | x [mm]          | y [mm]          | z [mm]          "));
    appendLine(QStringLiteral("---------|-----------------|-----------------|-----------------"));
    // The first three reply words are x, y and z. QStringList::value gives an empty string for
    // words that are missing.
    writeCameraRoomRows([](const QStringList &words, int camera) {
        return cameraLabel(camera).leftJustified(8) + QStringLiteral(" | ") + cutCell(words.value(0), 16)
               + QStringLiteral("| ") + cutCell(words.value(1), 16) + QStringLiteral("| ")
               + cutCell(words.value(2), 16);
    });
}

void ExportConfiguration::writeCameraRotationTable()
{
    appendLine(QStringLiteral("Camera   | Rotation"));
    appendLine(QStringLiteral("---------|") + QString(108, QLatin1Char('-')));
    writeCameraRoomRows([](const QStringList &words, int camera) {
        QString row = barLabel(camera);
        // The words from index 3 on form the rotation, each right-justified to 12. Nine values
        // fill the 108-dash rule, since 9 × 12 = 108.
        for (int i = 3; i < words.size(); ++i)
            row += words.at(i).rightJustified(12);
        return row;
    });
}

void ExportConfiguration::writeCameraRoomDataStatusTable()
{
    int cameras = 0;
    // A failed count or a protocol below 1.18 returns before anything is written, not even the
    // title.
    if (queryCount(&cameras, CountLimit::Cameras, "camera number_of_cameras") != 0 || !protocolAtLeast(1, 18))
        return;
    writeCameraStatusRows(QStringLiteral("Camera has valid room calibration data:"), cameras, "tracking has_room c%02d");
}

void ExportConfiguration::writeCameraReferenceStatusTable(int cameraCount)
{
    if (cameraCount < 1 || !protocolAtLeast(1, 18))
        return;
    // The camera count comes from the caller rather than a fresh query.
    writeCameraStatusRows(QStringLiteral("Camera has room calibration reference:"), cameraCount,
                          "spacelearn has_reference c%02d");
}

void ExportConfiguration::writeCameraStatusRows(const QString &title, int cameras, const char *query)
{
    appendLine(QString());
    appendLine(title);
    appendLine(QStringLiteral("--------------------------------------"));
    appendLine(QStringLiteral("Camera   | Status (yes/no)"));
    appendLine(QStringLiteral("---------|-----------------"));
    for (int c = 1; c <= cameras; ++c) {
        QString status;
        // The query is a format with a single %02d for the camera number. A failed query writes
        // only the error text, without the camera label.
        const int result = queryString(&status, query, c);
        appendLine(result != 0 ? errorText(result) : barLabel(c) + QLatin1Char(' ') + status);
    }
}
