/*
 * Hands tab for the body type digisense. The table is set up at construction with an edit delegate
 * on the Name column. The type, its spin box and its table are handed to the base only once the
 * controller is on protocol 0.17 or later and answers that digisense is available. update_tab
 * repeats that check before the base refresh, so the tab starts working even if the controller
 * reports availability after construction. The count hooks act only for digisense.
 */
#include "digisenseadministration.h"

#include "controllercount.h"
#include "iomanager.h"
#include "ui_digisenseadministration.h"

#include <QResizeEvent>

namespace {

const QString Digisense = QStringLiteral("digisense");

}

DigisenseAdministration::DigisenseAdministration(IOManager *io, QWidget *parent, BackendVersions *versions)
    : BodyTypeAdministrationTab(io, versions, parent), ui(new Ui::DigisenseAdministrationClass)
{
    ui->setupUi(this);
    setWhatsThis(tr("Administration of Digisense"));
    setUpBodyTable(ui->tableWidget_digisense,
                   {tr("ID"), tr("Active"), tr("Name"), tr("Calibration"), tr("Delete"), tr("Reset")});
    ui->tableWidget_digisense->setItemDelegateForColumn(2, &editDelegate);
    // Checked here as well, so a controller that is already available is wired up before the first
    // update_tab.
    checkAvailability();
}

DigisenseAdministration::~DigisenseAdministration()
{
    delete ui;
}

void DigisenseAdministration::checkAvailability()
{
    // A failed read counts as not available and is not reported.
    if (!available && protocolAtLeast(0, 17) && readsYes("digisense available")) {
        // Set before registering, so later calls from update_tab fail the condition and never
        // register the type a second time.
        available = true;
        registerBodyType(Digisense);
        attachSpinBox(Digisense, ui->spinBox_digisense);
        attachTable(Digisense, ui->tableWidget_digisense,
                    {IdColumn, ActiveColumn, NameColumn, CalibrationColumn, DeleteColumn, ResetColumn},
                    QStringLiteral("H%1"));
        return;
    }
    // Also reached on every later call once the tab is available, because the flag fails the
    // condition; update_tab hides the label in that case.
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
    // Reports no body adjustment for the bodies on this tab.
    return false;
}

int DigisenseAdministration::readMaxNumber(const QString &type)
{
    // Four is the answer for any other type and the starting value passed to getCount; a failed
    // read posts an error and returns n.
    int n = 4;
    if (type != Digisense)
        return n;
    if (getCount(ioManager, &n, CountLimit::Numbered, "digisense max_number_of_hands") != 0)
        postEvent(tr("Error: Unable to get max number of %1 hand bodies").arg(type));
    return n;
}

void DigisenseAdministration::writeNumber(const QString &type, int n)
{
    if (type != Digisense)
        return;
    // The count is sent as a printf-style parameter, for example "digisense number_of_hands 3".
    if (ioManager->setParameter("digisense number_of_hands %d", n) != 0)
        postEvent(tr("Error: Unable to set number of %1 hand bodies to %2").arg(type).arg(n));
}

void DigisenseAdministration::update_tab()
{
    checkAvailability();
    // Runs after the check, so the notice shows only while the tab is still unavailable.
    ui->label_error->setVisible(!available);
    BodyTypeAdministrationTab::update_tab();
}

void DigisenseAdministration::updateView()
{
    updateLimitLabel(ui->spinBox_digisense, ui->label_error_digisense,
                     tr("<b><font color=red>Max. number of Hands is reached!</font></b>"));
    // Column 2 is the Name column.
    sizeColumns(ui->tableWidget_digisense, 2);
}

void DigisenseAdministration::resizeEvent(QResizeEvent *event)
{
    // Columns are resized before the base handles the event.
    sizeColumns(ui->tableWidget_digisense, 2);
    BodyTypeAdministrationTab::resizeEvent(event);
}

#include "moc_digisenseadministration.cpp"
