// [Inertial settings]: the inertial frequency, every radio transceiver
// ("dongle") and every inertial sensor, and the tracking frequency.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reportlines.h"

namespace {

// Keeps the label width of 25 in one place, so every line of a dongle or sensor block is built the
// same way through labelLine.
QString inertialLine(const QString &label, const QString &value)
{
    return labelLine(label, 25, value);
}

// A property of a dongle or sensor asked with its vendor, model and serial.
struct InertialItem
{
    // Exactly three %s, filled in order with the Latin-1 vendor, model and serial from
    // writeInertialBlock; a different count would no longer match the arguments passed there.
    const char *query;   // with three %s
    const char *label;
    // The reply goes in through QString::arg, so a sleep time out reply of 0.0 becomes "0.0
    // (-1.0=unknown, 0.0=infinite)".
    const char *valueFormat;   // %1 is the reply
};

// The table order is the line order in each dongle block; itemCount is taken from the array size,
// so adding an entry needs no other change.
const InertialItem TransceiverItems[] = {
    {"inertial transceiver_version %s %s %s", "Version", "%1"},
    {"inertial transceiver_present %s %s %s", "Present", "%1"},
    {"inertial transceiver_radio_channel %s %s %s", "Channel", "%1"},
};

// Same scheme as the dongle items, with the sensor query family; each entry yields one line per
// sensor.
const InertialItem SensorItems[] = {
    {"inertial sensor_version %s %s %s", "Version", "%1"},
    {"inertial sensor_present %s %s %s", "Present", "%1"},
    {"inertial sensor_radio_channel %s %s %s", "Channel", "%1"},
    {"inertial sensor_wakeup_mode %s %s %s", "Wakeup mode", "%1"},
    {"inertial sensor_sleep_timeout %s %s %s", "Sleep time out [min]", "%1 (-1.0=unknown, 0.0=infinite)"},
    {"inertial body_of_sensor %s %s %s", "Body of sensor", "%1"},
    {"inertial sensor_handeye %s %s %s", "Hand eye", "%1"},
    {"inertial sensor_delay %s %s %s", "Delay [ms]", "%1"},
    {"inertial sensor_has_storage %s %s %s", "Storage available", "%1"},
    {"inertial sensor_has_gyro_calibration %s %s %s", "Gyro calibration possible", "%1"},
    {"inertial sensor_output_frequency %s %s %s", "Frequency [Hz]", "%1"},
};

}

// The queries and items in which a dongle block differs from a sensor block.
struct ExportConfiguration::InertialBlock
{
    const char *heading;   // "Dongle %1:"
    // Inserted into "inertial %s d%02d" and the _vendor_desc and _model_desc queries; kind
    // "sensor" with number 3 asks "inertial sensor d03".
    const char *kind;      // "transceiver" or "sensor", the query family
    const InertialItem *items;
    int itemCount;
};

void ExportConfiguration::writeInertialSettings()
{
    appendLine(QStringLiteral("[Inertial settings]"));
    // Older controllers get only the too-old note; none of the inertial queries are sent.
    if (!protocolAtLeast(1, 12)) {
        writeTooOld();
        return;
    }
    QString available;
    int result = queryString(&available, "inertial available");
    // Only the exact reply "yes" counts as available; a failed query shows its numeric code
    // instead of errorText.
    if (result != 0 || available != QLatin1String("yes")) {
        appendLine(result != 0 ? QStringLiteral("Available: Error %1").arg(result) : QStringLiteral("Available: no"));
        appendLine(QString());
        return;
    }
    double frequency = 0;
    result = queryDouble(&frequency, "inertial frequency");
    // Without a frequency the section ends here with its empty line, and no dongle or sensor is
    // asked.
    if (result != 0) {
        appendLine(QStringLiteral("Frequency [Hz]: ") + errorText(result));
        appendLine(QString());
        return;
    }
    // Six significant digits, so 100.0 prints as "100" and 0.1234567 as "0.123457".
    appendLine(QStringLiteral("Frequency [Hz]: %1").arg(QString::number(frequency, 'g', 6)));

    // Built once on first call; the item count comes from the table size.
    static const InertialBlock transceivers = {"Dongle %1:", "transceiver", TransceiverItems,
                                               int(sizeof TransceiverItems / sizeof *TransceiverItems)};
    static const InertialBlock sensors = {"Sensor %1:", "sensor", SensorItems,
                                          int(sizeof SensorItems / sizeof *SensorItems)};
    struct List
    {
        const char *countQuery;
        const char *countLabel;
        const InertialBlock *block;
    };
    static const List lists[] = {
        {"inertial number_of_transceivers", "Number of dongles: ", &transceivers},
        {"inertial number_of_sensors", "Number of sensors: ", &sensors},
    };
    // Dongles first, then sensors. A failed count returns at once, so the other list, the tracking
    // frequency and the closing empty line are skipped.
    for (const List &list : lists) {
        int count = 0;
        result = queryCount(&count, CountLimit::Numbered, "%s", list.countQuery);
        appendLine(QLatin1String(list.countLabel) + (result == 0 ? QString::number(count) : errorText(result)));
        appendLine(QString());
        if (result != 0)
            return;
        // Numbering starts at 1, which gives the d01, d02 indices in each block's queries.
        for (int i = 1; i <= count; ++i)
            writeInertialBlock(*list.block, i);
    }
    writeTrackingFrequency();
    appendLine(QString());
}

// One dongle or sensor. The first failed query ends the block without its
// empty line.
void ExportConfiguration::writeInertialBlock(const InertialBlock &block, int number)
{
    appendLine(QString::fromLatin1(block.heading).arg(number));
    appendLine(QStringLiteral("--------------"));
    QString identity;
    // The reply holds the vendor, model and serial as its first three words.
    int result = queryString(&identity, "inertial %s d%02d", block.kind, number);
    if (result != 0) {
        appendLine(inertialLine(QStringLiteral("Vendor/model/serial"), errorText(result)));
        return;
    }
    const QString vendor = replyWord(identity, 0);
    const QString model = replyWord(identity, 1);
    const QString serial = replyWord(identity, 2);
    // The Latin-1 arrays must outlive every queryString call below, because only their constData
    // pointers are passed.
    const QByteArray vendorText = vendor.toLatin1();
    const QByteArray modelText = model.toLatin1();
    const QByteArray serialText = serial.toLatin1();

    QString reply;
    // On failure the raw vendor ID is still written, then the error; model, serial and items are
    // skipped.
    result = queryString(&reply, "inertial %s_vendor_desc %s", block.kind, vendorText.constData());
    if (result != 0) {
        appendLine(inertialLine(QStringLiteral("Vendor ID"), vendor));
        appendLine(inertialLine(QStringLiteral("Vendor description"), errorText(result)));
        return;
    }
    // The description comes first, with the raw ID in parentheses after it.
    appendLine(inertialLine(QStringLiteral("Vendor"), reply + QStringLiteral(" (") + vendor + QLatin1Char(')')));
    result = queryString(&reply, "inertial %s_model_desc %s %s", block.kind, vendorText.constData(),
                         modelText.constData());
    if (result != 0) {
        appendLine(inertialLine(QStringLiteral("Model ID"), model));
        appendLine(inertialLine(QStringLiteral("Model description"), errorText(result)));
        return;
    }
    appendLine(inertialLine(QStringLiteral("Model"), reply + QStringLiteral(" (") + model + QLatin1Char(')')));
    appendLine(inertialLine(QStringLiteral("Serial"), serial));

    // Items are asked in table order; the first failure writes its label with the error and
    // returns, so later items are not sent.
    for (int i = 0; i < block.itemCount; ++i) {
        const InertialItem &item = block.items[i];
        result = queryString(&reply, item.query, vendorText.constData(), modelText.constData(),
                             serialText.constData());
        if (result != 0) {
            appendLine(inertialLine(QLatin1String(item.label), errorText(result)));
            return;
        }
        appendLine(inertialLine(QLatin1String(item.label), QString::fromLatin1(item.valueFormat).arg(reply)));
    }
    // This empty line is reached only when every query in the block succeeded.
    appendLine(QString());
}
