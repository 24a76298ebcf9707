// [Room calibration]: how the room was calibrated: the wand and its marker
// distances, the calibration settings, and the results of the last room
// calibration per camera.

#include "exportconfiguration.h"

#include "reportroom.h"

void ExportConfiguration::writeSpacelearnSettings()
{
    appendLine(QStringLiteral("[Room calibration]"));

    // A failed type query, or no wand type at all, ends the section without
    // its empty line.
    if (protocolAtLeast(1, 11)) {
        QString wand;
        int result = queryString(&wand, "spacelearn has_type wand");
        QString wandNoAngle;
        if (result == 0)
            result = queryString(&wandNoAngle, "spacelearn has_type wand_no_angle");
        if (result != 0) {
            appendLine(QStringLiteral("Calibration type is available: Error %1").arg(result));
            return;
        }
        if (wand == QLatin1String("no") && wandNoAngle == QLatin1String("no")) {
            appendLine(QStringLiteral("Calibration type is available: no"));
            return;
        }
    }
    appendLine(QStringLiteral("Calibration type is available: yes"));

    // Label and the reply as received, or the label and the error.
    auto replyLine = [this](const QString &label, const char *query) {
        QString reply;
        const int result = queryString(&reply, "%s", query);
        appendLine(label + (result != 0 ? errorText(result) : reply));
    };
    replyLine(QStringLiteral("Wand length [mm]: "), "spacelearn wand_length");
    replyLine(QStringLiteral("Coordinate system: "), "spacelearn coordinate_type");

    double quality = 0;
    int result = queryDouble(&quality, "spacelearn marker_min_quality");
    appendLine(QStringLiteral("Min marker quality: ") + (result != 0 ? errorText(result) : reportDouble(quality)));

    // Sent as (1-2), (1-3), (1-4); listed as A (1-2), B (1-4), C (1-3).
    double distances[3] = {0, 0, 0};
    result = queryDoubles(distances, 3, "spacelearn angle");
    if (result != 0) {
        appendLine(QStringLiteral("Marker distances: ") + errorText(result));
    } else {
        appendLine(QStringLiteral("Marker distances:"));
        appendLine(QStringLiteral("A (1-2) [mm]: ") + reportDouble(distances[0]));
        appendLine(QStringLiteral("B (1-4) [mm]: ") + reportDouble(distances[2]));
        appendLine(QStringLiteral("C (1-3) [mm]: ") + reportDouble(distances[1]));
    }

    QString type;
    result = queryString(&type, "spacelearn type");
    if (result != 0) {
        appendLine(QStringLiteral("Re-calibration: ") + errorText(result));
    } else if (type == QLatin1String("wand_no_angle")) {
        appendLine(QStringLiteral("Re-calibration: yes"));
        writeStaticCameras();
    } else {
        appendLine(QStringLiteral("Re-calibration: no"));
    }

    if (protocolAtLeast(0, 12))
        replyLine(QStringLiteral("Duration [s]: "), "spacelearn duration");
    if (protocolAtLeast(1, 11))
        replyLine(QStringLiteral("Date and time of the last room calibration: "), "spacelearn last_date");

    writeCameraRoomDataStatusTable();
    writeCalibrationReference();

    if (protocolAtLeast(1, 9)) {
        appendLine(QString());
        appendLine(QStringLiteral("Last room calibration:"));
        appendLine(QStringLiteral("--------------------------"));
        replyLine(QStringLiteral("Coordinate system: "), "spacelearn last_coordinate_type");
        // These controllers end the section here, without its empty line.
        if (!protocolAtLeast(1, 10))
            return;
        double wand[2] = {0, 0};
        result = queryDoubles(wand, 2, "spacelearn last_wand_residual");
        appendLine(QStringLiteral("Wand residual [mm]: ") + (result != 0 ? errorText(result) : reportDouble(wand[0])));
        appendLine(QStringLiteral("Wand range    [mm]: ") + (result != 0 ? errorText(result) : reportDouble(wand[1])));
        writeLastCalibrationCameras();
    }

    writeMissingCameras();
    appendLine(QString());
}
