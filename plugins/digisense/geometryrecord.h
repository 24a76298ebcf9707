#ifndef MILVOR2_GEOMETRYRECORD_H
#define MILVOR2_GEOMETRYRECORD_H

#include <QString>

// One hand geometry stored on the controller.
struct GeometryRecord
{
    explicit GeometryRecord(const QString &geometryId = QString()) : id(geometryId) {}

    QString id;
    QString description = QStringLiteral("none");
    QString handedness;
    QString creationDate;
    int fingers = 3;
    int handIndex = -1;          // first hand the geometry is available for
    bool simulate5Fingers = false;

    QString handText() const { return handIndex < 0 ? QString() : QStringLiteral("H%1").arg(handIndex + 1); }
};

// One target of the controller's target library.
struct TargetRecord
{
    QString id;
    QString shortName;
    QString name;
    QString bodyType;
    bool calibrated = false;
    bool tracked = false;
};

#endif
