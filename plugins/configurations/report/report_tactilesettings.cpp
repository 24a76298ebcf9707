// [Tactile settings]: the tactile feedback devices of the finger tracking
// and the bodies they are assigned to.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reportlines.h"

// Needs protocol 1.2. Devices are listed only after both the Available and Enabled flags answer
// "yes". Each device shows its identity, its model description and its assigned body.
void ExportConfiguration::writeTactileSettings()
{
    appendLine(QStringLiteral("[Tactile settings]"));
    if (!protocolAtLeast(1, 2)) {
        writeTooOld();
        return;
    }
    // "yes" goes on; anything else, or a failure, ends the section.
    auto flagLine = [this](const QString &label, const char *query) {
        QString reply;
        const int result = queryString(&reply, "%s", query);
        if (result != 0)
            appendLine(label + errorText(result));
        else
            appendLine(label + (reply == QLatin1String("yes") ? QStringLiteral("yes") : QStringLiteral("no")));
        // Returns true only for a successful "yes". Otherwise the empty line written here ends the
        // section.
        if (result == 0 && reply == QLatin1String("yes"))
            return true;
        appendLine(QString());
        return false;
    };
    // Because of the short-circuit, Enabled is asked only after Available answered "yes".
    if (!flagLine(QStringLiteral("Available: "), "digisense tactile_available")
        || !flagLine(QStringLiteral("Enabled: "), "digisense tactile_enabled"))
        return;

    int devices = 0;
    int result = queryCount(&devices, CountLimit::Numbered, "digisense number_of_tactile_devices");
    if (result != 0) {
        appendLine(QStringLiteral("Number of tactile devices: ") + errorText(result));
        appendLine(QString());
        return;
    }
    // With 3 devices the line reads "Number of tactile devices:3", with no space after the colon.
    appendLine(QStringLiteral("Number of tactile devices:%1").arg(devices));
    for (int d = 1; d <= devices; ++d) {
        QString device;
        result = queryString(&device, "digisense tactile_device d%02d", d);
        if (result != 0) {
            appendLine(QStringLiteral("Vendor/model/serial: ") + errorText(result));
            appendLine(QString());
            continue;
        }
        // Vendor, model and serial are words 1, 2 and 3 of the device reply.
        const QByteArray vendor = replyWord(device, 1).toLatin1();
        const QByteArray model = replyWord(device, 2).toLatin1();
        const QByteArray serial = replyWord(device, 3).toLatin1();
        // The result of the description query is not checked. The preset "Error" is what shows if
        // the query leaves the string untouched.
        QString description = QStringLiteral("Error");
        queryString(&description, "oxawpan device_model_desc %s %s", vendor.constData(), model.constData());
        appendLine(QStringLiteral("Vendor           : ") + QString::fromLatin1(vendor));
        appendLine(QStringLiteral("Model            : ") + QString::fromLatin1(model));
        appendLine(QStringLiteral("Model description: ") + description);
        appendLine(QStringLiteral("Serial           : ") + QString::fromLatin1(serial));
        QString body;
        // The body query names the device with the "oxawpan" family followed by its vendor, model
        // and serial.
        result = queryString(&body, "digisense body_of_tactile_device oxawpan %s %s %s", vendor.constData(),
                             model.constData(), serial.constData());
        // A failed body query adds an empty line after the device. A successful one runs straight
        // into the next device, and the empty line after the loop closes the list.
        if (result != 0) {
            appendLine(QStringLiteral("Assigned body: ") + errorText(result));
            appendLine(QString());
        } else {
            appendLine(QStringLiteral("Assigned body: ") + body);
        }
    }
    appendLine(QString());
}
