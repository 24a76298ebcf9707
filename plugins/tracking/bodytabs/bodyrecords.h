#ifndef MILVOR2_BODYRECORDS_H
#define MILVOR2_BODYRECORDS_H

// What a body table keeps of each body type and body, and the texts the
// table derives from them; no controller access here.

#include <QString>
#include <QVector>

class QSpinBox;
class QTableWidget;

// One body as read from the controller; row r is body number r + 1.
struct BodyRowRecord
{
    QString description;       // double quotes removed
    bool active = false;
    bool calibrated = false;   // it has a geometry
    bool recalibrated = false;
    bool handEye = false;      // its inertial sensor has a hand-eye calibration
    QString targetLibrary;     // entry it was calibrated from; empty: none
    QString inertialSensor;    // as the controller writes it; empty: none
    QString calibrationText;   // see calibrationTextOf
    QString filterText;        // 6DOF filter summary; empty: not read
};

// The kinds of table columns.
enum BodyColumnKind {
    CustomColumn = 0,          // filled by the tab through fillCustomCell
    IdColumn = 1,
    ActiveColumn = 2,
    NameColumn = 3,
    CalibrationColumn = 4,
    FilterColumn = 5,
    DeleteColumn = 6,
    ResetColumn = 7,
};

struct BodyTypeRecord
{
    QVector<BodyRowRecord> rows;
    QSpinBox *spinBox = nullptr;
    QTableWidget *table = nullptr;
    bool descriptionEditing = false;   // a Name cell was double-clicked, not yet committed
    QString idPattern;                 // ID column text, %1 the body number
    QVector<int> columnKinds;          // BodyColumnKind per column
    QString typeDescription;           // the controller's, double quotes removed
    bool filterAvailable = false;
    int sensorBodyCount = 0;
};

// "not calibrated", "Optical", "Full", "Target Library" or "Custom", the
// last two followed by ", re-calibrated" for a re-calibrated body.
QString calibrationTextOf(const BodyRowRecord &row);

// Filter column of a body with a custom preset: "20ms/<mode>" for a hybrid
// preset, "0.50/10ms/<mode>" otherwise.
QString customFilterText(bool hybrid, double strength, double predictionSeconds, const QString &modeDescription);

// A body with a geometry or a sensor assignment has something to delete.
bool canDeleteBody(const BodyRowRecord &row);
// A re-calibrated target library body goes back to the library's geometry;
// a hybrid body to its sensor's values, while the inertial warm-up may be
// stopped (sensorResettable).
bool canResetBody(const BodyRowRecord &row, bool sensorResettable);

// Words of an inertial sensor text "<maker> <model> '<serial>'".
QString sensorModel(const QString &sensor);      // "<maker> <model>"
QString sensorDeviceId(const QString &sensor);   // the serial, single quotes removed

#endif
