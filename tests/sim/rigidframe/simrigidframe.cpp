/*
 * Simulates rigid-body editing and hovrik live output. The handler sends "milvor2 body transform"
 * and "body delete_marker" to functions that rewrite the body's marker entries in the parameter
 * store; every other command returns false. simLine6d, simLine6df and simLine6df2 format
 * SimLiveRecord lists as live lines, with positions and rotations at 6 decimals.
 * setHovrikMultiUser forces the MultiUser modes; simarea::rigidframe installs the handler and sets
 * defaults only for names still unset.
 */
#include "simrigidframe.h"

#include "controllersim.h"
#include "simbodies.h"
#include "simparameters.h"

#include <QStringList>

namespace {

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QByteArray errorReply(int code, const char *text)
{
    return "milvor2 err " + QByteArray::number(code) + " \"" + text + '"';
}

// "<type> bNN": the body's id as the store writes it; empty when malformed.
QString bodyId(const QString &type, const QString &number)
{
    // "b3" or "b03" with type "standard" gives "standard b03". "b0", "bx" or "3" give an empty id.
    if (!number.startsWith(QLatin1Char('b')) || number.mid(1).toInt() < 1)
        return QString();
    return type + QStringLiteral(" b") + twoDigits(number.mid(1).toInt());
}

int markerCount(SimParameterStore &params, const QString &id)
{
    return params.value(QStringLiteral("body number_of_marker ") + id).toInt();
}

QString markerName(const QString &family, const QString &id, int m)
{
    return QStringLiteral("body ") + family + QLatin1Char(' ') + id + QStringLiteral(" m") + twoDigits(m);
}

QByteArray transform(SimState &state, const QStringList &words)
{
    // milvor2 body transform <type> bNN + 12 numbers
    if (words.size() != 17)
        return errorReply(-3, "wrong number of values");
    const QString id = bodyId(words.at(3), words.at(4));
    double v[12];
    // The 12 values are the translation first, then the nine rotation values column by column.
    for (int i = 0; i < 12; ++i) {
        bool ok = false;
        v[i] = words.at(5 + i).toDouble(&ok);
        if (!ok || id.isEmpty())
            return errorReply(-3, "not a number");
    }
    const int count = markerCount(state.params, id);
    // A missing count reads as 0, so an unknown or empty body is refused before any marker
    // changes.
    if (count < 1)
        return errorReply(-2, "unknown body");
    const double *t = v;
    const double *r = v + 3;   // r[i + 3j] = element (i, j)
    for (int m = 1; m <= count; ++m) {
        const QString name = markerName(QStringLiteral("marker"), id, m);
        const QStringList parts = state.params.value(name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Markers whose stored value has fewer than three numbers are left untouched.
        if (parts.size() < 3)
            continue;
        const double p[3] = {parts.at(0).toDouble(), parts.at(1).toDouble(), parts.at(2).toDouble()};
        double q[3];
        // q = R·p + t. With the identity rotation, t = (1, 2, 3) and a marker at "10 0 0", the
        // marker becomes "11.000000 2.000000 3.000000".
        for (int i = 0; i < 3; ++i)
            q[i] = r[i] * p[0] + r[i + 3] * p[1] + r[i + 6] * p[2] + t[i];
        // Kept as the controller keeps it, not rounded to the wire's 3
        // decimals: a transformation and its inverse give the markers back.
        state.params.set(name, QStringLiteral("%1 %2 %3").arg(q[0], 0, 'f', 6).arg(q[1], 0, 'f', 6).arg(q[2], 0, 'f', 6));
    }
    return "milvor2 ok";
}

QByteArray deleteMarker(SimState &state, const QStringList &words)
{
    // milvor2 body delete_marker <type> bNN mNN
    if (words.size() != 6 || !words.at(5).startsWith(QLatin1Char('m')))
        return errorReply(-3, "wrong number of values");
    const QString id = bodyId(words.at(3), words.at(4));
    const int marker = words.at(5).mid(1).toInt();
    const int count = markerCount(state.params, id);
    if (id.isEmpty() || marker < 1 || marker > count)
        return errorReply(-2, "unknown marker");
    const QStringList families = {QStringLiteral("marker"), QStringLiteral("marker_emission"),
                                  QStringLiteral("marker_cylinder")};
    // All three marker families shift down together, so emission and cylinder data stay with their
    // marker. With a count of 4, deleting m02 copies m03 into m02 and m04 into m03, and the count
    // becomes 3.
    for (const QString &family : families) {
        for (int m = marker; m < count; ++m)
            state.params.set(markerName(family, id, m), state.params.value(markerName(family, id, m + 1)));
    }
    state.params.set(QStringLiteral("body number_of_marker ") + id, QString::number(count - 1));
    return "milvor2 ok";
}

QByteArray group(const QStringList &values)
{
    return '[' + values.join(QLatin1Char(' ')).toLatin1() + ']';
}

QStringList numbers(const double *v, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::number(v[i], 'f', 6);
    return out;
}

QByteArray poseGroups(const SimLiveRecord &r)
{
    QByteArray out = group(numbers(r.position, 3));
    // When missingRotation is set, only the position group is written, so readers must accept a
    // record with one group.
    if (!r.missingRotation)
        out += group(numbers(r.rotation, 9));
    return out;
}

QString quality(double q)
{
    return QString::number(q, 'f', 3);
}

}

QByteArray simLine6d(const QList<SimLiveRecord> &records)
{
    QByteArray line = "6d " + QByteArray::number(records.size());
    for (const SimLiveRecord &r : records)
        line += ' ' + group({QString::number(r.id), quality(r.quality)}) + poseGroups(r);
    return line;
}

QByteArray simLine6df(const QList<SimLiveRecord> &records)
{
    QByteArray line = "6df " + QByteArray::number(records.size());
    for (const SimLiveRecord &r : records)
        line += ' ' + group({QString::number(r.id), quality(r.quality), QStringLiteral("0")}) + poseGroups(r);
    return line;
}

QByteArray simLine6df2(const QList<SimLiveRecord> &records)
{
    // The record count is written twice in the header. Each record gets [id quality 8 2] plus the
    // pose, and ends with a fixed [0 0.00 0.00] group.
    QByteArray line = "6df2 " + QByteArray::number(records.size()) + ' ' + QByteArray::number(records.size());
    for (const SimLiveRecord &r : records)
        line += ' ' + group({QString::number(r.id), quality(r.quality), QStringLiteral("8"), QStringLiteral("2")})
                + poseGroups(r) + group({QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("0.00")});
    return line;
}

void setHovrikMultiUser(ControllerSim &sim, bool active, bool withHead, int devices)
{
    // Both availability flags are always "yes"; only the active modes and the device count follow
    // the arguments.
    sim.setParameter(QStringLiteral("hovrik multiuser_available"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("hovrik multiuser"), yesNo(active));
    sim.setParameter(QStringLiteral("hovrik multiuser_with_head_available"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("hovrik multiuser_with_head"), yesNo(withHead));
    sim.setParameter(QStringLiteral("hovrik number_of_devices"), QString::number(devices));
}

void simarea::rigidframe(ControllerSim &sim)
{
    sim.addCommandHandler([](SimState &state, const QByteArray &command, QByteArray *reply) {
        const QStringList words = SimParameterStore::splitWords(QString::fromLatin1(command));
        // Only "milvor2 body transform" and "milvor2 body delete_marker" are claimed. Other body
        // commands return false and fall through.
        if (words.size() < 3 || words.at(0) != QLatin1String("milvor2") || words.at(1) != QLatin1String("body"))
            return false;
        if (words.at(2) == QLatin1String("transform"))
            *reply = transform(state, words);
        else if (words.at(2) == QLatin1String("delete_marker"))
            *reply = deleteMarker(state, words);
        else
            return false;
        return true;
    });
    // Only what no other area has set: the multi-user modes off, the new
    // hovrik output.
    const QStringList off = {QStringLiteral("hovrik multiuser_available"), QStringLiteral("hovrik multiuser"),
                             QStringLiteral("hovrik multiuser_with_head_available"),
                             QStringLiteral("hovrik multiuser_with_head"), QStringLiteral("hovrik output_6df")};
    for (const QString &name : off) {
        if (!sim.hasParameter(name))
            sim.setParameter(name, QStringLiteral("no"));
    }
    if (!sim.hasParameter(QStringLiteral("hovrik number_of_devices")))
        sim.setParameter(QStringLiteral("hovrik number_of_devices"), QStringLiteral("0"));
    if (!sim.hasParameter(QStringLiteral("config is_changeable")))
        sim.setParameter(QStringLiteral("config is_changeable"), QStringLiteral("yes"));
}
