#include "testmodule.h"

#include <QDockWidget>
#include <QToolBar>

// A tool bar, two docks, a dialog-like widget the host must leave alone, and
// entries for "&Tools" with another order than its creator gave.
class DocksModule : public QObject, public RecordingModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)
    Q_INTERFACES(ModuleInterface)

public:
    DocksModule() : RecordingModule("GUI Test Docks") {}

protected:
    void build() override
    {
        QToolBar *toolBar = own(new QToolBar("Docks Tool Bar"));
        toolBar->setObjectName("DocksToolBar");
        addEntry(nullptr, 0, QString(), 0, toolBar, 1);

        QDockWidget *view = own(new QDockWidget("Docks View", m_parent));
        view->setFeatures(QDockWidget::NoDockWidgetFeatures);
        addEntry(view->toggleViewAction(), 2000, "&Display", 400, view, 1);

        QDockWidget *preset = own(new QDockWidget("Docks Preset", m_parent));
        preset->setObjectName("PresetDock");
        addEntry(preset->toggleViewAction(), 3000, "&Display", 400, preset, 0);

        addEntry(newAction("Docks 150"), 150, "&Tools", 50, nullptr, 1);

        QWidget *dialog = own(new QWidget);
        dialog->setObjectName("DocksDialog");
        addEntry(newAction("Docks Extra"), 300, "&Extra", 500, dialog, 1);
    }
};

#include "docksmodule.moc"
