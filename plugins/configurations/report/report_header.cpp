// The report's title, the [System overview] section and [General info].

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reporttext.h"

namespace {

// A number as the camera table prints it: one decimal, right-aligned.
QString fixed1(double value, int width)
{
    // 12.345 with width 9 gives four blanks and "12.3": one decimal, padded but never cut.
    return QString::number(value, 'f', 1).rightJustified(width);
}

}

void ExportConfiguration::writeHeader()
{
    // One moment for the whole header, taken before the first line.
    const QDateTime now = m_now();
    // The time text starts with a literal T, so appending it to the date reads like
    // yyyy-MM-ddThh:mm:ss.
    const QString time = now.toString(QStringLiteral("'T'hh:mm:ss"));
    const QString date = now.toString(QStringLiteral("yyyy-MM-dd"));

    appendLine(QStringLiteral("Export Controller configuration"));
    appendLine(QString(40, QLatin1Char('=')));
    appendLine(QString());
    // The system overview sits inside the header, between the title and [General info].
    writeSystemOverview();
    appendLine(QStringLiteral("[General info]"));
    appendLine(QStringLiteral("Generation time: ") + date + time);
    // The path is printed as held, with no check.
    appendLine(QStringLiteral("File name      : ") + reportPath);
    appendLine(QString());
}

void ExportConfiguration::writeSystemOverview()
{
    appendLine(QStringLiteral("[System overview]"));
    QString coordinateType;
    // writeOverviewLines fills coordinateType and writeCameraTable reads it, so these two calls
    // must stay in this order.
    writeOverviewLines(&coordinateType);
    appendLine(QString());
    writeCameraTable(coordinateType);
    appendLine(QString());
    writeCalibratedBodies();
    appendLine(QString());
}

void ExportConfiguration::writeOverviewLines(QString *coordinateType)
{
    // Each value starts as "Error". The query results are not checked, so the line shows whatever
    // each string holds after its query.
    QString hostname = QStringLiteral("Error");
    QString version = QStringLiteral("Error");
    QString serial = QStringLiteral("Error");
    queryString(&hostname, "system hostname");
    queryString(&version, "system version");
    queryString(&serial, "system controller_serial");
    appendLine(QStringLiteral("Controller   : %1, S/N %2, %3").arg(hostname, serial, version));

    QString net = QStringLiteral("Error");
    queryString(&net, "system net");
    QString network;
    // With "dhcp", from protocol 1.21, the current address, mask and gateway are shown. Otherwise
    // the fixed address from "system net ip" is shown. Each needs a reply that is not "none" and
    // has at least three parts; without one, the short form stays.
    if (net == QLatin1String("dhcp")) {
        network = QStringLiteral("Network      : DHCP");
        QString current;
        if (protocolAtLeast(1, 21) && queryString(&current, "system ethernet_ip") == 0
            && current != QLatin1String("none")) {
            // KeepEmptyParts keeps an empty part for a double blank, so "a  b c" gives a, an empty
            // part, b and c, and parts 0 to 2 are taken by position.
            const QStringList parts = current.split(QLatin1Char(' '), Qt::KeepEmptyParts);
            if (parts.size() >= 3)
                network = QStringLiteral("Network      : DHCP, currently using %1 / %2 gateway %3")
                              .arg(parts.at(0), parts.at(1), parts.at(2));
        }
    } else {
        network = QStringLiteral("Network      :");
        QString fixed;
        if (queryString(&fixed, "system net ip") == 0 && fixed != QLatin1String("none")) {
            const QStringList parts = fixed.split(QLatin1Char(' '), Qt::KeepEmptyParts);
            if (parts.size() >= 3)
                network = QStringLiteral("Network      : Fix IP using %1 / %2 gateway %3")
                              .arg(parts.at(0), parts.at(1), parts.at(2));
        }
    }
    appendLine(network);

    bool pulseboxAvailable = false;
    int pulseboxes = 0;
    queryBool(&pulseboxAvailable, "pulsebox available");
    queryCount(&pulseboxes, CountLimit::Numbered, "pulsebox number_of_pulseboxes");
    // Sync is reported only when the pulsebox is available and counts at least one. Both query
    // results are ignored, so only what the variables hold afterward decides.
    if (!pulseboxAvailable || pulseboxes <= 0) {
        appendLine(QStringLiteral("Sync         : not available"));
    } else {
        QString mode;
        // If the active mode cannot be read, no Sync line is written at all.
        if (queryString(&mode, "pulsebox active_mode") == 0) {
            QString sync;
            // A named mode is shown by its description without quotes. "none" means direct
            // settings on pulsebox d01: an internal source shows its frequency, and any other
            // source shows the source and its divisor.
            if (mode != QLatin1String("none")) {
                sync = QStringLiteral("Error");
                const QByteArray modeText = mode.toLatin1();
                if (queryString(&sync, "pulsebox mode_desc %s", modeText.constData()) == 0)
                    sync.remove(QLatin1Char('"'));
            } else {
                QString source;
                queryString(&source, "pulsebox source d01");
                if (source == QLatin1String("internal")) {
                    QString frequency = QStringLiteral("0.0");
                    queryString(&frequency, "pulsebox internal_frequency d01");
                    sync = QStringLiteral("direct settings; internal generated signal with %1 [Hz] ").arg(frequency);
                } else {
                    QString divisor = QStringLiteral("1");
                    queryString(&divisor, "pulsebox external_divisor d01");
                    sync = QStringLiteral("direct settings; external %1 signal; divisor for external signal = %2")
                               .arg(source, divisor);
                }
            }
            appendLine(QStringLiteral("Sync         : %1").arg(sync));
        }
    }

    *coordinateType = QStringLiteral("error");
    QString lastDate = QStringLiteral("error");
    // The output parameter starts as "error" above this line, and the camera table later compares
    // it with "powerwall".
    queryString(coordinateType, "spacelearn coordinate_type");
    queryString(&lastDate, "spacelearn last_date");
    appendLine(QStringLiteral("Calibration  : %1 mode; %2").arg(*coordinateType, lastDate));
}

void ExportConfiguration::writeCameraTable(const QString &coordinateType)
{
    appendLine(QStringLiteral("ID |     Typ       |  SN   | Focal[mm] | Intens |     x[mm]       y[mm]       z[mm] "
                              "|   Yaw[deg]  Pitch[deg]   Roll[deg]"));
    appendLine(QStringLiteral("---|---------------|-------|-----------|--------|-----------------------------------"
                              "|-----------------------------------"));
    int cameras = 0;
    // On a failed count the table keeps its header and gets one error line.
    const int countResult = queryCount(&cameras, CountLimit::Cameras, "camera number_of_cameras");
    if (countResult != 0) {
        appendLine(QStringLiteral("Number of cameras: Error %1").arg(countResult));
        return;
    }
    // Only an exact "powerwall" changes how cameraPoseFromReply reads the poses.
    const bool powerwall = coordinateType == QLatin1String("powerwall");
    for (int i = 1; i <= cameras; ++i) {
        const QString id = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));

        QString serial;
        QString description;
        QString camera;
        if (queryString(&camera, "camera camera c%02d", i) == 0) {
            // SkipEmptyParts and value() give empty text for missing words, so a short reply
            // leaves the model or serial empty instead of failing.
            const QStringList words = camera.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QByteArray model = words.value(0).toLatin1();
            serial = words.value(1);
            queryString(&description, "camera model_desc %s", model.constData());
            description.remove(QLatin1Char('"'));
        }

        QString focalText = QStringLiteral("0.0");
        queryString(&focalText, "camera focal_length c%02d", i);
        const double focal = focalText.toDouble();   // 0 when it is no number

        QString intensity;
        queryString(&intensity, "camera flash_intensity c%02d", i);

        // When the room query fails, a default CameraPose is printed.
        CameraPose pose;
        QString room;
        if (queryString(&room, "tracking room c%02d", i) == 0)
            pose = cameraPoseFromReply(room, powerwall);

        // Column widths: the id 2 digits, the description 13, the serial 5, the focal length 9,
        // the intensity 6, the positions 9 each and the angles 10 each. Padding never cuts, so a
        // long description shifts the rest of the row.
        appendLine(id + QStringLiteral(" | ") + description.rightJustified(13) + QStringLiteral(" | ")
                   + serial.rightJustified(5) + QStringLiteral(" | ") + fixed1(focal, 9) + QStringLiteral(" | ")
                   + intensity.rightJustified(6) + QStringLiteral(" | ") + fixed1(pose.x, 9) + QStringLiteral("   ")
                   + fixed1(pose.y, 9) + QStringLiteral("   ") + fixed1(pose.z, 9) + QStringLiteral(" | ")
                   + fixed1(pose.yaw, 10) + QStringLiteral("  ") + fixed1(pose.pitch, 10) + QStringLiteral("  ")
                   + fixed1(pose.roll, 10));
    }
}
