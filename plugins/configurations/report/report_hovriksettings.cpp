// [Hovrik settings]: the controller's Hovrik settings, the selected Hovriks
// and the serial ports and radio devices Hovriks can use.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reportlines.h"

namespace {

// A fixed-width cell: padded with blanks and cut at width.
QString leftCell(const QString &text, int width)
{
    // Unlike the padding elsewhere in the report, these cells cut the text to width, so the
    // table's columns stay fixed; "abcdef" at width 4 becomes "abcd".
    return text.leftJustified(width, QLatin1Char(' '), true);
}

QString rightCell(const QString &text, int width)
{
    return text.rightJustified(width, QLatin1Char(' '), true);
}

}

void ExportConfiguration::writeHovrikSettings()
{
    appendLine(QStringLiteral("[Hovrik settings]"));
    // Below protocol 0.6 the section holds only the too-old note.
    if (!protocolAtLeast(0, 6)) {
        writeTooOld();
        return;
    }
    int result = 0;
    // The maximum line exists only from 0.13, and its failure does not stop the section.
    if (protocolAtLeast(0, 13)) {
        int maximum = 0;
        result = queryCount(&maximum, CountLimit::Numbered, "hovrik max_number_of_devices");
        appendLine(QStringLiteral("Max number of Hovriks: ") + (result == 0 ? QString::number(maximum) : errorText(result)));
    }
    int hovriks = 0;
    result = queryCount(&hovriks, CountLimit::Numbered, "hovrik number_of_devices");
    appendLine(QStringLiteral("Number of Hovriks: ") + (result == 0 ? QString::number(hovriks) : errorText(result)));
    // A failed count is reset to 0, so the Selected table gets no rows.
    if (result != 0)
        hovriks = 0;

    struct Setting
    {
        const char *query;
        const char *label;
        bool from013;
    };
    // from013 marks the setting asked for only from protocol 0.13; the others are asked at every
    // level that reaches this point.
    static const Setting settings[] = {
        {"hovrik filter", "Use 6DOF filter: ", false},
        {"hovrik output_6df", "Use old output format: ", false},
        {"hovrik multiuser_available", "Multi user function available: ", false},
        {"hovrik multiuser", "Multi user function active: ", false},
        {"hovrik multiuser_with_head_available", "Multi user head targets available: ", true},
        {"hovrik multiuser_with_head", "Use head targets: ", false},
    };
    for (const Setting &setting : settings) {
        if (setting.from013 && !protocolAtLeast(0, 13))
            continue;
        QString reply;
        // The query text goes in as the argument of "%s", not as the format.
        result = queryString(&reply, "%s", setting.query);
        appendLine(QLatin1String(setting.label) + (result == 0 ? reply : errorText(result)));
    }
    appendLine(QString());

    appendLine(QStringLiteral("Selected Hovriks:"));
    appendLine(QStringLiteral("--------------------"));
    appendLine(QStringLiteral("Hovrik ID           | Vendor/model/serial/port | Model description | Has param | Sync group | Flash "));
    appendLine(QStringLiteral("--------------------|--------------------------|-------------------|-----------|------------|-------"));
    for (int i = 1; i <= hovriks; ++i)
        writeHovrikRow(i);
    appendLine(QString());

    appendLine(QStringLiteral("Available Hovriks:"));
    appendLine(QStringLiteral("--------------------"));
    int ports = 0;
    result = queryCount(&ports, CountLimit::Numbered, "hovrik number_of_serial_ports");
    if (result != 0) {
        appendLine(QStringLiteral("Number of serial ports: ") + errorText(result));
    } else {
        appendLine(QStringLiteral("Number of serial ports: %1").arg(ports));
        QString list;
        // Ports that answer are collected into one line, each followed by a blank. A failing port
        // gets its own error line, printed before that list.
        for (int d = 1; d <= ports; ++d) {
            QString port;
            result = queryString(&port, "hovrik serial_port d%02d", d);
            if (result != 0)
                appendLine(QStringLiteral("Serial port: ") + errorText(result));
            else
                list += port + QLatin1Char(' ');
        }
        appendLine(QStringLiteral("Serial ports: ") + list);
    }

    int devices = 0;
    result = queryCount(&devices, CountLimit::Numbered, "hovrik number_of_oxawpan_devices");
    // A failed device count ends the section after a blank line.
    if (result != 0) {
        appendLine(QStringLiteral("Number of Hovrik23: ") + errorText(result));
        appendLine(QString());
        return;
    }
    appendLine(QStringLiteral("Number of Hovrik23: %1").arg(devices));
    for (int d = 1; d <= devices; ++d) {
        QString device;
        result = queryString(&device, "hovrik oxawpan_device d%02d", d);
        if (result != 0) {
            appendLine(QStringLiteral("Device %1: Vendor/model/serial error %2").arg(d).arg(result));
            continue;
        }
        // Words 0, 1 and 2 are vendor, model and serial. The description is asked for only when
        // the reply is not exactly "none"; otherwise it stays empty.
        const QString vendor = replyWord(device, 0);
        const QString model = replyWord(device, 1);
        QString description;
        if (device != QLatin1String("none")) {
            const QByteArray vendorText = vendor.toLatin1();
            const QByteArray modelText = model.toLatin1();
            result = queryString(&description, "oxawpan device_model_desc %s %s", vendorText.constData(),
                                 modelText.constData());
            if (result != 0)
                description = errorText(result);
        }
        // The device number is right-aligned to 2, so device 3 prints as "Device 3:" with a blank
        // after "Device".
        appendLine(QStringLiteral("Device%1: %2 (%3), SN %4, Vendor %5")
                       .arg(QString::number(d).rightJustified(2), description, model, replyWord(device, 2), vendor));
    }
    appendLine(QString());
}

void ExportConfiguration::writeHovrikRow(int number)
{
    // The row id is F plus the number, padded or cut to 20.
    const QString id = leftCell(QStringLiteral("F%1").arg(number), 20);
    QString device;
    const int result = queryString(&device, "hovrik device b%02d", number);
    // On failure the error text takes the device reply's place and is split like a reply.
    if (result != 0)
        device = errorText(result);
    const QStringList words = device.trimmed().split(QLatin1Char(' '), Qt::KeepEmptyParts);
    // When word 2 is missing or empty there is no model key. The row then shows the raw text in
    // the second cell and dashes in the others.
    if (words.value(2).isEmpty()) {
        appendLine(id + QStringLiteral("| ") + leftCell(device, 25)
                   + QStringLiteral("|-------------------|-----------|------------|-------"));
        return;
    }
    // Words 1 and 2 form the model key. The second cell shows words 1 to 3, so word 0 is never
    // shown.
    const QString modelKey = words.mid(1, 2).join(QLatin1Char(' '));
    const QByteArray modelText = modelKey.toLatin1();
    QString model;
    int code = queryString(&model, "oxawpan device_model_desc %s", modelText.constData());
    if (code != 0)
        model = errorText(code);

    QString hasParam = QStringLiteral("no");
    QString syncGroups;
    QString maxSyncGroups;
    QString flash;
    QString maxFlash;
    // Target parameters are read only from protocol 1.3 and only when the body answers exactly
    // "yes". Otherwise hasParam stays "no" or shows the error, and the group and flash cells stay
    // blank.
    if (protocolAtLeast(1, 3)) {
        code = queryString(&hasParam, "hovrik has_target_parameter b%02d", number);
        if (code != 0)
            hasParam = errorText(code);
        if (code == 0 && hasParam == QLatin1String("yes")) {
            // Each value query uses the row number for its b%02d, and an error replaces the text
            // in that cell.
            auto value = [this, number](QString *text, const char *format) {
                const int failed = queryString(text, format, number);
                if (failed != 0)
                    *text = errorText(failed);
            };
            value(&maxSyncGroups, "hovrik target_max_sync_groups b%02d");
            value(&syncGroups, "hovrik target_sync_groups b%02d");
            value(&maxFlash, "hovrik target_max_flash_intensity b%02d");
            value(&flash, "hovrik target_flash_intensity b%02d");
        }
    }
    // Sync groups print as current/max at widths 5 and 4, and flash as current/max at 2 and 2,
    // each cut to width.
    appendLine(id + QStringLiteral("| ") + leftCell(words.mid(1, 3).join(QLatin1Char(' ')), 25) + QStringLiteral("| ")
               + leftCell(model, 17) + QStringLiteral(" | ") + leftCell(hasParam, 9) + QStringLiteral(" | ")
               + rightCell(syncGroups, 5) + QLatin1Char('/') + leftCell(maxSyncGroups, 4) + QStringLiteral(" | ")
               + rightCell(flash, 2) + QLatin1Char('/') + leftCell(maxFlash, 2));
}
