/*
 * Edits the controller's probekit settings in a modal dialog: how many tools and references there
 * are, which reference and which radio device each tool uses, the tip diameters, the
 * point-measurement parameters and the output format. update_and_exec calls refresh, which reads
 * everything through the IOManager connection, fills the widgets and the three tables, and starts
 * a one-second timer that re-reads the device list. The two count spin boxes write to the
 * controller as soon as they change. All other edits stay in the parallel per-tool lists and in
 * the widgets until apply writes them, and apply skips values the controller already holds.
 * Cancel, Escape and reject put back only the two counts read at opening, and the initialised flag
 * keeps slots from reacting while code rather than the operator sets widgets.
 */
#include "mtsettingsdlg.h"

#include "backendversions.h"
#include "controllercount.h"
#include "iomanager.h"
#include "probekitresources.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {
// Bold red rich text; setAvailable puts it into label_error for the not-available message.
QString redText(const QString &text)
{
    return QStringLiteral("<b><font color=red>%1</font></b>").arg(text);
}

// Three paragraphs for What's This help, used as description, valid range and default value.
QString whatsThis3(const QString &a, const QString &b, const QString &c)
{
    return QStringLiteral("<p>%1</p><p>%2</p><p>%3</p>").arg(a, b, c);
}

// Sets the object name that connectSlotsByName in the constructor matches against the
// on_<name>_<signal> slots, and returns the widget so creation, naming and assignment fit in one
// expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Read-only, one whole row selected at a time, no row numbers, and no rows until a fill function
// sets the count; the tool table turns editing back on afterwards.
void setupTable(QTableWidget *table, const QStringList &headers)
{
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFrameShape(QFrame::NoFrame);
    table->setRowCount(0);
}

// The flags leave out Qt::ItemIsEditable, so these cells stay read-only even in the tool table,
// whose edit triggers are on; only the diameter cell, created without this helper, can be edited.
QTableWidgetItem *fixedItem(const QString &text, bool centred = false)
{
    QTableWidgetItem *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (centred)
        item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// The model and serial columns grow to what they show (a description may be
// longer than the room the form leaves), never shrink below the form's.
void widenDeviceColumns(QTableWidget *table)
{
    // Columns 3 and 4 are model description and serial in both the tool table and the device
    // table. With a form width of 150 px: contents of 120 px keep 150, contents of 200 px widen
    // the column to 200.
    for (int c : {3, 4}) {
        const int form = table->columnWidth(c);
        table->resizeColumnToContents(c);
        table->setColumnWidth(c, qMax(form, table->columnWidth(c)));
    }
}

QString cellText(QTableWidget *table, int row, int column)
{
    // A missing item yields an empty string, so callers can compare against "none" or test isEmpty
    // without a null check.
    QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}
}

MtSettingsDlg::MtSettingsDlg(IOManager *connection, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), connection(connection), versions(versions), parentWidget(parent)
{
    // The icon resources must be registered before the lock icon is loaded from them.
    initProbekitResources();
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    // The form must exist before connectSlotsByName below, because that call finds the on_...
    // slots only through the children's object names.
    buildForm();
    // One-second refresh of the radio device list; refresh starts it, and apply and cancel stop
    // it.
    deviceTimer.setInterval(1000);
    connect(&deviceTimer, &QTimer::timeout, this, &MtSettingsDlg::updateTableDevices);
    QMetaObject::connectSlotsByName(this);
}

void MtSettingsDlg::buildForm()
{
    setObjectName(QStringLiteral("MtSettingsDlgClass"));
    setWindowTitle(tr("Vidavododiv Odav Settings"));
    setWhatsThis(tr("Vidavododiv Odav settings"));
    // Wider than the least it may be: the tool table shows its five columns.
    resize(1100, 595);
    setMinimumSize(875, 595);
    setSizeGripEnabled(true);
    QVBoxLayout *layout = new QVBoxLayout(this);

    QHBoxLayout *counts = new QHBoxLayout;
    label_noOfMeaBodies = named(new QLabel(tr("&number of Vidavododiv Odavs"), this), "label_noOfMeaBodies");
    spinBox_noOfMeaBodies = named(new QSpinBox(this), "spinBox_noOfMeaBodies");
    // Four only until readToolCounts sets the controller's maximum.
    spinBox_noOfMeaBodies->setMaximum(4);
    label_noOfMeaBodies->setBuddy(spinBox_noOfMeaBodies);
    label_noOfMeaBodies->setWhatsThis(tr("Adjust the number of Vidavododiv Odavs"));
    spinBox_noOfMeaBodies->setWhatsThis(tr("Adjust the number of Vidavododiv Odavs"));
    label_noOfRefBodies = named(new QLabel(tr("number of &references"), this), "label_noOfRefBodies");
    spinBox_noOfRefBodies = named(new QSpinBox(this), "spinBox_noOfRefBodies");
    spinBox_noOfRefBodies->setMaximum(4);
    label_noOfRefBodies->setBuddy(spinBox_noOfRefBodies);
    label_noOfRefBodies->setWhatsThis(tr("Adjust the number of references"));
    spinBox_noOfRefBodies->setWhatsThis(tr("Adjust the number of references"));
    counts->addWidget(label_noOfMeaBodies);
    counts->addWidget(spinBox_noOfMeaBodies);
    counts->addStretch();
    counts->addWidget(label_noOfRefBodies);
    counts->addWidget(spinBox_noOfRefBodies);
    layout->addLayout(counts);

    QHBoxLayout *limit = new QHBoxLayout;
    label_max_error = named(new QLabel(this), "label_max_error");
    limit->addWidget(label_max_error);
    limit->addStretch();
    layout->addLayout(limit);

    QHBoxLayout *tables = new QHBoxLayout;
    tabWidget_mt = named(new QTabWidget(this), "tabWidget_mt");
    QWidget *tabMt = named(new QWidget, "tab_mt");
    QVBoxLayout *tabMtLayout = new QVBoxLayout(tabMt);
    tableWidget_meaBodies = named(new QTableWidget(tabMt), "tableWidget_meaBodies");
    tableWidget_meaBodies->setMinimumSize(400, 105);
    tableWidget_meaBodies->setWhatsThis(tr("Assignments between Vidavododiv Odavs and references"));
    tabMtLayout->addWidget(tableWidget_meaBodies);
    tabWidget_mt->addTab(tabMt, tr("Vidavododiv Odavs"));
    // Width beyond the lists' own goes to the tool table, the widest.
    tables->addWidget(tabWidget_mt, 1);
    QVBoxLayout *selectColumn = new QVBoxLayout;
    selectColumn->addStretch();
    // The two buttons move assignments between the tool table on the left and whichever page of
    // the right-hand tab widget is showing.
    pushButton_select = named(new QPushButton(tr("<< &Select    "), this), "pushButton_select");
    pushButton_select->setWhatsThis(tr("Set assignment between Vidavododiv Odav and reference"));
    pushButton_deselect = named(new QPushButton(tr(">> &Deselect"), this), "pushButton_deselect");
    pushButton_deselect->setWhatsThis(tr("Dissolve assignment between Vidavododiv Odav and reference"));
    selectColumn->addWidget(pushButton_select);
    selectColumn->addWidget(pushButton_deselect);
    selectColumn->addStretch();
    tables->addLayout(selectColumn);
    tabWidget = named(new QTabWidget(this), "tabWidget");
    tabWidget->setMaximumHeight(260);
    // Both page titles whole, never behind scroll arrows.
    tabWidget->setUsesScrollButtons(false);
    tabWidget->setToolTip(tr("available Buttons"));
    tabWidget->setWhatsThis(tr("Available references"));
    QWidget *tabRef = named(new QWidget, "tab_refBodies");
    QVBoxLayout *tabRefLayout = new QVBoxLayout(tabRef);
    tabRefLayout->setContentsMargins(0, 0, 0, 0);
    tableWidget_refBodies = named(new QTableWidget(tabRef), "tableWidget_refBodies");
    tableWidget_refBodies->setWhatsThis(tr("Available references"));
    tabRefLayout->addWidget(tableWidget_refBodies);
    QWidget *tabDevices = named(new QWidget, "tab_availableMt");
    QVBoxLayout *tabDevicesLayout = new QVBoxLayout(tabDevices);
    tabDevicesLayout->setContentsMargins(0, 0, 0, 0);
    tableWidget_availableMt = named(new QTableWidget(tabDevices), "tableWidget_availableMt");
    tableWidget_availableMt->setToolTip(tr("available Buttons"));
    tabDevicesLayout->addWidget(tableWidget_availableMt);
    // Added after connectSlotsByName would miss the first currentChanged.
    tabWidget->addTab(tabRef, tr("reference bodies"));
    tabWidget->addTab(tabDevices, tr("radio devices"));
    tables->addWidget(tabWidget);
    layout->addLayout(tables);

    QHBoxLayout *format = new QHBoxLayout;
    format->addWidget(named(new QLabel(this), "label_2"));
    checkBox_useOldOutputFormat = named(new QCheckBox(tr("use &old output format"), this), "checkBox_useOldOutputFormat");
    checkBox_useOldOutputFormat->setWhatsThis(
        tr("Control is checked:\nOld output format 6dmt is activated.\n\nControl is unchecked:\nNew output format "
           "6dmt2 is activated.\n\nSee output settings.\n\n"));
    format->addWidget(checkBox_useOldOutputFormat);
    format->addStretch();
    layout->addLayout(format);

    QGridLayout *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    label_pointMeasurement = named(new QLabel(tr("point measurement"), this), "label_pointMeasurement");
    label_duration = named(new QLabel(tr("m&easurement duration [s]"), this), "label_duration");
    doubleSpinBox_duration = named(new QDoubleSpinBox(this), "doubleSpinBox_duration");
    doubleSpinBox_duration->setDecimals(1);
    // The range also clamps what is read from the controller: a stored 12 s would show as 10.0 and
    // be written back as 10.0 on OK.
    doubleSpinBox_duration->setRange(0.2, 10.0);
    doubleSpinBox_duration->setSingleStep(0.1);
    doubleSpinBox_duration->setValue(1.0);
    const QString durationHelp =
        whatsThis3(tr("Measurement duration"), tr("Valid rage: [0.2 ... 10.0 s]"), tr("Default value: 1.0 s"));
    label_duration->setWhatsThis(durationHelp);
    doubleSpinBox_duration->setWhatsThis(durationHelp);
    label_duration->setBuddy(doubleSpinBox_duration);
    label_tipTolerance = named(new QLabel(tr("&tool tip tolerance [mm]"), this), "label_tipTolerance");
    doubleSpinBox_tipTolerance = named(new QDoubleSpinBox(this), "doubleSpinBox_tipTolerance");
    doubleSpinBox_tipTolerance->setDecimals(1);
    doubleSpinBox_tipTolerance->setRange(0.1, 5.0);
    doubleSpinBox_tipTolerance->setSingleStep(0.1);
    doubleSpinBox_tipTolerance->setValue(1.5);
    label_tipTolerance->setWhatsThis(whatsThis3(tr("Tolerance of the tool tip to be still considered as static"),
                                                tr("Valid range: [0.1 ... 5.0 mm]"), tr("Default value: 1.5 mm")));
    doubleSpinBox_tipTolerance->setWhatsThis(whatsThis3(tr("Tolerance that the tool tip is still considered as static"),
                                                        tr("Valid range: [0.1 ... 5.0 mm]"), tr("Default value: 1.5 mm")));
    label_tipTolerance->setBuddy(doubleSpinBox_tipTolerance);
    grid->addWidget(label_pointMeasurement, 0, 0);
    grid->addWidget(label_duration, 1, 0);
    grid->addWidget(doubleSpinBox_duration, 1, 1);
    grid->addWidget(label_tipTolerance, 2, 0);
    grid->addWidget(doubleSpinBox_tipTolerance, 2, 1);
    layout->addLayout(grid);

    QGridLayout *grid2 = new QGridLayout;
    grid2->setObjectName(QStringLiteral("gridLayout_2"));
    checkBox_startSimulation = named(new QCheckBox(tr("&activate measurement start simulation"), this),
                                     "checkBox_startSimulation");
    checkBox_startSimulation->setWhatsThis(tr("Activate start simulation"));
    label_minAngularSpeed = named(new QLabel(tr("minimal angular &variation [deg]"), this), "label_minAngularSpeed");
    spinBox_startAngle = named(new QSpinBox(this), "spinBox_startAngle");
    spinBox_startAngle->setRange(10, 120);
    // The start angle shows 40 only until refresh, which sets the controller's value, or 30 as the
    // fallback when there are no tools or the read fails.
    spinBox_startAngle->setValue(40);
    const QString angleHelp = whatsThis3(
        tr("Minimal angular variation to start the measurement effected by seesawing of the Vidavododiv Odav"),
        tr("Valid range: [10 ... 120 degrees]"), tr("Default value: 40 degrees"));
    label_minAngularSpeed->setWhatsThis(angleHelp);
    spinBox_startAngle->setWhatsThis(angleHelp);
    label_minAngularSpeed->setBuddy(spinBox_startAngle);
    label_meaStartDelay = named(new QLabel(tr("maximum &lead time for this angular variation [s]"), this),
                                "label_meaStartDelay");
    doubleSpinBox_startLeadTime = named(new QDoubleSpinBox(this), "doubleSpinBox_startLeadTime");
    doubleSpinBox_startLeadTime->setDecimals(1);
    doubleSpinBox_startLeadTime->setRange(0.1, 1.0);
    doubleSpinBox_startLeadTime->setSingleStep(0.1);
    doubleSpinBox_startLeadTime->setValue(0.2);
    label_meaStartDelay->setWhatsThis(whatsThis3(tr("Lead time before the measurement is started [s]"),
                                                 tr("Valid range: [0.2 ... 1.0s]"), tr("Default value: 0.2s")));
    doubleSpinBox_startLeadTime->setWhatsThis(whatsThis3(tr("Lead time before the measurement is started [s]"),
                                                         tr("Valid range: [0.1 ... 1.0s]"), tr("Default value: 0.2s")));
    label_meaStartDelay->setBuddy(doubleSpinBox_startLeadTime);
    grid2->addWidget(checkBox_startSimulation, 0, 0);
    grid2->addWidget(label_minAngularSpeed, 1, 0);
    grid2->addWidget(spinBox_startAngle, 1, 1);
    grid2->addWidget(label_meaStartDelay, 2, 0);
    grid2->addWidget(doubleSpinBox_startLeadTime, 2, 1);
    layout->addLayout(grid2);

    QFrame *line = named(new QFrame(this), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->addStretch();
    pushButton_ok = named(new QPushButton(tr("OK"), this), "pushButton_ok");
    // Enter triggers OK; Cancel is kept from becoming the default button when it has focus.
    pushButton_ok->setDefault(true);
    pushButton_ok->setWhatsThis(tr("Accept changes"));
    pushButton_cancel = named(new QPushButton(tr("Cancel"), this), "pushButton_cancel");
    pushButton_cancel->setWhatsThis(tr("Discard changes and close dialog"));
    pushButton_cancel->setAutoDefault(false);
    buttons->addWidget(pushButton_ok);
    buttons->addWidget(pushButton_cancel);
    layout->addLayout(buttons);
    // Stays hidden unless the probekit is reported unavailable.
    label_error = named(new QLabel(this), "label_error");
    layout->addWidget(label_error);

    setupTable(tableWidget_meaBodies,
               {tr("ID"), tr("Tip diameter [mm]"), tr("Reference ID"), tr("Model"), tr("Serial")});
    // Editing is turned back on for the tool table, but only the diameter column takes edits,
    // through tipDiameterDelegate, since every other cell is made with fixedItem.
    tableWidget_meaBodies->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::SelectedClicked);
    tableWidget_meaBodies->setItemDelegateForColumn(1, &tipDiameterDelegate);
    tableWidget_meaBodies->resizeColumnsToContents();
    // Adds 85 px of room to the model column beyond its header width; widenDeviceColumns then
    // treats this width as its floor.
    tableWidget_meaBodies->setColumnWidth(3, tableWidget_meaBodies->columnWidth(3) + 85);
    setupTable(tableWidget_refBodies, {tr("Reference ID")});
    setupTable(tableWidget_availableMt,
               {tr("SortColumn_Key"), tr("Vendor"), tr("Model_intern"), tr("Model"), tr("Serial")});
    // The sort key, vendor and internal model columns are hidden but still filled: listedDevice
    // reads vendor and model from them, and sorting uses column 0.
    for (int c = 0; c < 3; ++c)
        tableWidget_availableMt->setColumnHidden(c, true);
    tableWidget_availableMt->resizeColumnsToContents();
    tableWidget_availableMt->setColumnWidth(3, tableWidget_availableMt->columnWidth(3) + 85);

    // The simulation parameters start disabled; setSimulationControlsEnabled turns them on only
    // while the simulation box is checked.
    label_minAngularSpeed->setEnabled(false);
    spinBox_startAngle->setEnabled(false);
    label_meaStartDelay->setEnabled(false);
    doubleSpinBox_startLeadTime->setEnabled(false);
}

void MtSettingsDlg::report(const QString &text)
{
    // Error texts go to the connection as events, not to a message box, so failed reads and writes
    // never stop the dialog.
    Probekit::sendEvent(connection, text);
}

bool MtSettingsDlg::atLeast(int major, int minor) const
{
    // The protocol version gates features: 1.3 for the availability query, 1.9 for the lock, 1.13
    // for tip radii and the output format, 1.14 for radio devices.
    return Probekit::protocolAtLeast(versions, major, minor);
}

int MtSettingsDlg::update_and_exec()
{
    // The widgets are re-read from the controller each time the dialog opens. Both apply and
    // cancel end with done(0), so the return value does not tell OK from Cancel.
    refresh();
    return exec();
}

// ---- reading the controller

bool MtSettingsDlg::checkLocked()
{
    // Locked only when the controller explicitly answers "no"; an older protocol or a failed read
    // leaves the dialog editable.
    if (!atLeast(1, 9))
        return false;
    char value[IOManager::TextSize] = "";
    // The buffer starts empty, so a failed read never compares equal to "no".
    return connection->getString(value, "config is_changeable") == 0 && std::strcmp(value, "no") == 0;
}

bool MtSettingsDlg::isProbekitAvailable()
{
    if (!atLeast(1, 3))
        return false;
    char value[IOManager::TextSize] = "";
    // Anything other than a successful "yes" counts as unavailable.
    return connection->getString(value, "probekit available") == 0 && std::strcmp(value, "yes") == 0;
}

void MtSettingsDlg::readToolCounts()
{
    int v = 0;
    // A failed read keeps the previous maximum and count. The signal blockers keep the count slot
    // from writing the value straight back to the controller, and the maximum is set first so
    // setValue is not clamped by the old maximum of 4.
    if (getCount(connection, &v, CountLimit::Numbered, "probekit max_number_of_tools") == 0) {
        maxToolCount = v;
        QSignalBlocker block(spinBox_noOfMeaBodies);
        spinBox_noOfMeaBodies->setMaximum(v);
    }
    if (getCount(connection, &v, CountLimit::Numbered, "probekit number_of_tools") == 0) {
        toolCount = v;
        QSignalBlocker block(spinBox_noOfMeaBodies);
        spinBox_noOfMeaBodies->setValue(v);
        // The opening count that cancel restores if the operator changes it.
        openingToolCount = v;
    }
    showLimitMessage();
}

void MtSettingsDlg::readReferenceCounts()
{
    int v = 0;
    if (getCount(connection, &v, CountLimit::Numbered, "probekit max_number_of_references") == 0) {
        maxReferenceCount = v;
        QSignalBlocker block(spinBox_noOfRefBodies);
        spinBox_noOfRefBodies->setMaximum(v);
    }
    // Unlike the tool count, a failed read leaves referenceCount at 0, so the reference table
    // comes out empty.
    referenceCount = 0;
    if (getCount(connection, &v, CountLimit::Numbered, "probekit number_of_references") == 0) {
        referenceCount = v;
        QSignalBlocker block(spinBox_noOfRefBodies);
        spinBox_noOfRefBodies->setValue(v);
        openingReferenceCount = v;
    }
    showLimitMessage();
}

int MtSettingsDlg::readToolReference(int i)
{
    char value[IOManager::TextSize] = "";
    // Tools are addressed with a 1-based two-digit number: i = 0 queries "b01", i = 11 queries
    // "b12". A failed read gives -1, which the tool table shows as "none".
    if (connection->getString(value, "probekit reference_of_tool b%2.2d", i + 1) != 0)
        return -1;
    return Probekit::referenceIndex(QByteArray(value));
}

RadioDeviceRecord MtSettingsDlg::readToolDevice(int i)
{
    RadioDeviceRecord record;
    // Before protocol 1.14, and whenever the read fails, the tool has an empty device record.
    if (!atLeast(1, 14))
        return record;
    char value[IOManager::TextSize] = "";
    if (connection->getString(value, "probekit device b%2.2d", i + 1) != 0)
        return record;
    // The description is looked up only for a record that parsed.
    if (Probekit::parseToolDevice(QByteArray(value), &record))
        fillModelDescription(&record);
    return record;
}

RadioDeviceRecord MtSettingsDlg::readRadioDevice(int i)
{
    RadioDeviceRecord record;
    if (!atLeast(1, 14))
        return record;
    char value[IOManager::TextSize] = "none";
    // A failed read is reported and then parsed as "none", so the row still gets a record.
    if (connection->getString(value, "probekit oxawpan_device d%2.2d", i + 1) != 0) {
        report(QStringLiteral("Error: Unable to get device info of Probekit d0%1").arg(i + 1));
        std::strcpy(value, "none");
    }
    if (Probekit::parseRadioDevice(QByteArray(value), &record))
        fillModelDescription(&record);
    return record;
}

void MtSettingsDlg::fillModelDescription(RadioDeviceRecord *record)
{
    // Without the description query the model name stands in for the description, and the same
    // fallback applies when the query fails.
    if (!atLeast(1, 14)) {
        record->modelDescription = record->model;
        return;
    }
    char value[IOManager::TextSize] = "";
    const QByteArray vendor = record->vendor.toLatin1(), model = record->model.toLatin1();
    if (connection->getString(value, "oxawpan device_model_desc %s %s", vendor.constData(), model.constData()) == 0) {
        // The controller's answer comes back quoted; the quotes are removed before display.
        record->modelDescription = Probekit::withoutQuotes(QByteArray(value));
    } else {
        report(QStringLiteral("Error: Unable to get model description of vendor %1 model %2")
                   .arg(record->vendor, record->model));
        record->modelDescription = record->model;
    }
}

void MtSettingsDlg::readToolAssignments()
{
    // These lists are rebuilt with one entry per tool, indexed like the table rows. deviceEdited
    // is emptied so that apply writes no device until the operator selects or deselects one.
    toolReferences.clear();
    controllerToolReferences.clear();
    toolDevices.clear();
    deviceEdited.clear();
    for (int i = 0; i < toolCount; ++i) {
        const int reference = readToolReference(i);
        toolReferences << reference;
        // A second copy of the controller's assignment; the reference-count slot uses it to bring
        // back an assignment that lowering the count had cleared.
        controllerToolReferences << reference;
        toolDevices << readToolDevice(i);
    }
}

void MtSettingsDlg::readTipDiameters()
{
    tipDiameters.clear();
    for (int i = 1; i <= toolCount; ++i) {
        double radius = 0;
        // The controller stores a radius and the table shows a diameter: a radius of 0.75 appears
        // as 1.5. An older protocol, a failed read or a negative radius gives 0.
        if (!atLeast(1, 13) || connection->getDouble(&radius, "probekit tip_radius b%2.2d", i) != 0 || radius < 0)
            radius = 0;
        tipDiameters << 2 * radius;
    }
}

void MtSettingsDlg::readDuration()
{
    double value = 1.0;
    // The parameters are read from the first tool only, and apply writes the same value to every
    // tool. With no tools the default of 1.0 is used without a query.
    if (spinBox_noOfMeaBodies->value() > 0
        && connection->getDouble(&value, "probekit measurement_duration b01") != 0) {
        report(QStringLiteral("Error: Unable to get mea duration"));
        value = 1.0;
    }
    // Blocked so that the valueChanged slot does not fire. The remembered value is updated only
    // once initialised is set, which refresh clears before these reads.
    QSignalBlocker block(doubleSpinBox_duration);
    doubleSpinBox_duration->setValue(value);
    if (initialised)
        rememberedDuration = doubleSpinBox_duration->value();
}

void MtSettingsDlg::readTipTolerance()
{
    double value = 1.5;
    if (spinBox_noOfMeaBodies->value() > 0
        && connection->getDouble(&value, "probekit measurement_tip_tolerance b01") != 0) {
        report(QStringLiteral("Error: Unable to get mea tip tolerance"));
        value = 1.5;
    }
    QSignalBlocker block(doubleSpinBox_tipTolerance);
    doubleSpinBox_tipTolerance->setValue(value);
    if (initialised)
        rememberedTipTolerance = doubleSpinBox_tipTolerance->value();
}

void MtSettingsDlg::readStartSimulation()
{
    bool on = false;
    if (spinBox_noOfMeaBodies->value() > 0) {
        char value[IOManager::TextSize] = "";
        if (connection->getString(value, "probekit measurement_start_simulation b01") != 0)
            report(QStringLiteral("Error: Unable to get state of measurement start simulation"));
        else
            on = std::strcmp(value, "yes") == 0;
    }
    QSignalBlocker block(checkBox_startSimulation);
    checkBox_startSimulation->setChecked(on);
    // A checked simulation is remembered even during refresh.
    if (on) {
        rememberedStartSimulation = true;
        // Later values of this refresh are remembered too.
        initialised = true;
    }
}

void MtSettingsDlg::readStartAngle()
{
    double value = 30.0;
    if (spinBox_noOfMeaBodies->value() > 0
        && connection->getDouble(&value, "probekit measurement_start_angle b01") != 0) {
        report(QStringLiteral("Error: Unable to get mea angular speed"));
        value = 30.0;
    }
    QSignalBlocker block(spinBox_startAngle);
    // The controller's double is truncated: 45.7 becomes 45, and values outside 10 to 120 are
    // clamped by the spin box.
    spinBox_startAngle->setValue(int(value));
    if (initialised)
        rememberedStartAngle = spinBox_startAngle->value();
}

void MtSettingsDlg::readStartLeadTime()
{
    double value = 0.2;
    if (spinBox_noOfMeaBodies->value() > 0
        && connection->getDouble(&value, "probekit measurement_start_lead_time b01") != 0) {
        report(QStringLiteral("Error: Unable to get mea start lead time"));
        value = 0.2;
    }
    QSignalBlocker block(doubleSpinBox_startLeadTime);
    doubleSpinBox_startLeadTime->setValue(value);
    if (initialised)
        rememberedLeadTime = doubleSpinBox_startLeadTime->value();
}

void MtSettingsDlg::queryOutputFormat()
{
    QSignalBlocker block(checkBox_useOldOutputFormat);
    // Before protocol 1.13 only the old format exists, so the box is forced on and locked there.
    if (!atLeast(1, 13)) {
        checkBox_useOldOutputFormat->setChecked(true);
        checkBox_useOldOutputFormat->setEnabled(false);
        return;
    }
    char value[IOManager::TextSize] = "yes";
    // A failed read counts as "yes"; only an explicit "no" leaves the old format unchecked.
    if (connection->getString(value, "probekit output_6dmt") != 0)
        std::strcpy(value, "yes");
    checkBox_useOldOutputFormat->setChecked(std::strcmp(value, "no") != 0);
}

// ---- opening

void MtSettingsDlg::refresh()
{
    // The lock state is read anew on every opening. Locked widgets are disabled here, and
    // setAvailable enables them again once the dialog is unlocked.
    locked = checkLocked();
    if (locked) {
        setWindowIcon(lockIcon);
        for (QWidget *w : std::initializer_list<QWidget *>{spinBox_noOfMeaBodies, spinBox_noOfRefBodies,
                                                           pushButton_select, pushButton_deselect,
                                                           doubleSpinBox_duration, doubleSpinBox_tipTolerance,
                                                           checkBox_startSimulation, checkBox_useOldOutputFormat})
            w->setEnabled(false);
    } else {
        setWindowIcon(parentWidget ? parentWidget->windowIcon() : QIcon());
    }
    // When unavailable nothing is read and the device timer is not started; only Cancel is left
    // working.
    if (!isProbekitAvailable()) {
        setAvailable(false);
        return;
    }
    // Cleared so that the count and parameter slots ignore the values the reads below put into the
    // widgets, and so that the remembered parameter values are not overwritten.
    initialised = false;
    setAvailable(true);
    readToolCounts();
    readReferenceCounts();
    readToolAssignments();
    readTipDiameters();
    if (toolCount > 0) {
        readDuration();
        readTipTolerance();
        readStartSimulation();
        readStartAngle();
        readStartLeadTime();
    } else {
        // Nothing to read without tools: the built-in values.
        const bool wasInitialised = initialised;
        resetParameterWidgets();
        initialised = wasInitialised;
    }
    queryOutputFormat();
    // Called again after setAvailable because the parameter controls also depend on whether any
    // tool exists.
    setMeasurementControlsEnabled(toolCount > 0);
    fillToolTable();
    fillReferenceTable();
    // Fills the device list at once instead of waiting a second for the timer.
    updateTableDevices();
    restoreCurrentRow(tableWidget_meaBodies, &currentToolRow);
    restoreCurrentRow(tableWidget_refBodies, &currentReferenceRow);
    updateSelectButton();
    updateDeselectButton();
    deviceTimer.start();
    // From here on, widget changes are the operator's edits.
    initialised = true;
}

void MtSettingsDlg::setAvailable(bool ok)
{
    // When ok is true the label is blanked and hidden.
    label_error->setText(ok ? QString() : redText(tr("Vidavododiv Odav is not available!")));
    label_error->setVisible(!ok);
    bool enable = ok;
    // A locked dialog disables editing and selection whatever ok is, which leaves only Cancel
    // working.
    if (locked) {
        spinBox_noOfMeaBodies->setEnabled(false);
        spinBox_noOfRefBodies->setEnabled(false);
        tableWidget_meaBodies->setEnabled(false);
        tableWidget_meaBodies->setSelectionMode(QAbstractItemView::NoSelection);
        tableWidget_refBodies->setSelectionMode(QAbstractItemView::NoSelection);
        tableWidget_availableMt->setSelectionMode(QAbstractItemView::NoSelection);
        enable = false;
    } else {
        for (QWidget *w : std::initializer_list<QWidget *>{label_noOfMeaBodies, label_noOfRefBodies,
                                                           spinBox_noOfMeaBodies, spinBox_noOfRefBodies,
                                                           tableWidget_meaBodies})
            w->setEnabled(ok);
        tableWidget_meaBodies->setSelectionMode(QAbstractItemView::SingleSelection);
        updateSelectButton();
        updateDeselectButton();
        tableWidget_refBodies->setSelectionMode(QAbstractItemView::SingleSelection);
        tableWidget_availableMt->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    tableWidget_refBodies->setEnabled(enable);
    tableWidget_availableMt->setEnabled(enable);
    label_pointMeasurement->setEnabled(enable);
    label_duration->setEnabled(enable);
    label_tipTolerance->setEnabled(enable);
    setMeasurementControlsEnabled(enable);
    // OK is disabled when the probekit is unavailable or the dialog is locked, so nothing can be
    // applied then.
    pushButton_ok->setEnabled(enable);
}

void MtSettingsDlg::setMeasurementControlsEnabled(bool on)
{
    // Locked: every parameter control is disabled, including the output format box.
    if (locked) {
        for (QWidget *w : std::initializer_list<QWidget *>{
                 label_pointMeasurement, label_duration, label_tipTolerance, doubleSpinBox_duration,
                 doubleSpinBox_tipTolerance, checkBox_startSimulation, label_minAngularSpeed, spinBox_startAngle,
                 label_meaStartDelay, doubleSpinBox_startLeadTime, checkBox_useOldOutputFormat})
            w->setEnabled(false);
        return;
    }
    for (QWidget *w : std::initializer_list<QWidget *>{label_pointMeasurement, label_duration, label_tipTolerance,
                                                       doubleSpinBox_duration, doubleSpinBox_tipTolerance,
                                                       checkBox_startSimulation})
        w->setEnabled(on);
    setSimulationControlsEnabled(on);
    // The output format box is left alone before protocol 1.13, so it stays disabled as
    // queryOutputFormat left it.
    if (atLeast(1, 13))
        checkBox_useOldOutputFormat->setEnabled(on);
}

void MtSettingsDlg::setSimulationControlsEnabled(bool on)
{
    if (locked) {
        spinBox_startAngle->setEnabled(false);
        doubleSpinBox_startLeadTime->setEnabled(false);
        return;
    }
    // The angle and lead-time controls need both tools to exist and the simulation box to be
    // checked.
    const bool enable = on && checkBox_startSimulation->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{label_minAngularSpeed, spinBox_startAngle, label_meaStartDelay,
                                                       doubleSpinBox_startLeadTime})
        w->setEnabled(enable);
}

void MtSettingsDlg::showLimitMessage()
{
    // The message is built from the current counts and both spin box maxima, so it follows every
    // count or maximum change.
    label_max_error->setText(Probekit::limitMessage(spinBox_noOfMeaBodies->value(), spinBox_noOfRefBodies->value(),
                                                    spinBox_noOfMeaBodies->maximum(),
                                                    spinBox_noOfRefBodies->maximum()));
}

// ---- tables

void MtSettingsDlg::fillToolTable()
{
    QTableWidget *t = tableWidget_meaBodies;
    // Clearing deletes any diameter the operator typed, so callers that keep edits run
    // collectTipDiameters first.
    t->clearContents();
    t->setRowCount(toolCount);
    for (int i = 0; i < toolCount; ++i) {
        t->setItem(i, 0, fixedItem(QStringLiteral("M%1").arg(i + 1)));
        // value() with a default covers lists shorter than toolCount. Diameters are shown with one
        // decimal: 1.5 stays "1.5", and 0.04 shows as "0.0".
        QTableWidgetItem *diameter = new QTableWidgetItem(QString::number(tipDiameters.value(i, 0.0), 'f', 1));
        diameter->setTextAlignment(Qt::AlignCenter);
        t->setItem(i, 1, diameter);
        const int reference = toolReferences.value(i, -1);
        // Reference index 0 shows as "MR1"; a negative index shows as "none", which
        // updateDeselectButton checks for.
        t->setItem(i, 2, fixedItem(reference >= 0 ? QStringLiteral("MR%1").arg(reference + 1) : QStringLiteral("none")));
        const RadioDeviceRecord device = toolDevices.value(i);
        t->setItem(i, 3, fixedItem(device.modelDescription));
        t->setItem(i, 4, fixedItem(device.serial, true));
        t->setRowHeight(i, 20);
    }
    widenDeviceColumns(t);
}

void MtSettingsDlg::fillReferenceTable()
{
    QTableWidget *t = tableWidget_refBodies;
    t->clearContents();
    t->setRowCount(referenceCount);
    for (int i = 0; i < referenceCount; ++i) {
        t->setItem(i, 0, fixedItem(QStringLiteral("MR%1").arg(i + 1)));
        t->setRowHeight(i, 20);
    }
}

void MtSettingsDlg::updateTableDevices()
{
    QTableWidget *t = tableWidget_availableMt;
    // Runs every second from the timer. The current row is remembered so that the operator's
    // choice survives the rebuild when the list is unchanged.
    const int remembered = t->currentRow();
    t->clearContents();
    if (!atLeast(1, 14)) {
        t->setRowCount(0);
        return;
    }
    int devices = 0;
    if (getCount(connection, &devices, CountLimit::Numbered, "probekit number_of_oxawpan_devices") != 0) {
        report(QStringLiteral("Error: Unable to get number of Probekits"));
        devices = 0;
    }
    // Sorting stays off while filling so that rows do not move between the setItem calls for one
    // row.
    t->setSortingEnabled(false);
    t->setRowCount(devices);
    for (int i = 0; i < devices; ++i) {
        const RadioDeviceRecord r = readRadioDevice(i);
        // The hidden sort key joins vendor, model and serial, so the order is the same on every
        // refresh.
        t->setItem(i, 0, fixedItem(r.vendor + r.model + r.serial));
        t->setItem(i, 1, fixedItem(r.vendor));
        t->setItem(i, 2, fixedItem(r.model));
        t->setItem(i, 3, fixedItem(r.modelDescription));
        QTableWidgetItem *serial = fixedItem(r.serial, true);
        // The full serial is kept in the cell's data because the shown serial may be shorter;
        // apply sends the full one.
        serial->setData(Qt::UserRole, r.fullSerial);
        t->setItem(i, 4, serial);
        t->setRowHeight(i, 20);
    }
    // Sorting comes after filling, so row i of the loop and the row shown can differ; listedDevice
    // reads the shown row.
    t->sortItems(0, Qt::AscendingOrder);
    widenDeviceColumns(t);
    if (remembered >= 0 && remembered < t->rowCount())
        t->setCurrentCell(remembered, 2);
}

void MtSettingsDlg::restoreCurrentRow(QTableWidget *table, int *row)
{
    if (table->rowCount() == 0)
        return;
    // Clamps the saved row into the table and writes the result back: a saved 5 in a three-row
    // table becomes 2, and -1 becomes 0. An empty table leaves the saved row untouched.
    if (*row >= table->rowCount())
        *row = table->rowCount() - 1;
    if (*row < 0)
        *row = 0;
    table->setCurrentCell(*row, 0);
    table->selectRow(*row);
}

void MtSettingsDlg::collectTipDiameters()
{
    for (int i = 0; i < tableWidget_meaBodies->rowCount(); ++i) {
        bool ok = false;
        double value = cellText(tableWidget_meaBodies, i, 1).toDouble(&ok);
        if (!ok)
            value = 0;
        // The list is extended when the table has more rows than the list has entries.
        if (i < tipDiameters.size())
            tipDiameters[i] = value;
        else
            tipDiameters << value;
    }
}

// ---- select and deselect

int MtSettingsDlg::currentToolIndex() const
{
    const int row = tableWidget_meaBodies->currentRow();
    // -1 when no row is current or when the row lies beyond toolCount.
    return row >= 0 && row < toolCount ? row : -1;
}

bool MtSettingsDlg::onReferencesPage() const
{
    // Page 0 holds the reference bodies and page 1 the radio devices, in the order buildForm adds
    // them.
    return tabWidget->currentIndex() == 0;
}

void MtSettingsDlg::updateSelectButton()
{
    // A locked dialog leaves the button as refresh disabled it.
    if (locked)
        return;
    const int tool = currentToolIndex();
    bool enable = false;
    if (tool >= 0) {
        if (onReferencesPage()) {
            const int r = tableWidget_refBodies->currentRow();
            // Enabled only for a selected reference that differs from the tool's current one.
            enable = r >= 0 && r != toolReferences.value(tool, -1);
        } else {
            const int d = tableWidget_availableMt->currentRow();
            if (d >= 0) {
                enable = true;
                const RadioDeviceRecord listed = listedDevice(d);
                // A device that any tool already holds, matched by sameDevice, cannot be selected
                // a second time.
                for (const RadioDeviceRecord &assigned : toolDevices)
                    if (assigned.sameDevice(listed))
                        enable = false;
            }
        }
    }
    pushButton_select->setEnabled(enable);
}

void MtSettingsDlg::updateDeselectButton()
{
    if (locked)
        return;
    const int tool = currentToolIndex();
    bool enable = false;
    if (tool >= 0)
        enable = onReferencesPage() ? cellText(tableWidget_meaBodies, tool, 2) != QLatin1String("none")
                                    : !cellText(tableWidget_meaBodies, tool, 4).isEmpty();
    pushButton_deselect->setEnabled(enable);
}

void MtSettingsDlg::refillAfterAssignment()
{
    // Typed diameters are collected before the refill, because fillToolTable clears the cells.
    collectTipDiameters();
    fillToolTable();
    restoreCurrentRow(tableWidget_meaBodies, &currentToolRow);
    updateSelectButton();
    updateDeselectButton();
}

void MtSettingsDlg::on_pushButton_select_clicked()
{
    const int tool = currentToolIndex();
    if (tool < 0)
        return;
    // Remembered so that the refill puts the selection back on this tool.
    currentToolRow = tool;
    if (onReferencesPage()) {
        const int r = tableWidget_refBodies->currentRow();
        if (r < 0)
            return;
        // The lists are padded with -1 so that the tool's index exists in them.
        while (toolReferences.size() <= tool)
            toolReferences << -1;
        while (controllerToolReferences.size() <= tool)
            controllerToolReferences << -1;
        toolReferences[tool] = r;
        // The operator's choice also replaces the controller copy, so lowering and then raising
        // the reference count brings back this choice.
        controllerToolReferences[tool] = r;
    } else {
        const int d = tableWidget_availableMt->currentRow();
        if (d < 0)
            return;
        while (toolDevices.size() <= tool)
            toolDevices << RadioDeviceRecord();
        toolDevices[tool] = listedDevice(d);
        // Marked so that apply writes this tool's device; unmarked tools keep what the controller
        // reported.
        markDeviceEdited(tool);
    }
    refillAfterAssignment();
}

RadioDeviceRecord MtSettingsDlg::listedDevice(int row) const
{
    RadioDeviceRecord device;
    device.vendor = cellText(tableWidget_availableMt, row, 1);
    device.model = cellText(tableWidget_availableMt, row, 2);
    device.modelDescription = cellText(tableWidget_availableMt, row, 3);
    device.serial = cellText(tableWidget_availableMt, row, 4);
    QTableWidgetItem *serial = tableWidget_availableMt->item(row, 4);
    // The full serial from the cell's data, not the shown text, so that apply can send it.
    device.fullSerial = serial ? serial->data(Qt::UserRole).toString() : QString();
    return device;
}

void MtSettingsDlg::markDeviceEdited(int tool)
{
    // Padded with false, so tools before this one stay unmarked.
    while (deviceEdited.size() <= tool)
        deviceEdited << false;
    deviceEdited[tool] = true;
}

void MtSettingsDlg::on_pushButton_deselect_clicked()
{
    const int tool = currentToolIndex();
    if (tool < 0)
        return;
    currentToolRow = tool;
    if (onReferencesPage()) {
        // Lists shorter than the tool's index are left alone; the refill then shows the defaults.
        if (tool < toolReferences.size())
            toolReferences[tool] = -1;
        if (tool < controllerToolReferences.size())
            controllerToolReferences[tool] = -1;
    } else if (tool < toolDevices.size()) {
        // An empty record makes apply send "none" for this tool.
        toolDevices[tool] = RadioDeviceRecord();
        markDeviceEdited(tool);
    }
    refillAfterAssignment();
}

void MtSettingsDlg::on_tableWidget_meaBodies_cellClicked(int row, int)
{
    currentToolRow = row;
    updateSelectButton();
    updateDeselectButton();
}

void MtSettingsDlg::on_tableWidget_refBodies_cellClicked(int row, int)
{
    currentReferenceRow = row;
    updateSelectButton();
}

void MtSettingsDlg::on_tableWidget_availableMt_cellClicked(int row, int)
{
    // Shares currentReferenceRow with the reference table.
    currentReferenceRow = row;
    updateSelectButton();
}

void MtSettingsDlg::on_tabWidget_currentChanged(int)
{
    // Both buttons depend on which page is showing.
    updateSelectButton();
    updateDeselectButton();
}

// ---- parameters

void MtSettingsDlg::on_doubleSpinBox_duration_valueChanged(double value)
{
    // Only the operator's changes are remembered; restoreParameterWidgets puts them back when the
    // tool count changes while tools remain.
    if (initialised)
        rememberedDuration = value;
}

void MtSettingsDlg::on_doubleSpinBox_tipTolerance_valueChanged(double value)
{
    if (initialised)
        rememberedTipTolerance = value;
}

void MtSettingsDlg::on_doubleSpinBox_startLeadTime_valueChanged(double value)
{
    if (initialised)
        rememberedLeadTime = value;
}

void MtSettingsDlg::on_spinBox_startAngle_valueChanged(int value)
{
    if (initialised)
        rememberedStartAngle = value;
}

void MtSettingsDlg::on_checkBox_startSimulation_stateChanged(int state)
{
    if (initialised)
        rememberedStartSimulation = state == Qt::Checked;
    // setSimulationControlsEnabled still checks the lock. When the box is unchecked, the spin
    // boxes are always disabled, while the labels are touched only when unlocked because locking
    // has already disabled them.
    if (state == Qt::Checked) {
        setSimulationControlsEnabled(true);
    } else {
        spinBox_startAngle->setEnabled(false);
        doubleSpinBox_startLeadTime->setEnabled(false);
        if (!locked) {
            label_minAngularSpeed->setEnabled(false);
            label_meaStartDelay->setEnabled(false);
        }
    }
}

void MtSettingsDlg::setParameterWidgets(double duration, double tolerance, bool simulation, double angle,
                                        double leadTime)
{
    // Cleared while setting so that the valueChanged slots do not overwrite the remembered values.
    // Signals are not blocked, so the checkbox slot still updates the enabled state. The flag is
    // set unconditionally at the end.
    initialised = false;
    doubleSpinBox_duration->setValue(duration);
    doubleSpinBox_tipTolerance->setValue(tolerance);
    checkBox_startSimulation->setChecked(simulation);
    spinBox_startAngle->setValue(int(angle));
    doubleSpinBox_startLeadTime->setValue(leadTime);
    initialised = true;
}

void MtSettingsDlg::restoreParameterWidgets()
{
    setParameterWidgets(rememberedDuration, rememberedTipTolerance, rememberedStartSimulation, rememberedStartAngle,
                        rememberedLeadTime);
}

void MtSettingsDlg::resetParameterWidgets()
{
    // The same fallbacks the read functions use: 1.0 s, 1.5 mm, simulation off, 30 degrees, 0.2 s.
    setParameterWidgets(1.0, 1.5, false, 30, 0.2);
}

// ---- counts

void MtSettingsDlg::on_spinBox_noOfMeaBodies_valueChanged(int n)
{
    // Ignores the spin box changes made by refresh and by the read functions.
    if (!initialised)
        return;
    // The count reaches the controller immediately, not on OK. If the write fails, the spin box
    // keeps showing n while toolCount and the table stay unchanged.
    if (connection->setParameter("probekit number_of_tools %d", n) != 0) {
        report(QStringLiteral("Error: Unable to set number of mea tools = %1").arg(n));
        return;
    }
    int v = 0;
    // The reference maximum is re-read after the tool count changes, with the reference slot
    // blocked.
    if (getCount(connection, &v, CountLimit::Numbered, "probekit max_number_of_references") == 0) {
        maxReferenceCount = v;
        QSignalBlocker block(spinBox_noOfRefBodies);
        spinBox_noOfRefBodies->setMaximum(v);
        showLimitMessage();
    }
    // Growing reads the new tools' reference and device from the controller. Shrinking keeps the
    // longer lists; entries past toolCount go unused because every loop stops at toolCount.
    while (toolReferences.size() < n) {
        const int i = toolReferences.size();
        const int reference = readToolReference(i);
        toolReferences << reference;
        while (controllerToolReferences.size() <= i)
            controllerToolReferences << -1;
        controllerToolReferences[i] = reference;
        toolDevices << readToolDevice(i);
    }
    while (toolDevices.size() < toolReferences.size())
        toolDevices << RadioDeviceRecord();
    if (n > 0) {
        if (toolCount > 0) {
            // Tools existed before, so the operator's remembered values come back. Coming from
            // zero tools, they are read from the first tool, with initialised cleared so that the
            // reads do not count as edits.
            restoreParameterWidgets();
        } else {
            initialised = false;
            readDuration();
            readTipTolerance();
            readStartSimulation();
            readStartAngle();
            readStartLeadTime();
            initialised = true;
        }
    } else {
        resetParameterWidgets();
    }
    setMeasurementControlsEnabled(n > 0);
    // When growing, a reference index outside the current count is cleared: with two references,
    // index 3 becomes -1 and shows as "none".
    if (n > toolCount)
        for (int i = 0; i < toolReferences.size(); ++i)
            if (toolReferences.at(i) >= referenceCount)
                toolReferences[i] = -1;
    toolCount = n;
    // Typed diameters are kept across the refill.
    collectTipDiameters();
    fillToolTable();
    restoreCurrentRow(tableWidget_meaBodies, &currentToolRow);
    updateSelectButton();
    updateDeselectButton();
}

void MtSettingsDlg::on_spinBox_noOfRefBodies_valueChanged(int n)
{
    if (!initialised)
        return;
    // Like the tool count, the reference count reaches the controller immediately.
    if (connection->setParameter("probekit number_of_references %d", n) != 0) {
        report(QStringLiteral("Error: Unable to set number of mea references = %1").arg(n));
        return;
    }
    int v = 0;
    // The tool maximum is re-read after the reference count changes, with the tool slot blocked.
    if (getCount(connection, &v, CountLimit::Numbered, "probekit max_number_of_tools") == 0) {
        maxToolCount = v;
        QSignalBlocker block(spinBox_noOfMeaBodies);
        spinBox_noOfMeaBodies->setMaximum(v);
        showLimitMessage();
    }
    // Lowering clears assignments to references that no longer exist and leaves the controller
    // copy as it was. With a tool on index 2 (MR3), lowering the count to 2 shows "none", and
    // raising it back to 3 restores MR3 in the loop below.
    if (n < referenceCount) {
        for (int i = 0; i < toolReferences.size(); ++i)
            if (toolReferences.at(i) >= n)
                toolReferences[i] = -1;
    } else {
        for (int i = 0; i < toolReferences.size() && i < controllerToolReferences.size(); ++i)
            if (toolReferences.at(i) != controllerToolReferences.at(i) && controllerToolReferences.at(i) < n)
                toolReferences[i] = controllerToolReferences.at(i);
        // Tools still unassigned after that are read again from the controller, and the controller
        // copy is updated to match.
        for (int i = 0; i < toolCount && i < toolReferences.size(); ++i)
            if (toolReferences.at(i) == -1) {
                const int reference = readToolReference(i);
                toolReferences[i] = reference;
                if (i < controllerToolReferences.size())
                    controllerToolReferences[i] = reference;
            }
    }
    referenceCount = n;
    fillToolTable();
    fillReferenceTable();
    restoreCurrentRow(tableWidget_meaBodies, &currentToolRow);
    restoreCurrentRow(tableWidget_refBodies, &currentReferenceRow);
    updateSelectButton();
    updateDeselectButton();
}

// ---- OK and Cancel

void MtSettingsDlg::on_pushButton_ok_clicked()
{
    apply();
}

void MtSettingsDlg::apply()
{
    // The count is re-read and written only when it differs; a failed read leaves -1, which always
    // differs, so the count is written.
    int current = -1;
    getCount(connection, &current, CountLimit::Numbered, "probekit number_of_tools");
    if (current != toolCount && connection->setParameter("probekit number_of_tools %d", toolCount) != 0)
        report(QStringLiteral("Error: Unable to set number of mea tools = %1").arg(toolCount));
    current = -1;
    getCount(connection, &current, CountLimit::Numbered, "probekit number_of_references");
    if (current != referenceCount && connection->setParameter("probekit number_of_references %d", referenceCount) != 0)
        report(QStringLiteral("Error: Unable to set number of mea references = %1").arg(referenceCount));

    for (int i = 1; i <= toolCount; ++i) {
        // Reference index 0 is written as "b01" and -1 as "none", for every tool up to toolCount.
        const int reference = toolReferences.value(i - 1, -1);
        const int result = reference < 0
                               ? connection->setParameter("probekit reference_of_tool b%2.2d none", i)
                               : connection->setParameter("probekit reference_of_tool b%2.2d b%2.2d", i, reference + 1);
        if (result != 0)
            report(QStringLiteral("Error: Unable to set ref. body"));
    }
    if (atLeast(1, 14)) {
        // Only the operator's assignments: what the controller reported goes
        // back untouched (a listed serial is shown cut).
        for (int i = 1; i <= toolCount; ++i) {
            // Tools the operator did not touch are skipped.
            if (!deviceEdited.value(i - 1, false))
                continue;
            const RadioDeviceRecord device = toolDevices.value(i - 1);
            int result;
            if (device.isEmpty()) {
                result = connection->setParameter("probekit device b%2.2d none", i);
            } else {
                const QByteArray vendor = device.vendor.toLatin1(), model = device.model.toLatin1(),
                                 serial = device.fullSerial.toLatin1();
                // The full serial from the device list goes to the controller, not the shown one.
                result = connection->setParameter("probekit device b%2.2d oxawpan %s %s %s", i, vendor.constData(),
                                                  model.constData(), serial.constData());
            }
            if (result != 0)
                report(QStringLiteral("Error: Unable to set radio device"));
        }
    }

    // Zero-pads the tool number for messages: 3 becomes "03".
    const auto body = [](int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); };
    // The read and write format strings both take the tool number; the write adds the value with
    // three decimals. The failure text takes body(i).
    struct DoubleParameter
    {
        const char *read;
        const char *write;
        double value;
        const char *failure;
    };
    const DoubleParameter before[] = {
        {"probekit measurement_duration b%2.2d", "probekit measurement_duration b%2.2d %.3f",
         doubleSpinBox_duration->value(), "Error: Unable to set mea duration for body b%1"},
        {"probekit measurement_tip_tolerance b%2.2d", "probekit measurement_tip_tolerance b%2.2d %.3f",
         doubleSpinBox_tipTolerance->value(), "Error: Unable to set tip tolerance for body b%1"},
    };
    const DoubleParameter after[] = {
        {"probekit measurement_start_angle b%2.2d", "probekit measurement_start_angle b%2.2d %.3f",
         double(spinBox_startAngle->value()), "Error: Unable to set mea angular speed for body b%1"},
        {"probekit measurement_start_lead_time b%2.2d", "probekit measurement_start_lead_time b%2.2d %.3f",
         doubleSpinBox_startLeadTime->value(), "Error: Unable to set mea. start lead time for body b%1"},
    };
    // A tool whose current value reads back equal is skipped; a failed read always leads to a
    // write.
    const auto writeDoubles = [&](const DoubleParameter &p) {
        for (int i = 1; i <= toolCount; ++i) {
            double current = 0;
            const bool read = connection->getDouble(&current, p.read, i) == 0;
            if (read && current == p.value)
                continue;
            if (connection->setParameter(p.write, i, p.value) != 0)
                report(QString::fromLatin1(p.failure).arg(body(i)));
        }
    };
    // The writes go in a fixed order: duration and tolerance first, then the simulation flag, then
    // angle and lead time.
    for (const DoubleParameter &p : before)
        writeDoubles(p);
    const bool simulation = checkBox_startSimulation->isChecked();
    for (int i = 1; i <= toolCount; ++i) {
        char value[IOManager::TextSize] = "";
        const bool read = connection->getString(value, "probekit measurement_start_simulation b%2.2d", i) == 0;
        // Skipped when the controller's "yes" or otherwise already matches the checkbox.
        if (read && (std::strcmp(value, "yes") == 0) == simulation)
            continue;
        if (connection->setParameter("probekit measurement_start_simulation b%2.2d %s", i, simulation ? "yes" : "no")
            != 0)
            report(QStringLiteral("Error: Unable to activate start simulation for body b%1").arg(body(i)));
    }
    for (const DoubleParameter &p : after)
        writeDoubles(p);

    if (atLeast(1, 13)) {
        bool old = true;
        // A failed read counts as the old format, matching queryOutputFormat.
        if (connection->getBool(&old, "probekit output_6dmt") != 0)
            old = true;
        const bool checked = checkBox_useOldOutputFormat->isChecked();
        if (checked && !old) {
            if (connection->setParameter("probekit output_6dmt yes") != 0)
                report(QStringLiteral("Error: Unable to set to old output format"));
        } else if (!checked && old) {
            if (connection->setParameter("probekit output_6dmt no") != 0)
                report(QStringLiteral("Error: Unable to (un)set to old output format"));
        }
        // Tip radii are written only with protocol 1.13 or later, the same gate readTipDiameters
        // uses.
        applyTipRadii();
    }
    deviceTimer.stop();
    // done(0) rather than accept(), which makes OK and Cancel look the same to update_and_exec.
    done(0);
}

void MtSettingsDlg::applyTipRadii()
{
    // Reads the latest typed diameters from the table first.
    collectTipDiameters();
    for (int i = 1; i <= tableWidget_meaBodies->rowCount(); ++i) {
        // The table row count sets how many tools are written. A diameter of 1.5 is written as a
        // radius of 0.75.
        const double radius = tipDiameters.value(i - 1, 0.0) / 2;
        double current = 0;
        // A failed or negative read counts as 0, so a zero radius is not written again.
        if (connection->getDouble(&current, "probekit tip_radius b%2.2d", i) != 0 || current < 0)
            current = 0;
        if (current != radius && connection->setParameter("probekit tip_radius b%2.2d %.3f", i, radius) != 0)
            report(QStringLiteral("Error: Unable to set tip radius of mea tool b0%1").arg(i));
    }
}

void MtSettingsDlg::cancel()
{
    // Only the counts are put back; every other edit was held in the dialog and never reached the
    // controller.
    const auto restoreReferences = [this] {
        if (referenceCount != openingReferenceCount
            && connection->setParameter("probekit number_of_references %d", openingReferenceCount) != 0)
            report(QStringLiteral("Error: Unable to set number of references = %1").arg(openingReferenceCount));
    };
    const auto restoreTools = [this] {
        if (toolCount != openingToolCount
            && connection->setParameter("probekit number_of_tools %d", openingToolCount) != 0)
            report(QStringLiteral("Error: Unable to set number of mea tools = %1").arg(openingToolCount));
    };
    // Lowered tools leave room: the references first. Otherwise the tools
    // give back their room first.
    if (toolCount < openingToolCount) {
        restoreReferences();
        restoreTools();
    } else {
        restoreTools();
        restoreReferences();
    }
    // Stopped so that the device list is not re-read while the dialog is closed.
    deviceTimer.stop();
    done(0);
}

void MtSettingsDlg::on_pushButton_cancel_clicked()
{
    cancel();
}

void MtSettingsDlg::reject()
{
    // Closing the window also goes through cancel, so the counts are restored however the dialog
    // is left.
    cancel();
}

void MtSettingsDlg::keyPressEvent(QKeyEvent *event)
{
    // Escape is handled here before QDialog sees it; other keys keep the dialog's behaviour, so
    // Enter triggers the default OK button.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

#include "moc_mtsettingsdlg.cpp"
