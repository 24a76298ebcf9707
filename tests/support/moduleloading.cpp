/*
 * Loads a plugin through QPluginLoader and checks one ModuleMenuEntry field by field against an
 * ExpectedMenuEntry with Qt Test macros.
 */
#include "moduleloading.h"

#include <QAction>
#include <QPluginLoader>
#include <QWidget>

ModuleInterface *loadModule(QPluginLoader &loader, QString *error)
{
    // instance() loads the file if needed; on failure its errorString carries the reason.
    QObject *root = loader.instance();
    if (!root) {
        *error = loader.errorString();
        return nullptr;
    }
    // error must point somewhere on both failure paths, since it is written without a check.
    auto module = qobject_cast<ModuleInterface *>(root);
    if (!module)
        *error = QStringLiteral("%1: the root object %2 is no module")
                     .arg(loader.fileName(), QString::fromLatin1(root->metaObject()->className()));
    return module;
}

void checkMenuEntry(const ModuleMenuEntry *entry, const ExpectedMenuEntry &expected)
{
    // Each QVERIFY or QCOMPARE returns from this function on failure, so later fields go
    // unchecked; CHECK_MENU_ENTRY then stops the caller too.
    QVERIFY(entry);
    QVERIFY(entry->action);
    QCOMPARE(entry->action->text(), expected.text);
    QCOMPARE(entry->menuTitle, expected.menuTitle);
    QCOMPARE(entry->menuOrder, expected.menuOrder);
    QCOMPARE(entry->positionInMenu, expected.positionInMenu);
    QCOMPARE(entry->enabledWhileMeasuring, expected.enabledWhileMeasuring);
    // Optional fields are compared only when set; a set but empty shortcut demands none.
    if (expected.shortcut)
        QCOMPARE(entry->action->shortcut(), *expected.shortcut);
    if (expected.statusTip)
        QCOMPARE(entry->action->statusTip(), *expected.statusTip);
    if (expected.whatsThis)
        QCOMPARE(entry->action->whatsThis(), *expected.whatsThis);
    if (expected.widgetClass) {
        QVERIFY2(entry->widget, qPrintable(QStringLiteral("no widget; expected a ") + expected.widgetClass));
        QVERIFY2(entry->widget->inherits(expected.widgetClass),
                 qPrintable(QStringLiteral("the widget is a %1, not a %2")
                                .arg(entry->widget->metaObject()->className(), expected.widgetClass)));
    }
    if (expected.parent) {
        // The entry's widget is checked to be a QWidget even when no class was asked for.
        auto widget = qobject_cast<QWidget *>(entry->widget);
        QVERIFY2(widget, "the entry has no widget whose parent could be checked");
        QCOMPARE(widget->parentWidget(), *expected.parent);
    }
}
