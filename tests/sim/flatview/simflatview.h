#ifndef MILVOR2_SIMFLATVIEW_H
#define MILVOR2_SIMFLATVIEW_H

// What the simulated controller offers the 2D camera monitor: per camera the
// static and dynamic reflex suppression flags, the upside-down display flag,
// the stored reflex suppression areas ("camera number_of_areas cNN",
// "camera area cNN tNN" as "x0 x1 y0 y1") and the areas of the last reflex
// scan ("camera number_of_scanned_areas cNN", "camera scanned_area cNN tNN");
// a quoted two-word model description; scripted "2dmon" lines per camera
// while measuring; and the malformed "2dmon" lines a monitor must drop.
//
// Sets of "camera number_of_areas cNN <n>" keep the stored areas 1..n (new
// ones read 0.000 0.000 0.000 0.000); "camera area cNN tNN" is accepted for
// t up to the stored count.
//
// The monitor's polls and actions: per camera "status camera_aggregated_status
// cNN" (rays, used rays, maximal intensity, state, value) and "status
// rays_max_intensity cNN", which follow the simulated measurement: while it
// runs every camera sees, and the tracking uses, all markers of the built-in
// "2dmon" lines (ControllerSim::setMarkerCount), the brightest with the
// intensity of those lines, state 0 and value 0; otherwise "0 0 0.000 0
// 0.000"; "tracking has_room cNN" and "camera display_mark cNN"; "milvor2 set camera display_mark all no" clears every mark; the
// missing cameras ("tracking number_of_missing_cameras", "tracking
// missing_camera cNN" as "<model> <serial>"); "milvor2 set camera
// accept_scanned_areas cNN" makes the camera's scanned areas its stored ones.
// The remote key-value store: "remotestore key_exists \"<key>\"" (yes or no),
// "remotestore value \"<key>\"" (the value in double quotes; an error reply
// for an unknown key) and its set. The reflex scan itself is a calibration
// type of the calibration area.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

class ControllerSim;

struct SimMonitorMarker
{
    int id = 0;
    int x = 0;        // sensor units 0..999
    int y = 0;
    int size = 0;
    int rating = 0;
};

// One "2dmon" line: [camera aspect intensity count] and one group per marker.
struct SimMonitorFrame
{
    int camera = 0;                    // 0-based
    QByteArray aspect = "1.333";
    int intensity = 0;
    QVector<SimMonitorMarker> markers;
    int announced = -1;                // count in the header; -1: markers.size()
};

QByteArray simMonitorLine(quint64 counter, const SimMonitorFrame &frame);

// While measuring with "2dmon" active, every frame sends these lines (in this
// order) instead of the built-in ones; an empty list brings those back.
void setMonitorFrames(ControllerSim &sim, const QList<SimMonitorFrame> &frames);

// Malformed and boundary lines, by name: "no keyword", "counter x",
// "no header", "short header", "fewer marker groups", "camera -1",
// "camera beyond" (index = cameras), "hexadecimal and octal" (camera 1, a
// valid line), "over 1024 markers" (1100 markers, valid), "over-long line"
// (20 480 characters, otherwise valid).
struct SimMonitorLineCase
{
    QByteArray name;
    QByteArray line;
};
QList<SimMonitorLineCase> simMonitorLineCases(int cameras);

struct SimMonitorCamera
{
    bool staticCapable = true;
    bool staticOn = false;
    bool dynamicCapable = false;
    bool dynamicOn = false;
    bool upsideDown = false;
};
// camera is the number on the wire (1-based).
void setMonitorCamera(ControllerSim &sim, int camera, const SimMonitorCamera &flags);

struct SimArea
{
    double x0 = 0;
    double x1 = 0;
    double y0 = 0;
    double y1 = 0;
};
void setStoredAreas(ControllerSim &sim, int camera, const QList<SimArea> &areas);
// The stored areas' texts as the controller answers them ("0.100 0.300 ...").
QStringList storedAreaTexts(const ControllerSim &sim, int camera);
void setScannedAreas(ControllerSim &sim, int camera, const QList<SimArea> &areas);

// Any text, four values for an old camera; it answers from then on in place
// of the status that follows the measurement.
void setAggregatedStatus(ControllerSim &sim, int camera, const QString &text);
// Each entry "<model> <serial>"; camera numbers go on after the present ones.
void setMissingCameras(ControllerSim &sim, const QStringList &cameras);
// value without quotes; a null value removes the key.
void setRemoteStoreValue(ControllerSim &sim, const QString &key, const QString &value);
// The stored text without quotes, null when the key does not exist.
QString remoteStoreValue(const ControllerSim &sim, const QString &key);
// Every later set of a remote store value gets an error reply.
void refuseRemoteStoreWrites(ControllerSim &sim);
// The next `times` (< 0: every) "milvor2 tracking stop" get an error reply
// and leave the measurement running.
void refuseTrackingStop(ControllerSim &sim, int times = -1);
bool displayMark(const ControllerSim &sim, int camera);
// "camera number_of_cameras" = n; cameras beyond the earlier count get an
// "arc6" model with serial 30410 + number and the defaults below.
void setMonitorCameraCount(ControllerSim &sim, int n);

// The handler for area sets and, for every camera of "camera
// number_of_cameras", suppression capable and off, no dynamic suppression,
// not upside down, no stored or scanned areas; the model "arc6" described
// as "ARC-6 compact".
namespace simarea {
void flatview(ControllerSim &sim);
}

#endif
