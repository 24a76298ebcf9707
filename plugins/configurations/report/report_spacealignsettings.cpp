// [Room adjustments]: the adjustment applied on top of the room calibration:
// zero point offset, rotation angles, scaling and the cameras' positions and
// rotations.

#include "exportconfiguration.h"

#include "reportlines.h"
#include "reportroom.h"
#include "reporttext.h"

#include <cmath>

// Needs protocol 0.16. Each block writes its own error line and does not stop the blocks after it.
void ExportConfiguration::writeSpacealignSettings()
{
    appendLine(QStringLiteral("[Room adjustments]"));
    if (!protocolAtLeast(0, 16)) {
        writeTooOld();
        return;
    }

    appendLine(QStringLiteral("Zero point offset:"));
    appendLine(QStringLiteral("------------------"));
    QString reply;
    int result = queryString(&reply, "tracking extra_translation");
    if (result != 0) {
        appendLine(errorText(result));
    } else {
        // As the controller sends them.
        appendLine(QStringLiteral("x [mm]: ") + replyWord(reply, 0));
        appendLine(QStringLiteral("y [mm]: ") + replyWord(reply, 1));
        appendLine(QStringLiteral("z [mm]: ") + replyWord(reply, 2));
    }

    appendLine(QString());
    appendLine(QStringLiteral("Rotation angles:"));
    appendLine(QStringLiteral("--------------------------"));
    result = queryString(&reply, "tracking extra_rotation");
    if (result != 0) {
        appendLine(errorText(result));
    } else {
        // The matrix m0 .. m8; a missing or unreadable element is 0.
        double m[9];
        // std::atan2 and std::asin give radians, and kReportDegreesPerRadian turns them into
        // degrees. For the identity matrix (m0 = m4 = m8 = 1, others 0) all three angles are 0.
        // With m[2] = 1, ry is 90 degrees. An m[2] outside [-1, 1] makes std::asin return NaN.
        for (int i = 0; i < 9; ++i)
            m[i] = replyWord(reply, i).toDouble();
        const double f = kReportDegreesPerRadian;
        appendLine(QStringLiteral("rx [deg]: ") + reportDouble(-std::atan2(m[5], m[8]) * f));
        appendLine(QStringLiteral("ry [deg]: ") + reportDouble(std::asin(m[2]) * f));
        appendLine(QStringLiteral("rz [deg]: ") + reportDouble(-std::atan2(m[1], m[0]) * f));
    }

    appendLine(QString());
    appendLine(QStringLiteral("Scaling (+/- 5%):"));
    appendLine(QStringLiteral("-----------------"));
    result = queryString(&reply, "tracking extra_scaling");
    // The scaling reply is shown exactly as received after "Factor: ".
    appendLine(result != 0 ? errorText(result) : QStringLiteral("Factor: ") + reply);

    appendLine(QString());
    appendLine(QStringLiteral("Camera coordinates:"));
    appendLine(QStringLiteral("-------------------"));
    writeCameraPositionTable();

    appendLine(QString());
    appendLine(QStringLiteral("Camera rotations:"));
    appendLine(QStringLiteral("-----------------"));
    writeCameraRotationTable();

    appendLine(QString());
}
