#ifndef MILVOR2_MODULELOADING_H
#define MILVOR2_MODULELOADING_H

// Loading a built plugin file as the host does, and checking one of the menu
// entries the module offers against what a test expects of it.

#include "moduleinterface.h"

#include <QKeySequence>
#include <QString>
#include "testmain.h"

#include <optional>

class QPluginLoader;
class QWidget;

// The module of the loader's file, or nullptr with the reason in *error (the
// loader's own text, or that the file's root object is no module).
ModuleInterface *loadModule(QPluginLoader &loader, QString *error);

// What one menu entry must look like: the action's text, the menu (title and
// order in the menu bar), the position in it and enabledWhileMeasuring are
// always checked; the rest only where a test says what it must be.
struct ExpectedMenuEntry
{
    ExpectedMenuEntry(const QString &text, const QString &menuTitle, int menuOrder, int positionInMenu,
                      qint32 enabledWhileMeasuring)
        : text(text), menuTitle(menuTitle), menuOrder(menuOrder), positionInMenu(positionInMenu),
          enabledWhileMeasuring(enabledWhileMeasuring)
    {
    }

    // An empty sequence: the action must have no shortcut.
    ExpectedMenuEntry &withShortcut(const QKeySequence &keys) { shortcut = keys; return *this; }
    ExpectedMenuEntry &withStatusTip(const QString &tip) { statusTip = tip; return *this; }
    ExpectedMenuEntry &withWhatsThis(const QString &help) { whatsThis = help; return *this; }
    // The entry's widget is a `className` (or derived from one); with a
    // parent, that is its parent widget.
    ExpectedMenuEntry &withWidget(const char *className) { widgetClass = className; return *this; }
    ExpectedMenuEntry &withWidget(const char *className, const QWidget *parentWidget)
    {
        widgetClass = className;
        parent = parentWidget;
        return *this;
    }

    QString text;
    QString menuTitle;
    int menuOrder;
    int positionInMenu;
    qint32 enabledWhileMeasuring;
    std::optional<QKeySequence> shortcut;
    std::optional<QString> statusTip;
    std::optional<QString> whatsThis;
    const char *widgetClass = nullptr;
    std::optional<const QWidget *> parent;
};

// Fails the current test at the first field that differs; the failure names
// that field. Use CHECK_MENU_ENTRY to stop the calling test there.
void checkMenuEntry(const ModuleMenuEntry *entry, const ExpectedMenuEntry &expected);

#define CHECK_MENU_ENTRY(entry, expected)                                                            \
    do {                                                                                             \
        checkMenuEntry((entry), (expected));                                                         \
        if (QTest::currentTestFailed()) {                                                            \
            qWarning("the menu entry checked at %s:%d", __FILE__, __LINE__);                         \
            return;                                                                                  \
        }                                                                                            \
    } while (false)

#endif
