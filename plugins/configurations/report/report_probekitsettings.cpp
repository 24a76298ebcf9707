// [Vidavododiv Odav settings]: whether the controller offers vidavododiv
// odavs, how many tools and references it holds, and every tool's settings.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reportlines.h"

// The section needs protocol 1.3 and a true availability reply. It then writes the counts and one
// block for each tool counted.
void ExportConfiguration::writeProbekitSettings()
{
    appendLine(QStringLiteral("[Vidavododiv Odav settings]"));
    if (!protocolAtLeast(1, 3)) {
        writeTooOld();
        return;
    }
    bool available = false;
    // A failed query shows its numeric code; a false reply shows "no". Both end the section.
    int result = queryBool(&available, "probekit available");
    if (result != 0 || !available) {
        appendLine(result != 0 ? QStringLiteral("Available: Error %1").arg(result) : QStringLiteral("Available: no"));
        appendLine(QString());
        return;
    }
    appendLine(QStringLiteral("Available: yes"));
    // The old-output-format line exists from protocol 1.13.
    if (protocolAtLeast(1, 13)) {
        QString format;
        result = queryString(&format, "probekit output_6dmt");
        appendLine(QStringLiteral("Use old output format: ") + (result == 0 ? format : errorText(result)));
    }

    // A count and its maximum: the maximum waits for the count's line. A
    // maximum that did not come has written its error line and is shown
    // nowhere else.
    auto countWithMaximum = [this](const QString &maxLabel, const QString &label, const char *maxQuery,
                                   const std::function<int(QString *)> &count) {
        QString maximum;
        // The maximum is asked before the count, which is why its error line can come before the
        // count's line.
        const int maxResult = queryString(&maximum, "%s", maxQuery);
        if (maxResult != 0)
            appendLine(maxLabel + QStringLiteral(": ") + errorText(maxResult));
        QString number;
        const int countResult = count(&number);
        // When the count fails, a received maximum still gets its own line before the count's
        // error line.
        if (countResult != 0) {
            if (maxResult == 0)
                appendLine(maxLabel + QStringLiteral(": ") + maximum);
            appendLine(label + QStringLiteral(": ") + errorText(countResult));
            return;
        }
        // On success both come on one line, such as "Number of tools: 4 / 16".
        appendLine(label + QStringLiteral(": ") + number + QStringLiteral(" / ") + maximum);
    };
    // tools is kept outside the callback because it drives the per-tool loop below; on failure it
    // is reset to 0, so no tool blocks are written.
    int tools = 0;
    countWithMaximum(QStringLiteral("Max number of tools"), QStringLiteral("Number of tools"),
                     "probekit max_number_of_tools", [this, &tools](QString *number) {
                         const int code = queryCount(&tools, CountLimit::Numbered, "probekit number_of_tools");
                         if (code == 0)
                             *number = QString::number(tools);
                         else
                             tools = 0;
                         return code;
                     });
    countWithMaximum(QStringLiteral("Max number of references"), QStringLiteral("Number of references"),
                     "probekit max_number_of_references", [this](QString *number) {
                         // The references are only shown, never counted, so the reply passes
                         // through as text.
                         return queryString(number, "probekit number_of_references");
                     });
    appendLine(QString());

    // Tools are numbered from 1, giving the b01, b02 indices in writeProbekitTool.
    for (int i = 1; i <= tools; ++i)
        writeProbekitTool(i);
}

void ExportConfiguration::writeProbekitTool(int tool)
{
    appendLine(QStringLiteral("Vidavododiv Odav %1").arg(tool));
    appendLine(QStringLiteral("------------------"));

    // One setting of the tool: its success label (with the colon) or its
    // shorter error label.
    auto setting = [this, tool](const char *label, const char *errorLabel, const char *format) {
        QString reply;
        // Each format carries one %2.2d for the tool, so tool 3 asks with "b03".
        const int result = queryString(&reply, format, tool);
        appendLine(result == 0 ? QLatin1String(label) + reply : QLatin1String(errorLabel) + errorText(result));
    };

    QString reference;
    int result = queryString(&reference, "probekit reference_of_tool b%2.2d", tool);
    if (result != 0) {
        appendLine(QStringLiteral("Reference of tool: ") + errorText(result));
    } else if (reference == QLatin1String("none")) {
        appendLine(QStringLiteral("Reference of tool: ") + reference);
    } else {
        // "b03" is the reference body MR3; anything else stays as it came.
        bool ok = false;
        // Every 'b' is removed before parsing, so "b03" becomes 3 and is shown as "MR3"; a
        // remainder that is not a number leaves the reply unchanged.
        const int number = QString(reference).remove(QLatin1Char('b')).toInt(&ok);
        appendLine(QStringLiteral("Reference of tool: ") + (ok ? QStringLiteral("MR%1").arg(number) : reference));
    }
    // Each setting is asked on its own; a failure writes its error line and the next setting is
    // still asked.
    setting("Tip calibrated   : ", "Tip calibrated   : ", "probekit tip_calibrated b%2.2d");
    setting("Tip residual     : ", "Tip residual: ", "probekit tip_residual b%2.2d");
    // The tip radius needs protocol 1.13 and the radio device needs 1.14.
    if (protocolAtLeast(1, 13))
        setting("Tip radius [mm]  : ", "Tip radius: ", "probekit tip_radius b%2.2d");
    if (protocolAtLeast(1, 14))
        writeProbekitDevice(tool);
    setting("Measurement duration [s] : ", "Measurement duration [s] : ", "probekit measurement_duration b%2.2d");
    setting("Measurement tip tolerance: ", "Measurement tip tolerance: ",
            "probekit measurement_tip_tolerance b%2.2d");
    setting("Measurement start simulation active: ", "Measurement start simulation active: ",
            "probekit measurement_start_simulation b%2.2d");
    setting("Minimal angular variation [deg]: ", "Minimal angular variation [deg]: ",
            "probekit measurement_start_angle b%2.2d");
    setting("Measurement start lead time [s]: ", "Measurement start lead time: ",
            "probekit measurement_start_lead_time b%2.2d");
    appendLine(QString());
}

// The tool's radio device: "none", the bare keyword "oxawpan" (no line), or
// the keyword, vendor, model and serial.
void ExportConfiguration::writeProbekitDevice(int tool)
{
    QString device;
    const int result = queryString(&device, "probekit device b%2.2d", tool);
    if (result != 0) {
        appendLine(QStringLiteral("OXA radio device: ") + errorText(result));
        return;
    }
    if (device == QLatin1String("none")) {
        appendLine(QStringLiteral("OXA radio device : ") + device);
        return;
    }
    // The bare keyword gets no line and no description queries.
    if (device == QLatin1String("oxawpan"))
        return;
    // Everything after the first blank is shown; with no blank the value part is empty.
    const int firstBlank = device.indexOf(QLatin1Char(' '));
    appendLine(QStringLiteral("OXA radio device vendor model serial: ")
               + (firstBlank < 0 ? QString() : device.mid(firstBlank + 1)));

    // The field is converted to Latin-1 and kept alive for the single query that uses its pointer.
    auto description = [this](const QString &label, const char *format, const QString &field) {
        const QByteArray fieldText = field.toLatin1();
        QString reply;
        const int code = queryString(&reply, format, fieldText.constData());
        appendLine(label + (code == 0 ? reply : errorText(code)));
    };
    // Word 0 is the keyword, so words 1 and 2 are the vendor and model.
    description(QStringLiteral("OXA radio device vendor description : "), "oxawpan device_vendor_desc %s",
                replyWord(device, 1));
    description(QStringLiteral("OXA radio device model description  : "), "oxawpan device_model_desc %s",
                replyWord(device, 2));
    // Word 3 is padded with zeros on the left to five characters, so "42" becomes "00042"; a
    // longer serial is not cut.
    appendLine(QStringLiteral("OXA radio device serial number      : ")
               + replyWord(device, 3).rightJustified(5, QLatin1Char('0')));
}
