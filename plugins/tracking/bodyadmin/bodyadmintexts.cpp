/*
 * Text helpers with no controller or widget access. They decide which optional tabs a controller's
 * versions allow, split a hovrik device reply into its words, turn reference replies and rows into
 * "MR" IDs, and build the bus messages that open another plugin's dialog for a 0-based body.
 */
#include "bodyadmintexts.h"

#include "backendversions.h"

#include <QStringList>

namespace {

const QString Compact = QStringLiteral("ZENTIQ");

// Software later than 2.9.3; a missing patch is not later.
bool laterThan293(const VersionTriple &v)
{
    // Compares part by part, so 2.10.0 is later (minor 10 > 9), 3.0.0 is later, and 2.9.3 itself
    // is not.
    if (v.major != 2)
        return v.major > 2;
    if (v.minor != 9)
        return v.minor > 9;
    return v.patch > 3;
}

QString word(const QString &text, int index)
{
    // Splits on single spaces; an index past the last word gives an empty string.
    return text.section(QLatin1Char(' '), index, index);
}

}

AdminTabSet adminTabsFor(const BackendVersions &versions)
{
    const bool compact = versions.model == Compact;
    AdminTabSet set;
    // On a Compact controller the software must also be later than 2.9.3; every controller needs
    // the protocol to pass the 1.3 comparison.
    set.vidavododivOdavs = (!compact || laterThan293(versions.systemVersion))
                           && versions.protocolVersion >= VersionTriple(1, 3, -1);
    // Hands are never offered on a Compact controller, whatever its protocol.
    set.hands = !compact && versions.protocolVersion >= VersionTriple(0, 17, -1);
    return set;
}

HovrikDevice parseHovrikDevice(const QString &text)
{
    HovrikDevice device;
    if (text == QLatin1String("none"))
        return device;
    if (word(text, 0) == QLatin1String("hovrik1")) {
        device.kind = HovrikDevice::SerialPort;
        QString digits = word(text, 1);
        // Letters a to z are stripped before parsing, so "com12" gives 12 and "COM12".
        digits.remove(QRegExp(QStringLiteral("[a-z]")));
        // Not a number (no digits, a sign, upper-case letters) is port 0.
        device.port = QStringLiteral("COM%1").arg(digits.toInt(nullptr, 10));
        return device;
    }
    device.kind = HovrikDevice::Radio;
    // Pads or truncates to five characters: "123" becomes "00123" and "1234567" becomes "12345".
    device.serial = word(text, 3).rightJustified(5, QLatin1Char('0'), true);
    device.vendor = word(text, 1);
    device.model = word(text, 2);
    return device;
}

QString referenceIdText(const QString &reply)
{
    if (reply == QLatin1String("none") || reply.isEmpty())
        return QString();
    // Drops the first character and parses the rest: "b02" gives 2, then row 1, then "MR2".
    return referenceIdOfRow(reply.mid(1).toInt(nullptr, 10) - 1);
}

QString referenceIdOfRow(int row)
{
    return QStringLiteral("MR%1").arg(row + 1);
}

QString openRigidlearnText(const QString &type, int body)
{
    // Body 0 of type hovrik gives "OpenRigidlearnDialog hovrik b01"; the number is 1-based and
    // padded to two digits.
    return QStringLiteral("OpenRigidlearnDialog %1 b%2").arg(type).arg(body + 1, 2, 10, QLatin1Char('0'));
}

QString openBodyAdjustmentText(const QString &type, int body, const QString &calibrationText)
{
    const QString state = calibrationText == QLatin1String("not calibrated") ? QStringLiteral("uncalibrated")
                                                                               : QStringLiteral("calibrated");
    // Body 2 with text "ok" gives "OpenBodyAdjustmentDialog hovrik|3|calibrated"; only "not
    // calibrated" gives "uncalibrated".
    return QStringLiteral("OpenBodyAdjustmentDialog %1|%2|%3").arg(type).arg(body + 1).arg(state);
}

QString openHybridBodyCalibrationText(const QString &type, int body, const QString &calibrationText)
{
    // Unlike the adjustment message, the calibration text is passed on unchanged.
    return QStringLiteral("OpenHybridBodyCalibration %1|%2|%3").arg(type).arg(body + 1).arg(calibrationText);
}
