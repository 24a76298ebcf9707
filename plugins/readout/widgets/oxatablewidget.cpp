/*
 * Table widget with a "Filter" context action. It records the last pressed cell, allows the menu
 * only when kind, column, protocol and the row's flag permit, opens FilterDialog for the pressed
 * row's body, and then signals the row.
 */
#include "oxatablewidget.h"

#include "backendversions.h"
#include "filterdialog.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

OxaTableWidget::OxaTableWidget(QWidget *parent) : QTableWidget(parent)
{
    // Menu and action are children of the table and die with it.
    menu = new QMenu(this);
    filterAction = new QAction(QStringLiteral("Filter"), this);
    menu->addAction(filterAction);
    connect(filterAction, &QAction::triggered, this, &OxaTableWidget::displayFilterDlg);
    // The context menu relies on this press, not on the position of the menu event.
    connect(this, &QTableWidget::cellPressed, this, &OxaTableWidget::onCellPressed);
}

void OxaTableWidget::onCellPressed(int row, int column)
{
    pressedRow = row;
    pressedColumn = column;
}

bool OxaTableWidget::filterAvailable() const
{
    // Without versions no filter is offered.
    return backendVersions && backendVersions->protocolVersion >= VersionTriple(1, 12, -1);
}

bool OxaTableWidget::menuAllowed() const
{
    // Any other table kind skips the column test.
    if (tableKind == StandardBodies && pressedColumn != StandardFilterColumn)
        return false;
    if (tableKind == HandHeldDevices && pressedColumn != HandHeldFilterColumn)
        return false;
    // A missing flag list, or a pressed row outside it, allows no menu.
    return filterAvailable() && rowCount() > 0 && rowFlags && pressedRow >= 0 && pressedRow < rowFlags->size()
           && rowFlags->at(pressedRow);
}

void OxaTableWidget::contextMenuEvent(QContextMenuEvent *)
{
    if (menuAllowed())
        menu->popup(QCursor::pos());
}

void OxaTableWidget::displayFilterDlg()
{
    if (!filterAvailable())
        return;
    const int row = pressedRow;
    // With the head row skipped, table row 3 is body 2. Row 0 stays body 0.
    const int bodyIndex = skipFirstRow && row > 0 ? row - 1 : row;
    {
        // The dialog is scoped, so it is destroyed before the signal is emitted.
        FilterDialog dialog(ioManager, this, backendVersions);
        dialog.update_and_exec(tableKind, bodyIndex);
    }
    // Emits the table row, not the body index.
    emit updateFilterActiveStatus(row);
}

#include "moc_oxatablewidget.cpp"
