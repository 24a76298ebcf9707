#include "testmodule.h"

// Entries in a menu it creates ("&Tools") and in one of the main window's.
class MenusModule : public RecordingModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleInterface_iid)

public:
    MenusModule() : RecordingModule("GUI Test Menus") {}

protected:
    void buildGui() override
    {
        addEntry(newAction("Menus 150"), 150, "&Tools", 500, nullptr, false);
        addEntry(newAction("Menus -5"), -5, "&Tools", 500);
        addEntry(newAction("Menus 200"), 200, "&Tools", 500);
        addEntry(newAction("Menus Display 500"), 500, "&Display", 400, nullptr, false);
        listen();
    }
};

#include "menusmodule.moc"
