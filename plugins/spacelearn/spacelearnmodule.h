#ifndef MILVOR2_SPACELEARNMODULE_H
#define MILVOR2_SPACELEARNMODULE_H

#include "modulebase.h"

#include <QPointer>

class RoomCalibrationDialog;

// The room calibration plugin: "&Room" in "&Calibration" opens the room
// calibration dialog. No entry in observer mode.
class SpacelearnModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
public:
    SpacelearnModule();

    void aboutToShutdown() override;
    QString moduleName() override;
    QString moduleVersion() override;

protected:
    void buildGui() override;

private:
    // Gone after releaseModuleGui, which deletes it with the entry.
    QPointer<RoomCalibrationDialog> m_dialog;
};

#endif
