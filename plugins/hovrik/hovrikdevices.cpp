/*
 * Builds the texts and keys the settings dialog uses for hand-held devices, tracks per body what
 * Cancel must put back, and decides which target parameters a body needs written. The key and
 * port-cell functions call paddedSerial, so a serial shows the same way in both. AssignmentUndo
 * collects the changes to one body's device through releasedDevice and tookDevice;
 * clearIfNothingToRestore then drops a touch that cancelled itself out.
 */
#include "hovrikdevices.h"

#include <QRegularExpression>

const char HovrikDevices::SerialPortVendor[] = "0x00a9";
const char HovrikDevices::SerialPortModel[] = "0x0010";
const char HovrikDevices::SerialPortDescription[] = "Hovrik1";

QString HovrikDevices::paddedSerial(const QString &serial)
{
    // With truncation on, "12" becomes "00012" and "1234567" becomes "12345".
    return serial.rightJustified(5, QLatin1Char('0'), true);
}

QString HovrikDevices::deviceKey(const QString &vendor, const QString &model, const QString &serial, bool padSerial)
{
    // Vendor "v", model "m" and serial "7" give "vm00007" when padded and "vm7" when not.
    return vendor + model + (padSerial ? paddedSerial(serial) : serial);
}

bool HovrikDevices::isSerialPortModel(const QString &model)
{
    return model == QLatin1String(SerialPortModel);
}

QString HovrikDevices::serialPortName(const QString &serial)
{
    // For the text "ab07" the last two characters "07" give "COM7"; if those two are not digits,
    // toInt gives 0 and the result is "COM0".
    return QStringLiteral("COM%1").arg(serial.right(2).toInt());
}

QString HovrikDevices::assignedPortText(const QString &model, const QString &serial)
{
    if (isSerialPortModel(model)) {
        QString digits = serial;
        // Only a to z is removed, so "s12" gives "COM12", while an upper-case letter stays in the
        // text and makes toInt return 0.
        digits.remove(QRegularExpression(QStringLiteral("[a-z]")));
        return QStringLiteral("COM%1").arg(digits.toInt());
    }
    // Any serial that toInt reads as 0, such as "00000" or a non-numeric one, leaves the cell
    // empty; "42" gives "00042".
    return serial.toInt() != 0 ? paddedSerial(serial) : QString();
}

QStringList HovrikDevices::replyWords(const char *reply)
{
    // Split keeps empty parts, so two blanks in a row give an empty word.
    return QString::fromLatin1(reply).split(QLatin1Char(' '));
}

QString HovrikDevices::withoutQuotes(const char *reply)
{
    return QString::fromLatin1(reply).remove(QLatin1Char('"'));
}

void AssignmentUndo::releasedDevice(const QString &v, const QString &m, const QString &s)
{
    touched = true;
    // When the body first took a device and now releases it, the two steps cancel out, but touched
    // stays set until clearIfNothingToRestore runs.
    if (restoreToNone) {
        restoreToNone = false;
        vendor.clear();
        model.clear();
        serial.clear();
    } else {
        restoreDevice = true;
        vendor = v;
        model = m;
        serial = s;
    }
}

void AssignmentUndo::tookDevice(const QString &v, const QString &m, const QString &s)
{
    touched = true;
    restoreToNone = true;
    vendor = v;
    model = m;
    serial = s;
}

void AssignmentUndo::clearIfNothingToRestore()
{
    if (touched && !restoreToNone && !restoreDevice)
        touched = false;
}

TargetWrites targetWrites(const HovrikAssignment &record, int syncGroups, int flashIntensity)
{
    TargetWrites writes;
    if (!record.hasTargetParameter)
        return writes;
    // Each value must differ from the body's current one and must not exceed its maximum. With the
    // default maximum of -1, no value of 0 or more is written. For example, 3 against a current 2
    // with a maximum of 4 is written, and 5 with that maximum is not.
    writes.syncGroups = syncGroups != record.syncGroups && syncGroups <= record.maxSyncGroups;
    writes.flashIntensity = flashIntensity != record.flashIntensity && flashIntensity <= record.maxFlashIntensity;
    return writes;
}
