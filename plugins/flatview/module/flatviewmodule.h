#ifndef MILVOR2_FLATVIEWMODULE_H
#define MILVOR2_FLATVIEWMODULE_H

#include "modulebase.h"

#include "monitormodemaster.h"
#include "startreflexscanwidget.h"

#include <QPointer>


// The 2D camera monitor's plugin: the reflex scan start action in
// "&Calibration" (left out in observer mode) and the monitor in "&Display"
// with its most-active dock. The monitor master does the work.
class FlatviewModule : public ModuleBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)

public:
    QString moduleName() override { return tr("GUI Monitor 2DOF"); }
    QString moduleVersion() override { return QStringLiteral("v%1.%2.%3").arg(2).arg(3).arg(1); }
    void aboutToShutdown() override;

    MonitorModeMaster *master() const { return m_master; }
    StartReflexScanWidget *scanWidget() const { return m_scanWidget; }

protected:
    void buildGui() override;

private:
    QPointer<StartReflexScanWidget> m_scanWidget;
    QPointer<MonitorModeMaster> m_master;
};

#endif
