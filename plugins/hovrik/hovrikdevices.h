#ifndef MILVOR2_HOVRIKDEVICES_H
#define MILVOR2_HOVRIKDEVICES_H

// The hand-held devices as the settings dialog keeps them, and the texts it
// makes of the controller's device replies; plain values and functions.
//
// A device is vendor, model and serial; the model "0x0010" marks a device
// on one of the controller's serial ports ("hovrik1"), any other a radio
// device. Its key is the three texts run together, the serial padded to
// five characters where the caller says so (left-filled with '0', a longer
// serial cut to its first five).

#include <QString>
#include <QStringList>

namespace HovrikDevices {

extern const char SerialPortVendor[];   // "0x00a9"
extern const char SerialPortModel[];    // "0x0010"
extern const char SerialPortDescription[];   // "Hovrik1"

QString paddedSerial(const QString &serial);
QString deviceKey(const QString &vendor, const QString &model, const QString &serial, bool padSerial);
bool isSerialPortModel(const QString &model);

// "COM%1" with the value of the last two characters of a serial port's text.
QString serialPortName(const QString &serial);
// The bodies table's Serial/Port cell: for a serial-port device "COM%1" with
// the serial's value once every lower-case letter is removed; for a radio
// device the padded serial, empty when the serial's value is 0.
QString assignedPortText(const QString &model, const QString &serial);

// A reply split at single blanks.
QStringList replyWords(const char *reply);
// A model description without its double quotes.
QString withoutQuotes(const char *reply);

}

// The device one Hovrik body uses, with its target parameters.
struct HovrikAssignment
{
    int index = 0;                   // body number - 1
    QString vendor, model, serial;   // empty: no device
    QString description = QStringLiteral("none");
    bool hasTargetParameter = false;
    int maxSyncGroups = -1;
    int syncGroups = -1;
    int maxFlashIntensity = -1;
    int flashIntensity = -1;

    explicit HovrikAssignment(int bodyIndex = 0) : index(bodyIndex) {}
    void reset() { *this = HovrikAssignment(index); }
    QString key() const { return HovrikDevices::deviceKey(vendor, model, serial, true); }
};

// What Cancel has to restore for one body.
struct AssignmentUndo
{
    bool touched = false;
    bool restoreToNone = false;
    bool restoreDevice = false;
    QString vendor, model, serial;

    // The body gave up or took a device that Cancel must bring back: a
    // restore to none cancels out, otherwise the device is remembered.
    void releasedDevice(const QString &v, const QString &m, const QString &s);
    // The body took a device: Cancel sets it to none.
    void tookDevice(const QString &v, const QString &m, const QString &s);
    // A touch that left nothing to restore is no touch.
    void clearIfNothingToRestore();
};

// The target-parameter writes of OK (and of Cancel, with the opening
// values) for one body: a value is written when it differs from the body's
// and is within its maximum.
struct TargetWrites
{
    bool syncGroups = false;
    bool flashIntensity = false;
};
TargetWrites targetWrites(const HovrikAssignment &record, int syncGroups, int flashIntensity);

#endif
