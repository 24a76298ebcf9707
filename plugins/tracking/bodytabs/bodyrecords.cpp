/*
 * Derives a body table's display texts and its Delete and Reset enablement from one BodyRowRecord
 * alone, and splits an inertial sensor text into its words; none of these functions asks the
 * controller.
 */
#include "bodyrecords.h"

#include "trackingsupport.h"

#include <QObject>

QString calibrationTextOf(const BodyRowRecord &row)
{
    // The checks run in order: calibration first, then a sensor ahead of a library. A calibrated
    // body with both a sensor and a library therefore reads "Full" or "Optical", never "Target
    // Library".
    if (!row.calibrated)
        return QObject::tr("not calibrated");
    if (!row.inertialSensor.isEmpty())
        return row.handEye ? QObject::tr("Full") : QObject::tr("Optical");
    QString text = row.targetLibrary.isEmpty() ? QObject::tr("Custom") : QObject::tr("Target Library");
    if (row.recalibrated)
        text += QObject::tr(", re-calibrated");
    return text;
}

QString customFilterText(bool hybrid, double strength, double predictionSeconds, const QString &modeDescription)
{
    const int ms = tracking::secondsToMilliseconds(predictionSeconds);
    if (hybrid)
        return QStringLiteral("%1ms/%2").arg(QString::number(ms), modeDescription);
    // The strength prints with two decimals, so 0.5 becomes "0.50" and 1 becomes "1.00".
    return QStringLiteral("%1/%2ms/%3").arg(QString::number(strength, 'f', 2), QString::number(ms), modeDescription);
}

bool canDeleteBody(const BodyRowRecord &row)
{
    return row.calibrated || !row.inertialSensor.isEmpty();
}

bool canResetBody(const BodyRowRecord &row, bool sensorResettable)
{
    return (!row.targetLibrary.isEmpty() && row.recalibrated) || (!row.inertialSensor.isEmpty() && sensorResettable);
}

QString sensorModel(const QString &sensor)
{
    // Sections count from 0 on single spaces. For "A B 'C'", words 0 to 1 give "A B", and
    // sensorDeviceId takes word 2, "'C'", and strips it to "C". A text with fewer words gives
    // empty sections.
    return sensor.section(QLatin1Char(' '), 0, 1);
}

QString sensorDeviceId(const QString &sensor)
{
    return sensor.section(QLatin1Char(' '), 2, 2).remove(QLatin1Char('\''));
}
