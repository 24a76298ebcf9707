#ifndef MILVOR2_MEASUREMODULE_H
#define MILVOR2_MEASUREMODULE_H

// The point measurement plugin: "&Tools" / "&Vidavododiv Odav demo" opens
// the point measurement dialog. Nothing in observer mode, nor on the compact
// controller model with software up to 2.9.3.

#include "modulebase.h"

#include <QPointer>

class MeasureDialog;

class MeasureModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
public:
    MeasureModule() = default;

    QString moduleName() override;
    QString moduleVersion() override;
    void aboutToShutdown() override;

protected:
    void buildGui() override;

private:
    QPointer<MeasureDialog> m_dialog;
};

#endif
