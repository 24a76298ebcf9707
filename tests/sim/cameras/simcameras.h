#ifndef MILVOR2_SIMCAMERAS_H
#define MILVOR2_SIMCAMERAS_H

// The simulated controller's cameras, one parameter set per camera as the
// camera settings read them: identity ("camera camera cNN" with the
// hexadecimal type code and the serial, "camera model_desc <type>"), flash,
// reflex suppression, sync group with the pulsebox, marker settings, sensor
// size, cascade role, camera modes, display intensity and display settings,
// room calibration. The live display commands "camera display_mark cNN
// yes|no" and "camera display_intensity cNN <value>" are accepted as sets
// and keep the value; ControllerSim::received() gives their time of arrival.
//
// Every camera setting is accepted as a set of its parameter and kept, in
// the order received. The modulated flash is on for one camera at most:
// "camera modulated_flash cNN yes" switches it off on the others, and
// "camera modulated_flash all no" switches it off everywhere
// (installCameraCommands). Cameras the tracking misses are listed by
// "tracking number_of_missing_cameras" and "tracking missing_camera cNN"
// ("<type> <serial>").
//
// A text field left empty leaves its parameter out of the store, so that the
// get fails with "unknown parameter", as on a controller that lacks it. The
// default state already holds "camera camera cNN" of four cameras and the
// model description of their type: refuse those with overrideReply.

#include <QList>
#include <QString>
#include <QStringList>

class ControllerSim;

struct SimCamera
{
    QString type = QStringLiteral("0401");              // hexadecimal type code word
    QString serial = QStringLiteral("30411");
    QString modelDesc = QStringLiteral("LumaCam S one"); // "camera model_desc <type>", stored quoted
    QString version = QStringLiteral("v2.3.4");
    QString focalLength = QStringLiteral("6.5");
    QString maxFlash = QStringLiteral("255");
    QString flash = QStringLiteral("128");
    QString hasModulatedFlash = QStringLiteral("no");
    QString modulatedFlash = QStringLiteral("no");
    QString hasStaticReflexSkip = QStringLiteral("yes");
    QString staticReflexSkip = QStringLiteral("no");
    QString hasDynamicReflexSkip = QStringLiteral("yes");
    QString dynamicReflexSkip = QStringLiteral("no");
    QString upsideDown = QStringLiteral("no");
    QString hasSyncGroup = QStringLiteral("yes");
    QString syncGroup = QStringLiteral("d01 ch01");    // "none", "d01 ch03", ...
    QString hasMarkerModeAccurate = QStringLiteral("yes");
    QString hasMarkerModeFast = QStringLiteral("yes");
    QString markerMode = QStringLiteral("default");
    QString markerMaxNumber = QStringLiteral("200");
    QString sensorVertical = QStringLiteral("1024");
    QString sensorHorizontal = QStringLiteral("1280");
    QString limitMarkerMaxSize = QStringLiteral("40");  // pixels
    QString markerMaxSize = QStringLiteral("30");       // pixels
    QString markerMinSize = QStringLiteral("2");        // pixels
    QString cascadeSlave = QStringLiteral("none");      // slave controller id, "none" on the master
    QString numberOfModes = QStringLiteral("2");
    QStringList modeDescriptions = {QStringLiteral("Standard"), QStringLiteral("High speed")};  // m01, m02 ...; empty entry: unreadable
    QString mode = QStringLiteral("m01");
    QString hasDisplayIntensity = QStringLiteral("yes");
    QString displayIntensity = QStringLiteral("0.500000");
    // Display setting ids the camera has; it answers "no" for the system's others.
    QStringList displaySettings = {QStringLiteral("marker"), QStringLiteral("image")};
    QString displaySetting = QStringLiteral("marker");
    QString hasRoom = QStringLiteral("yes");
};

struct SimDisplaySetting
{
    QString id;             // "camera display_setting_id tNN"; empty: unreadable
    QString description;    // "camera display_setting_desc <id>", stored quoted; empty: unreadable
};

// A camera the tracking misses: "tracking missing_camera cNN" reads
// "<type> <serial>"; the model description of its type is stored when given.
struct SimMissingCamera
{
    QString type = QStringLiteral("0901");
    QString serial = QStringLiteral("40001");
    QString modelDesc = QStringLiteral("LumaCam 5");
};

struct SimCameraSystem
{
    QList<SimCamera> cameras;                        // c01, c02 ...
    QList<SimMissingCamera> missingCameras;          // c01, c02 ... of "tracking missing_camera"
    QString configChangeable = QStringLiteral("yes"); // "config is_changeable"; empty: unreadable
    QString pulseboxAvailable = QStringLiteral("yes");
    QString pulseboxChannels = QStringLiteral("3");  // "pulsebox number_of_channels d01"
    QList<SimDisplaySetting> displaySettings = {
        {QStringLiteral("marker"), QStringLiteral("Marker overlay")},
        {QStringLiteral("image"), QStringLiteral("Grey image")},
    };
};

// Writes the whole camera model into the simulator's store and sets
// "camera number_of_cameras". Call before the front end connects.
void setCameras(ControllerSim &sim, const SimCameraSystem &system);

// Camera number (1-based) as the controller writes it: "c01".
QString simCameraWord(int number);

// The commands beyond plain sets of stored parameters: the modulated flash
// for one camera at most, and "camera modulated_flash all no".
void installCameraCommands(ControllerSim &sim);

// The controller answers every set of "camera mode" or of "camera
// sync_group" with an error reply.
void refuseCameraModeSets(ControllerSim &sim);
void refuseSyncGroupSets(ControllerSim &sim);

// The compact controller ("system model" 20, which the front end reads as
// "ZENTIQ"): three cameras of one family whose flash intensities (maxima 255,
// 200, 255) and static reflex suppression differ; c02 has it on, c03 cannot
// suppress reflexes. Only c01 offers the modulated flash.
SimCameraSystem compactCameraSystem();
void setCompactController(ControllerSim &sim, const SimCameraSystem &system = compactCameraSystem());

namespace simarea {
// Four cameras of different families (serials 30411 to 30414, as in the
// default state) on a master controller with a three-channel pulsebox, no
// missing camera, an unlocked configuration, and protocol 1.21 so that
// camera modes, display settings and missing cameras (1.18 on) and the
// pages of current controllers (the inertial tracking pulse and sensor
// frequencies, 1.21 on) can be tried. All four can suppress reflexes; c01
// and c03 have static reflex suppression on, so that the static reflex scan
// is offered.
void cameras(ControllerSim &sim);
}

#endif
