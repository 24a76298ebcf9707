#ifndef MILVOR2_MODULEMENUENTRY_H
#define MILVOR2_MODULEMENUENTRY_H

#include <QString>
#include <QtGlobal>

class QAction;
class QObject;

// One entry a module offers to the main window. Owned by the module; the
// host only reads it. The field order is part of the plugin contract.
//
// Menus carry position separators (data 100 to 900; 1000 to 9000 in the
// "&Display" menu); the action goes before the first action of the menu
// whose data is larger than positionInMenu.
struct ModuleMenuEntry
{
    // The action for the menu; a dock widget's toggle-view action for a dock
    // entry. Must not be null unless widget is a tool bar.
    QAction *action = nullptr;
    // Stored as the action's data; negative counts as 0.
    int positionInMenu = 0;
    // Translated, with accelerator, e.g. "&Calibration".
    QString menuTitle;
    // Place in the menu bar ("&Milvor2" 100, "&Settings" 200,
    // "&Calibration" 300, "&Display" 400, "&Tools" 500, "De&bug" 600,
    // "&About" 700); only used when the host has to create the menu.
    int menuOrder = 0;
    // A QToolBar makes this a tool bar entry, a QDockWidget is docked on
    // the right; anything else (typically the module's dialog) is left alone.
    QObject *widget = nullptr;
    // 0: the host disables the action while a measurement runs.
    qint32 enabledWhileMeasuring = 1;
};

#endif
