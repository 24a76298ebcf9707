#include "testmodule.h"

#include <QDockWidget>
#include <QToolBar>

// A tool bar, two docks, a dialog-like widget the host must leave alone, and
// entries for "&Tools" with another order than its creator gave.
class DocksModule : public RecordingModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)

public:
    DocksModule() : RecordingModule("GUI Test Docks") {}

protected:
    void buildGui() override
    {
        QToolBar *toolBar = new QToolBar("Docks Tool Bar");
        toolBar->setObjectName("DocksToolBar");
        addEntry(nullptr, 0, QString(), 0, toolBar);

        QDockWidget *view = new QDockWidget("Docks View", parentWidget());
        view->setFeatures(QDockWidget::NoDockWidgetFeatures);
        addEntry(view->toggleViewAction(), 2000, "&Display", 400, view);

        QDockWidget *preset = new QDockWidget("Docks Preset", parentWidget());
        preset->setObjectName("PresetDock");
        addEntry(preset->toggleViewAction(), 3000, "&Display", 400, preset, false);

        addEntry(newAction("Docks 150"), 150, "&Tools", 50);

        QWidget *dialog = new QWidget;
        dialog->setObjectName("DocksDialog");
        addEntry(newAction("Docks Extra"), 300, "&Extra", 500, dialog);

        listen();
    }
};

#include "docksmodule.moc"
