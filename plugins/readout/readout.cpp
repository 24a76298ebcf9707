/*
 * Shows live body positions and angles and 3DOF marker positions in two tables. The data thread
 * hands lines to receiveData, which parses them into shared row vectors, and a GUI timer redraws
 * both tables from those vectors. measurementStarted queries the body count, head-target and
 * calibration state, picks the body line kind and rebuilds the 6D rows before drawing resumes;
 * measurementStopped empties everything. Column widths are loaded from a per-version preferences
 * directory at construction and saved at shutdown.
 */
#include "readout.h"

#include "controllercount.h"
#include "liveoutput.h"

#include "backendversions.h"
#include "busnames.h"
#include "iomanager.h"
#include "readoutpreferences.h"
#include "ui_readoutwidget.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QStyle>
#include <mutex>
#include <QPalette>

#include <cstring>

// Construction, the controller queries of a measurement start, the data
// lines and the drawing. The inertial sensor columns are in
// readoutsensors.cpp.

namespace {

const int ViewIntervalMs = 200;
// The sensor timer's interval before the first poll has run.
const int FirstSensorPollMs = 1000;
const int RowHeight = 20;
const int ColumnPadding = 20;
// Id text of the row that stands for the multiuser head targets, row 0 when shown.
const char HeadRowText[] = "MUH";

QTableWidgetItem *centredItem(const QString &text)
{
    QTableWidgetItem *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

QTableWidgetItem *numberItem(const QString &text)
{
    QTableWidgetItem *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString twoDecimals(float value)
{
    return QString::number(value, 'f', 2);
}

}

Readout::Readout(IOManager *io, QWidget *parent, BackendVersions *versions, QString moduleVersion)
    : QWidget(parent), ui(new Ui::ReadoutWidget)
{
    ui->setupUi(this);
    // Room for the largest marker count is set aside before any line is parsed.
    markerRows.reserve(ReadoutLines::MaxMarkers);

    ioManager = io;
    backendVersions = versions;
    ui->tableWidget6d->setIOManager(ioManager);
    ui->tableWidget6d->setBackendVersions(backendVersions);
    ui->tableWidget6d->setTableKind(OxaTableWidget::StandardBodies);
    // The table reads the calibration flags through this pointer, so rowCalibrated is cleared and
    // refilled in place at each start, never replaced.
    ui->tableWidget6d->setRowFlags(&rowCalibrated);

    ioManager->addRequester(this);

    // Both tables get their computed widths before loadPreferences, which applies only the widths
    // that differ from them.
    setupTable6d();
    setupTable3d();

    pollSchedule = sensorPollSchedule();

    // Each module version keeps its own preferences:
    // <home>/.OXA/Milvor2/modules/readout/<version>/config.
    preferencesDir = QDir::homePath() + QStringLiteral("/.OXA/Milvor2/modules/readout/") + moduleVersion
                     + QStringLiteral("/config");
    loadPreferences();

    viewTimer.setInterval(ViewIntervalMs);
    sensorTimer.setInterval(FirstSensorPollMs);
    connect(&viewTimer, &QTimer::timeout, this, &Readout::updateView6d);
    connect(&viewTimer, &QTimer::timeout, this, &Readout::updateView3d);
    connect(ui->tableWidget6d, &OxaTableWidget::updateFilterActiveStatus, this, &Readout::onUpdateFilterActiveStatus);
    connect(&sensorTimer, &QTimer::timeout, this, &Readout::timerUpdateInertialSensorInfo);
    // Queued, so a signal emitted by the data thread leads to a redraw in the GUI thread.
    connect(this, &Readout::shallUpdateView6d, this, &Readout::updateView6d, Qt::QueuedConnection);

    // The fixed-angle answer must be known before the line kind is chosen, since it decides
    // between 6di and 6d.
    queryFixedAnglePresent();
    chooseBodyLineKind();
    // Marker lines always use the kind "3d", so that output is switched on here once.
    activateOutputFormat("3d");
}

Readout::~Readout()
{
    viewTimer.stop();
    sensorTimer.stop();
    // After these return the data thread no longer calls this object.
    ioManager->unsubscribeData(bodyLineKind(), this);
    ioManager->unsubscribeData("3d", this);
    ioManager->removeRequester(this);
    delete ui;
}

void Readout::prepareShutdown()
{
    // Only the registration ends here; the subscriptions end in hideEvent or the destructor.
    ioManager->removeRequester(this);
    savePreferences();
}

QList<int> Readout::sensorPollSchedule()
{
    QList<int> schedule;
    // 30 polls at 2 s, 15 at 4 s, 8 at 8 s, 4 at 16 s and one at 30 s: 58 intervals that back off
    // over about four and a half minutes.
    const struct
    {
        int count;
        int ms;
    } steps[] = {{30, 2000}, {15, 4000}, {8, 8000}, {4, 16000}, {1, 30000}};
    for (const auto &step : steps)
        for (int i = 0; i < step.count; ++i)
            schedule.append(step.ms);
    return schedule;
}

void Readout::report(const QString &text)
{
    // toLatin1 turns characters outside Latin-1 into '?' before the message goes on the bus.
    ioManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

void Readout::setupTable6d()
{
    QTableWidget *t = ui->tableWidget6d;
    t->setColumnCount(Columns6d);
    t->setRowCount(0);
    t->setHorizontalHeaderLabels({tr("body ID"), tr("name"), tr("filter"), tr("sensor ID"), tr("x [mm]"),
                                  tr("y [mm]"), tr("z [mm]"), tr("rx [deg]"), tr("ry [deg]"), tr("rz [deg]"),
                                  tr("battery"), QStringLiteral("temp. [\u00B0C]"), QString()});
    // Sensor to battery are first right-aligned. The next loop then centres sensor, battery and
    // temperature, which leaves x to rz on the right.
    for (int c = ColumnSensor; c <= ColumnBattery; ++c)
        t->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight);
    for (int c : {int(ColumnSensor), int(ColumnBattery), int(ColumnTemperature)})
        t->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignCenter);
    // The last, untitled column takes up the spare width.
    t->horizontalHeader()->setSectionResizeMode(Columns6d - 1, QHeaderView::Stretch);
    t->resizeColumnsToContents();
    // Column 0, the id, gets no padding here; it is sized from its header just below.
    for (int c = 1; c < Columns6d; ++c)
        t->setColumnWidth(c, t->columnWidth(c) + ColumnPadding);
    // The narrow id column keeps its title whole, with the margins the
    // header draws beside it.
    t->setColumnWidth(ColumnId, qMax(t->columnWidth(ColumnId), t->horizontalHeader()->sectionSizeHint(ColumnId) + 3));
    // Positions take up to five digits before the point (a room of more
    // than ten metres), in the cells' bold font with the view's margins.
    const int position = t->fontMetrics().horizontalAdvance(QStringLiteral("-00000.00"))
                         + 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + 2;
    for (int c = ColumnX; c < ColumnX + 3; ++c)
        t->setColumnWidth(c, qMax(t->columnWidth(c), position));
    t->verticalHeader()->setDefaultSectionSize(RowHeight);
    t->verticalHeader()->hide();
    setSensorColumnsHidden(true);
    // Controllers before protocol 1.12 are not asked for a body filter, so filterText stays empty
    // there and the column is hidden.
    if (backendVersions->protocolVersion < VersionTriple(1, 12, -1))
        t->hideColumn(ColumnFilter);
}

void Readout::setupTable3d()
{
    QTableWidget *t = ui->tableWidget3d;
    t->setColumnCount(4);
    t->setHorizontalHeaderLabels({tr("3DOF ID"), tr("x [mm]"), tr("y [mm]"), tr("z [mm]")});
    for (int c = 1; c < 4; ++c)
        t->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight);
    t->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    t->verticalHeader()->setDefaultSectionSize(RowHeight);
    t->verticalHeader()->hide();
    // Sized on a sample row of the widest values: positions of up to five
    // digits before the point (a room of more than ten metres).
    t->setRowCount(1);
    t->setItem(0, 0, new QTableWidgetItem(QStringLiteral("0")));
    for (int c = 1; c < 4; ++c)
        t->setItem(0, c, new QTableWidgetItem(QStringLiteral("-00000.00")));
    t->resizeColumnsToContents();
    t->resizeColumnsToContents();
    for (int c = 0; c < 4; ++c)
        t->setColumnWidth(c, t->columnWidth(c) + ColumnPadding);
    t->setMaximumWidth(t->columnWidth(0) + t->columnWidth(1) + t->columnWidth(2) + t->columnWidth(2) + ColumnPadding);
    // The sample row goes once the widths are taken; real rows come from updateView3d.
    t->removeRow(0);
}

void Readout::queryFixedAnglePresent()
{
    // Reset first, so an old protocol or a failed query means no fixed angle, which in turn allows
    // 6di lines.
    fixedAnglePresent = false;
    if (backendVersions->protocolVersion < VersionTriple(1, 12, -1))
        return;
    bool present = false;
    if (ioManager->getBool(&present, "standard fixed_angle_present") != 0) {
        report(tr("Error: Unable to get fixed angle present"));
        return;
    }
    fixedAnglePresent = present;
}

void Readout::chooseBodyLineKind()
{
    // Leaves the current kind before useInertialLines changes, since bodyLineKind() derives from
    // it and would afterwards name the new kind.
    ioManager->unsubscribeData(bodyLineKind(), this);
    // Protocol 1.12 or later without a fixed angle reads 6di; a fixed angle or an older protocol
    // reads 6d.
    useInertialLines = backendVersions->protocolVersion >= VersionTriple(1, 12, -1) && !fixedAnglePresent;
    activateOutputFormat(bodyLineKind());
    // A hidden display subscribes later, in showEvent.
    if (isVisible())
        ioManager->subscribeData(bodyLineKind(), this);
}

void Readout::activateOutputFormat(const char *kind)
{
    LiveOutput::activateOnMonitor(ioManager, kind, [this](const QString &text) { report(text); });
}

void Readout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Subscriptions last only while the display is shown, so a hidden display receives no lines.
    ioManager->subscribeData(bodyLineKind(), this);
    ioManager->subscribeData("3d", this);
}

void Readout::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    ioManager->unsubscribeData(bodyLineKind(), this);
    ioManager->unsubscribeData("3d", this);
}

// ---------------------------------------------------------------------------
// Data thread

bool Readout::ParseTurn::due()
{
    const auto now = std::chrono::steady_clock::now();
    // drawn is taken on every call. A draw since the last parse, or ParseInterval elapsed, lets
    // the line through. drawn starts true, so the first line of a kind is always parsed.
    if (!drawn.exchange(false) && now - last < ParseInterval)
        return false;
    last = now;
    return true;
}

int Readout::receiveData(const char *lineType, const char *line)
{
    // Read once so that the kind test and the parser choice agree even if the GUI thread switches
    // kinds meanwhile.
    const bool inertial = useInertialLines;
    const bool bodies = inertial ? std::strcmp(lineType, "6di") == 0 : std::strcmp(lineType, "6d") == 0;
    const bool markers = std::strcmp(lineType, "3d") == 0;
    // The first body line after a start is always read: it rebuilds the view.
    if (bodies ? !rebuildPending && !bodyTurn.due() : !markers || !markerTurn.due())
        return 0;

    // The parsers write into the line; the connection's buffer stays as it is.
    // The copy grows to the longest line seen and is then reused.
    const size_t length = std::strlen(line);
    // The copy includes the terminating zero, hence length + 1.
    lineCopy.assign(line, line + length + 1);

    if (bodies) {
        // Never waits: a line that finds the GUI drawing is dropped.
        if (!dataMutex.try_lock())
            return 0;
        // Only the inertial parser reports watchedReady; the GUI's next sensor poll picks it up
        // through pollResetPending.
        bool watchedReady = false;
        const int result = inertial
                               ? ReadoutLines::parseInertialBodyLine(lineCopy.data(), bodyRows, sensorWatchRows,
                                                                     &watchedReady)
                               : ReadoutLines::parseBodyLine(lineCopy.data(), bodyRows);
        dataMutex.unlock();
        // A line the parser rejects makes receiveData return -1; a skipped or dropped line returns
        // 0.
        if (result != 0)
            return -1;
        if (watchedReady)
            pollResetPending = true;
        // exchange clears the flag atomically, so only the first parsed body line after a start
        // asks for the rebuild draw.
        if (rebuildPending.exchange(false))
            emit shallUpdateView6d();
    }
    // Marker lines take the same non-waiting lock as body lines.
    if (markers) {
        if (!dataMutex.try_lock())
            return 0;
        const int result = ReadoutLines::parseMarkerLine(lineCopy.data(), markerRows);
        dataMutex.unlock();
        if (result != 0)
            return -1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Measurement start and stop

void Readout::measurementStarted()
{
    int bodies = 0;
    // A failed or negative count leaves zero bodies, so the table keeps at most the head row.
    if (getCount(ioManager, &bodies, CountLimit::Numbered, "standard number_of_bodies") != 0) {
        bodies = 0;
        report(tr("Error: Unable to get number of bodies"));
    }
    numberOfBodies = bodies < 0 ? 0 : bodies;

    // Order matters: the head row and calibration state decide row count and texts in buildRows6d,
    // and the line kind must be chosen before data arrives.
    readHeadRowShown();
    queryFixedAnglePresent();
    chooseBodyLineKind();

    readRowCalibrated();
    // Hidden while its rows are rebuilt, shown again at the end.
    ui->tableWidget6d->hide();
    buildRows6d();
    ui->tableWidget6d->setSkipFirstRow(headRowShown);
    setupSensorCells();
    updateView6d();

    // Lets the first body line of this measurement through whatever its parse turn says.
    rebuildPending = true;
    {
        std::lock_guard<std::mutex> lock(dataMutex);
        // Rows of the last measurement must not be drawn against the new table.
        bodyRows.clear();
    }
    viewTimer.start();

    startInertialSensors();
    ui->tableWidget6d->show();
}

void Readout::measurementStopped()
{
    viewTimer.stop();
    ui->tableWidget6d->setRowCount(0);
    ui->tableWidget3d->setRowCount(0);
    {
        std::lock_guard<std::mutex> lock(dataMutex);
        bodyRows.clear();
        markerRows.clear();
    }
    // The sensor timer runs only once sensors were assigned, so it is stopped only then.
    if (inertialAvailable) {
        inertialAvailable = false;
        if (sensorsAssigned) {
            sensorTimer.stop();
            sensorsAssigned = false;
        }
    }
}

void Readout::readHeadRowShown()
{
    // Stays false unless every step answers something other than 'no' and at least one head target
    // exists.
    headRowShown = false;
    char value[IOManager::TextSize];
    const struct
    {
        const char *query;
        const char *failure;
    } chain[] = {
        {"hovrik multiuser_available", QT_TR_NOOP("Error: Unable to get info multiuser hovrik available")},
        {"hovrik multiuser", QT_TR_NOOP("Error: Unable to get info multiuser hovrik activated")},
        {"hovrik multiuser_with_head_available",
         QT_TR_NOOP("Error: Unable to get info multiuser hovrik with head available")},
        {"hovrik multiuser_with_head", QT_TR_NOOP("Error: Unable to get info multiuser hovrik with head activated")},
    };
    // Index of the step that is skipped on protocols before 0.13.
    const int withHeadAvailable = 2; // asked from protocol 0.13 on
    for (int i = 0; i < 4; ++i) {
        const auto &step = chain[i];
        if (i == withHeadAvailable && backendVersions->protocolVersion < VersionTriple(0, 13, -1))
            continue;
        // A failed query reports that step's text, translated at this point, and leaves the head
        // row off.
        if (ioManager->getString(value, "%s", step.query) != 0) {
            report(tr(step.failure));
            return;
        }
        if (LiveOutput::replyIs(value, "no"))
            return;
    }
    int targets = 0;
    if (getCount(ioManager, &targets, CountLimit::Numbered, "body number_of_bodies multiuserhovrik_head") != 0) {
        report(tr("Error: Unable to get number of multiuser head targets"));
        return;
    }
    headRowShown = targets > 0;
}

bool Readout::readHeadTargetsCalibrated()
{
    int targets = 0;
    const bool calibrated =
        LiveOutput::headTargetsCalibrated(ioManager, [this](const QString &text) { report(text); }, &targets);
    // With no head targets the helper's loop is empty and returns true, so zero targets count as
    // not calibrated here.
    return calibrated && targets > 0;
}

void Readout::readRowCalibrated()
{
    rowCalibrated.clear();
    // One flag per body plus one, whether or not the head row is shown.
    for (int i = 0; i <= numberOfBodies; ++i)
        rowCalibrated.append(false);
    if (headRowShown) {
        headTargetsCalibrated = readHeadTargetsCalibrated();
        rowCalibrated[0] = headTargetsCalibrated;
    }
    char value[IOManager::TextSize];
    for (int b = 1; b <= numberOfBodies; ++b) {
        // A failed query leaves that body uncalibrated without a report.
        if (ioManager->getString(value, "body calibrated standard b%2.2d", b) != 0)
            continue;
        // With the head row, body b sits at row b; without it, at row b - 1, so body 1 is row 1 or
        // row 0.
        if (LiveOutput::replyIs(value, "yes"))
            rowCalibrated[headRowShown ? b : b - 1] = true;
    }
}

bool Readout::isHeadRow(int row) const
{
    return headRowShown && row == 0;
}

// Inverse of the row mapping: row 2 is body 2 with the head row, body 3 without.
int Readout::bodyNumber(int row) const
{
    return headRowShown ? row : row + 1;
}

void Readout::buildRows6d()
{
    QTableWidget *t = ui->tableWidget6d;
    t->setRowCount(numberOfBodies + (headRowShown ? 1 : 0));
    t->clearContents();
    const QColor base = QApplication::palette().color(QPalette::Base);
    for (int r = 0; r < t->rowCount(); ++r) {
        const bool calibrated = rowCalibrated.value(r);
        QTableWidgetItem *id = centredItem(isHeadRow(r) ? QLatin1String(HeadRowText) : QString::number(r + 1));
        // An uncalibrated row gets the base background and blank position cells; a calibrated one
        // shows '-' until data arrives.
        if (!calibrated) {
            id->setBackground(base);
            id->setWhatsThis(tr(" This body is not yet calibrated."));
        }
        t->setItem(r, ColumnId, id);
        t->setItem(r, ColumnName, centredItem(nameText(r)));
        t->setItem(r, ColumnFilter, centredItem(filterText(r)));
        const QString fill = calibrated ? QStringLiteral("-") : QStringLiteral(" ");
        for (int c = ColumnX; c <= ColumnRz; ++c)
            t->setItem(r, c, numberItem(fill));
    }
}

QString Readout::nameText(int row)
{
    // Empty for the head row, an uncalibrated body, a protocol before 0.16 or a failed query;
    // otherwise the description with its quotes removed.
    if (isHeadRow(row) || !rowCalibrated.value(row)
        || backendVersions->protocolVersion < VersionTriple(0, 16, -1))
        return QString();
    char value[IOManager::TextSize];
    if (ioManager->getString(value, "body desc standard b%.2d", bodyNumber(row)) != 0)
        return QString();
    return QString::fromLatin1(value).remove(QLatin1Char('"'));
}

QString Readout::filterText(int row)
{
    if (isHeadRow(row) || !rowCalibrated.value(row)
        || backendVersions->protocolVersion < VersionTriple(1, 12, -1))
        return QString();
    char value[IOManager::TextSize];
    // 'active' only for the reply 'yes'; anything else, or a failed query, leaves the cell empty.
    if (ioManager->getString(value, "body filter6d_enabled standard b%.2d", bodyNumber(row)) != 0)
        return QString();
    return LiveOutput::replyIs(value, "yes") ? tr("active") : QString();
}

void Readout::onUpdateFilterActiveStatus(int iBodyIdx)
{
    // The index is used as a table row; a row without a filter item is left alone.
    if (QTableWidgetItem *item = ui->tableWidget6d->item(iBodyIdx, ColumnFilter))
        item->setText(filterText(iBodyIdx));
}

// ---------------------------------------------------------------------------
// Drawing

void Readout::updateView6d()
{
    // Unlike the data thread, the draw waits for the lock.
    std::lock_guard<std::mutex> lock(dataMutex);
    // Marks the body kind as drawn, so the data thread parses the next body line.
    bodyTurn.drawn = true;
    QTableWidget *t = ui->tableWidget6d;
    for (int r = 0; r < t->rowCount(); ++r) {
        QTableWidgetItem *id = t->item(r, ColumnId);
        if (!id)
            continue;
        // An uncalibrated head row keeps what buildRows6d gave it.
        if (isHeadRow(r) && !rowCalibrated.value(0))
            continue;
        if (!rowCalibrated.value(r)) {
            id->setBackground(QApplication::palette().color(QPalette::Base));
            continue;
        }
        BodyRow *body = nullptr;
        for (BodyRow &candidate : bodyRows) {
            // A parsed body matches a row when its id equals the row index.
            if (candidate.id == r) {
                body = &candidate;
                break;
            }
        }
        if (!body || body->quality == -1) {
            // The last position and angles stay on display.
            id->setBackground(QColor(Qt::red));
            continue;
        }
        // A state of 2 or more shows green, 1 yellow and 0 red; a negative state leaves the
        // background as it was.
        if (body->state > 1)
            id->setBackground(QColor(Qt::green));
        else if (body->state == 1)
            id->setBackground(QColor(Qt::yellow));
        else if (body->state == 0)
            id->setBackground(QColor(Qt::red));
        // Angles are recomputed from the rotation at each draw and stored back into the row.
        ReadoutLines::anglesFromRotation(body->rotation, body->angles);
        const float values[6] = {body->position[0], body->position[1], body->position[2],
                                 body->angles[0],   body->angles[1],   body->angles[2]};
        for (int k = 0; k < 6; ++k)
            if (QTableWidgetItem *cell = t->item(r, ColumnX + k))
                cell->setText(twoDecimals(values[k]));
    }
}

void Readout::updateView3d()
{
    std::lock_guard<std::mutex> lock(dataMutex);
    markerTurn.drawn = true;
    QTableWidget *t = ui->tableWidget3d;
    // The marker table is rebuilt from scratch at every draw, so it holds exactly the rows of
    // markerRows.
    t->setRowCount(int(markerRows.size()));
    t->clearContents();
    for (int i = 0; i < int(markerRows.size()); ++i) {
        const MarkerRow &m = markerRows[size_t(i)];
        t->setItem(i, 0, centredItem(tr("%1").arg(m.id)));
        for (int k = 0; k < 3; ++k)
            t->setItem(i, 1 + k, numberItem(twoDecimals(m.position[k])));
    }
}

// ---------------------------------------------------------------------------
// Preferences

ReadoutColumnWidths Readout::columnWidths() const
{
    ReadoutColumnWidths widths;
    for (int c = 0; c < ReadoutColumnWidths::Columns6d; ++c)
        widths.table6d[c] = ui->tableWidget6d->columnWidth(c);
    for (int c = 0; c < ReadoutColumnWidths::Columns3d; ++c)
        widths.table3d[c] = ui->tableWidget3d->columnWidth(c);
    return widths;
}

void Readout::loadPreferences()
{
    // The widths computed in setup are handed to load as defaults and serve to detect what it
    // changed.
    const ReadoutColumnWidths current = columnWidths();
    ReadoutColumnWidths widths = current;
    const QString failure = ReadoutPreferences::load(preferencesDir, &widths, &preferencesFileStays);
    // On failure the computed widths stay and the message is reported.
    if (!failure.isEmpty()) {
        report(failure);
        return;
    }
    // Only the widths that differ are set; the others keep their computed values.
    for (int c = 0; c < ReadoutColumnWidths::Columns6d; ++c)
        if (widths.table6d[c] != current.table6d[c])
            ui->tableWidget6d->setColumnWidth(c, widths.table6d[c]);
    for (int c = 0; c < ReadoutColumnWidths::Columns3d; ++c)
        if (widths.table3d[c] != current.table3d[c])
            ui->tableWidget3d->setColumnWidth(c, widths.table3d[c]);
}

void Readout::savePreferences()
{
    // A refused file that could not be kept aside is the operator's only copy.
    if (preferencesFileStays)
        return;
    // A failed save is reported and nothing else is done.
    const QString failure = ReadoutPreferences::save(preferencesDir, columnWidths());
    if (!failure.isEmpty())
        report(failure);
}

#include "moc_readout.cpp"
