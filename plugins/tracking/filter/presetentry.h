#ifndef MILVOR2_PRESETENTRY_H
#define MILVOR2_PRESETENTRY_H

#include <QString>

// One 6DOF filter preset of the controller, as read when a filter dialog is
// built.
struct PresetEntry
{
    QString id;
    QString description;              // double quotes removed
    // Bodies with an inertial sensor take only these presets (below
    // protocol 1.21, where the controller does not say per body).
    bool allowedWithInertialSensor = false;

    PresetEntry(const QString &presetId, const QString &text)
        : id(presetId), description(text),
          allowedWithInertialSensor(presetId == QLatin1String("preset6d_default")
                                    || presetId == QLatin1String("preset6d_med_pred"))
    {
    }
};

#endif
