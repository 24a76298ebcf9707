#ifndef MILVOR2_SPACEALIGNMODULE2G_H
#define MILVOR2_SPACEALIGNMODULE2G_H

#include "modulebase.h"

#include <QPointer>

class SpacealignDlg2g;

// The room adjustment plugin: "Room a&djustment" in "&Calibration" opens
// the room adjustment dialog. Nothing in observer mode.
class SpacealignModule2g : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
public:
    SpacealignModule2g();

    void aboutToShutdown() override;
    QString moduleName() override;
    QString moduleVersion() override;

protected:
    void buildGui() override;

private:
    QPointer<SpacealignDlg2g> m_dialog;
};

#endif
