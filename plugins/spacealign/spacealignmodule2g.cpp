/*
 * Plugs the room adjustment dialog into the host. buildGui creates the dialog and a menu action
 * (Shift+F5) that calls update_and_exec; it does neither in observer mode. aboutToShutdown takes
 * the dialog off the I/O manager's requesters before the base shutdown.
 */
#include "spacealignmodule2g.h"

#include "iomanager.h"
#include "menuorders.h"
#include "spacealigndlg2g.h"

#include <QAction>

SpacealignModule2g::SpacealignModule2g() = default;

void SpacealignModule2g::aboutToShutdown()
{
    // m_dialog stays null when buildGui returned early in observer mode.
    if (m_dialog && io())
        io()->removeRequester(m_dialog);
    ModuleBase::aboutToShutdown();
}

QString SpacealignModule2g::moduleName()
{
    return tr("GUI Room Adjustment");
}

QString SpacealignModule2g::moduleVersion()
{
    // Gives "v2.0.5".
    return QStringLiteral("v%1.%2.%3").arg(2).arg(0).arg(5);
}

void SpacealignModule2g::buildGui()
{
    if (observerMode())
        return;
    m_dialog = new SpacealignDlg2g(io(), parentWidget(), versions());
    QAction *action = newAction(tr("Room a&djustment"));
    action->setShortcut(QKeySequence(tr("Shift+F5")));
    action->setStatusTip(tr("Perform the room adjustment incl. COOTrans"));
    action->setWhatsThis(tr("Adjust the room coordinate system"));
    connect(action, &QAction::triggered, m_dialog.data(), &SpacealignDlg2g::update_and_exec);
    addEntry(action, 555, tr("&Calibration"), MenuOrder::Calibration, m_dialog, false);
}

#include "moc_spacealignmodule2g.cpp"
