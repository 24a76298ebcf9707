// [Tracking settings]: body limits, marker calculation, the 6DOF filter with
// its presets, modes and limits, the automatic start and restart of the
// measurement, the 5DOF axis and the tracking tolerances. Also the
// "Tracking frequency:" block that [Inertial settings] ends with.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reportlines.h"

namespace {

// A filter limit: the general form with up to 6 significant digits.
QString limitText(double value)
{
    // For example, 0.0001234567 gives "0.000123457" and 1234567 gives "1.23457e+06".
    return QString::number(value, 'g', 6);
}

}

// Needs protocol 0.9. Further lines depend on protocol levels: 0.11 for the maximum body count,
// 1.12 for the 6DOF filter block and the 5DOF axis, and 0.14 for automatic start and restart. The
// tolerance lines are always written.
void ExportConfiguration::writeTrackingSettings()
{
    appendLine(QStringLiteral("[Tracking settings]"));
    if (!protocolAtLeast(0, 9)) {
        writeTooOld();
        return;
    }
    // "<label>: " and the reply, or the label and the error.
    auto textLine = [this](const char *label, const char *query) {
        QString reply;
        const int result = queryString(&reply, "%s", query);
        // A failure replaces only the value, so every queried line keeps its label.
        appendLine(QLatin1String(label) + QStringLiteral(": ") + (result == 0 ? reply : errorText(result)));
    };

    textLine("Number of 6DOF standard bodies", "standard number_of_bodies");
    if (protocolAtLeast(0, 11))
        textLine("Max number of 6DOF standard bodies", "standard max_number_of_bodies");
    textLine("Calculation of 3DOF markers", "standard calculate_marker");
    // The single filter switch of controllers before the 6DOF filter.
    if (protocolAtLeast(1, 12))
        writeFilter6dBlock();
    else
        textLine("Use 6DOF filter", "standard filter_bodies");
    if (protocolAtLeast(0, 14)) {
        textLine("Automatic start of measurement after booting", "tracking auto_start");
        textLine("Automatic restart of measurement after loss of sync signal", "tracking auto_restart");
    }
    if (protocolAtLeast(1, 12)) {
        QString axis;
        const int result = queryString(&axis, "tracking axis_5dof_central");
        // The three words of the axis reply fill x, y and z in that order.
        appendLine(result == 0 ? QStringLiteral("Axis 5DOF central: x = %1 mm, y = %2 mm, z = %3 mm")
                                     .arg(replyWord(axis, 0), replyWord(axis, 1), replyWord(axis, 2))
                               : QStringLiteral("Axis 5DOF central: ") + errorText(result));
    }
    textLine("Body maximum residual", "tracking body_max_residual");
    textLine("Body prediction error", "tracking body_prediction_error");
    textLine("Body separation tolerance", "tracking body_separation_tolerance");
    textLine("Marker maximum residual", "tracking marker_max_residual");
    textLine("Marker prediction error", "tracking marker_prediction_error");
    appendLine(QString());
}

// Filter availability is always asked for standard bodies and hovriks. Other body types are asked
// only when their own availability answers "yes". Then come the presets, the modes and the limits,
// in that order.
void ExportConfiguration::writeFilter6dBlock()
{
    auto textLine = [this](const QString &label, const char *format, const QByteArray &argument) {
        QString reply;
        // The format holds one %s, which is filled with the body type, e.g. "filter6d available
        // standard".
        const int result = queryString(&reply, format, argument.constData());
        appendLine(label + (result == 0 ? reply : errorText(result)));
    };
    textLine(QStringLiteral("6DOF filter for standard bodies available: "), "filter6d available %s", "standard");
    textLine(QStringLiteral("6DOF filter for hovriks available: "), "filter6d available %s", "hovrik");
    // The filter of a body type the controller lacks is not asked for.
    auto typeAvailable = [this](const char *query) {
        QString reply;
        // True only for a successful "yes". The reply itself is never printed.
        return queryString(&reply, "%s", query) == 0 && reply == QLatin1String("yes");
    };
    if (typeAvailable("probekit available"))
        textLine(QStringLiteral("6DOF filter for vidavododiv odavs available: "), "filter6d available %s", "probekit");
    if (typeAvailable("digisense available"))
        textLine(QStringLiteral("6DOF filter for digisense available: "), "filter6d available %s", "digisense");

    // Presets and modes: a count, then per entry its id and, when the id
    // came, its description without quotes.
    struct Choices
    {
        const char *kind;          // "preset" or "mode"
        const char *countLabel;
        const char *idLabel;
        const char *descLabel;
    };
    // The kind is filled into "filter6d number_of_%ss", giving "number_of_presets" or
    // "number_of_modes".
    static const Choices lists[] = {
        {"preset", "6DOF filter number of presets: ", "Getting 6DOF filter preset id: ", "6DOF filter preset: "},
        {"mode", "6DOF filter number of modes: ", "Getting 6DOF filter mode id: ", "6DOF filter mode: "},
    };
    for (const Choices &list : lists) {
        int count = 0;
        int result = queryCount(&count, CountLimit::Numbered, "filter6d number_of_%ss", list.kind);
        appendLine(QLatin1String(list.countLabel) + (result == 0 ? QString::number(count) : errorText(result)));
        // After a failed count the entries are skipped, but the next list is still asked for.
        if (result != 0)
            count = 0;
        for (int i = 1; i <= count; ++i) {
            QString id;
            // "%.2d" pads to at least two digits, so i = 4 gives "filter6d preset_id t04".
            result = queryString(&id, "filter6d %s_id t%.2d", list.kind, i);
            // A failed id skips only this entry's description.
            if (result != 0) {
                appendLine(QLatin1String(list.idLabel) + errorText(result));
                continue;
            }
            const QByteArray idText = id.toLatin1();
            QString description;
            result = queryString(&description, "filter6d %s_desc %s", list.kind, idText.constData());
            appendLine(QLatin1String(list.descLabel)
                       + (result == 0 ? description.remove(QLatin1Char('"')) : errorText(result)));
        }
    }

    // The limits: the success label carries the unit, the error line not.
    struct Limit
    {
        const char *name;
        const char *label;
        const char *unit;
    };
    // The unit goes only into the success label. For example, "6DOF filter prediction minimum [s]:
    // 0.01" on success, or "6DOF filter prediction minimum: " followed by the error.
    static const Limit limits[] = {
        {"strength_min", "6DOF filter strength minimum", ""},
        {"strength_max", "6DOF filter strength maximum", ""},
        {"prediction_min", "6DOF filter prediction minimum", " [s]"},
        {"prediction_max", "6DOF filter prediction maximum", " [s]"},
    };
    for (const Limit &limit : limits) {
        double value = 0;
        const int result = queryDouble(&value, "filter6d limit %s", limit.name);
        if (result == 0)
            appendLine(QLatin1String(limit.label) + QLatin1String(limit.unit) + QStringLiteral(": ") + limitText(value));
        else
            appendLine(QLatin1String(limit.label) + QStringLiteral(": ") + errorText(result));
    }
}

// Needs protocol 1.21. The two queries are independent, and a failure of the first does not stop
// the second. They reuse one reply string, which each successful query overwrites.
void ExportConfiguration::writeTrackingFrequency()
{
    appendLine(QStringLiteral("Tracking frequency:"));
    appendLine(QStringLiteral("------------------"));
    if (!protocolAtLeast(1, 21)) {
        writeTooOld();
        return;
    }
    QString reply;
    int result = queryString(&reply, "inertial available");
    appendLine(QStringLiteral("Inertial available: ") + (result == 0 ? reply : errorText(result)));
    result = queryString(&reply, "tracking pulse");
    appendLine(QStringLiteral("Tracking frequency: ") + (result == 0 ? reply : errorText(result)));
}
