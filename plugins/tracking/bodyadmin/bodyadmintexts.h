#ifndef MILVOR2_BODYADMINTEXTS_H
#define MILVOR2_BODYADMINTEXTS_H

// The texts of the body administration dialog that come from or go to the
// controller and the other plugins: which tabs a controller gets, the cells
// of a hovrik device, the reference of a vidavododiv odav tool and the
// messages that open another plugin's dialog for a body. No controller
// access and no widgets here.

#include <QString>

struct BackendVersions;

// Tabs beyond the standard and hovrik tabs, which every controller has.
struct AdminTabSet
{
    bool vidavododivOdavs = false;   // "probekit" tools and references
    bool hands = false;              // "digisense"
};
AdminTabSet adminTabsFor(const BackendVersions &versions);

// A hovrik device slot as the controller describes it ("hovrik device bNN"):
// "none"; "hovrik1 com12", a device on a serial port; or, by radio,
// "<kind> <vendor> <model> <serial>".
struct HovrikDevice
{
    enum Kind { None, SerialPort, Radio };
    Kind kind = None;
    QString port;      // serial port: "COM12" (no digits give COM0)
    QString serial;    // radio: the serial word, zero-filled or cut to 5
    QString vendor;    // radio: second word
    QString model;     // radio: third word
};
HovrikDevice parseHovrikDevice(const QString &text);

// The Reference ID cell of a tool from "probekit reference_of_tool bNN":
// "b02" shows "MR2", "none" (and an empty text) nothing.
QString referenceIdText(const QString &reply);
// The Reference ID text of reference row (0-based).
QString referenceIdOfRow(int row);

// Messages that open another plugin's dialog; body is 0-based.
QString openRigidlearnText(const QString &type, int body);
// The body is "uncalibrated" when its calibration text is "not calibrated".
QString openBodyAdjustmentText(const QString &type, int body, const QString &calibrationText);
QString openHybridBodyCalibrationText(const QString &type, int body, const QString &calibrationText);

#endif
