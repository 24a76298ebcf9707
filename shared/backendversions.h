#ifndef MILVOR2_BACKENDVERSIONS_H
#define MILVOR2_BACKENDVERSIONS_H

#include "versiontriple.h"

#include <QMetaType>
#include <QString>

// The controller's versions and model, read once after connecting and handed
// to every module. Never changed afterwards.
struct BackendVersions
{
    VersionTriple systemVersion;
    VersionTriple protocolVersion;
    VersionTriple controllerVersion;
    QString model;

    BackendVersions() = default;
    BackendVersions(const VersionTriple &system, const VersionTriple &protocol, const VersionTriple &controller,
                    const QString &modelText)
        : systemVersion(system), protocolVersion(protocol), controllerVersion(controller), model(modelText)
    {
    }
};

Q_DECLARE_METATYPE(BackendVersions *)

#endif
