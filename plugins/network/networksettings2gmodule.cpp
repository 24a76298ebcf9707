/*
 * Plugin that adds "&Output" to the "&Settings" menu and builds the output settings dialog
 * together with it. The dialog is stopped through aboutToShutdown before the base class shuts
 * down.
 */
#include "networksettings2gmodule.h"

#include "menuorders.h"
#include "networkdialog.h"

#include <QAction>

QString NetworkSettings2GModule::moduleName()
{
    return tr("GUI Output Settings");
}

QString NetworkSettings2GModule::moduleVersion()
{
    return QStringLiteral("v%1.%2.%3").arg(2).arg(1).arg(2);
}

void NetworkSettings2GModule::buildGui()
{
    // In observer mode no dialog is built, so m_dialog stays null and aboutToShutdown skips it.
    if (observerMode())
        return;
    m_dialog = new NetworkDialog(parentWidget(), io(), versions());
    QAction *open = newAction(tr("&Output"));
    open->setShortcut(QKeySequence(tr("F9")));
    const QString tip = tr("Change network settings and output types for tracking data output");
    open->setStatusTip(tip);
    open->setWhatsThis(tip);
    connect(open, &QAction::triggered, m_dialog.data(), &NetworkDialog::update_and_exec);
    addEntry(open, 540, tr("&Settings"), MenuOrder::Settings, m_dialog.data(), false);
}

void NetworkSettings2GModule::aboutToShutdown()
{
    if (m_dialog)
        m_dialog->shutdown();
    ModuleBase::aboutToShutdown();
}

#include "moc_networksettings2gmodule.cpp"
