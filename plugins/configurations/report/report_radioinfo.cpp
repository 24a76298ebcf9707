// [OXA radio info]: the radio link for wireless devices, its transceivers
// and its devices.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reportlines.h"

namespace {

// Every label of a radio entry goes through labelLine with the same 7. This keeps the labels of
// one entry formatted alike.
QString radioLine(const QString &label, const QString &value)
{
    return labelLine(label, 7, value);
}

// Formats a failed query as the label with "Error <code>". For example, code 5 gives the label
// followed by "Error 5".
QString radioError(const QString &label, int code)
{
    return radioLine(label, QStringLiteral("Error %1").arg(code));
}

}

// The queries and texts in which the transceiver list differs from the
// device list.
struct ExportConfiguration::RadioList
{
    // Filled into every per-entry query name, e.g. "oxawpan %s_vendor_desc" becomes "oxawpan
    // device_vendor_desc".
    const char *kind;         // "device" or "transceiver", the query family
    const char *countQuery;
    const char *countLabel;   // "Number of devices"
    const char *title;        // "Device %1:"
    const char *rule;
    // Whether the "free" item is queried for each entry. It is true for devices and false for
    // transceivers.
    bool hasFree;
};

// Needs protocol 0.5. The transceiver and device lists are written only when the availability
// query succeeds and answers exactly "yes". Channel and PAN-ID are words 0 and 1 of one reply.
void ExportConfiguration::writeRadioInfo()
{
    appendLine(QStringLiteral("[OXA radio info]"));
    if (!protocolAtLeast(0, 5)) {
        writeTooOld();
        return;
    }
    QString available;
    const int availableResult = queryString(&available, "oxawpan available");
    appendLine(QStringLiteral("Available: ") + (availableResult == 0 ? available : errorText(availableResult)));
    // The Available line above already shows the error or the other reply, so both cases end here
    // with just the empty line.
    if (availableResult != 0 || available != QLatin1String("yes")) {
        appendLine(QString());
        return;
    }
    QString radio;
    const int radioResult = queryString(&radio, "oxawpan radio");
    // A failed channel query writes one combined error line, but the lists below are still
    // written.
    if (radioResult == 0) {
        appendLine(QStringLiteral("Channel  : ") + replyWord(radio, 0));
        appendLine(QStringLiteral("PAN-ID   : ") + replyWord(radio, 1));
    } else {
        appendLine(QStringLiteral("Channel / PAN-ID: ") + errorText(radioResult));
    }
    writeRadioTransceivers();
    writeRadioDevices();
    appendLine(QString());
}

void ExportConfiguration::writeRadioTransceivers()
{
    // The rule underlines a one-digit title: "Transceiver 1:" has 14 characters and the rule has
    // 14 dashes; "Device 1:" has 9 and the device rule has 9.
    static const RadioList transceivers = {"transceiver", "oxawpan number_of_transceivers", "Number of transceivers",
                                           "Transceiver %1:", "--------------", false};
    writeRadioList(transceivers);
}

void ExportConfiguration::writeRadioDevices()
{
    static const RadioList devices = {"device", "oxawpan number_of_devices", "Number of devices", "Device %1:",
                                      "---------", true};
    writeRadioList(devices);
}

// Each entry takes vendor, model and serial from one identity reply and passes them into every
// later query of that entry. A failure in the identity, vendor or model step ends the entry early,
// without its closing empty line. A failed count query ends the whole list.
void ExportConfiguration::writeRadioList(const RadioList &list)
{
    const QString countLabel = QLatin1String(list.countLabel);
    int count = 0;
    // The query text goes through "%s" so that it is never read as a format string itself.
    const int countResult = queryCount(&count, CountLimit::Numbered, "%s", list.countQuery);
    if (countResult != 0) {
        appendLine(countLabel + QStringLiteral(": ") + errorText(countResult));
        appendLine(QString());
        return;
    }
    appendLine(countLabel + QStringLiteral(": ") + QString::number(count));
    appendLine(QString());

    const char *kind = list.kind;
    for (int i = 1; i <= count; ++i) {
        appendLine(QString(QLatin1String(list.title)).arg(i));
        appendLine(QLatin1String(list.rule));

        QString identity;
        // For example, i = 3 gives "oxawpan device d03".
        int result = queryString(&identity, "oxawpan %s d%02d", kind, i);
        if (result != 0) {
            appendLine(radioError(QStringLiteral("Vendor/model/serial"), result));
            continue;
        }
        const QString vendor = replyWord(identity, 0);
        const QString model = replyWord(identity, 1);
        const QString serial = replyWord(identity, 2);
        // The Latin-1 copies are kept alive for the rest of the entry, because their constData
        // pointers are passed to several queries below.
        const QByteArray vendorText = vendor.toLatin1();
        const QByteArray modelText = model.toLatin1();
        const QByteArray serialText = serial.toLatin1();

        QString description;
        result = queryString(&description, "oxawpan %s_vendor_desc %s", kind, vendorText.constData());
        if (result != 0) {
            // Without a description the raw vendor ID is shown instead, and the entry stops before
            // the model.
            appendLine(radioLine(QStringLiteral("Vendor ID"), vendor));
            appendLine(radioError(QStringLiteral("Vendor description"), result));
            continue;
        }
        appendLine(radioLine(QStringLiteral("Vendor"), vendor + QStringLiteral(" (") + description + QLatin1Char(')')));

        result = queryString(&description, "oxawpan %s_model_desc %s %s", kind, vendorText.constData(),
                             modelText.constData());
        if (result != 0) {
            appendLine(radioLine(QStringLiteral("Model ID"), model));
            appendLine(radioError(QStringLiteral("Model description"), result));
            continue;
        }
        appendLine(radioLine(QStringLiteral("Model"), model + QStringLiteral(" (") + description + QLatin1Char(')')));
        // Pads to 5 characters with leading zeros and truncates longer serials. "42" becomes
        // "00042", and "1234567" becomes "12345".
        appendLine(radioLine(QStringLiteral("Serial"), serial.rightJustified(5, QLatin1Char('0'), true)));

        struct Item
        {
            const char *query;
            const char *label;
        };
        // Each item becomes a query such as "oxawpan device_version <vendor> <model> <serial>".
        const Item items[] = {{"version", "Version"}, {"free", "Free"}, {"present", "Present"}};
        bool complete = true;
        for (const Item &item : items) {
            // Transceivers skip the "free" item.
            if (!list.hasFree && qstrcmp(item.query, "free") == 0)
                continue;
            QString value;
            result = queryString(&value, "oxawpan %s_%s %s %s %s", kind, item.query, vendorText.constData(),
                                 modelText.constData(), serialText.constData());
            if (result != 0) {
                appendLine(radioError(QLatin1String(item.label), result));
                complete = false;
                // The first failing item ends the item list. With complete cleared, no closing
                // empty line is written.
                break;
            }
            appendLine(radioLine(QLatin1String(item.label), value));
        }
        if (complete)
            appendLine(QString());
    }
}
