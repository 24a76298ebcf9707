/*
 * Writes a simulated camera system into the controller's parameter store and adds the commands
 * that need more than a plain set. setCameras takes a SimCameraSystem and writes the camera count,
 * each camera's parameters through setCamera, the pulse box, the missing cameras and the
 * display-setting table. put leaves empty fields out of the store. installCameraCommands handles
 * modulated flash sets, so that switching it on for one camera switches it off for the others.
 * compactCameraSystem with setCompactController, and simarea::cameras, build two ready-made
 * systems.
 */
#include "simcameras.h"

#include "controllersim.h"
#include "simparameters.h"

namespace {

// Zero-padded to two digits, as in ids: 3 gives "03".
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Descriptions are stored with their quotes.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Leaves the parameter out when its value is empty.
void put(ControllerSim &sim, const QString &name, const QString &value)
{
    if (!value.isEmpty())
        sim.setParameter(name, value);
}

// allSettings: every display setting id of the system and the camera's own.
void setCamera(ControllerSim &sim, int number, const SimCamera &c, const QStringList &allSettings)
{
    // Carries a leading space, so names read like "camera version c01".
    const QString cNN = QLatin1Char(' ') + simCameraWord(number);
    const QString camera = QStringLiteral("camera ");
    // The id parameter joins type and serial, trimmed so that a missing half leaves no stray
    // space.
    if (!c.type.isEmpty() || !c.serial.isEmpty())
        sim.setParameter(camera + QStringLiteral("camera") + cNN, (c.type + QLatin1Char(' ') + c.serial).trimmed());
    // Model text is keyed by type, not by camera, so cameras of one type share a single parameter.
    if (!c.type.isEmpty() && !c.modelDesc.isEmpty())
        sim.setParameter(camera + QStringLiteral("model_desc ") + c.type, quoted(c.modelDesc));
    put(sim, camera + QStringLiteral("version") + cNN, c.version);
    put(sim, camera + QStringLiteral("focal_length") + cNN, c.focalLength);
    put(sim, camera + QStringLiteral("max_flash_intensity") + cNN, c.maxFlash);
    put(sim, camera + QStringLiteral("flash_intensity") + cNN, c.flash);
    put(sim, camera + QStringLiteral("has_modulated_flash") + cNN, c.hasModulatedFlash);
    put(sim, camera + QStringLiteral("modulated_flash") + cNN, c.modulatedFlash);
    put(sim, camera + QStringLiteral("has_static_reflex_skip") + cNN, c.hasStaticReflexSkip);
    put(sim, camera + QStringLiteral("static_reflex_skip") + cNN, c.staticReflexSkip);
    put(sim, camera + QStringLiteral("has_dynamic_reflex_skip") + cNN, c.hasDynamicReflexSkip);
    put(sim, camera + QStringLiteral("dynamic_reflex_skip") + cNN, c.dynamicReflexSkip);
    put(sim, camera + QStringLiteral("display_upside_down") + cNN, c.upsideDown);
    put(sim, camera + QStringLiteral("has_sync_group") + cNN, c.hasSyncGroup);
    put(sim, camera + QStringLiteral("sync_group") + cNN, c.syncGroup);
    put(sim, camera + QStringLiteral("has_marker_mode_accurate") + cNN, c.hasMarkerModeAccurate);
    put(sim, camera + QStringLiteral("has_marker_mode_fast") + cNN, c.hasMarkerModeFast);
    put(sim, camera + QStringLiteral("marker_mode") + cNN, c.markerMode);
    put(sim, camera + QStringLiteral("marker_max_number") + cNN, c.markerMaxNumber);
    put(sim, camera + QStringLiteral("sensor_pixel_vertical") + cNN, c.sensorVertical);
    put(sim, camera + QStringLiteral("sensor_pixel_horizontal") + cNN, c.sensorHorizontal);
    put(sim, camera + QStringLiteral("limit marker_max_size") + cNN, c.limitMarkerMaxSize);
    put(sim, camera + QStringLiteral("marker_max_size") + cNN, c.markerMaxSize);
    put(sim, camera + QStringLiteral("marker_min_size") + cNN, c.markerMinSize);
    put(sim, camera + QStringLiteral("cascade_slave") + cNN, c.cascadeSlave);
    put(sim, camera + QStringLiteral("number_of_modes") + cNN, c.numberOfModes);
    // Mode descriptions are numbered from m01. An empty entry writes nothing but keeps the
    // numbering of the entries after it.
    for (int m = 0; m < c.modeDescriptions.size(); ++m)
        if (!c.modeDescriptions.at(m).isEmpty())
            sim.setParameter(camera + QStringLiteral("mode_desc") + cNN + QStringLiteral(" m") + twoDigits(m + 1),
                             quoted(c.modeDescriptions.at(m)));
    put(sim, camera + QStringLiteral("mode") + cNN, c.mode);
    put(sim, camera + QStringLiteral("has_display_intensity") + cNN, c.hasDisplayIntensity);
    put(sim, camera + QStringLiteral("display_intensity") + cNN, c.displayIntensity);
    // Each id in allSettings gets an explicit value, "yes" only if the camera lists it.
    for (const QString &id : allSettings)
        sim.setParameter(camera + QStringLiteral("has_display_setting") + cNN + QLatin1Char(' ') + id,
                         c.displaySettings.contains(id) ? QStringLiteral("yes") : QStringLiteral("no"));
    put(sim, camera + QStringLiteral("display_setting") + cNN, c.displaySetting);
    // display_mark is always written, as "no".
    sim.setParameter(camera + QStringLiteral("display_mark") + cNN, QStringLiteral("no"));
    // This parameter lives under "tracking", not "camera".
    put(sim, QStringLiteral("tracking has_room") + cNN, c.hasRoom);
}

}

QString simCameraWord(int number)
{
    return QStringLiteral("c") + twoDigits(number);
}

void setCameras(ControllerSim &sim, const SimCameraSystem &system)
{
    sim.setParameter(QStringLiteral("camera number_of_cameras"), QString::number(system.cameras.size()));
    // Settings with an empty id are left out of every camera's list.
    QStringList settings;
    for (const SimDisplaySetting &s : system.displaySettings)
        if (!s.id.isEmpty())
            settings << s.id;
    for (int i = 0; i < system.cameras.size(); ++i) {
        // A camera's own ids join the system's, and removeDuplicates keeps each id once.
        QStringList all = settings + system.cameras.at(i).displaySettings;
        all.removeDuplicates();
        setCamera(sim, i + 1, system.cameras.at(i), all);
    }

    put(sim, QStringLiteral("pulsebox available"), system.pulseboxAvailable);
    put(sim, QStringLiteral("pulsebox number_of_channels d01"), system.pulseboxChannels);

    // Missing cameras are numbered from c01 on their own, apart from the present cameras.
    sim.setParameter(QStringLiteral("tracking number_of_missing_cameras"), QString::number(system.missingCameras.size()));
    for (int i = 0; i < system.missingCameras.size(); ++i) {
        const SimMissingCamera &m = system.missingCameras.at(i);
        sim.setParameter(QStringLiteral("tracking missing_camera ") + simCameraWord(i + 1),
                         (m.type + QLatin1Char(' ') + m.serial).trimmed());
        if (!m.type.isEmpty() && !m.modelDesc.isEmpty())
            sim.setParameter(QStringLiteral("camera model_desc ") + m.type, quoted(m.modelDesc));
    }
    put(sim, QStringLiteral("config is_changeable"), system.configChangeable);

    // The count includes settings with an empty id, though those get no id or description
    // parameter.
    sim.setParameter(QStringLiteral("camera number_of_display_settings"), QString::number(system.displaySettings.size()));
    for (int t = 0; t < system.displaySettings.size(); ++t) {
        const SimDisplaySetting &s = system.displaySettings.at(t);
        put(sim, QStringLiteral("camera display_setting_id t") + twoDigits(t + 1), s.id);
        if (!s.id.isEmpty() && !s.description.isEmpty())
            sim.setParameter(QStringLiteral("camera display_setting_desc ") + s.id, quoted(s.description));
    }
}

void installCameraCommands(ControllerSim &sim)
{
    // Handles only "milvor2 set camera modulated_flash <target> <value>" of exactly six words.
    sim.addCommandHandler([](SimState &state, const QByteArray &command, QByteArray *reply) {
        const QStringList words = SimParameterStore::splitWords(QString::fromLatin1(command));
        if (words.size() != 6 || words.at(0) != QLatin1String("milvor2") || words.at(1) != QLatin1String("set")
            || words.at(2) != QLatin1String("camera") || words.at(3) != QLatin1String("modulated_flash"))
            return false;
        const QString target = words.at(4);
        const QString value = words.at(5);
        const bool all = target == QLatin1String("all");
        // Only "all no", or a target whose exact parameter exists, is handled here.
        if ((all && value != QLatin1String("no"))
            || (!all && !state.params.contains(QStringLiteral("camera modulated_flash ") + target)))
            return false;   // the store's answer: an error reply, or a plain set
        for (int i = 0; i < state.params.size(); ++i) {
            const SimParameterStore::Entry &e = state.params.at(i);
            if (e.words.size() != 3 || e.words.at(0) != QLatin1String("camera")
                || e.words.at(1) != QLatin1String("modulated_flash"))
                continue;
            // "yes" for one camera first switches every camera's modulated flash off, and then the
            // target's match sets it on. "all no" switches every camera off. "no" for one camera
            // changes only that camera.
            if (all || value == QLatin1String("yes"))
                state.params.setValueAt(i, QStringLiteral("no"));
            if (!all && SimParameterStore::wordsMatch(e.words.at(2), target))
                state.params.setValueAt(i, value);
        }
        *reply = "milvor2 ok";
        return true;
    });
}

void refuseCameraModeSets(ControllerSim &sim)
{
    // Through overrideReply, sets of a camera's mode get this error reply.
    sim.overrideReply(QStringLiteral("milvor2 set camera mode "), "milvor2 err -3 \"mode not available\"");
}

void refuseSyncGroupSets(ControllerSim &sim)
{
    sim.overrideReply(QStringLiteral("milvor2 set camera sync_group "), "milvor2 err -3 \"no sync card\"");
}

SimCameraSystem compactCameraSystem()
{
    SimCameraSystem system;
    // Three cameras of one type. The first offers static reflex skip but has it off, the second
    // has it on, and the third does not offer it.
    const struct {
        const char *serial;
        const char *maxFlash;
        const char *flash;
        const char *hasStatic;
        const char *staticOn;
    } cameras[] = {
        {"50101", "255", "120", "yes", "no"},
        {"50102", "200", "200", "yes", "yes"},
        {"50103", "255", "255", "no", "no"},
    };
    for (const auto &k : cameras) {
        SimCamera c;
        c.type = QStringLiteral("0801");
        c.modelDesc = QStringLiteral("LumaCam SE");
        c.serial = QLatin1String(k.serial);
        c.maxFlash = QLatin1String(k.maxFlash);
        c.flash = QLatin1String(k.flash);
        c.hasStaticReflexSkip = QLatin1String(k.hasStatic);
        c.staticReflexSkip = QLatin1String(k.staticOn);
        // Only the first camera, added while the list is still empty, offers modulated flash.
        c.hasModulatedFlash = system.cameras.isEmpty() ? QStringLiteral("yes") : QStringLiteral("no");
        system.cameras << c;
    }
    return system;
}

void setCompactController(ControllerSim &sim, const SimCameraSystem &system)
{
    // The compact model number is written before the cameras.
    sim.setParameter(QStringLiteral("system model"), QStringLiteral("20"));
    setCameras(sim, system);
}

void simarea::cameras(ControllerSim &sim)
{
    SimCameraSystem system;
    // One camera of each of four families: picture, model text and sensor
    // size differ from tab to tab.
    const struct {
        const char *type;
        const char *desc;
        const char *vertical;
        const char *horizontal;
    } families[] = {
        {"0401", "LumaCam S one", "1024", "1280"},
        {"0402", "LumaCam S two", "1024", "1280"},
        {"0901", "LumaCam 5", "1088", "2048"},
        {"0a01", "LumaCam 5 C", "1088", "2048"},
    };
    for (int i = 0; i < 4; ++i) {
        SimCamera c;
        c.type = QLatin1String(families[i].type);
        c.modelDesc = QLatin1String(families[i].desc);
        c.sensorVertical = QLatin1String(families[i].vertical);
        c.sensorHorizontal = QLatin1String(families[i].horizontal);
        // The serials run from 30411 to 30414.
        c.serial = QString::number(30411 + i);
        // The sync channels cycle through ch01, ch02, ch03 and back to ch01.
        c.syncGroup = QStringLiteral("d01 ch0%1").arg(i % 3 + 1);
        // Only the second camera, c02, offers modulated flash, and it has it on.
        if (i == 1) {
            c.hasModulatedFlash = QStringLiteral("yes");
            c.modulatedFlash = QStringLiteral("yes");
        }
        // Static reflex suppression on for some cameras: the reflex scan is
        // offered and proposes areas for those alone.
        if (i % 2 == 0)
            c.staticReflexSkip = QStringLiteral("yes");
        system.cameras << c;
    }
    setCameras(sim, system);
    // Adds the modulated flash handler, which here acts on c02's setting.
    installCameraCommands(sim);
    sim.setParameter(QStringLiteral("system protocol_version"), QStringLiteral("v1.21"));
}
