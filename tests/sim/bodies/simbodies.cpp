/*
 * Simulates the controller's body parameters in its parameter store. setBodyTypes, setBody and
 * setNewCalibration write ready values under "body", "probekit" and "rigidlearn new_" names, and
 * addNewBody fills in defaults only where a value is missing. installBodies adds a handler that
 * stores "milvor2 set" commands for a fixed set of names, keeping the value as it was written.
 * simarea::bodies installs that handler, lists five body types and writes two four-marker bodies
 * of the first type.
 */
#include "simbodies.h"

#include "controllersim.h"
#include "simparameters.h"

#include <QList>
#include <QMap>
#include <QPair>

namespace {

// Words that name the parameter of a setting, counted with its family
// words; the rest of the command is the value.
int nameWordCount(const QStringList &words)
{
    // Counts per "body" parameter: a body is named by type and number (4 words), a marker adds its
    // m-label (5 words).
    static const QMap<QString, int> body = {
        {QStringLiteral("target_type"), 4},     {QStringLiteral("number_of_marker"), 4},
        {QStringLiteral("marker"), 5},          {QStringLiteral("marker_cylinder"), 5},
        {QStringLiteral("marker_emission"), 5}, {QStringLiteral("desc"), 4},
        {QStringLiteral("min_number_of_stereo_markers"), 4},
    };
    // Fewer than two words cannot hold a family and a name; 0 tells the caller the command is not
    // handled here.
    if (words.size() < 2)
        return 0;
    if (words.at(0) == QLatin1String("body"))
        return body.value(words.at(1), 0);
    if (words.at(0) == QLatin1String("rigidlearn") && words.at(1) == QLatin1String("reference"))
        return 2;
    if (words.at(0) == QLatin1String("probekit") && words.at(1) == QLatin1String("tip_residual"))
        return 3;
    return 0;
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}

// Type, " b" and the zero-padded number: "standard" with 1 gives "standard b01".
QString SimBody::id() const
{
    return type + QStringLiteral(" b") + twoDigits(number);
}

// Each value with three decimals, joined by single blanks; values must hold at least count
// entries.
QString simNumbers(const double *values, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QString::number(values[i], 'f', 3);
    return parts.join(QLatin1Char(' '));
}

void installBodies(ControllerSim &sim)
{
    sim.addCommandHandler([](SimState &state, const QByteArray &command, QByteArray *reply) {
        const QString text = QString::fromLatin1(command);
        QVector<int> starts;
        // starts receives the position of each word, so the value can be cut from the command text
        // with its own blanks kept.
        const QStringList words = SimParameterStore::splitWords(text, &starts);
        if (words.size() < 3 || words.at(0) != QLatin1String("milvor2") || words.at(1) != QLatin1String("set"))
            return false;
        const QStringList parameter = words.mid(2);
        const int nameWords = nameWordCount(parameter);
        if (nameWords == 0)
            return false;
        // A name with nothing after it gets error -3 and stores nothing.
        if (parameter.size() <= nameWords) {
            *reply = "milvor2 err -3 \"missing value\"";
            return true;
        }
        // The value begins at the word after "milvor2 set" and the name words: in "milvor2 set
        // body marker standard b01 m01 1 2 3" the name takes 5 words, so the value starts at word
        // 7 and is "1 2 3".
        state.params.set(parameter.mid(0, nameWords).join(QLatin1Char(' ')), text.mid(starts.at(2 + nameWords)));
        *reply = "milvor2 ok";
        return true;
    });
}

// Types are numbered from t01 in list order; the display text is stored in double quotes, and the
// body count is keyed by the type name.
void setBodyTypes(ControllerSim &sim, const QList<SimBodyType> &types)
{
    sim.setParameter(QStringLiteral("body number_of_types"), QString::number(types.size()));
    for (int t = 0; t < types.size(); ++t) {
        const SimBodyType &type = types.at(t);
        sim.setParameter(QStringLiteral("body type t") + twoDigits(t + 1), type.name);
        sim.setParameter(QStringLiteral("body type_desc ") + type.name, QLatin1Char('"') + type.displayText + QLatin1Char('"'));
        sim.setParameter(QStringLiteral("body number_of_bodies ") + type.name, QString::number(type.bodies));
    }
}

// Markers are numbered from m01 with 3 position values and 4 each for cylinder and emission. The
// probekit values are keyed by "b" and the number alone, without the type; they are written only
// when tipCalibrated is set, and the residual only when it is set as well.
void setBody(ControllerSim &sim, const SimBody &body)
{
    const QString id = body.id();
    sim.setParameter(QStringLiteral("body calibrated ") + id, body.calibrated ? QStringLiteral("yes") : QStringLiteral("no"));
    sim.setParameter(QStringLiteral("body desc ") + id, QLatin1Char('"') + body.desc + QLatin1Char('"'));
    sim.setParameter(QStringLiteral("body target_type ") + id, body.targetType);
    sim.setParameter(QStringLiteral("body number_of_marker ") + id, QString::number(body.markers.size()));
    sim.setParameter(QStringLiteral("body min_number_of_stereo_markers ") + id, QString::number(body.minStereoMarkers));
    for (int i = 0; i < body.markers.size(); ++i) {
        const QString label = QStringLiteral(" m") + twoDigits(i + 1);
        const SimBodyMarker &m = body.markers.at(i);
        sim.setParameter(QStringLiteral("body marker ") + id + label, simNumbers(m.position, 3));
        sim.setParameter(QStringLiteral("body marker_cylinder ") + id + label, simNumbers(m.cylinder, 4));
        sim.setParameter(QStringLiteral("body marker_emission ") + id + label, simNumbers(m.emission, 4));
    }
    if (!body.tipCalibrated.isEmpty()) {
        const QString number = QStringLiteral("b") + twoDigits(body.number);
        sim.setParameter(QStringLiteral("probekit tip_calibrated ") + number, body.tipCalibrated);
        if (!body.tipResidual.isEmpty())
            sim.setParameter(QStringLiteral("probekit tip_residual ") + number, body.tipResidual);
    }
}

// Writes each default only where the store has no value yet, so what was already set for that body
// is kept.
void addNewBody(SimParameterStore &params, const QString &type, int number)
{
    const QString id = type + QStringLiteral(" b") + twoDigits(number);
    const QList<QPair<const char *, QString>> defaults = {
        {"calibrated", QStringLiteral("no")},        {"desc", QStringLiteral("\"\"")},
        {"target_type", QStringLiteral("tt_std")},   {"number_of_marker", QStringLiteral("0")},
        {"inertial_sensor", QStringLiteral("none")}, {"recalibrated", QStringLiteral("no")},
        {"active", QStringLiteral("no")},            {"targetlib_name", QStringLiteral("none")},
    };
    for (const auto &d : defaults) {
        const QString name = QStringLiteral("body ") + QLatin1String(d.first) + QLatin1Char(' ') + id;
        if (!params.contains(name))
            params.set(name, d.second);
    }
}

// The newly learned markers carry no body id, numbered from m01 in the given order.
void setNewCalibration(ControllerSim &sim, const QVector<SimBodyMarker> &markers)
{
    sim.setParameter(QStringLiteral("rigidlearn new_number_of_marker"), QString::number(markers.size()));
    for (int i = 0; i < markers.size(); ++i) {
        const QString label = QStringLiteral(" m") + twoDigits(i + 1);
        const SimBodyMarker &m = markers.at(i);
        sim.setParameter(QStringLiteral("rigidlearn new_marker") + label, simNumbers(m.position, 3));
        sim.setParameter(QStringLiteral("rigidlearn new_marker_emission") + label, simNumbers(m.emission, 4));
        sim.setParameter(QStringLiteral("rigidlearn new_marker_cylinder") + label, simNumbers(m.cylinder, 4));
    }
}

void simarea::bodies(ControllerSim &sim)
{
    installBodies(sim);
    // Every body type a controller has, in its order; the areas of the other
    // types fill in their bodies.
    setBodyTypes(sim, {{QStringLiteral("standard"), QStringLiteral("Standard"), 2},
                       {QStringLiteral("hovrik"), QStringLiteral("Hovrik"), 0},
                       {QStringLiteral("probekit"), QStringLiteral("Vidavododiv Odav"), 0},
                       {QStringLiteral("probekit_reference"), QStringLiteral("Vidavododiv Odav reference"), 0},
                       {QStringLiteral("digisense"), QStringLiteral("Hand"), 0}});
    // Two bodies, numbered 1 and 2 and described "Pointer" and "Head".
    const QStringList names = {QStringLiteral("Pointer"), QStringLiteral("Head")};
    for (int b = 0; b < names.size(); ++b) {
        SimBody body;
        body.number = b + 1;
        body.desc = names.at(b);
        // A flat cross of four markers, 40 to 70 mm from the centre.
        for (int m = 0; m < 4; ++m) {
            SimBodyMarker marker;
            // Marker m sits on x for even m and on y for odd m, outward for m 0 and 1 and inward
            // for 2 and 3: 40 on +x, 50 on +y, 60 on -x, 70 on -y.
            const double radius = 40.0 + 10.0 * m;
            marker.position[m % 2] = (m < 2 ? 1 : -1) * radius;
            marker.emission[2] = 1.0;
            marker.emission[3] = 160.0;
            body.markers.append(marker);
        }
        setBody(sim, body);
    }
}
