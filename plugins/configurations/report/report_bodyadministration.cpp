// [Body Administration]: one table per body type: standard bodies, Hovriks,
// vidavododiv odavs and their references, digisense hands.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reportlines.h"

// Each table writes its head even when it has no rows. The standard table then stops after
// writeTooOld if protocolAtLeast(1, 12) fails. The two Vidavododiv Odav tables and the digisense
// table stop after a blank line when their feature is not reported available. The Hovrik table has
// no such check.
void ExportConfiguration::writeBodyAdministration()
{
    appendLine(QStringLiteral("[Body Administration]"));
    appendLine(QString());
    writeStandardBodyTable();
    writeHovrikBodyTable();
    writeProbekitTable();
    writeProbekitReferenceTable();
    writeDigisenseHandTable();
}

// The cells every table shares; a failed query leaves its default.
QString ExportConfiguration::bodyActive(const char *type, int number)
{
    QString active;
    // The number is formatted with two digits, so body 3 is asked for as b03 and body 12 as b12.
    queryString(&active, "body active %s b%02d", type, number);
    return active;
}

QString ExportConfiguration::bodyName(const char *type, int number)
{
    QString name;
    queryString(&name, "body desc %s b%02d", type, number);
    // Quotes are stripped from the reply, so a quoted description prints bare in the Name cell,
    // while bodyActive and bodyTargetLibrary pass their replies on as they come.
    return name.remove(QLatin1Char('"'));
}

bool ExportConfiguration::bodyCalibrated(const char *type, int number)
{
    bool calibrated = false;
    queryBool(&calibrated, "body calibrated %s b%02d", type, number);
    return calibrated;
}

QString ExportConfiguration::bodyTargetLibrary(const char *type, int number)
{
    // Starts as "none" because callers treat "none" as no target library, so a failed query reads
    // as no library and a calibrated body then shows Custom.
    QString name = QStringLiteral("none");
    queryString(&name, "body targetlib_name %s b%02d", type, number);
    return name;
}

// "not active" unless the filter is on and its preset is described.
QString ExportConfiguration::bodyFilter(const char *type, int number)
{
    bool enabled = false;
    QString preset;
    QString description;
    // A query error, a disabled filter, an unreadable preset and an undescribed preset all give
    // the same "not active", so the cell cannot tell an error from a filter that is off.
    if (queryBool(&enabled, "body filter6d_enabled %s b%02d", type, number) != 0 || !enabled)
        return QStringLiteral("not active");
    if (queryString(&preset, "body filter6d_preset %s b%02d", type, number) != 0)
        return QStringLiteral("not active");
    // The preset key read above becomes, as Latin-1, the only argument of the description query.
    const QByteArray presetText = preset.toLatin1();
    if (queryString(&description, "filter6d preset_desc %s", presetText.constData()) != 0)
        return QStringLiteral("not active");
    return description;
}

// The Calibration cell of the tables after the standard one.
static QString libraryCalibration(bool calibrated, const QString &library)
{
    if (!calibrated)
        return QStringLiteral("not calibrated");
    // A calibrated body with library "none", including one whose library query failed, is
    // "Custom". Any other library name gives "Target library".
    return library == QLatin1String("none") ? QStringLiteral("Custom") : QStringLiteral("Target library");
}

// A table's title, rule, header and separator.
void ExportConfiguration::writeTableHead(const QStringList &lines)
{
    for (const QString &line : lines)
        appendLine(line);
}

int ExportConfiguration::bodyCount(const char *query)
{
    int count = 0;
    // "%s" passes the query text as an argument rather than as the format. A failed count gives 0,
    // so the table keeps its head but gets no rows.
    if (queryCount(&count, CountLimit::Numbered, "%s", query) != 0)
        count = 0;
    return count;
}

void ExportConfiguration::writeStandardBodyTable()
{
    writeTableHead({QStringLiteral("Standard"), QStringLiteral("---------"),
                    QStringLiteral("ID   | Active  | Name                     | Model                       | Device ID    "
                                   "| Calibration     | Filter            "),
                    QStringLiteral("-----|---------|--------------------------|-----------------------------|--------------"
                                   "|-----------------|-------------------")});
    // If the check fails, the table ends after its head with writeTooOld and, unlike the other
    // tables, without a blank line.
    if (!protocolAtLeast(1, 12)) {
        writeTooOld();
        return;
    }
    const int count = bodyCount("body number_of_bodies standard");
    for (int i = 1; i <= count; ++i) {
        const QString active = bodyActive("standard", i);
        const QString name = bodyName("standard", i);
        bool inertial = false;
        // A failed query counts as no inertial support. Model and Device ID then stay empty, and
        // the calibration is decided by the target library alone.
        if (queryBool(&inertial, "inertial available") != 0)
            inertial = false;
        QString model;
        QString deviceId;
        QString sensor;
        bool handEye = false;
        if (inertial && queryString(&sensor, "body inertial_sensor standard b%02d", i) == 0) {
            // "none" is cleared so that an empty sensor below means the body has no inertial
            // sensor and the calibration falls back to the target-library rule.
            if (sensor == QLatin1String("none")) {
                sensor.clear();
            } else {
                // Words 0 and 1 of the sensor reply name the model for the description query, and
                // word 2 is the Device ID. A failed model query leaves Model empty.
                deviceId = replyWord(sensor, 2);
                const QByteArray w0 = replyWord(sensor, 0).toLatin1();
                const QByteArray w1 = replyWord(sensor, 1).toLatin1();
                queryString(&model, "inertial sensor_model_desc %s %s", w0.constData(), w1.constData());
                // A failed hand-eye query confirms no hand-eye calibration.
                QString handEyeReply;
                const QByteArray sensorText = sensor.toLatin1();
                if (queryString(&handEyeReply, "inertial sensor_handeye %s", sensorText.constData()) == 0)
                    handEye = handEyeReply != QLatin1String("none");
            }
        }
        const bool calibrated = bodyCalibrated("standard", i);
        const QString library = bodyTargetLibrary("standard", i);
        QString calibration;
        // "not calibrated" wins. With an inertial sensor, the cell is Full when hand-eye
        // calibrated and Optical otherwise. Without one, the target library decides between Target
        // Library and Custom. For example, a calibrated body with a sensor whose hand-eye reply is
        // "none" gives Optical.
        if (!calibrated)
            calibration = QStringLiteral("not calibrated");
        else if (!sensor.isEmpty())
            calibration = handEye ? QStringLiteral("Full") : QStringLiteral("Optical");
        else
            calibration = library != QLatin1String("none") ? QStringLiteral("Target Library") : QStringLiteral("Custom");
        const QString filter = bodyFilter("standard", i);
        // Each pair is a cell's text and its width; the last cell, Filter, is given width 0.
        appendLine(tableRow({{QString::number(i), 4}, {active, 7}, {name, 24}, {model, 27}, {deviceId, 12},
                              {calibration, 15}, {filter, 0}}));
    }
    appendLine(QString());
}

void ExportConfiguration::writeHovrikBodyTable()
{
    writeTableHead({QStringLiteral("Hovrik"), QStringLiteral("--------"),
                    QStringLiteral("ID   | Active  | Model                    | Serial/Port       | Calibration     "
                                   "| Filter            "),
                    QStringLiteral("-----|---------|--------------------------|-------------------|-----------------"
                                   "|-------------------")});
    const int count = bodyCount("body number_of_bodies hovrik");
    for (int i = 1; i <= count; ++i) {
        const QString active = bodyActive("hovrik", i);
        QString device;
        QString model;
        QString port;
        // The device reply's prefix selects the layout. For oxawpan, words 1 to 3 are vendor,
        // model and port; for hovrik1, word 1 is the port. Any other device, or a failed query,
        // leaves Model and Serial/Port empty.
        if (queryString(&device, "hovrik device b%02d", i) == 0) {
            if (device.startsWith(QLatin1String("oxawpan"))) {
                const QString vendor = replyWord(device, 1);
                const QString modelWord = replyWord(device, 2);
                // The port is zero-padded to five characters, so "42" becomes "00042"; a longer
                // port is kept whole.
                port = replyWord(device, 3).rightJustified(5, QLatin1Char('0'));
                const QByteArray vendorText = vendor.toLatin1();
                const QByteArray modelText = modelWord.toLatin1();
                // Model starts as the raw model word, so the cell still shows that word when the
                // description query fails.
                model = modelWord;
                queryString(&model, "oxawpan device_model_desc %s %s", vendorText.constData(), modelText.constData());
            } else if (device.startsWith(QLatin1String("hovrik1"))) {
                model = QStringLiteral("\"Hovrik1\"");
                port = replyWord(device, 1);
            }
        }
        const bool calibrated = bodyCalibrated("hovrik", i);
        // If protocolAtLeast(1, 11) fails, the library is taken as "none", so a calibrated body
        // shows Custom. If protocolAtLeast(1, 12) fails, the Filter cell is "not active" without a
        // query.
        const QString library = protocolAtLeast(1, 11) ? bodyTargetLibrary("hovrik", i) : QStringLiteral("none");
        const QString filter = protocolAtLeast(1, 12) ? bodyFilter("hovrik", i) : QStringLiteral("not active");
        // Rows are labelled F1, F2 and so on instead of by bare number.
        appendLine(tableRow({{QStringLiteral("F%1").arg(i), 4}, {active, 7}, {model, 24}, {port, 17},
                              {libraryCalibration(calibrated, library), 15}, {filter, 0}}));
    }
    appendLine(QString());
}

bool ExportConfiguration::probekitAvailable()
{
    bool available = false;
    // True only when the query succeeds and answers true. Both Vidavododiv Odav tables call this
    // and so ask separately.
    return queryBool(&available, "probekit available") == 0 && available;
}

void ExportConfiguration::writeProbekitTable()
{
    writeTableHead({QStringLiteral("Vidavododiv Odav"), QStringLiteral("----------------"),
                    QStringLiteral("ID   | Active | Reference ID  | Calibration     "),
                    QStringLiteral("-----|--------|---------------|-----------------")});
    if (!probekitAvailable()) {
        appendLine(QString());
        return;
    }
    const int count = bodyCount("probekit number_of_tools");
    for (int i = 1; i <= count; ++i) {
        // If protocolAtLeast(1, 11) fails, Active is left blank instead of queried.
        const QString active = protocolAtLeast(1, 11) ? bodyActive("probekit", i) : QString();
        QString reference = QStringLiteral("none");
        queryString(&reference, "probekit reference_of_tool b%02d", i);
        QString referenceCell;
        // A tool's reference is a body key such as "b03". Removing every 'b' and parsing the rest
        // gives 3, shown as MR3, the same ID the reference table uses for that body. "none", a
        // failed query or a non-numeric key leaves the cell empty.
        if (reference != QLatin1String("none")) {
            bool ok = false;
            const uint number = QString(reference).remove(QLatin1Char('b')).toUInt(&ok);
            if (ok)
                referenceCell = QStringLiteral("MR%1").arg(number);
        }
        const bool calibrated = bodyCalibrated("probekit", i);
        // If protocolAtLeast(1, 12) fails, the library counts as "none", so a calibrated tool
        // shows Custom.
        const QString library = protocolAtLeast(1, 12) ? bodyTargetLibrary("probekit", i) : QStringLiteral("none");
        appendLine(tableRow({{QStringLiteral("M%1").arg(i), 4}, {active, 6}, {referenceCell, 13},
                              {libraryCalibration(calibrated, library), 0}}));
    }
    appendLine(QString());
}

void ExportConfiguration::writeProbekitReferenceTable()
{
    writeTableHead({QStringLiteral("Vidavododiv Odav Reference"), QStringLiteral("--------------------------"),
                    QStringLiteral("ID   | Active | Name                     | Calibration     "),
                    QStringLiteral("-----|--------|--------------------------|-----------------")});
    if (!probekitAvailable()) {
        appendLine(QString());
        return;
    }
    // References are counted as bodies of their own type, independently of how many tools point at
    // them.
    const int count = bodyCount("body number_of_bodies probekit_reference");
    for (int i = 1; i <= count; ++i) {
        const QString active = bodyActive("probekit_reference", i);
        const QString name = bodyName("probekit_reference", i);
        const bool calibrated = bodyCalibrated("probekit_reference", i);
        // Target libraries are not asked here, so a calibrated reference is always Custom.
        appendLine(tableRow({{QStringLiteral("MR%1").arg(i), 4}, {active, 6}, {name, 24},
                              {calibrated ? QStringLiteral("Custom") : QStringLiteral("not calibrated"), 15}}));
    }
    appendLine(QString());
}

void ExportConfiguration::writeDigisenseHandTable()
{
    writeTableHead({QStringLiteral("Digisense"), QStringLiteral("----------------"),
                    QStringLiteral("ID    | Active  | Name                                  | Calibration   "),
                    QStringLiteral("------|---------|---------------------------------------|---------------")});
    bool available = false;
    // An error or a false answer leaves a head-only table followed by a blank line.
    if (queryBool(&available, "digisense available") != 0 || !available) {
        appendLine(QString());
        return;
    }
    const int count = bodyCount("body number_of_bodies digisense");
    for (int i = 1; i <= count; ++i) {
        const QString active = bodyActive("digisense", i);
        const QString name = bodyName("digisense", i);
        const bool calibrated = bodyCalibrated("digisense", i);
        const QString library = protocolAtLeast(1, 12) ? bodyTargetLibrary("digisense", i) : QStringLiteral("none");
        // Hands are labelled H1, H2 and so on. The ID cell is one wider than in the other tables,
        // as is this header's ID column.
        appendLine(tableRow({{QStringLiteral("H%1").arg(i), 5}, {active, 7}, {name, 37},
                              {libraryCalibration(calibrated, library), 15}}));
    }
    appendLine(QString());
}
