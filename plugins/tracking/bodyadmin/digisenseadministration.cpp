#include "digisenseadministration.h"

#include "iomanager.h"
#include "ui_digisenseadministration.h"

#include <QHeaderView>
#include <QResizeEvent>

namespace {

const QString Digisense = QStringLiteral("digisense");

}

DigisenseAdministration::DigisenseAdministration(IOManager *io, QWidget *parent, BackendVersions *versions)
    : BodyTypeAdministrationTab(io, versions, parent), ui(new Ui::DigisenseAdministrationClass)
{
    ui->setupUi(this);
    setWhatsThis(tr("Administration of Digisense"));
    QTableWidget *table = ui->tableWidget_digisense;
    table->setColumnCount(6);
    table->setHorizontalHeaderLabels(
        {tr("ID"), tr("Active"), tr("Name"), tr("Calibration"), tr("Delete"), tr("Reset")});
    table->setRowCount(0);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setItemDelegateForColumn(2, &editDelegate);
    checkAvailability();
}

DigisenseAdministration::~DigisenseAdministration()
{
    delete ui;
}

void DigisenseAdministration::checkAvailability()
{
    if (!available && protocolAtLeast(0, 17)) {
        char reply[IOManager::TextSize] = "";
        if (ioManager->getString(reply, "digisense available") == 0 && qstrcmp(reply, "yes") == 0) {
            available = true;
            registerBodyType(Digisense);
            attachSpinBox(Digisense, ui->spinBox_digisense);
            attachTable(Digisense, ui->tableWidget_digisense,
                        {IdColumn, ActiveColumn, NameColumn, CalibrationColumn, DeleteColumn, ResetColumn},
                        QStringLiteral("H%1"));
            return;
        }
    }
    ui->label_error->setText(tr("<b><font color=red>Digisense is not available!</font></b>"));
}

QString DigisenseAdministration::tabTitle()
{
    return tr("D&igisense");
}

bool DigisenseAdministration::isAvailable()
{
    return available;
}

int DigisenseAdministration::currentRow()
{
    return ui->tableWidget_digisense->currentRow();
}

bool DigisenseAdministration::canAdjust()
{
    return false;
}

int DigisenseAdministration::readMaxNumber(const QString &type)
{
    int n = 4;
    if (type != Digisense)
        return n;
    if (ioManager->getInt(&n, "digisense max_number_of_hands") != 0)
        postEvent(tr("Error: Unable to get max number of %1 hand bodies").arg(type));
    return n;
}

void DigisenseAdministration::writeNumber(const QString &type, int n)
{
    if (type != Digisense)
        return;
    if (ioManager->setParameter("digisense number_of_hands %d", n) != 0)
        postEvent(tr("Error: Unable to set number of %1 hand bodies to %2").arg(type).arg(n));
}

void DigisenseAdministration::update_tab()
{
    checkAvailability();
    ui->label_error->setVisible(!available);
    BodyTypeAdministrationTab::update_tab();
}

void DigisenseAdministration::updateView()
{
    QSpinBox *spin = ui->spinBox_digisense;
    if (spin->value() < spin->maximum())
        ui->label_error_digisense->clear();
    else
        ui->label_error_digisense->setText(tr("<b><font color=red>Max. number of Hands is reached!</font></b>"));
    sizeColumns();
}

void DigisenseAdministration::sizeColumns()
{
    QHeaderView *header = ui->tableWidget_digisense->horizontalHeader();
    header->setStretchLastSection(false);
    for (int c = 0; c < ui->tableWidget_digisense->columnCount(); ++c)
        header->setSectionResizeMode(c, c == 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

void DigisenseAdministration::resizeEvent(QResizeEvent *event)
{
    sizeColumns();
    BodyTypeAdministrationTab::resizeEvent(event);
}
