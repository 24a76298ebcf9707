/*
 * Vidavododiv odav tab with two body types: probekit tools and probekit_reference bodies, each
 * with its own spin box and table. Both types are registered once the controller is on protocol
 * 1.3 or later and reports probekit available. The tool table's Reference ID column is read per
 * tool and compared with reference IDs of the form "MR<n>" to find the tools that use a reference.
 * Deactivating a calibrated reference, or deleting any reference, asks for confirmation and names
 * any tools that use it; deleting also clears their assignment. update_tab repeats the
 * availability check.
 */
#include "mtadministration.h"

#include "controllercount.h"

#include "bodyadmintexts.h"
#include "iomanager.h"
#include "trackingsupport.h"
#include "ui_mtadministration.h"

#include <QMessageBox>
#include <QResizeEvent>

namespace {

const QString Tool = QStringLiteral("probekit");
const QString Reference = QStringLiteral("probekit_reference");
// Shared by fillCustomCell and toolsUsing for the tool table.
const int ReferenceIdColumn = 2;

}

MtAdministration::MtAdministration(IOManager *io, QWidget *parent, BackendVersions *versions)
    : BodyTypeAdministrationTab(io, versions, parent), ui(new Ui::MtAdministrationClass)
{
    ui->setupUi(this);
    setWhatsThis(tr("Administration of Vidavododiv Odavs"));
    setUpBodyTable(ui->tableWidget_mt,
                   {tr("ID"), tr("Active"), tr("Reference ID"), tr("Calibration"), tr("Delete"), tr("Reset")});
    // Tools are read-only; in the reference table only the Name column is editable, through the
    // delegate.
    ui->tableWidget_mt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUpBodyTable(ui->tableWidget_mtref,
                   {tr("ID"), tr("Active"), tr("Name"), tr("Calibration"), tr("Delete"), tr("Reset")});
    // The Reset column of the reference table is hidden.
    ui->tableWidget_mtref->setColumnHidden(5, true);
    ui->tableWidget_mtref->setItemDelegateForColumn(2, &editDelegate);
    checkAvailability();
}

MtAdministration::~MtAdministration()
{
    delete ui;
}

void MtAdministration::checkAvailability()
{
    // A failed read counts as not available and is not reported.
    if (!available && protocolAtLeast(1, 3) && readsYes("probekit available")) {
        // Set before registering, so repeat calls from update_tab never register the types twice.
        available = true;
        registerBodyType(Tool);
        attachSpinBox(Tool, ui->spinBox_mt);
        registerBodyType(Reference);
        attachSpinBox(Reference, ui->spinBox_mtref);
        attachTable(Tool, ui->tableWidget_mt,
                    {IdColumn, ActiveColumn, CustomColumn, CalibrationColumn, DeleteColumn, ResetColumn},
                    QStringLiteral("M%1"));
        attachTable(Reference, ui->tableWidget_mtref,
                    {IdColumn, ActiveColumn, NameColumn, CalibrationColumn, DeleteColumn, ResetColumn},
                    QStringLiteral("MR%1"));
        return;
    }
    // Also reached on each later call once available; update_tab hides the label then.
    ui->label_error->setText(tr("<b><font color=red>Vidavododiv Odav is not available!</font></b>"));
}

QString MtAdministration::tabTitle()
{
    return tr("&Vidavododiv Odav");
}

bool MtAdministration::isAvailable()
{
    return available;
}

int MtAdministration::currentRow()
{
    return ui->tableWidget_mt->currentRow();
}

bool MtAdministration::canAdjust()
{
    return false;
}

int MtAdministration::readMaxNumber(const QString &type)
{
    // Four is the answer for unknown types and the starting value for getCount.
    int n = 4;
    const char *query = type == Tool        ? "probekit max_number_of_tools"
                        : type == Reference ? "probekit max_number_of_references"
                                            : nullptr;
    // For other types the query is null, so nothing is read and 4 is returned.
    if (query && getCount(ioManager, &n, CountLimit::Numbered, "%s", query) != 0)
        postEvent(tr("Error: Unable to get max number of %1 bodies").arg(type));
    return n;
}

void MtAdministration::writeNumber(const QString &type, int n)
{
    const char *format = type == Tool        ? "probekit number_of_tools %d"
                         : type == Reference ? "probekit number_of_references %d"
                                             : nullptr;
    // For other types the format is null, so nothing is sent.
    if (format && ioManager->setParameter(format, n) != 0)
        postEvent(tr("Error: Unable to set number of %1 bodies to %2").arg(type).arg(n));
}

void MtAdministration::fillCustomCell(const QString &type, int row, int column, QTableWidgetItem *item)
{
    if (type != Tool || column != ReferenceIdColumn)
        return;
    // A failed read counts as no reference.
    char reply[IOManager::TextSize] = "none";
    // Row 0 asks for b01; a failed read leaves the cell empty.
    if (ioManager->getString(reply, "probekit reference_of_tool b%2.2d", row + 1) != 0)
        qstrcpy(reply, "none");
    item->setText(referenceIdText(QString::fromLatin1(reply)));
}

QList<int> MtAdministration::toolsUsing(int referenceRow) const
{
    QList<int> rows;
    // Row 0 gives "MR1". The match is made on the displayed cell text, so it depends on the tool
    // table having been filled.
    const QString id = referenceIdOfRow(referenceRow);
    QTableWidget *tools = ui->tableWidget_mt;
    // Rows with no cell in the Reference ID column are skipped.
    for (int r = 0; r < tools->rowCount(); ++r)
        if (QTableWidgetItem *cell = tools->item(r, ReferenceIdColumn))
            if (cell->text() == id)
                rows << r;
    return rows;
}

bool MtAdministration::askToContinue(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, tr("Warning"), text, QMessageBox::Yes | QMessageBox::No);
    box.setInformativeText(tr("Continue?"));
    // No is the default, so pressing Enter does not continue.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void MtAdministration::setBodyActive(const QString &type, int row, bool active)
{
    // Activation, and any change to a tool, goes straight to the base.
    if (type != Reference || active) {
        BodyTypeAdministrationTab::setBodyActive(type, row, active);
        return;
    }
    // Deactivating an uncalibrated reference stops here without reaching the base.
    if (!isCalibrated(type, row))
        return;
    const QList<int> users = toolsUsing(row);
    // These cells are non-null, because toolsUsing collects only rows that have a cell.
    for (int r : users)
        ui->tableWidget_mt->item(r, ReferenceIdColumn)->setForeground(Qt::red);
    if (!users.isEmpty()
        && !askToContinue(tr("After deactivating the reference,\nthe corresponding Vidavododiv Odav will not be "
                             "tracked."))) {
        // On No, both tables are filled again and nothing is sent to the controller.
        fillTable(Tool);
        // The reference's own check box follows the controller again.
        fillTable(Reference);
        updateView();
        return;
    }
    // Reached when no tool uses the reference or the user confirmed.
    BodyTypeAdministrationTab::setBodyActive(type, row, active);
}

bool MtAdministration::deleteBody(const QString &type, int row)
{
    if (type != Reference)
        return BodyTypeAdministrationTab::deleteBody(type, row);
    const QList<int> users = toolsUsing(row);
    // Row 3 gives "04".
    const QString number = tracking::twoDigits(row + 1);
    const QString question = users.isEmpty()
                                 ? tr("Delete Vidavododiv Odav reference body %1?").arg(number)
                                 : tr("Delete Vidavododiv Odav reference body %1?\nIf yes, the assignment to the "
                                      "Vidavododiv Odav will be deleted.")
                                       .arg(number);
    // On No, the function returns false and nothing is changed.
    if (!askToContinue(question))
        return false;
    bool success = true;
    // A failure here posts no event of its own; it only leads to the warning box at the end.
    if (ioManager->setParameter("body number_of_marker probekit_reference b%.2d 0", row + 1) != 0)
        success = false;
    // The description is set to an empty quoted string.
    if (ioManager->setParameter("body desc %s b%.2d \"\"", Reference.toLatin1().constData(), row + 1) != 0) {
        postEvent(tr("Unable to reset description of %1 %2").arg(typeDescription(type)).arg(row + 1));
        success = false;
    }
    // A failure for a tool posts an event but does not count against success.
    for (int tool : users)
        if (ioManager->setParameter("probekit reference_of_tool b%2.2d none", tool + 1) != 0)
            postEvent(tr("Error: Unable to set ref. body"));
    if (!success)
        QMessageBox::warning(this, tr("Warning"), tr("Delete body %1 failed").arg(row + 1));
    // Reloaded whether or not the delete succeeded, so the tables show the controller's state.
    readAll();
    updateView();
    return success;
}

void MtAdministration::update_tab()
{
    checkAvailability();
    // Runs after the check, so the notice shows only while the tab is unavailable.
    ui->label_error->setVisible(!available);
    BodyTypeAdministrationTab::update_tab();
}

void MtAdministration::updateView()
{
    updateLimitLabel(ui->spinBox_mt, ui->label_error_mt,
                     tr("<b><font color=red>Max. number of Vidavododiv Odavs is reached!</font></b>"));
    sizeTables();
    updateLimitLabel(ui->spinBox_mtref, ui->label_error_mtref,
                     tr("<b><font color=red>Max. number of Measurement references is reached!</font></b>"));
}

void MtAdministration::sizeTables()
{
    // Column 2 is the Reference ID column in the tool table and the Name column in the reference
    // table.
    sizeColumns(ui->tableWidget_mt, 2);
    sizeColumns(ui->tableWidget_mtref, 2);
}

void MtAdministration::resizeEvent(QResizeEvent *event)
{
    sizeTables();
    BodyTypeAdministrationTab::resizeEvent(event);
}

#include "moc_mtadministration.cpp"
