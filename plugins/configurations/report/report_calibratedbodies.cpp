// The "Calibrated bodies:" table at the end of [System overview].

#include "exportconfiguration.h"

#include "controllercount.h"

#include "iomanager.h"

#include <cstring>

namespace {

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// The row label of body number of a type: B01, F1, M1, MR1, H1.
QString bodyLabel(const char *type, int number)
{
    // Only standard bodies get the zero-padded form, so body 5 is "B05" while the others use the
    // plain number, as in "F5" or "M5". Any type not matched here, "digisense" included, falls
    // through to the "H" label.
    if (std::strcmp(type, "standard") == 0)
        return QStringLiteral("B") + twoDigits(number);
    if (std::strcmp(type, "hovrik") == 0)
        return QStringLiteral("F") + QString::number(number);
    if (std::strcmp(type, "probekit") == 0)
        return QStringLiteral("M") + QString::number(number);
    if (std::strcmp(type, "probekit_reference") == 0)
        return QStringLiteral("MR") + QString::number(number);
    return QStringLiteral("H") + QString::number(number);
}

}

// The custom calibration map is filled before any row is written, because calibrationStatusOf
// reads it through customCalibrationOf for each row. Types are walked in the fixed order of the
// list, so the rows of one type stay together in the table.
void ExportConfiguration::writeCalibratedBodies()
{
    appendLine(QStringLiteral("Calibrated bodies:"));
    appendLine(QString());
    appendLine(QStringLiteral("ID   | Name                                  | NumMarkers | "));
    appendLine(QStringLiteral("-----|---------------------------------------|------------|------------------------"));
    readCustomCalibrations();
    for (const char *type : {"standard", "hovrik", "probekit", "probekit_reference", "digisense"})
        writeBodyRows(type);
    appendLine(QString());
}

void ExportConfiguration::writeBodyRows(const char *type)
{
    // Probe kits and their references share one gate, and digisense has its own; standard and
    // hovrik bodies have none. When the gate query fails or answers false, that type is skipped
    // silently, with no error row.
    const char *availability = nullptr;
    if (std::strcmp(type, "probekit") == 0 || std::strcmp(type, "probekit_reference") == 0)
        availability = "probekit available";
    else if (std::strcmp(type, "digisense") == 0)
        availability = "digisense available";
    if (availability) {
        bool available = false;
        if (queryBool(&available, "%s", availability) != 0 || !available)
            return;
    }

    int bodies = 0;
    // A failed count writes one error row and skips the type. Bodies are numbered from 1, and the
    // queries format them as b%02d, so body 3 is asked for as "b03".
    if (queryCount(&bodies, CountLimit::Numbered, "body number_of_bodies %s", type) != 0) {
        appendLine(QStringLiteral("Error: Cannot get number of %1 bodies").arg(QLatin1String(type)));
        return;
    }
    for (int i = 1; i <= bodies; ++i) {
        QString description;
        // The result codes of the description and marker queries are not checked, so a row is
        // written for every body whatever those queries return.
        queryString(&description, "body desc %s b%02d", type, i);
        // Quotes are stripped before padding, so they take up none of the 37 columns.
        description.remove(QLatin1Char('"'));
        int markers = 0;
        queryCount(&markers, CountLimit::Markers, "body number_of_marker %s b%02d", type, i);
        const QString status = protocolAtLeast(1, 12) ? calibrationStatusOf(type, i) : QString();
        // rightJustified pads but does not cut, so label "B05" becomes " B05" while a description
        // longer than 37 characters widens its row instead of being truncated.
        appendLine(bodyLabel(type, i).rightJustified(4) + QStringLiteral(" | ") + description.rightJustified(37)
                   + QStringLiteral(" | ") + QString::number(markers).rightJustified(10) + QStringLiteral(" | ")
                   + status);
    }
}

// The status is picked in a fixed order: not calibrated, then an inertial sensor (hybrid or
// optical), then a target library name, then a custom calibration match, and finally plain manual
// calibration.
QString ExportConfiguration::calibrationStatusOf(const char *type, int number)
{
    if (!protocolAtLeast(1, 12))
        return QString();

    // Every query is made before the calibrated flag is looked at.
    QString sensor = QStringLiteral("none");
    bool hybrid = false;
    bool inertial = false;
    // The sensor stays "none" unless inertial tracking is available, and hybrid can only become
    // true when the sensor reports a hand-eye entry other than "none".
    queryBool(&inertial, "inertial available");
    if (inertial) {
        queryString(&sensor, "body inertial_sensor %s b%02d", type, number);
        if (sensor != QLatin1String("none")) {
            QString handEye = QStringLiteral("none");
            const QByteArray sensorText = sensor.toLatin1();
            queryString(&handEye, "inertial sensor_handeye %s", sensorText.constData());
            hybrid = handEye != QLatin1String("none");
        }
    }
    bool calibrated = false;
    queryBool(&calibrated, "body calibrated %s b%02d", type, number);
    QString target = QStringLiteral("none");
    queryString(&target, "body targetlib_name %s b%02d", type, number);

    if (!calibrated)
        return QStringLiteral("not calibrated");
    if (sensor != QLatin1String("none"))
        return hybrid ? QStringLiteral("Full") : QStringLiteral("Optical");
    if (target != QLatin1String("none"))
        return QStringLiteral("Target Library: %1").arg(target);
    // The lookup key is built from type and number, for example "hovrik b03". An empty result
    // means readCustomCalibrations stored nothing for that body.
    const QString custom = customCalibrationOf(type, number);
    if (!custom.isEmpty())
        return QStringLiteral("manually calibrated, looks like %1").arg(custom);
    return QStringLiteral("manually calibrated");
}

void ExportConfiguration::readCustomCalibrations()
{
    // Below protocol 1.12 the map is neither filled nor cleared.
    if (!protocolAtLeast(1, 12))
        return;
    // The controller compares every body with the library first; that takes
    // longer than an ordinary command.
    ioManager->prepareNextCommand(false, 5000, false);
    char reply[IOManager::TextSize];
    // A send failure, or any reply other than exactly "milvor2 ok", returns before the clear, so
    // entries from an earlier call stay in place.
    if (ioManager->sendCommand(reply, "milvor2 targetlib check_custom_calibration") != 0
        || std::strcmp(reply, "milvor2 ok") != 0)
        return;

    customCalibrationTargets.clear();
    int targets = 0;
    queryCount(&targets, CountLimit::Numbered, "targetlib number_of_targets");
    for (int t = 1; t <= targets; ++t) {
        QString name;
        QString body;
        if (queryString(&name, "targetlib target_name t%02d", t) != 0)
            continue;
        if (queryString(&body, "targetlib target_status_calibrated_custom t%02d", t) != 0
            || body == QLatin1String("none"))
            continue;
        // The key is the controller's reply text as given, which must match the "type bNN" key
        // that customCalibrationOf builds. The value is the first blank-separated word of the
        // target name with single quotes removed, so "'Knee' left" is stored as "Knee".
        customCalibrationTargets.insert(
            body, name.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0).remove(QLatin1Char('\'')));
    }
}

QString ExportConfiguration::customCalibrationOf(const char *type, int number) const
{
    return customCalibrationTargets.value(QLatin1String(type) + QStringLiteral(" b") + twoDigits(number));
}
