// [Camera settings]: what the controller reports about every camera. A
// failed query inside a camera block writes its error line and drops the
// rest of that camera, its closing empty line included.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reportlines.h"

namespace {

// Every camera line uses a label width of 7, which is the same layout that cameraQuery uses for
// its error lines.
QString cameraLine(const QString &label, const QString &value)
{
    return labelLine(label, 7, value);
}

bool isYes(const QString &reply)
{
    // The comparison is exact, so "Yes" or "yes " does not count as yes.
    return reply == QLatin1String("yes");
}

}

// Below protocol 0.9, only the too-old notice is written. A failed camera count writes its error
// and one empty line. The scan duration line appears only from 0.11 on. Each camera block that
// completes is followed by an empty line, and a block that stops early is not, which matches the
// note above.
void ExportConfiguration::writeCameraSettings()
{
    appendLine(QStringLiteral("[Camera settings]"));
    if (!protocolAtLeast(0, 9)) {
        writeTooOld();
        return;
    }
    int cameras = 0;
    const int countResult = queryCount(&cameras, CountLimit::Cameras, "camera number_of_cameras");
    if (countResult != 0) {
        appendLine(QStringLiteral("Number of cameras   : ") + errorText(countResult));
        appendLine(QString());
        return;
    }
    appendLine(QStringLiteral("Number of cameras   : %1").arg(cameras));
    if (protocolAtLeast(0, 11)) {
        QString duration;
        const int result = queryString(&duration, "camera scan_duration");
        appendLine(QStringLiteral("Reflex scan duration: ") + (result == 0 ? duration : errorText(result)));
    }
    appendLine(QString());
    if (cameras < 1) {
        appendLine(QString());
        return;
    }
    for (int camera = 1; camera <= cameras; ++camera) {
        if (writeCameraBlock(camera))
            appendLine(QString());
    }
    appendLine(QString());
}

// One query of a camera block, its parameter from format with "%c" for the
// camera as c<nn> and "%s" for argument. False after writing the error line:
// errorLabel padded to 7 before ": ", or a prefix ending in a blank that the
// error text follows directly.
bool ExportConfiguration::cameraQuery(QString *reply, const QString &errorLabel, const char *format, int camera,
                                      const QByteArray &argument)
{
    // For camera 3, "camera mode_desc %c %s" becomes "camera mode_desc c03 " followed by the
    // argument. The %c marker is replaced first, so an argument that contains "%c" is not touched.
    // Camera numbers above 99 keep all their digits, for example "c123". The text goes through
    // "%s", so a '%' inside the reply-derived argument is never read as a format.
    const QByteArray parameter = QByteArray(format).replace("%c", "c" + QByteArray::number(camera).rightJustified(2, '0'))
                                     .replace("%s", argument);
    const int result = queryString(reply, "%s", parameter.constData());
    if (result == 0)
        return true;
    // Labels that end in a blank, such as "Camera mode: ", get the error text appended directly.
    // All other labels go through the padded cameraLine form.
    appendLine(errorLabel.endsWith(QLatin1Char(' ')) ? errorLabel + errorText(result)
                                                      : cameraLine(errorLabel, errorText(result)));
    return false;
}

bool ExportConfiguration::writeCameraBlock(int camera)
{
    // The function returns false as soon as any query fails, and also when the chip sizes are not
    // whole numbers or give no positive scale. writeCameraSettings then leaves out the block's
    // empty line. True means every line of the block was written.
    appendLine(QStringLiteral("Camera c%1:").arg(camera, 2, 10, QLatin1Char('0')));
    appendLine(QStringLiteral("-----------"));

    // One reply line: label padded to 7, ": " and the reply; the same label
    // in the error form.
    QString reply;
    // All three lambdas write into the one shared reply string, so each call overwrites what the
    // previous query returned.
    auto row = [&](const QString &label, const char *format, const QString &suffix = QString()) {
        if (!cameraQuery(&reply, label, format, camera))
            return false;
        appendLine(cameraLine(label, reply + suffix));
        return true;
    };
    // A reply kept for a later line; on failure the error line of label.
    auto keep = [&](QString *kept, const QString &errorLabel, const char *format) {
        return cameraQuery(kept, errorLabel, format, camera);
    };
    // The reply of a feature query when its availability said "yes".
    auto featureRow = [&](const QString &label, const char *format, const QString &available) {
        if (!cameraQuery(&reply, label, format, camera))
            return false;
        appendLine(cameraLine(label, isYes(available) ? reply : QStringLiteral("not supported")));
        return true;
    };

    QString identity;
    if (!keep(&identity, QStringLiteral("Model ID"), "camera camera %c"))
        return false;
    // The identity reply gives the model as its first word and the serial as its second. The model
    // is then sent as the argument of the model_desc query.
    const QString model = replyWord(identity, 0);
    const QString serial = replyWord(identity, 1);
    if (!cameraQuery(&reply, QStringLiteral("Model"), "camera model_desc %s", camera, model.toLatin1()))
        return false;
    appendLine(cameraLine(QStringLiteral("Model"), reply + QStringLiteral(" (") + model + QLatin1Char(')')));
    appendLine(cameraLine(QStringLiteral("Serial"), serial));
    if (!row(QStringLiteral("Version"), "camera version %c")
        || !row(QStringLiteral("Focal length"), "camera focal_length %c", QStringLiteral(" [mm]")))
        return false;

    QString maxFlash;
    // Because of short-circuiting, the flash intensity is only asked for after the maximum has
    // been read. A typical line looks like "80 / 100".
    if (!keep(&maxFlash, QStringLiteral("Max flash intensity"), "camera max_flash_intensity %c")
        || !row(QStringLiteral("Flash intensity"), "camera flash_intensity %c", QStringLiteral(" / ") + maxFlash))
        return false;

    QString hasModulated;
    // featureRow still queries the feature when its availability is not "yes", and shows "not
    // supported" in that case. A failed query there still ends the block.
    if (!keep(&hasModulated, QStringLiteral("Modulated flash available"), "camera has_modulated_flash %c")
        || !featureRow(QStringLiteral("Modulated flash"), "camera modulated_flash %c", hasModulated)
        || !row(QStringLiteral("Max sync-frequency"), "camera max_sync_frequency %c")
        || !row(QStringLiteral("Temperature measurement"), "camera has_temperature_measurement %c"))
        return false;

    if (protocolAtLeast(0, 14)) {
        QString hasWarming;
        if (!keep(&hasWarming, QStringLiteral("Automatic warming available"), "camera has_automatic_warming %c")
            || !featureRow(QStringLiteral("Automatic warming"), "camera automatic_warming %c", hasWarming))
            return false;
    }

    QString modes;
    // The modes are joined with a trailing blank, as in "accurate fast ". The word "none" is used
    // only when neither mode is available.
    if (!keep(&reply, QStringLiteral("Accurate marker measurement mode"), "camera has_marker_mode_accurate %c"))
        return false;
    if (isYes(reply))
        modes += QStringLiteral("accurate ");
    if (!keep(&reply, QStringLiteral("Fast marker measurement mode"), "camera has_marker_mode_fast %c"))
        return false;
    if (isYes(reply))
        modes += QStringLiteral("fast ");
    if (modes.isEmpty())
        modes = QStringLiteral("none");
    appendLine(cameraLine(QStringLiteral("Available marker measurement modes"), modes));

    QString minSize;
    QString maxSize;
    if (!row(QStringLiteral("Active marker measurement mode"), "camera marker_mode %c")
        || !row(QStringLiteral("Max marker number"), "camera marker_max_number %c")
        || !keep(&minSize, QStringLiteral("Min marker size"), "camera marker_min_size %c")
        || !keep(&maxSize, QStringLiteral("Max marker size"), "camera marker_max_size %c"))
        return false;
    appendLine(cameraLine(QStringLiteral("Marker size (min / max)"), minSize + QStringLiteral(" / ") + maxSize));

    QString horizontal;
    QString vertical;
    if (!keep(&horizontal, QStringLiteral("Horizontal chip size"), "camera sensor_pixel_horizontal %c")
        || !keep(&vertical, QStringLiteral("Vertical chip size"), "camera sensor_pixel_vertical %c"))
        return false;
    appendLine(cameraLine(QStringLiteral("Chip size (horizontal / vertical)"),
                          horizontal + QStringLiteral(" / ") + vertical));
    // Chip sizes that are no whole numbers end the block without a word.
    bool horizontalOk = false;
    bool verticalOk = false;
    const int h = horizontal.toInt(&horizontalOk);
    const int v = vertical.toInt(&verticalOk);
    if (!horizontalOk || !verticalOk)
        return false;
    // In 64 bits: two chip sizes near INT_MAX must not wrap to a negative sum.
    const double d = double((qint64(h) + v) / 2) * 0.01;
    if (d <= 0)
        return false;
    appendLine(cameraLine(QStringLiteral("Maximum diameter of marker according to chip [%]"),
                          QString::number(maxSize.toDouble() / d, 'f', 1)));
    appendLine(cameraLine(QStringLiteral("Minimum diameter of marker [pixel]"), minSize));

    QString hasDynamic;
    QString hasStatic;
    if (!keep(&hasDynamic, QStringLiteral("Dynamic reflex suppression available"), "camera has_dynamic_reflex_skip %c")
        || !featureRow(QStringLiteral("Dynamic reflex suppression"), "camera dynamic_reflex_skip %c", hasDynamic)
        || !keep(&hasStatic, QStringLiteral("Static reflex suppression available"), "camera has_static_reflex_skip %c")
        || !featureRow(QStringLiteral("Static reflex suppression"), "camera static_reflex_skip %c", hasStatic))
        return false;

    if (protocolAtLeast(0, 11)) {
        const QString prefix = QStringLiteral("Static reflex suppression number of areas: ");
        // The area count line is written before the table. Inside writeCameraAreas, failures never
        // end the block.
        if (!cameraQuery(&reply, prefix, "camera number_of_areas %c", camera))
            return false;
        appendLine(prefix + reply);
        writeCameraAreas(camera, reply);
    }

    if (protocolAtLeast(1, 15)) {
        QString mode;
        // The mode reply is passed as the %s argument of mode_desc. The line shows only the
        // description, not the mode.
        if (!cameraQuery(&mode, QStringLiteral("Camera mode: "), "camera mode %c", camera)
            || !cameraQuery(&reply, QStringLiteral("Camera mode description: "), "camera mode_desc %c %s", camera,
                            mode.toLatin1()))
            return false;
        appendLine(QStringLiteral("Mode: ") + reply);
    }

    if (!cameraQuery(&reply, QStringLiteral("Display upside-down: "), "camera display_upside_down %c", camera))
        return false;
    appendLine(QStringLiteral("Display upside-down: ") + reply);

    if (protocolAtLeast(1, 6)) {
        if (!cameraQuery(&reply, QStringLiteral("Has sync group: "), "camera has_sync_group %c", camera))
            return false;
        appendLine(QStringLiteral("Has sync group: ") + reply);
        if (isYes(reply)) {
            if (!cameraQuery(&reply, QStringLiteral("Sync group: "), "camera sync_group %c", camera))
                return false;
            appendLine(QStringLiteral("Sync group: ") + reply);
        }
    }

    if (protocolAtLeast(1, 15)) {
        bool hasIntensity = false;
        // The parameter is built by hand here because the boolean query bypasses cameraQuery and
        // its %c expansion.
        const QByteArray parameter = "camera has_display_intensity c" + QByteArray::number(camera).rightJustified(2, '0');
        const int result = queryBool(&hasIntensity, "%s", parameter.constData());
        if (result != 0) {
            appendLine(QStringLiteral("Display intensity exits: ") + errorText(result));
            return false;
        }
        appendLine(QStringLiteral("Display intensity is supported: ")
                   + (hasIntensity ? QStringLiteral("yes") : QStringLiteral("no")));
        if (hasIntensity) {
            if (!cameraQuery(&reply, QStringLiteral("Display intensity: "), "camera display_intensity %c", camera))
                return false;
            appendLine(QStringLiteral("Display intensity: ") + reply);
        }
        QString setting;
        if (!cameraQuery(&setting, QStringLiteral("Display mode: "), "camera display_setting %c", camera)
            || !cameraQuery(&reply, QStringLiteral("Display mode description: "), "camera display_setting_desc %s",
                            camera, setting.toLatin1()))
            return false;
        // The description is printed first and the raw setting follows in parentheses.
        appendLine(QStringLiteral("Display mode: %1 (%2)").arg(reply, setting));
    }

    // From protocol 1.7 on, the cascade line decides whether the block gets its closing empty
    // line.
    if (protocolAtLeast(1, 7))
        return writeCameraCascadeLine(camera);
    return true;
}

void ExportConfiguration::writeCameraAreas(int camera, const QString &areaCount)
{
    bool ok = false;
    int areas = areaCount.toInt(&ok);
    // A count that is not a positive number, or that lies outside the Areas limit, writes no table
    // at all.
    if (!ok || areas <= 0 || !countInRange(areas, CountLimit::Areas))
        return;
    appendLine(QStringLiteral("Area ID |        min x |        max x |        min y |        max y"));
    appendLine(QStringLiteral("--------|--------------|--------------|--------------|--------------"));
    for (int area = 1; area <= areas; ++area) {
        QString reply;
        // Area 2 of camera 1 is asked for as "camera area c01 t02". A failed area writes an error
        // row and the loop moves on to the next area.
        const int result = queryString(&reply, "camera area c%02d t%02d", camera, area);
        if (result != 0) {
            appendLine(QStringLiteral("Camera area: ") + errorText(result));
            continue;
        }
        appendLine(tableRow({{QString::number(area), 7}, {replyWord(reply, 0), 12}, {replyWord(reply, 1), 12},
                              {replyWord(reply, 2), 12}, {replyWord(reply, 3), 12}}));
    }
}

// The controller of a cascaded system the camera hangs on; false when the
// block ends here without its empty line.
bool ExportConfiguration::writeCameraCascadeLine(int camera)
{
    QString reply;
    int result = queryString(&reply, "cascade available");
    if (result != 0) {
        appendLine(QStringLiteral("Cascaded System available: ") + errorText(result));
        return false;
    }
    // When no cascade is available, nothing is written and the block still ends normally.
    if (!isYes(reply))
        return true;
    result = queryString(&reply, "cascade number_of_connected_slaves");
    if (result != 0) {
        appendLine(QStringLiteral("Cascaded System number of slaves: ") + errorText(result));
        return false;
    }
    bool ok = false;
    const int slaves = reply.toInt(&ok);
    // A slave count that cannot be used writes nothing and keeps the block's empty line. After
    // this point, errors also return true.
    if (!ok || slaves <= 0 || !countInRange(slaves, CountLimit::Numbered))
        return true;

    const QString label = QStringLiteral("Camera connected to Cascaded System: ");
    QString slave;
    result = queryString(&slave, "camera cascade_slave c%02d", camera);
    if (result != 0) {
        appendLine(label + errorText(result));
        return true;
    }
    if (slave == QLatin1String("none")) {
        appendLine(label + QStringLiteral("master"));
        return true;
    }
    const QByteArray slaveText = slave.toLatin1();
    QString host;
    result = queryString(&host, "system hostname_slave %s", slaveText.constData());
    // This writes, for example, "slave (hostname d01)": the host from the slave query, then the
    // slave name from the camera reply.
    appendLine(label + (result == 0 ? QStringLiteral("slave (%1 %2)").arg(host, slave) : errorText(result)));
    return true;
}
