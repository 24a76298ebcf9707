/*
 * Gives the simulated controller its side of body calibration: a command handler that answers the
 * rigidlearn, targetlib and body-count commands from the parameter store, and helpers that fill
 * the store with target types, coordinate types and a target library. Every command reads and
 * writes SimState::params through keys built by bodyKey and simTargetId, so the library written by
 * setTargetLibrary is the one that calibrateFromTargetLibrary and resetTracked later read. The
 * handler returns false for anything it does not take, leaving it to other handlers.
 * simarea::rigidlearn installs the handler and then writes the defaults. A RunState shared by the
 * handler's calls counts markers during a calibration run.
 */
#include "simrigidlearn.h"

#include "controllersim.h"
#include "simbodies.h"
#include "simparameters.h"

#include <memory>

namespace {

// Pads to at least two digits: 4 gives "04", 12 gives "12", and 123 stays "123".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Wraps the text in double quotes without escaping any quotes inside it.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Builds for example "milvor2 err -5 \"no new calibration for this body\"".
QByteArray errorReply(int code, const char *text)
{
    return "milvor2 err " + QByteArray::number(code) + " \"" + text + '"';
}

// Number of a word such as "b04" or "t3" with the given letter; 0 when it is
// not one.
int numberOf(const QString &word, QChar letter)
{
    if (word.size() < 2 || word.at(0) != letter)
        return 0;
    bool ok = false;
    // Everything after the letter must parse as a whole: "b04" gives 4, while "b4x" gives 0 and
    // "tree4" with letter 't' gives 0. A sign passes through, so "b-1" gives -1, which callers
    // reject with their own lower bound of 1.
    const int n = word.midRef(1).toInt(&ok);
    return ok ? n : 0;
}

// Store key of one body parameter: ("calibrated", "standard", 4) gives "body calibrated standard
// b04". Marker keys append " mNN" to it.
QString bodyKey(const QString &what, const QString &type, int number)
{
    return QStringLiteral("body %1 %2 b%3").arg(what, type, twoDigits(number));
}

// Per-handler counter. installRigidlearn creates one and the handler lambda keeps it through a
// shared_ptr, so it lives across commands; it is reset whenever a command arrives outside status
// "cal".
struct RunState
{
    int markersSeen = 0; // "status number_of_marker" during the current run
};

// Copies the pending "rigidlearn new_..." calibration into the body named by words 3 and 4. A body
// counts as existing only when its "calibrated" key is in the store. If that key is missing, the
// number is below 1, or there is no positive "rigidlearn new_number_of_marker", the reply is error
// -5 and nothing changes. The true return means the command counts as answered either way.
bool acceptNewCalibration(SimState &state, const QStringList &words, QByteArray *reply)
{
    // milvor2 rigidlearn accept_new_calibration <type> bNN
    SimParameterStore &p = state.params;
    const QString type = words.at(3);
    const int number = numberOf(words.at(4), QLatin1Char('b'));
    const int markers = p.value(QStringLiteral("rigidlearn new_number_of_marker")).toInt();
    if (number < 1 || !p.contains(bodyKey(QStringLiteral("calibrated"), type, number)) || markers <= 0) {
        *reply = errorReply(-5, "no new calibration for this body");
        return true;
    }
    p.set(bodyKey(QStringLiteral("calibrated"), type, number), QStringLiteral("yes"));
    p.set(bodyKey(QStringLiteral("number_of_marker"), type, number), QString::number(markers));
    const QString newType = p.value(QStringLiteral("rigidlearn new_target_type"));
    // Only a non-null new target type replaces the body's; otherwise the body keeps its own.
    if (!newType.isNull())
        p.set(bodyKey(QStringLiteral("target_type"), type, number), newType);
    // Each marker mNN has up to three values (position, cylinder and emission), and each is copied
    // only when its new value is non-null. With 4 markers, for example, the keys "body marker
    // standard b04 m01" to "... m04" are set.
    for (int m = 1; m <= markers; ++m) {
        const QString label = QStringLiteral(" m") + twoDigits(m);
        for (const char *what : {"marker", "marker_cylinder", "marker_emission"}) {
            const QString value = p.value(QStringLiteral("rigidlearn new_") + QLatin1String(what) + label);
            if (!value.isNull())
                p.set(bodyKey(QLatin1String(what), type, number) + label, value);
        }
    }
    *reply = "milvor2 ok";
    return true;
}

// Binds body words[4] to the library target words[5], given as "t03" or as a short name, and marks
// both sides as calibrated. The body gets "calibrated", "desc" and "targetlib_name", and the
// target's "target_status_calibrated" names the body, for example "standard b04". Unlike
// acceptNewCalibration, the body number only has to lie within "body number_of_bodies <type>"; it
// needs no "calibrated" key.
bool calibrateFromTargetLibrary(SimState &state, const QStringList &words, QByteArray *reply)
{
    // milvor2 body calibrate_from_targetlib <type> bNN tNN|<short name>
    SimParameterStore &p = state.params;
    const QString type = words.at(3);
    const int number = numberOf(words.at(4), QLatin1Char('b'));
    int target = numberOf(words.at(5), QLatin1Char('t'));
    const int bodies = p.value(QStringLiteral("body number_of_bodies ") + type).toInt();
    const int targets = p.value(QStringLiteral("targetlib number_of_targets")).toInt();
    // The hand targets are named by their short name.
    for (int t = 1; t <= targets && target == 0; ++t) {
        // A short name is the first space-separated word of "target_name" with single quotes
        // stripped, so "hand" matches the stored "'hand' \"Hand target\"". The loop runs only when
        // words[5] did not parse as tNN, and it stops at the first match.
        QString shortName = p.value(QStringLiteral("targetlib target_name ") + simTargetId(t)).section(QLatin1Char(' '), 0, 0);
        if (shortName.remove(QLatin1Char('\'')) == words.at(5))
            target = t;
    }
    // An unknown short name leaves target at 0 and ends here with error -6, as does any body or
    // target number outside 1..count.
    if (number < 1 || number > bodies || target < 1 || target > targets) {
        *reply = errorReply(-6, "body or target does not exist");
        return true;
    }
    const QString id = simTargetId(target);
    const QString name = p.value(QStringLiteral("targetlib target_name ") + id);
    p.set(bodyKey(QStringLiteral("calibrated"), type, number), QStringLiteral("yes"));
    // "desc" and "targetlib_name" hold the same unquoted short name; only "desc" gets quotes.
    p.set(bodyKey(QStringLiteral("desc"), type, number), quoted(name.section(QLatin1Char(' '), 0, 0).remove('\'')));
    p.set(QStringLiteral("targetlib target_status_calibrated ") + id,
          QStringLiteral("%1 b%2").arg(type, twoDigits(number)));
    p.set(bodyKey(QStringLiteral("targetlib_name"), type, number), name.section(QLatin1Char(' '), 0, 0).remove('\''));
    // The library's target geometry becomes the body's markers.
    if (p.value(bodyKey(QStringLiteral("number_of_marker"), type, number)).toInt() <= 0) {
        // Only a body without markers (count missing, zero or non-numeric) gets these four fixed
        // positions. A body that already has markers keeps them, whichever target it is bound to.
        p.set(bodyKey(QStringLiteral("number_of_marker"), type, number), QStringLiteral("4"));
        const char *positions[4] = {"0.000 0.000 0.000", "40.000 0.000 0.000", "0.000 30.000 0.000", "0.000 0.000 20.000"};
        for (int m = 0; m < 4; ++m)
            p.set(bodyKey(QStringLiteral("marker"), type, number) + QStringLiteral(" m") + twoDigits(m + 1),
                  QLatin1String(positions[m]));
    }
    *reply = "milvor2 ok";
    return true;
}

// milvor2 set <type> <countParameter> <n>, for types with a maximum.
bool setBodyCount(SimState &state, const QStringList &words, QByteArray *reply)
{
    SimParameterStore &p = state.params;
    const QString type = words.at(2);
    const QString parameter = words.at(3);
    const QString maximum = p.value(type + QStringLiteral(" max_") + parameter);
    if (maximum.isNull())
        return false;
    bool ok = false;
    const int count = words.at(4).toInt(&ok);
    // Accepts 0 up to the maximum, inclusive. A non-numeric maximum reads as 0, so then only 0 is
    // accepted.
    if (!ok || count < 0 || count > maximum.toInt()) {
        *reply = errorReply(-3, "number of bodies out of range");
        return true;
    }
    p.set(type + QLatin1Char(' ') + parameter, QString::number(count));
    // Mirrors the count into "body number_of_bodies <type>", the key that
    // calibrateFromTargetLibrary uses to bound body numbers.
    p.set(QStringLiteral("body number_of_bodies ") + type, QString::number(count));
    // Added bodies have every parameter the initial ones have.
    for (int b = 1; b <= count; ++b)
        addNewBody(p, type, b);
    *reply = "milvor2 ok";
    return true;
}

// Sets every library target from t01 to the stored count to tracked "no", and answers ok even for
// an empty library.
bool resetTracked(SimState &state, QByteArray *reply)
{
    SimParameterStore &p = state.params;
    const int targets = p.value(QStringLiteral("targetlib number_of_targets")).toInt();
    for (int t = 1; t <= targets; ++t)
        p.set(QStringLiteral("targetlib target_status_tracked ") + simTargetId(t), QStringLiteral("no"));
    *reply = "milvor2 ok";
    return true;
}

}

// Library target id from a 1-based position: 1 gives "t01" and 100 gives "t100".
QString simTargetId(int number)
{
    return QStringLiteral("t") + twoDigits(number);
}

// Writes targets and groups under ids taken from their list positions (t01.. and g01..), so a
// group member "t03" means the third entry of library.targets. "target_name" joins the short name
// and the quoted long name, for example "tree4 \"Tree with 4 markers\"", which is the layout
// calibrateFromTargetLibrary splits at the first space.
void setTargetLibrary(ControllerSim &sim, const SimTargetLibrary &library)
{
    sim.setParameter(QStringLiteral("targetlib number_of_targets"), QString::number(library.targets.size()));
    for (int i = 0; i < library.targets.size(); ++i) {
        const SimLibraryTarget &t = library.targets.at(i);
        const QString id = simTargetId(i + 1);
        sim.setParameter(QStringLiteral("targetlib target_name ") + id, t.shortName + QLatin1Char(' ') + quoted(t.longName));
        sim.setParameter(QStringLiteral("targetlib target_bodytype ") + id, t.bodyType);
        sim.setParameter(QStringLiteral("targetlib target_status_calibrated ") + id, t.calibrated);
        sim.setParameter(QStringLiteral("targetlib target_status_calibrated_custom ") + id, t.calibratedCustom);
        sim.setParameter(QStringLiteral("targetlib target_status_tracked ") + id, t.tracked);
        sim.setParameter(QStringLiteral("sim targetlib shown ") + id, t.shown ? QStringLiteral("yes") : QStringLiteral("no"));
        sim.setParameter(QStringLiteral("targetlib number_of_target_aliases ") + id, QString::number(t.aliases.size()));
        // Aliases are keyed per target as "targetlib target_alias t03 i01", "i02" and so on,
        // numbered from 1.
        for (int a = 0; a < t.aliases.size(); ++a)
            sim.setParameter(QStringLiteral("targetlib target_alias %1 i%2").arg(id, twoDigits(a + 1)), t.aliases.at(a));
    }
    sim.setParameter(QStringLiteral("targetlib number_of_groups"), QString::number(library.groups.size()));
    for (int g = 0; g < library.groups.size(); ++g) {
        const SimTargetGroup &group = library.groups.at(g);
        const QString gid = QStringLiteral("g") + twoDigits(g + 1);
        sim.setParameter(QStringLiteral("targetlib group_name ") + gid, quoted(group.name));
        sim.setParameter(QStringLiteral("targetlib number_of_group_members ") + gid, QString::number(group.members.size()));
        for (int m = 0; m < group.members.size(); ++m)
            sim.setParameter(QStringLiteral("targetlib group_member %1 m%2").arg(gid, twoDigits(m + 1)), group.members.at(m));
    }
}

// Ids follow the list order: tree4 is t01 (calibrated into standard b01), 'hand' is t02 (tracked
// "yes 1 1.0"), flat5 is t03 (two aliases), cross4 is t04, glasses is t05, probe6 is t06 (body
// type "none") and wand3 is t07. t03 belongs to both the first and the second group.
SimTargetLibrary defaultTargetLibrary()
{
    SimTargetLibrary library;
    auto target = [](const char *shortName, const char *longName) {
        SimLibraryTarget t;
        t.shortName = QLatin1String(shortName);
        t.longName = QLatin1String(longName);
        return t;
    };
    SimLibraryTarget tree = target("tree4", "Tree with 4 markers");
    tree.calibrated = QStringLiteral("standard b01");
    // The short name keeps its single quotes; calibrateFromTargetLibrary strips them when it
    // matches a name.
    SimLibraryTarget hand = target("'hand'", "Hand target");
    hand.tracked = QStringLiteral("yes 1 1.0");
    SimLibraryTarget flat = target("flat5", "Flat with 5 markers");
    flat.aliases = QStringList{QStringLiteral("flat5a"), QStringLiteral("flat5b")};
    SimLibraryTarget other = target("probe6", "Probe without body type");
    other.bodyType = QStringLiteral("none");
    library.targets = {tree, hand, flat, target("cross4", "Cross with 4 markers"),
                       target("glasses", "Glasses target"), other, target("wand3", "Wand with 3 markers")};
    library.groups = {
        {QStringLiteral("Standard targets"), {QStringLiteral("t01"), QStringLiteral("t02"), QStringLiteral("t03"), QStringLiteral("t04")}},
        {QStringLiteral("Flat targets"), {QStringLiteral("t03"), QStringLiteral("t05")}},
        {QStringLiteral("Others"), {QStringLiteral("t06"), QStringLiteral("t07")}},
    };
    return library;
}

// Type ids go under positional keys t01, t02, ..., while each description is keyed by the id
// itself, for example "rigidlearn target_type_desc tt_std".
void setTargetTypes(ControllerSim &sim, const QList<SimIdAndText> &types)
{
    sim.setParameter(QStringLiteral("rigidlearn number_of_target_types"), QString::number(types.size()));
    for (int i = 0; i < types.size(); ++i) {
        sim.setParameter(QStringLiteral("rigidlearn target_type_id t") + twoDigits(i + 1), types.at(i).id);
        sim.setParameter(QStringLiteral("rigidlearn target_type_desc ") + types.at(i).id, quoted(types.at(i).text));
    }
}

// Same layout as setTargetTypes, under the "coordinate_type" keys.
void setCoordinateTypes(ControllerSim &sim, const QList<SimIdAndText> &types)
{
    sim.setParameter(QStringLiteral("rigidlearn number_of_coordinate_types"), QString::number(types.size()));
    for (int i = 0; i < types.size(); ++i) {
        sim.setParameter(QStringLiteral("rigidlearn coordinate_type_id t") + twoDigits(i + 1), types.at(i).id);
        sim.setParameter(QStringLiteral("rigidlearn coordinate_type_desc ") + types.at(i).id, quoted(types.at(i).text));
    }
}

void installRigidlearn(ControllerSim &sim)
{
    auto run = std::make_shared<RunState>();
    sim.addCommandHandler([run](SimState &state, const QByteArray &command, QByteArray *reply) {
        const QStringList words = SimParameterStore::splitWords(QString::fromLatin1(command));
        // Runs before the milvor2 check, so any command seen outside status "cal" restarts the
        // count for the next run.
        if (state.status != QLatin1String("cal"))
            run->markersSeen = 0;
        if (words.size() < 3 || words.at(0) != QLatin1String("milvor2"))
            return false;
        const QString verb = words.at(1);
        if (verb == QLatin1String("get") && words.size() == 4 && words.at(2) == QLatin1String("status")
            && words.at(3) == QLatin1String("number_of_marker") && state.status == QLatin1String("cal")) {
            // The cameras pick up one more marker of the new body per look,
            // up to the markers of the calibration to come.
            const int markers = state.params.value(QStringLiteral("rigidlearn new_number_of_marker")).toInt();
            // Each read adds one, capped at the new calibration's marker count, or at 30 when that
            // count is not positive. With 4 markers, successive reads give 1, 2, 3, 4, 4.
            run->markersSeen = qMin(run->markersSeen + 1, markers > 0 ? markers : 30);
            *reply = "milvor2 set status number_of_marker " + QByteArray::number(run->markersSeen);
            return true;
        }
        // Dispatch requires exact word counts; a command with extra or missing words falls through
        // to false.
        if (verb == QLatin1String("rigidlearn") && words.size() == 5 && words.at(2) == QLatin1String("accept_new_calibration"))
            return acceptNewCalibration(state, words, reply);
        if (verb == QLatin1String("body") && words.size() == 6 && words.at(2) == QLatin1String("calibrate_from_targetlib"))
            return calibrateFromTargetLibrary(state, words, reply);
        if (verb == QLatin1String("targetlib") && words.size() == 3) {
            if (words.at(2) == QLatin1String("check_custom_calibration")) {
                *reply = "milvor2 ok";
                return true;
            }
            if (words.at(2) == QLatin1String("reset_target_status_tracked"))
                return resetTracked(state, reply);
        }
        // Any five-word set is tried last. setBodyCount returns false for types without a maximum,
        // which leaves ordinary sets to other handlers.
        if (verb == QLatin1String("set") && words.size() == 5)
            return setBodyCount(state, words, reply);
        return false;
    });
}

// Installs the handler before writing the defaults. The type lists and calibration parameters are
// written unconditionally.
void simarea::rigidlearn(ControllerSim &sim)
{
    installRigidlearn(sim);
    setTargetTypes(sim, {{QStringLiteral("tt_std"), QStringLiteral("standard")},
                         {QStringLiteral("tt_5dof"), QStringLiteral("5DOF")},
                         {QStringLiteral("tt_5dof_cyl"), QStringLiteral("5DOF cylinder")},
                         {QStringLiteral("tt_2x5dof_cyl"), QStringLiteral("two 5DOF cylinders")}});
    setCoordinateTypes(sim, {{QStringLiteral("due_to_body"), QStringLiteral("due to body")},
                             {QStringLiteral("due_to_room_cog"), QStringLiteral("due to room")},
                             {QStringLiteral("due_to_room"), QStringLiteral("due to room - zero in marker")}});
    sim.setParameter(QStringLiteral("rigidlearn coordinate_type"), QStringLiteral("due_to_body"));
    sim.setParameter(QStringLiteral("rigidlearn target_type"), QStringLiteral("tt_std"));
    sim.setParameter(QStringLiteral("rigidlearn type"), QStringLiteral("complete"));
    sim.setParameter(QStringLiteral("rigidlearn has_type complete"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("rigidlearn has_type recalibration"), QStringLiteral("yes"));
    sim.setParameter(QStringLiteral("rigidlearn reference"), QStringLiteral("standard b01"));
    sim.setParameter(QStringLiteral("rigidlearn reference_number_of_marker"), QStringLiteral("0"));
    sim.setParameter(QStringLiteral("rigidlearn marker_min_quality"), QStringLiteral("0.30"));
    sim.setParameter(QStringLiteral("rigidlearn new_target_type"), QStringLiteral("tt_std"));
    // The result of the next body calibration: a flat square of 80 mm.
    const char *square[] = {"40.000 40.000 0.000", "-40.000 40.000 0.000", "-40.000 -40.000 0.000", "40.000 -40.000 0.000"};
    // Each of the four square markers also gets a zero cylinder and the same emission value, so
    // acceptNewCalibration copies all three values for every marker.
    sim.setParameter(QStringLiteral("rigidlearn new_number_of_marker"), QStringLiteral("4"));
    for (int m = 0; m < 4; ++m) {
        const QString label = QStringLiteral(" m") + twoDigits(m + 1);
        sim.setParameter(QStringLiteral("rigidlearn new_marker") + label, QLatin1String(square[m]));
        sim.setParameter(QStringLiteral("rigidlearn new_marker_cylinder") + label, QStringLiteral("0.000 0.000 0.000 0.000"));
        sim.setParameter(QStringLiteral("rigidlearn new_marker_emission") + label, QStringLiteral("0.000 0.000 1.000 160.000"));
    }
    // Filled only when absent, so a value a test set earlier survives; the same holds for "config
    // is_changeable".
    if (!sim.hasParameter(QStringLiteral("cal available body")))
        sim.setParameter(QStringLiteral("cal available body"), QStringLiteral("yes"));
    // This maximum is what lets setBodyCount take "milvor2 set standard number_of_bodies <n>".
    sim.setParameter(QStringLiteral("standard max_number_of_bodies"), QStringLiteral("20"));
    if (!sim.hasParameter(QStringLiteral("config is_changeable")))
        sim.setParameter(QStringLiteral("config is_changeable"), QStringLiteral("yes"));
    // Covers only the standard bodies counted in the store at this point; this loop does not reach
    // bodies added later by setBodyCount.
    const int bodies = sim.parameter(QStringLiteral("body number_of_bodies standard")).toInt();
    for (int b = 1; b <= bodies; ++b)
        sim.setParameter(bodyKey(QStringLiteral("inertial_sensor"), QStringLiteral("standard"), b), QStringLiteral("none"));
    // Written last, overwriting the targetlib keys with the default seven targets and three
    // groups.
    setTargetLibrary(sim, defaultTargetLibrary());
}
