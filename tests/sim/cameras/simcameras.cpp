#include "simcameras.h"

#include "controllersim.h"

namespace {

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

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
    const QString cNN = QLatin1Char(' ') + simCameraWord(number);
    const QString camera = QStringLiteral("camera ");
    if (!c.type.isEmpty() || !c.serial.isEmpty())
        sim.setParameter(camera + QStringLiteral("camera") + cNN, (c.type + QLatin1Char(' ') + c.serial).trimmed());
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
    for (int m = 0; m < c.modeDescriptions.size(); ++m)
        if (!c.modeDescriptions.at(m).isEmpty())
            sim.setParameter(camera + QStringLiteral("mode_desc") + cNN + QStringLiteral(" m") + twoDigits(m + 1),
                             quoted(c.modeDescriptions.at(m)));
    put(sim, camera + QStringLiteral("mode") + cNN, c.mode);
    put(sim, camera + QStringLiteral("has_display_intensity") + cNN, c.hasDisplayIntensity);
    put(sim, camera + QStringLiteral("display_intensity") + cNN, c.displayIntensity);
    for (const QString &id : allSettings)
        sim.setParameter(camera + QStringLiteral("has_display_setting") + cNN + QLatin1Char(' ') + id,
                         c.displaySettings.contains(id) ? QStringLiteral("yes") : QStringLiteral("no"));
    put(sim, camera + QStringLiteral("display_setting") + cNN, c.displaySetting);
    sim.setParameter(camera + QStringLiteral("display_mark") + cNN, QStringLiteral("no"));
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
    QStringList settings;
    for (const SimDisplaySetting &s : system.displaySettings)
        if (!s.id.isEmpty())
            settings << s.id;
    for (int i = 0; i < system.cameras.size(); ++i) {
        QStringList all = settings + system.cameras.at(i).displaySettings;
        all.removeDuplicates();
        setCamera(sim, i + 1, system.cameras.at(i), all);
    }

    put(sim, QStringLiteral("pulsebox available"), system.pulseboxAvailable);
    put(sim, QStringLiteral("pulsebox number_of_channels d01"), system.pulseboxChannels);

    sim.setParameter(QStringLiteral("camera number_of_display_settings"), QString::number(system.displaySettings.size()));
    for (int t = 0; t < system.displaySettings.size(); ++t) {
        const SimDisplaySetting &s = system.displaySettings.at(t);
        put(sim, QStringLiteral("camera display_setting_id t") + twoDigits(t + 1), s.id);
        if (!s.id.isEmpty() && !s.description.isEmpty())
            sim.setParameter(QStringLiteral("camera display_setting_desc ") + s.id, quoted(s.description));
    }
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
        c.serial = QString::number(30411 + i);
        c.syncGroup = QStringLiteral("d01 ch0%1").arg(i % 3 + 1);
        if (i == 1) {
            c.hasModulatedFlash = QStringLiteral("yes");
            c.modulatedFlash = QStringLiteral("yes");
        }
        system.cameras << c;
    }
    setCameras(sim, system);
}
