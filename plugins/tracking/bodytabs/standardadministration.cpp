/*
 * Drives the tab for the "standard" body type. The constructor registers the type and attaches the
 * spin box and a nine-column table. In that table the model and device ID columns are custom cells
 * filled from the body's inertial sensor. updateView resizes the columns, shows the two sensor
 * columns only when some body has a sensor, refreshes the limit notice and sets the up and down
 * buttons. Moving a body swaps it with its neighbour on the controller, rereads everything and
 * reports the new selection.
 */
#include "standardadministration.h"

#include "controllercount.h"
#include "iomanager.h"
#include "trackingsupport.h"
#include "ui_standardadministration.h"

#include <QHeaderView>
#include <QResizeEvent>

namespace {

const QString Standard = QStringLiteral("standard");

// These indices match the positions in the header labels and column kinds given in the
// constructor: 0 ID, 1 Active, 2 Name, and so on.
enum Column { ModelColumn = 3, DeviceIdColumn = 4, FilterColumnIndex = 6 };

}

StandardAdministration::StandardAdministration(IOManager *io, QWidget *parent, BackendVersions *versions)
    : BodyTypeAdministrationTab(io, versions, parent), ui(new Ui::StandardAdministrationClass)
{
    ui->setupUi(this);
    setWhatsThis(tr("Administration of standard bodies"));
    // Registration comes before the spin box and table are attached and before types is read. A
    // type with no record in types gives a default record, so filterAvailable would be false.
    registerBodyType(Standard);
    attachSpinBox(Standard, ui->spinBox_standard_bodies);
    filterAvailable = types.value(Standard).filterAvailable;

    QTableWidget *table = ui->tableWidget_standard;
    setUpBodyTable(table, {tr("ID"), tr("Active"), tr("Name"), tr("Model"), tr("Device ID"), tr("Calibration"),
                           tr("Filter"), tr("Delete"), tr("Reset")});
    // The name column, index 2, uses the restricted editor. The delegate is a member, so it lives
    // as long as the table.
    table->setItemDelegateForColumn(2, &editDelegate);
    table->setColumnHidden(FilterColumnIndex, !filterAvailable);
    // The sensor columns start hidden. updateColumnsAndLimit shows them once some body has an
    // inertial sensor.
    table->setColumnHidden(ModelColumn, true);
    table->setColumnHidden(DeviceIdColumn, true);
    // The two CustomColumn entries are the model and device ID columns, which are filled through
    // fillCustomCell.
    attachTable(Standard, table,
                {IdColumn, ActiveColumn, NameColumn, CustomColumn, CustomColumn, CalibrationColumn, FilterColumn,
                 DeleteColumn, ResetColumn},
                QStringLiteral("%1"));
}

StandardAdministration::~StandardAdministration()
{
    delete ui;
}

QString StandardAdministration::tabTitle()
{
    return tr("&Standard");
}

bool StandardAdministration::isAvailable()
{
    return true;
}

int StandardAdministration::currentRow()
{
    return ui->tableWidget_standard->currentRow();
}

int StandardAdministration::readMaxNumber(const QString &type)
{
    // This tab only answers for its own type; any other type gives 0.
    if (type != Standard)
        return 0;
    // A failed count query is reported. The value returned is whatever n then holds, and n starts
    // at 4.
    int n = 4;
    if (getCount(ioManager, &n, CountLimit::Numbered, "standard max_number_of_bodies") != 0)
        postEvent(tr("Error: Unable to get max number of %1 bodies").arg(type));
    return n;
}

void StandardAdministration::writeNumber(const QString &type, int n)
{
    if (type != Standard)
        return;
    if (ioManager->setParameter("standard number_of_bodies %d", n) != 0)
        postEvent(tr("Error: Unable to set number of %1 bodies to %2").arg(type).arg(n));
}

void StandardAdministration::fillCustomCell(const QString &type, int row, int column, QTableWidgetItem *item)
{
    // Only the model and device ID cells of standard bodies are handled here. A body without an
    // inertial sensor keeps both cells empty.
    if (type != Standard || (column != ModelColumn && column != DeviceIdColumn))
        return;
    const QString sensor = inertialSensor(type, row);
    if (sensor.isEmpty())
        return;
    if (column == DeviceIdColumn) {
        item->setText(sensorDeviceId(sensor));
        return;
    }
    // A failed query leaves the cell empty.
    char reply[IOManager::TextSize] = "";
    // The model description is queried by the sensor's model and stripped of double quotes before
    // it is shown.
    if (ioManager->getString(reply, "inertial sensor_model_desc %s", sensorModel(sensor).toLatin1().constData()) == 0)
        item->setText(tracking::withoutDoubleQuotes(reply));
}

void StandardAdministration::updateColumnsAndLimit()
{
    // If even one body has a sensor, both sensor columns are shown for all rows.
    const bool sensors = sensorBodyCount(Standard) != 0;
    ui->tableWidget_standard->setColumnHidden(ModelColumn, !sensors);
    ui->tableWidget_standard->setColumnHidden(DeviceIdColumn, !sensors);
    // Column 2, the name, takes the free width.
    sizeColumns(ui->tableWidget_standard, 2);
    updateLimitLabel(ui->spinBox_standard_bodies, ui->label_error,
                     tr("<b><font color=red>Max. number of bodies is reached!</font></b>"));
    // This is the parameterless signal of this class, not the base class's two-argument one.
    emit selection_changed();
}

void StandardAdministration::updateMoveButtons()
{
    const QList<QTableWidgetItem *> selected = ui->tableWidget_standard->selectedItems();
    // Only the first selected item matters, because the table selects one whole row. For example,
    // with 3 rows and row 2 selected, up is enabled and down is disabled.
    const int row = selected.isEmpty() ? -1 : selected.first()->row();
    ui->pushButton_up->setEnabled(row > 0);
    ui->pushButton_down->setEnabled(row >= 0 && row < ui->tableWidget_standard->rowCount() - 1);
}

void StandardAdministration::updateView()
{
    updateColumnsAndLimit();
    updateMoveButtons();
}

void StandardAdministration::on_tableWidget_standard_itemSelectionChanged()
{
    updateMoveButtons();
}

void StandardAdministration::moveSelectedBody(int step)
{
    const QList<QTableWidgetItem *> selected = ui->tableWidget_standard->selectedItems();
    // The buttons are enabled only when a neighbour exists, so row + step stays inside the table.
    if (selected.isEmpty())
        return;
    const int row = selected.first()->row();
    const int target = row + step;
    switchBodies(Standard, row, target);
    ui->tableWidget_standard->selectRow(target);
    // The selection is stored before readAll rebuilds the tables from the controller.
    selectedType = Standard;
    selectedRow = target;
    readAll();
    updateColumnsAndLimit();
    // The base qualifier is needed because this class's own selection_changed() hides the
    // two-argument signal.
    emit BodyTypeAdministrationTab::selection_changed(selectedType, target);
}

void StandardAdministration::on_pushButton_up_clicked()
{
    moveSelectedBody(-1);
}

void StandardAdministration::on_pushButton_down_clicked()
{
    moveSelectedBody(1);
}

void StandardAdministration::ON_activeConfigurationChanged()
{
    // Nothing is done below protocol 1.12 or while the configuration is locked. Only the reply
    // "no" turns the filter on; any other reply leaves it as it is.
    if (!protocolAtLeast(1, 12) || configLocked)
        return;
    char reply[IOManager::TextSize] = "";
    if (ioManager->getString(reply, "standard filter_bodies") != 0) {
        postEvent(tr("Error: Unable to get global filter6d status of standard bodies"));
        return;
    }
    if (qstrcmp(reply, "no") == 0 && ioManager->setParameter("standard filter_bodies yes") != 0)
        postEvent(tr("Error: Unable to set global filter6d status of standard bodies"));
}

void StandardAdministration::resizeEvent(QResizeEvent *event)
{
    // The columns are sized before the base handler runs, so the stretch column follows the new
    // width.
    sizeColumns(ui->tableWidget_standard, 2);
    BodyTypeAdministrationTab::resizeEvent(event);
}

#include "moc_standardadministration.cpp"
