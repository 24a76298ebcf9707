/*
 * Plugin entry point for the radio dialog: buildGui creates one AirlinkDlg and a Settings menu
 * action whose trigger rereads the dialog's contents and shows it.
 */
#include "airlinkmodule.h"

#include "airlinkdlg.h"
#include "menuorders.h"

#include <QAction>

QString AirlinkModule::moduleName()
{
    return tr("GUI OXA Radio info");
}

QString AirlinkModule::moduleVersion()
{
    // Reads "v1.2.7".
    return QStringLiteral("v%1.%2.%3").arg(1).arg(2).arg(7);
}

void AirlinkModule::buildGui()
{
    auto dialog = new AirlinkDlg(io(), parentWidget(), versions());
    QAction *action = newAction(tr("OXA &Radio info"));
    action->setStatusTip(tr("Open the OXA Radio info dialog"));
    action->setWhatsThis(tr("Show the OXA Radio information"));
    connect(action, &QAction::triggered, dialog, &AirlinkDlg::update_and_exec);
    addEntry(action, 525, tr("&Settings"), MenuOrder::Settings, dialog, false);
}

#include "moc_airlinkmodule.cpp"
