// The camera tables inside [Room calibration]: the static cameras of a
// re-calibration, the room calibration reference, the cameras of the last
// room calibration and the cameras missing from the current one.
//
// A value that was not received is never shown and never asked with: its
// cells stay blank after the query's error line.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "iomanager.h"
#include "reportlines.h"
#include "reportroom.h"

namespace {

// Removes every double quote, not just the outer pair: "\"AB 1\"" becomes AB 1. The argument is
// taken by value, so the caller's string is left unchanged.
QString unquoted(QString text)
{
    return text.remove(QLatin1Char('"'));
}

}

// The whole reply of the full command "milvor2 get <parameter>". An error
// reply, or any reply that is not the echo of the parameter, carries no
// value: it counts as a reply that does not match the query.
int ExportConfiguration::queryWholeReply(QString *reply, const QByteArray &parameter)
{
    // Zero-filled so that the reply text is terminated even when the command writes less.
    char text[IOManager::TextSize] = {};
    const int result = ioManager->sendCommand(text, "milvor2 get %s", parameter.constData());
    // A failure from sendCommand is passed on unchanged.
    if (result != 0)
        return result;
    const QByteArray answer(text);
    // For the parameter "camera camera c03", the answer must begin with "milvor2 set camera camera
    // c03 ", including the trailing space.
    if (!answer.startsWith("milvor2 set " + parameter + ' '))
        return -32;
    *reply = QString::fromLatin1(answer);
    return 0;
}

// Error lines are written above a camera's row, and the row is still written with the missing
// cells left blank. A failed camera count writes the error and an empty line instead of any rows.
void ExportConfiguration::writeStaticCameras()
{
    appendLine(QString());
    appendLine(QStringLiteral("Select static cameras:"));
    appendLine(QStringLiteral("----------------------"));
    appendLine(QStringLiteral("Camera          | Status          | Model           | Serial         "));
    appendLine(QStringLiteral("----------------|-----------------|-----------------|----------------"));
    int cameras = 0;
    const int countResult = queryCount(&cameras, CountLimit::Cameras, "camera number_of_cameras");
    if (countResult != 0) {
        appendLine(QStringLiteral("Number of cameras: Error %1").arg(countResult));
        appendLine(QString());
        return;
    }
    for (int c = 1; c <= cameras; ++c) {
        // The reply repeats five words (milvor2 set camera camera cNN)
        // before the model and the serial number.
        QString camera;
        // With c = 3, arg(c, 2, 10, '0') gives "c03".
        int result = queryWholeReply(&camera, QStringLiteral("camera camera c%1")
                                                  .arg(c, 2, 10, QLatin1Char('0'))
                                                  .toLatin1());
        QString serial;
        QString description;
        if (result != 0) {
            appendLine(QStringLiteral("Camera model/serial: Error %1").arg(result));
        } else {
            const QString model = replyWord(camera, 5);
            serial = replyWord(camera, 6);
            QString modelReply;
            // The description reply also echoes "milvor2 set camera model_desc <model>", so word 5
            // is the description. A failed description query writes no error line and leaves the
            // cell blank.
            if (queryWholeReply(&modelReply, "camera model_desc " + model.toLatin1()) == 0)
                description = unquoted(replyWord(modelReply, 5));
        }
        QString fixed;
        result = queryString(&fixed, "spacelearn fixed_camera c%02d", c);
        if (result != 0)
            appendLine(QStringLiteral("Camera fixed: Error %1").arg(result));
        // "static" needs both a successful query and the reply "yes". A failure or any other reply
        // shows "moved".
        const QString status = result == 0 && fixed == QLatin1String("yes") ? QStringLiteral("static")
                                                                             : QStringLiteral("moved");
        appendLine(cutCell(cameraLabel(c), 16) + QStringLiteral("| ") + cutCell(status, 16) + QStringLiteral("| ")
                   + cutCell(description, 16) + QStringLiteral("| ") + serial);
    }
    appendLine(QString());
}

// A failed count is written as an error and treated as 0 cameras. The status table and heading
// still come out, but no reference rows.
void ExportConfiguration::writeCalibrationReference()
{
    int cameras = 0;
    const int countResult = queryCount(&cameras, CountLimit::Cameras, "camera number_of_cameras");
    if (countResult != 0) {
        appendLine(QStringLiteral("Number of cameras: Error %1").arg(countResult));
        cameras = 0;
    }
    writeCameraReferenceStatusTable(cameras);
    appendLine(QString());
    appendLine(QStringLiteral("Room calibration reference:"));
    appendLine(QStringLiteral("---------------------------"));
    // The status table is written before this check, so older controllers still get it.
    if (!protocolAtLeast(0, 11)) {
        writeTooOld();
        return;
    }
    appendLine(QStringLiteral("Camera   | Position (x, y, z) [mm]             | Rotation"));
    // The separator parts are 9, 37 and 108 dashes wide.
    appendLine(QString(9, QLatin1Char('-')) + QLatin1Char('|') + QString(37, QLatin1Char('-')) + QLatin1Char('|')
               + QString(108, QLatin1Char('-')));
    for (int c = 1; c <= cameras; ++c) {
        QString reference;
        // The reply is split on spaces. The first three values go under Position, and " |" is
        // inserted before the fourth. Each value is right-justified to 12 and never cut, so longer
        // values widen the row.
        const int result = queryString(&reference, "spacelearn reference c%02d", c);
        if (result != 0) {
            // The error line takes the place of this camera's row.
            appendLine(errorText(result));
            continue;
        }
        QString row = cameraLabel(c) + QStringLiteral("|").rightJustified(7);
        const QStringList values = reference.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < values.size(); ++i) {
            if (i == 3)
                row += QStringLiteral(" |");
            row += values.at(i).rightJustified(12);
        }
        appendLine(row);
    }
    appendLine(QString());
}

void ExportConfiguration::writeLastCalibrationCameras()
{
    // From protocol 1.13, Model and Serial columns are inserted both in the header (through arg)
    // and in every row.
    const bool withModel = protocolAtLeast(1, 13);
    appendLine(QStringLiteral("--------------------------"));
    appendLine(QStringLiteral("Camera   %1| Residual [mm]   | Used frames     ")
                   .arg(withModel ? QStringLiteral("| Model           | Serial          ") : QString()));
    appendLine(QStringLiteral("---------%1|-----------------|-----------------")
                   .arg(withModel ? QStringLiteral("|-----------------|-----------------") : QString()));
    int cameras = 0;
    const int countResult = queryCount(&cameras, CountLimit::Cameras, "spacelearn last_cam_number");
    if (countResult != 0) {
        appendLine(QStringLiteral("Last room calibration number of cameras: Error %1").arg(countResult));
        appendLine(QString());
        return;
    }
    for (int c = 1; c <= cameras; ++c) {
        // "| " right-justified to 8 gives six spaces and then "| ".
        QString row = cameraLabel(c) + QStringLiteral("| ").rightJustified(8);
        if (withModel) {
            QString ident;
            QString description;
            QString serial;
            int result = queryString(&ident, "spacelearn last_cam_ident c%02d", c);
            // If the ident query fails, the Model and Serial cells stay blank. If only the
            // description fails, the serial is still shown.
            if (result != 0) {
                appendLine(QStringLiteral("Last room calibration camera model/serial: Error %1").arg(result));
            } else {
                const QByteArray model = replyWord(ident, 0).toLatin1();
                serial = replyWord(ident, 1);
                result = queryString(&description, "camera model_desc %s", model.constData());
                if (result != 0)
                    appendLine(QStringLiteral("Last room calibration camera model description: Error %1").arg(result));
            }
            // leftJustified pads to 16 but does not truncate, so a longer description shifts the
            // later columns.
            row += unquoted(description).leftJustified(16) + QStringLiteral("| ") + serial.leftJustified(16)
                   + QStringLiteral("| ");
        }
        double values[2] = {0, 0};
        QString residual;
        QString frames;
        // Reads two numbers: the residual and the used frames. On failure both cells stay blank.
        const int result = queryDoubles(values, 2, "spacelearn last_cam_residual c%02d", c);
        if (result != 0) {
            appendLine(QStringLiteral("Last room calibration camera residual: Error %1").arg(result));
        } else {
            residual = reportDouble(values[0]);
            frames = reportDouble(values[1]);
        }
        appendLine(row + residual.leftJustified(16) + QStringLiteral("| ") + frames.leftJustified(16));
    }
    appendLine(QString());
}

// Writes nothing at all on older protocols or when either count query fails. Only the missing
// count drives the rows.
void ExportConfiguration::writeMissingCameras()
{
    if (!protocolAtLeast(1, 18))
        return;
    int cameras = 0;
    if (queryCount(&cameras, CountLimit::Cameras, "camera number_of_cameras") != 0)
        return;
    int missing = 0;
    if (queryCount(&missing, CountLimit::Cameras, "tracking number_of_missing_cameras") != 0)
        return;
    const QString rule(43, QLatin1Char('-'));
    appendLine(QStringLiteral("Missing cameras of actual room calibration:"));
    appendLine(rule);
    appendLine(QStringLiteral("Number of missing cameras: %1").arg(missing));
    // With no missing cameras, only the count line is written, with no table.
    if (missing <= 0)
        return;
    appendLine(rule);
    appendLine(QStringLiteral("Camera   | Model          | Serial         "));
    appendLine(QStringLiteral("---------|----------------|----------------"));
    for (int c = 1; c <= missing; ++c) {
        QString camera;
        // Words 0 and 1 of the reply are the model and the serial.
        const int result = queryString(&camera, "tracking missing_camera c%02d", c);
        if (result != 0) {
            appendLine(errorText(result));
            continue;
        }
        appendLine(cutCell(cameraLabel(c), 9) + QStringLiteral("| ") + cutCell(replyWord(camera, 0), 15)
                   + QStringLiteral("| ") + replyWord(camera, 1));
    }
}
