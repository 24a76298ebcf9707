/*
 * Simulates the controller's room calibration and its several configurations. installSpacelearn
 * writes the spacelearn, room adjustment and config parameters into the simulator. It then builds
 * a SpacelearnController that holds its own copy of the script, registers it as a command handler,
 * and records it in a per-simulator registry of weak pointers. The handler answers switches of the
 * active configuration, per-camera room calibration reads and writes, accepting the new
 * calibration, and sets of the room adjustment; any other command returns false, so other handlers
 * or the store can answer it. simRoomCameras reads the live copy back through the registry, and
 * simarea::spacelearn builds the default script around cameras another area may already describe.
 */
#include "simspacelearn.h"

#include "controllersim.h"
#include "simcalibration.h"
#include "simparameters.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QVector>

#include <memory>

namespace {

// Turns a 1-based camera index into its two-digit word, for example 3 gives "c03"; configuration
// cameras are numbered in list order from this word.
QString cameraWord(int camera)
{
    return QStringLiteral("c%1").arg(camera, 2, 10, QLatin1Char('0'));
}

// Builds the controller's error line, for example code -2 and "unknown camera" give milvor2 err -2
// "unknown camera".
QByteArray errorReply(int code, const char *text)
{
    return "milvor2 err " + QByteArray::number(code) + " \"" + text + '"';
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A room adjustment parameter and the exact number of numeric values a set of it must carry.
struct Adjustment
{
    const char *name;
    int values;
};
// The rotation is nine values, the translation three and the scaling one; handle checks a set's
// value count against this table and refuses any other count.
const Adjustment Adjustments[] = {{"extra_rotation", 9}, {"extra_translation", 3}, {"extra_scaling", 1}};

// The live state of the configurations. The room calibrations the front end sets change this copy,
// not the script the test passed in. m_active indexes configurations, and m_mutex guards both,
// because cameras() can be called outside handle.
class SpacelearnController
{
public:
    explicit SpacelearnController(const SimSpacelearnScript &script) : m_script(script) {}

    // Returns false when the command is not one of this area's, so the caller can try other
    // handlers; returns true with reply filled otherwise, errors included.
    bool handle(SimState &state, const QByteArray &command, QByteArray *reply);
    // The active configuration's cameras and description into the store.
    void publishActive(SimParameterStore &params) const;
    // Looks the configuration up under the lock and returns a copy of its cameras, or an empty
    // list when no configuration has this id.
    QList<SimRoomCamera> cameras(const QString &id) const
    {
        QMutexLocker lock(&m_mutex);
        const int index = find(id);
        return index < 0 ? QList<SimRoomCamera>() : m_script.configurations.at(index).cameras;
    }

private:
    // Exact string comparison of ids; with duplicate ids the first one wins.
    int find(const QString &id) const
    {
        for (int i = 0; i < m_script.configurations.size(); ++i)
            if (m_script.configurations.at(i).id == id)
                return i;
        return -1;
    }
    // Index of the active configuration's camera named by word, or -1.
    int camera(const QString &word) const
    {
        // Needs m_active to be a valid index, so it is only reached after handle has checked that
        // configurations is not empty; the caller holds m_mutex.
        const QList<SimRoomCamera> &list = m_script.configurations.at(m_active).cameras;
        // The word is compared against the generated words c01, c02, …, so how a word such as "c3"
        // is accepted is decided by SimParameterStore::wordsMatch, not by parsing a number.
        for (int c = 0; c < list.size(); ++c)
            if (SimParameterStore::wordsMatch(word, cameraWord(c + 1)))
                return c;
        return -1;
    }

    // Mutable so that the const cameras() can lock it.
    mutable QMutex m_mutex;
    SimSpacelearnScript m_script;
    // The first configuration is active at the start.
    int m_active = 0;
};

// Does not lock: it is called from handle, which already holds m_mutex, and from installSpacelearn
// before the controller is shared. It writes entries only for the new configuration's cameras and
// removes none. For a default configuration it writes count "4", "camera camera c01" = "arc6
// 30411" through c04, and the description in quotes.
void SpacelearnController::publishActive(SimParameterStore &params) const
{
    const SimRoomConfiguration &config = m_script.configurations.at(m_active);
    params.set(QStringLiteral("camera number_of_cameras"), QString::number(config.cameras.size()));
    for (int c = 0; c < config.cameras.size(); ++c) {
        const SimRoomCamera &cam = config.cameras.at(c);
        params.set(QStringLiteral("camera camera ") + cameraWord(c + 1), cam.model + QLatin1Char(' ') + cam.serial);
    }
    params.set(QStringLiteral("config desc"), quoted(config.description));
}

bool SpacelearnController::handle(SimState &state, const QByteArray &command, QByteArray *reply)
{
    const QString text = QString::fromLatin1(command);
    QVector<int> starts;
    // starts receives the character offset of each word, so that a value made of several words can
    // later be taken unchanged with text.mid.
    const QStringList words = SimParameterStore::splitWords(text, &starts);
    if (words.size() < 3 || words.at(0) != QLatin1String("milvor2"))
        return false;
    // Every path below reads or writes m_script or m_active, so the lock is taken before the first
    // access.
    QMutexLocker lock(&m_mutex);
    // With no configurations the handler declines everything, and those commands go to the
    // parameter store.
    if (m_script.configurations.isEmpty())
        return false;
    const QString verb = words.at(1);
    const QString family = words.at(2);

    // Only the bare three-word form counts; anything longer falls through to the checks below.
    if (verb == QLatin1String("spacelearn") && family == QLatin1String("accept_new_calibration") && words.size() == 3) {
        QList<SimRoomCamera> &cams = m_script.configurations[m_active].cameras;
        for (int c = 0; c < cams.size(); ++c) {
            // A camera whose "spacelearn new cNN" value is null keeps its current room
            // calibration.
            const QString fresh = state.params.value(QStringLiteral("spacelearn new ") + cameraWord(c + 1));
            if (!fresh.isNull())
                cams[c].room = fresh;
        }
        // Written in single quotes in ISO form, the same shape as the value installSpacelearn
        // stores at the start.
        state.params.set(QStringLiteral("spacelearn last_date"),
                         QLatin1Char('\'') + QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('\''));
        *reply = "milvor2 ok";
        return true;
    }

    // Every remaining command needs a parameter name as its fourth word.
    if (words.size() < 4)
        return false;
    const QString name = words.at(3);
    const bool get = verb == QLatin1String("get");
    const bool set = verb == QLatin1String("set");

    if ((get || set) && family == QLatin1String("config") && name == QLatin1String("active_config")) {
        if (get && words.size() == 4) {
            *reply = "milvor2 set config active_config " + m_script.configurations.at(m_active).id.toLatin1();
            return true;
        }
        if (!set || words.size() != 5)
            return false;
        // A switch is refused while the status is "mea" or "cal". The -5 reply returns true, so
        // the store never sees the command.
        if (state.status == QLatin1String("mea") || state.status == QLatin1String("cal")) {
            *reply = errorReply(-5, "not possible while measuring");
            return true;
        }
        // Exact match on the configuration id, for example "cfg02".
        const int index = find(words.at(4));
        if (index < 0) {
            *reply = errorReply(-2, "unknown configuration");
            return true;
        }
        // The index changes before the store is rewritten, so the front end reads the new
        // configuration's cameras and description from the store right after the "ok".
        m_active = index;
        publishActive(state.params);
        *reply = "milvor2 ok";
        return true;
    }

    if ((get || set) && family == QLatin1String("tracking") && name == QLatin1String("room")) {
        if (words.size() < 5)
            return false;
        // The camera word is resolved against the active configuration only; a word beyond its
        // camera count gives -2.
        const int c = camera(words.at(4));
        if (c < 0) {
            *reply = errorReply(-2, "unknown camera");
            return true;
        }
        QList<SimRoomCamera> &cams = m_script.configurations[m_active].cameras;
        if (get) {
            if (words.size() != 5)
                return false;
            *reply = "milvor2 set tracking room " + cameraWord(c + 1).toLatin1() + ' ' + cams.at(c).room.toLatin1();
            return true;
        }
        // A set without any value gets -3 rather than false, so it does not reach the store.
        if (words.size() < 6) {
            *reply = errorReply(-3, "missing value");
            return true;
        }
        // Everything from the sixth word to the end, with its original spacing, becomes the room
        // value, so an eleven-number calibration is stored as one string.
        cams[c].room = text.mid(starts.at(5));
        *reply = "milvor2 ok";
        return true;
    }

    if (set && family == QLatin1String("tracking")) {
        for (const Adjustment &adjustment : Adjustments) {
            if (name != QLatin1String(adjustment.name))
                continue;
            // Refusal comes before value checking, so a refused adjustment gets -7 even with
            // malformed values.
            if (m_script.refusedAdjustments.contains(name)) {
                *reply = errorReply(-7, "room adjustment not changeable");
                return true;
            }
            // For example "set tracking extra_translation 1 2" carries two values against the
            // required three, and "1 x 2" has a value that does not parse as a double; both get
            // -3.
            const QStringList values = words.mid(4);
            bool numbers = values.size() == adjustment.values;
            for (const QString &v : values) {
                bool ok = false;
                v.toDouble(&ok);
                numbers = numbers && ok;
            }
            if (!numbers) {
                *reply = errorReply(-3, "wrong values");
                return true;
            }
            // The values are joined with single spaces and stored in the parameter store, not in
            // the script.
            state.params.set(QStringLiteral("tracking ") + name, values.join(QLatin1Char(' ')));
            *reply = "milvor2 ok";
            return true;
        }
    }
    // Gets of the adjustments and any unknown tracking set fall through to the store.
    return false;
}

// Guards s_controllers, which is separate from each controller's own mutex.
QMutex s_controllersMutex;
// Keyed by the simulator's address. The weak pointer does not keep a controller alive, and
// installing again on the same simulator replaces the entry.
QHash<const ControllerSim *, std::weak_ptr<SpacelearnController>> s_controllers;

// Four "arc6" cameras with serials serialBase+1 to serialBase+4 and room calibration variant 1;
// with 30410 the serials are 30411 to 30414.
SimRoomConfiguration configuration(const QString &id, const QString &description, const QString &owner,
                                   const QString &password, int serialBase)
{
    SimRoomConfiguration config{id, description, owner, password, {}};
    for (int c = 1; c <= 4; ++c)
        config.cameras.append({QStringLiteral("arc6"), QString::number(serialBase + c), simRoomCalibration(c)});
    return config;
}

}

// Eleven numbers: the image size, then nine values formatted from camera and variant. For camera 1
// and variant 1 the first of the nine is 1620.5 + 3.25 + 1 = 1624.750. installSpacelearn stores
// variant 2 as "spacelearn new", so accepting the new calibration visibly changes each camera's
// room value.
QString simRoomCalibration(int camera, int variant)
{
    // Image size, focal length, principal point, rotation and position.
    const double v = variant;
    return QString::asprintf("1280 1024 %.3f %.3f %.3f %.6f %.6f %.6f %.3f %.3f %.3f", 1620.5 + 3.25 * camera + v,
                             640.2 + v / 10, 512.7 - v / 10, 0.125 * camera, -0.5 + 0.01 * v, 0.0625 * v,
                             -1500.0 + 750.0 * camera, 2200.0 + v, 1800.5 - 10.0 * v);
}

// All three configurations use the same serial base, so their cameras share serials.
// refusedAdjustments stays empty, so every adjustment set is accepted.
SimSpacelearnScript defaultSpacelearnScript()
{
    SimSpacelearnScript script;
    script.configurations = {configuration(QStringLiteral("cfg01"), QStringLiteral("default"), QStringLiteral("admin"),
                                           QStringLiteral("no"), 30410),
                             configuration(QStringLiteral("cfg02"), QStringLiteral("Studio"), QStringLiteral("jdoe"),
                                           QStringLiteral("no"), 30410),
                             configuration(QStringLiteral("cfg03"), QStringLiteral("Demo"), QStringLiteral("admin"),
                                           QStringLiteral("yes"), 30410)};
    return script;
}

// runMs is how long the simulated step runs (3 s), while duration "30.0" is only the value
// reported to the front end; calculateMs is the calculation time after the step.
SimCalibrationType roomCalibrationType()
{
    SimCalibrationStep step;
    step.pause = QStringLiteral("no 5");
    step.description = QStringLiteral("\"Move the wand through the view of all cameras\"");
    step.duration = QStringLiteral("30.0");
    step.runMs = 3000;
    SimCalibrationType room;
    room.name = QStringLiteral("room");
    room.description = QStringLiteral("\"Room calibration\"");
    room.steps = {step};
    room.calculateMs = 500;
    room.cameraProgress = true;
    return room;
}

void installSpacelearn(ControllerSim &sim, const SimSpacelearnScript &script)
{
    const auto set = [&sim](const QString &name, const QString &value) { sim.setParameter(name, value); };
    set(QStringLiteral("config is_changeable"), QStringLiteral("yes"));

    // The coordinate types the controller offers; "first_camera" is one the
    // front end does not list.
    const QStringList types = {QStringLiteral("normal"), QStringLiteral("powerwall"),
                               QStringLiteral("powerwall_standing"), QStringLiteral("first_camera"),
                               QStringLiteral("mid_camera")};
    set(QStringLiteral("spacelearn number_of_available_coordinate_types"), QString::number(types.size()));
    // Types are listed as t01…t05, and each description is the type with underscores turned into
    // spaces and quoted, for example "powerwall_standing" becomes "\"powerwall standing\"".
    for (int t = 0; t < types.size(); ++t) {
        set(QStringLiteral("spacelearn available_coordinate_type t%1").arg(t + 1, 2, 10, QLatin1Char('0')), types.at(t));
        set(QStringLiteral("spacelearn available_coordinate_type_desc ") + types.at(t),
            quoted(QString(types.at(t)).replace(QLatin1Char('_'), QLatin1Char(' '))));
    }
    set(QStringLiteral("spacelearn has_type wand"), QStringLiteral("yes"));
    set(QStringLiteral("spacelearn has_type wand_no_angle"), QStringLiteral("yes"));
    set(QStringLiteral("spacelearn wand_length"), QStringLiteral("410.000"));
    set(QStringLiteral("spacelearn marker_min_quality"), QStringLiteral("0.30"));
    set(QStringLiteral("spacelearn angle"), QStringLiteral("384.000 225.000 114.000"));
    set(QStringLiteral("spacelearn coordinate_type"), QStringLiteral("normal"));
    set(QStringLiteral("spacelearn type"), QStringLiteral("wand"));
    set(QStringLiteral("spacelearn duration"), QStringLiteral("30.0"));
    set(QStringLiteral("spacelearn last_date"), QStringLiteral("'2024-03-05T09:15:00'"));
    set(QStringLiteral("spacelearn fixed_camera_min_number"), QStringLiteral("2"));
    set(QStringLiteral("spacelearn wand_residual"), QStringLiteral("0.213 0.874"));

    // Per-camera spacelearn parameters are written for the largest camera count of any
    // configuration, so a switch to the biggest one still finds them.
    int cameras = 0;
    for (const SimRoomConfiguration &config : script.configurations)
        cameras = qMax(cameras, int(config.cameras.size()));
    for (int c = 1; c <= cameras; ++c) {
        const QString cam = cameraWord(c);
        set(QStringLiteral("spacelearn fixed_camera ") + cam, QStringLiteral("yes"));
        set(QStringLiteral("spacelearn has_reference ") + cam, QStringLiteral("yes"));
        set(QStringLiteral("spacelearn cam_residual ") + cam, QString::asprintf("%.3f %.3f", 0.1 + 0.02 * c, 0.99 - 0.01 * c));
        set(QStringLiteral("spacelearn new ") + cam, simRoomCalibration(c, 2));
    }

    set(QStringLiteral("tracking extra_rotation"),
        QStringLiteral("1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000"));
    set(QStringLiteral("tracking extra_translation"), QStringLiteral("0.000 0.000 0.000"));
    set(QStringLiteral("tracking extra_scaling"), QStringLiteral("1.0000"));

    set(QStringLiteral("config number_of_configs"), QString::number(script.configurations.size()));
    for (int k = 0; k < script.configurations.size(); ++k) {
        const SimRoomConfiguration &config = script.configurations.at(k);
        set(QStringLiteral("config config t%1").arg(k + 1, 2, 10, QLatin1Char('0')), config.id);
        set(QStringLiteral("config desc_of_config ") + config.id, quoted(config.description));
        set(QStringLiteral("config owner_of_config ") + config.id, quoted(config.owner));
        // An empty password writes no "config_has_password" parameter for that configuration.
        if (!config.password.isEmpty())
            set(QStringLiteral("config config_has_password ") + config.id, config.password);
    }

    // Built from the script before anything is published, so the store and the controller start
    // from the same active configuration.
    auto controller = std::make_shared<SpacelearnController>(script);
    if (!script.configurations.isEmpty()) {
        // Written as the controller would after a switch.
        SimParameterStore params;
        controller->publishActive(params);
        for (int i = 0; i < params.size(); ++i)
            set(params.at(i).name, params.at(i).value);
    }
    {
        // Only the registry insert holds this mutex.
        QMutexLocker lock(&s_controllersMutex);
        s_controllers.insert(&sim, controller);
    }
    // The lambda holds a shared pointer, so the controller lives as long as the handler does; the
    // registry's weak pointer depends on that.
    sim.addCommandHandler([controller](SimState &state, const QByteArray &command, QByteArray *reply) {
        return controller->handle(state, command, reply);
    });
}

// Returns an empty list when no controller is registered for this simulator or it no longer
// exists.
QList<SimRoomCamera> simRoomCameras(ControllerSim &sim, const QString &configurationId)
{
    std::shared_ptr<SpacelearnController> controller;
    {
        // The weak pointer is locked under the registry mutex, and the controller is queried after
        // that mutex is released, so the two mutexes are never held together.
        QMutexLocker lock(&s_controllersMutex);
        controller = s_controllers.value(&sim).lock();
    }
    return controller ? controller->cameras(configurationId) : QList<SimRoomCamera>();
}

// Reads "camera camera cNN" before installSpacelearn publishes its own values, so only an area
// installed earlier can give the cameras their model and serial.
void simarea::spacelearn(ControllerSim &sim)
{
    // Cameras another area already describes keep their type and serial.
    SimSpacelearnScript script = defaultSpacelearnScript();
    for (SimRoomConfiguration &config : script.configurations) {
        for (int c = 0; c < config.cameras.size(); ++c) {
            const QStringList words =
                sim.parameter(QStringLiteral("camera camera ") + cameraWord(c + 1)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // A value with fewer than two words leaves the default model "arc6" and the script's
            // serial.
            if (words.size() >= 2) {
                config.cameras[c].model = words.at(0);
                config.cameras[c].serial = words.at(1);
            }
        }
    }
    installSpacelearn(sim, script);
    addCalibrationType(sim, roomCalibrationType());
}
