/*
 * Hovrik tab: the hovrik type is registered at construction and the tab is always available. Model
 * and Serial/Port cells are filled from the controller's device replies. While multi-user mode
 * with head targets is on, a second table shows multiuserhovrik_head bodies. update_tab decides
 * that mode before the base refresh, and the head type and table are registered once, the first
 * time the mode is seen. After that, while in head mode, a change to the hovrik count is copied to
 * the head count. On a configuration change the global hovrik filter is switched on when it is off
 * and the configuration is not locked.
 */
#include "hovrikadministration.h"

#include "controllercount.h"
#include "bodyadmintexts.h"
#include "iomanager.h"
#include "trackingsupport.h"
#include "ui_hovrikadministration.h"

#include <QResizeEvent>

namespace {

const QString Hovrik = QStringLiteral("hovrik");
const QString Head = QStringLiteral("multiuserhovrik_head");

// Indices into the hovrik table; they must match the order of the header list in the constructor.
enum Column { ModelColumn = 2, SerialPortColumn = 3, FilterColumnIndex = 5 };

}

HovrikAdministration::HovrikAdministration(IOManager *io, QWidget *parent, BackendVersions *versions)
    : BodyTypeAdministrationTab(io, versions, parent), ui(new Ui::HovrikAdministrationClass)
{
    ui->setupUi(this);
    setWhatsThis(tr("Administration of Hovriks"));
    registerBodyType(Hovrik);
    attachSpinBox(Hovrik, ui->spinBox_hovriks);
    // After the base's handler, so the devices are resized first.
    connect(ui->spinBox_hovriks, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &HovrikAdministration::ON_spinBox_hovriks_valueChanged);
    // Read only once, so the Filter column stays shown or hidden for the life of the tab.
    filterAvailable = types.value(Hovrik).filterAvailable;

    QTableWidget *table = ui->tableWidget_hovrik;
    setUpBodyTable(table, {tr("ID"), tr("Active"), tr("Model"), tr("Serial/Port"), tr("Calibration"), tr("Filter"),
                           tr("Delete"), tr("Reset")});
    // No Name column, so nothing to edit.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setColumnHidden(FilterColumnIndex, !filterAvailable);
    // The two CustomColumn entries are the Model and Serial/Port columns that fillCustomCell
    // handles.
    attachTable(Hovrik, table,
                {IdColumn, ActiveColumn, CustomColumn, CustomColumn, CalibrationColumn, FilterColumn, DeleteColumn,
                 ResetColumn},
                QStringLiteral("F%1"));
    // Both stay hidden until updateHeadTable finds head mode on.
    ui->label_head->hide();
    ui->tableWidget_head->hide();
}

HovrikAdministration::~HovrikAdministration()
{
    delete ui;
}

QString HovrikAdministration::tabTitle()
{
    return tr("&Hovrik");
}

bool HovrikAdministration::isAvailable()
{
    return true;
}

int HovrikAdministration::currentRow()
{
    return ui->tableWidget_hovrik->currentRow();
}

int HovrikAdministration::readMaxNumber(const QString &type)
{
    // Twenty is the starting value passed to getCount. There is no type check, so the head type
    // also gets the device maximum.
    int n = 20;
    if (getCount(ioManager, &n, CountLimit::Numbered, "hovrik max_number_of_devices") != 0)
        postEvent(tr("Error: Unable to get max number of %1 bodies").arg(type));
    return n;
}

void HovrikAdministration::writeNumber(const QString &type, int n)
{
    // Any other type, the head type included, writes nothing.
    if (type != Hovrik)
        return;
    if (ioManager->setParameter("hovrik number_of_devices %d", n) != 0)
        postEvent(tr("Error: Unable to set number of %1 bodies to %2").arg(type).arg(n));
}

void HovrikAdministration::fillCustomCell(const QString &type, int row, int column, QTableWidgetItem *item)
{
    if (type != Hovrik || (column != ModelColumn && column != SerialPortColumn))
        return;
    // A failed read counts as an empty slot.
    char reply[IOManager::TextSize] = "none";
    // The slot number is 1-based with two digits, so row 0 asks for b01.
    if (ioManager->getString(reply, "hovrik device b%2.2d", row + 1) != 0)
        qstrcpy(reply, "none");
    const HovrikDevice device = parseHovrikDevice(QString::fromLatin1(reply));
    switch (device.kind) {
    case HovrikDevice::None:
        // For an empty slot, Model shows "none" and the Serial/Port cell is left as it is.
        if (column == ModelColumn)
            item->setText(QStringLiteral("none"));
        return;
    case HovrikDevice::SerialPort:
        // For a serial device, Model shows "Hovrik1" and Serial/Port shows the port, for example
        // "COM12".
        item->setText(column == ModelColumn ? QStringLiteral("Hovrik1") : device.port);
        return;
    case HovrikDevice::Radio:
        break;
    }
    if (column == SerialPortColumn) {
        item->setText(device.serial);
        return;
    }
    // Before protocol 1.3 the model description is not requested, and the cell reads "unknown".
    if (!protocolAtLeast(1, 3)) {
        item->setText(tr("unknown"));
        return;
    }
    // The vendor and model words are joined by one space and passed as the %s of the description
    // query.
    const QByteArray vendorModel = (device.vendor + QLatin1Char(' ') + device.model).toLatin1();
    char description[IOManager::TextSize] = "";
    if (ioManager->getString(description, "oxawpan device_model_desc %s", vendorModel.constData()) == 0) {
        item->setText(tracking::withoutDoubleQuotes(description));
    } else {
        postEvent(tr("Error: Unable to get model description of vendor %1 model %2").arg(device.vendor, device.model));
        item->setText(tr("unknown"));
    }
}

bool HovrikAdministration::queryMode(const char *parameter, const char *failure)
{
    char reply[IOManager::TextSize] = "";
    // The "%s" format keeps the parameter text from being read as a format string.
    if (ioManager->getString(reply, "%s", parameter) != 0) {
        postEvent(tr(failure));
        return false;
    }
    // Any answer other than exactly "no" counts as on.
    return qstrcmp(reply, "no") != 0;
}

bool HovrikAdministration::isMultiUserActive()
{
    // Each step stops the chain when it fails, so at most one failure event is posted per call.
    if (!queryMode("hovrik multiuser_available", "Error: Unable to get info whether multiuser hovrik is available"))
        return false;
    // The head-availability step is skipped below protocol 0.13.
    if (protocolAtLeast(0, 13)
        && !queryMode("hovrik multiuser_with_head_available",
                      "Error: Unable to get info multiuser hovrik with head available"))
        return false;
    return queryMode("hovrik multiuser", "Error: Unable to get info whether multiuser hovrik is activated");
}

bool HovrikAdministration::isMultiUserWithHeadActive()
{
    return isMultiUserActive()
           && queryMode("hovrik multiuser_with_head",
                        "Error: Unable to get info whether multiuser hovrik with head is activated");
}

void HovrikAdministration::updateHeadTable()
{
    headMode = isMultiUserWithHeadActive();
    // Built and registered only the first time head mode is seen; leaving the mode later only
    // hides the table.
    if (headMode && !headTableReady) {
        headTableReady = true;
        QTableWidget *table = ui->tableWidget_head;
        setUpBodyTable(table, {tr("ID"), tr("Calibrated"), tr("Delete"), tr("Reset")});
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The Reset column of the head table is hidden.
        table->setColumnHidden(3, true);
        registerBodyType(Head);
        attachTable(Head, table, {IdColumn, CalibrationColumn, DeleteColumn, ResetColumn}, QStringLiteral("%1"));
    }
    ui->label_head->setVisible(headMode);
    ui->tableWidget_head->setVisible(headMode);
}

void HovrikAdministration::update_tab()
{
    // Head mode is decided before the base refresh runs.
    updateHeadTable();
    BodyTypeAdministrationTab::update_tab();
}

void HovrikAdministration::ON_spinBox_hovriks_valueChanged(int n)
{
    // The count is copied only in head mode and only while the spin box is visible.
    if (headMode && ui->spinBox_hovriks->isVisible())
        changeNumberOfBodies(Head, n);
}

void HovrikAdministration::updateView()
{
    updateLimitLabel(ui->spinBox_hovriks, ui->label_error,
                     tr("<b><font color=red>Max. number of hovriks is reached!</font></b>"));
    sizeTables();
    emit selection_changed();
}

void HovrikAdministration::ON_activeConfigurationChanged()
{
    // Needs protocol 1.12 or later, and nothing happens while the configuration is locked.
    if (!protocolAtLeast(1, 12) || configLocked)
        return;
    char reply[IOManager::TextSize] = "";
    if (ioManager->getString(reply, "hovrik filter") != 0) {
        postEvent(tr("Error: Unable to get global filter6d status of Hovrik bodies"));
        return;
    }
    // The filter is switched on only when the reply is exactly "no".
    if (qstrcmp(reply, "no") == 0 && ioManager->setParameter("hovrik filter yes") != 0)
        postEvent(tr("Error: Unable to set global filter6d status of Hovrik bodies"));
}

void HovrikAdministration::sizeTables()
{
    sizeColumns(ui->tableWidget_hovrik, ModelColumn);
    // The head table is sized only once it has at least one row.
    if (ui->tableWidget_head->rowCount() >= 1)
        sizeColumns(ui->tableWidget_head, 1);
}

void HovrikAdministration::resizeEvent(QResizeEvent *event)
{
    sizeTables();
    BodyTypeAdministrationTab::resizeEvent(event);
}

#include "moc_hovrikadministration.cpp"
