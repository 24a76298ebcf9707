/*
 * Collects points for each tool. Each tab holds one tool's table, and a point is stored when a
 * tool with quality 1 holds its first button for the controller's measurement duration.
 * update_and_exec queries tools, calibration and duration, builds the tabs, starts tracking and
 * runs the dialog; afterwards it stops measuring and unsubscribes. On the data thread, receiveData
 * parses lines with a parser that exists only between measurementStarted and measurementStopped,
 * and collects samples per tool. Samples, tracked flags, the current tab, the duration and the
 * parser are shared under one mutex, and results reach the widgets only through queued signals.
 */
#include "measuredialog.h"

#include "backendversions.h"
#include "controllercount.h"
#include "iomanager.h"
#include "probekitextresources.h"
#include "probekitio.h"
#include "tablewidget.h"
#include "tooldata.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {
// Subscribed in this order. The two tool line kinds only feed the parser; ts lines trigger
// sampling.
const char *const Kinds[] = {"6dmt2", "6dmt", "ts"};

QString redText(const QString &text)
{
    return QStringLiteral("<b><font color=red>%1</font></b>").arg(text);
}

QPushButton *namedButton(const char *name, const QString &text, const char *shortcut, const QString &help,
                         QWidget *parent)
{
    QPushButton *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setShortcut(QKeySequence(QLatin1String(shortcut)));
    button->setWhatsThis(help);
    return button;
}
}

MeasureDialog::MeasureDialog(IOManager *connection, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), connection(connection), versions(versions), subscription(connection, this, Kinds)
{
    // Runs before the icons below load from the resource paths.
    initProbekitextResources();
    buildForm();
    // The registered flag lets unregisterRequester run from the destructor and from other callers
    // without removing the requester twice.
    connection->addRequester(this);
    registered = true;
    redIcon = QIcon(QStringLiteral(":/red.png"));
    greenIcon = QIcon(QStringLiteral(":/green.png"));
    greyIcon = QIcon(QStringLiteral(":/grey.png"));
    buildToolTabs();
    // The timer only starts in beginTracking; each tick refreshes the buttons and tab icons, five
    // times a second.
    timer.setInterval(200);
    // Queued also when a test feeds lines from the GUI thread: the slots
    // take the mutex that the line's handling holds.
    connect(this, &MeasureDialog::change_current_tab_signal, this, &MeasureDialog::change_current_tab_slot,
            Qt::QueuedConnection);
    connect(this, &MeasureDialog::show_interupt_text_signal, this, &MeasureDialog::show_interupt_text_slot,
            Qt::QueuedConnection);
    connect(this, &MeasureDialog::update_progressbar_signal, this, &MeasureDialog::update_progressbar_slot,
            Qt::QueuedConnection);
    connect(this, &MeasureDialog::point_measured_signal, this, &MeasureDialog::point_measured_slot,
            Qt::QueuedConnection);
    // Tab rebuilds hold a QSignalBlocker, so this fires only on a user's tab change or one queued
    // from the data thread.
    connect(tabWidget, &QTabWidget::currentChanged, this, &MeasureDialog::update_current_tab);
    connect(&timer, &QTimer::timeout, this, &MeasureDialog::update_view);
    connect(&timer, &QTimer::timeout, this, &MeasureDialog::update_tab_icon);
}

MeasureDialog::~MeasureDialog()
{
    timer.stop();
    // After these return the data thread no longer calls this object.
    subscription.unsubscribe();
    unregisterRequester();
}

void MeasureDialog::unregisterRequester()
{
    if (registered)
        connection->removeRequester(this);
    registered = false;
}

void MeasureDialog::buildForm()
{
    setObjectName(QStringLiteral("MeasureDialogClass"));
    setWindowTitle(tr("Vidavododiv Odav Demo"));
    setWhatsThis(tr("Vidavododiv Odav point collecting dialog"));
    // Wide enough for the point tables' five column titles side by side.
    resize(800, 420);
    QVBoxLayout *layout = new QVBoxLayout(this);
    QHBoxLayout *top = new QHBoxLayout;
    QLabel *label = new QLabel(tr("Vidavododiv Odav:"), this);
    label->setObjectName(QStringLiteral("label"));
    top->addWidget(label);
    top->addStretch();
    pushButton_start = namedButton("pushButton_start", tr("&Measure point"), "Alt+M",
                                   tr("Start explicitly the measurement for the current Vidavododiv Odav"), this);
    top->addWidget(pushButton_start);
    layout->addLayout(top);
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setWhatsThis(tr("The progressbar shows the status of one point measurement. When 100% is reached, "
                                 "one point is measured successfully"));
    layout->addWidget(progressBar);
    label_interupt = new QLabel(this);
    label_interupt->setObjectName(QStringLiteral("label_interupt"));
    layout->addWidget(label_interupt);
    QHBoxLayout *middle = new QHBoxLayout;
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setWhatsThis(tr("The tab name indicates the name of the Vidavododiv Odav. The information of the "
                               "measured points are stored in the corresponding table, including 3d coordinates "
                               "and the distance to the previous point"));
    middle->addWidget(tabWidget);
    QVBoxLayout *side = new QVBoxLayout;
    pushButton_add = namedButton("pushButton_add", tr("&Insert point"), "Alt+I",
                                 tr("Add one point, with empty information, before the selected point. The next new "
                                    "measured point will be directly written into the first empty point in the table"),
                                 this);
    pushButton_delete = namedButton("pushButton_delete", tr("&Delete point"), "Alt+D", tr("Delete the selected point"), this);
    pushButton_save = namedButton("pushButton_save", tr("&Save list"), "Alt+S",
                                  tr("Save the current measured list into file"), this);
    pushButton_clear = namedButton("pushButton_clear", tr("&Clear list"), "Alt+C", tr("Clear the current list"), this);
    for (QPushButton *b : {pushButton_add, pushButton_delete, pushButton_save, pushButton_clear})
        side->addWidget(b);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle);
    label_status = new QLabel(this);
    label_status->setObjectName(QStringLiteral("label_status"));
    label_status->setWordWrap(true);
    layout->addWidget(label_status);
    QFrame *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    QHBoxLayout *bottom = new QHBoxLayout;
    label_error = new QLabel(this);
    label_error->setObjectName(QStringLiteral("label_error"));
    bottom->addWidget(label_error);
    bottom->addStretch();
    exit_button = namedButton("exit_button", tr("E&xit"), "Alt+X", tr("Stop the measurement and close the dialog"), this);
    bottom->addWidget(exit_button);
    layout->addLayout(bottom);
    // Binds the on_pushButton_*_clicked and on_exit_button_clicked slots by the object names set
    // above, so renaming a button unbinds its slot.
    QMetaObject::connectSlotsByName(this);
}

void MeasureDialog::report(const QString &text)
{
    Probekit::sendEvent(connection, text);
}

bool MeasureDialog::isToolAvailable()
{
    if (!Probekit::protocolAtLeast(versions, 1, 3))
        return false;
    char value[IOManager::TextSize] = "";
    // A non-zero return counts as failure. Only the exact reply "yes" makes the tool available,
    // and protocols below 1.3 are never asked.
    return connection->getString(value, "probekit available") == 0 && std::strcmp(value, "yes") == 0;
}

bool MeasureDialog::calibrated(int tool) const
{
    // Any index outside the flags, including the -1 of an empty tab widget, counts as not
    // calibrated.
    return tool >= 0 && tool < calibratedFlags.size() && calibratedFlags.at(tool);
}

TableWidget *MeasureDialog::newTable(int toolIndex, const QString &name)
{
    TableWidget *table = new TableWidget(connection, this);
    table->setToolIndex(toolIndex);
    table->setToolName(name);
    table->setupHeaders();
    return table;
}

void MeasureDialog::removeAllTabs()
{
    // removeTab does not delete the page, so the tables are deleted afterwards through the list.
    while (tabWidget->count() > 0)
        tabWidget->removeTab(0);
    qDeleteAll(tables);
    tables.clear();
}

void MeasureDialog::showDefaultTab()
{
    // Blocks currentChanged while tabs are swapped, so update_current_tab never sees half-built
    // tabs.
    const QSignalBlocker block(tabWidget);
    removeAllTabs();
    TableWidget *table = newTable(0, QStringLiteral("Default"));
    tables << table;
    tabWidget->addTab(table, QStringLiteral("Default"));
    // One false flag keeps the default tab disabled for measuring. Setting tabsBuilt to false
    // makes the next refreshTools rebuild all tabs.
    calibratedFlags = QList<bool>() << false;
    tabsBuilt = false;
}

void MeasureDialog::buildToolTabs()
{
    if (!isToolAvailable()) {
        tabsBuilt = false;
        showDefaultTab();
        return;
    }
    tabsBuilt = true;
    int maximum = 0, count = 0;
    if (getCount(connection, &maximum, CountLimit::Numbered, "probekit max_number_of_tools") != 0
        || getCount(connection, &count, CountLimit::Numbered, "probekit number_of_tools") != 0) {
        // When a count query fails, the default tab replaces the tool tabs.
        report(QStringLiteral("Error: Unable to get number of mea tools"));
        showDefaultTab();
        return;
    }
    maxToolCount = maximum;
    toolCount = count;
    calibratedFlags.clear();
    // Sized to the larger of the two counts, so every tab index below either count has a flag.
    for (int i = 0; i < qMax(maximum, count); ++i)
        calibratedFlags << false;
    if (count == 0) {
        showDefaultTab();
        return;
    }
    const QSignalBlocker block(tabWidget);
    removeAllTabs();
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("M%1").arg(i + 1);
        tables << newTable(i, name);
        tabWidget->addTab(tables.last(), name);
    }
}

int MeasureDialog::update_and_exec()
{
    const bool available = isToolAvailable();
    if (!available) {
        setTableButtonsEnabled(false);
        showDefaultTab();
        tabWidget->setEnabled(false);
        label_error->setText(redText(tr("Vidavododiv Odav is not available!")));
        label_error->show();
    } else {
        const bool refreshed = refreshTools();
        // When tracking cannot start after a good refresh, the dialog is not shown and 0 is
        // returned.
        if (refreshed && !beginTracking())
            return 0;
        // The label keeps a refused duration's message; otherwise it is cleared when the refresh
        // worked or tools already exist.
        if ((refreshed || toolCount != 0) && !durationRefused) {
            label_error->hide();
            label_error->setText(QString());
        }
        // The hint is shown only after a good refresh that found the tool output off.
        showToolOutputHint(refreshed && toolOutputOff());
    }
    for (TableWidget *table : qAsConst(tables))
        table->fitColumnWidths();
    label_interupt->setText(QString());
    onShowDlg();
    const int result = exec();
    // A running measurement and tracking are stopped only while the tool is still available; the
    // subscription ends either way.
    if (isToolAvailable())
        stopMeasuring();
    timer.stop();
    subscription.unsubscribe();
    return result;
}

void MeasureDialog::onShowDlg()
{
    // Subscribes only when the tool is available; onHideDlg and update_and_exec undo the
    // subscription.
    if (!isToolAvailable())
        return;
    subscription.subscribe();
    label_interupt->setText(QString());
}

void MeasureDialog::onHideDlg()
{
    timer.stop();
    subscription.unsubscribe();
}

void MeasureDialog::setTableButtonsEnabled(bool on)
{
    for (QPushButton *b : {pushButton_start, pushButton_add, pushButton_delete, pushButton_clear, pushButton_save})
        b->setEnabled(on);
}

bool MeasureDialog::refreshTools()
{
    // Reset on every refresh, so only the latest readMeasurementDuration decides whether the error
    // label stays.
    durationRefused = false;
    const int previous = toolCount;
    int maximum = 0, count = 0;
    if (getCount(connection, &maximum, CountLimit::Numbered, "probekit max_number_of_tools") != 0
        || getCount(connection, &count, CountLimit::Numbered, "probekit number_of_tools") != 0) {
        report(QStringLiteral("Error: Unable to get number of mea tools"));
        return false;
    }
    maxToolCount = maximum;
    toolCount = count;
    if (count == 0) {
        setTableButtonsEnabled(false);
        tabWidget->setEnabled(false);
        label_error->setText(redText(tr("No Vidavododiv Odav defined!")));
        label_error->show();
        showDefaultTab();
        // Under the mutex, the data thread then sees zero tools and no samples, so receiveData
        // collects nothing.
        QMutexLocker lock(&mutex);
        dataToolCount = 0;
        samples.clear();
        trackedFlags.clear();
        return false;
    }
    setTableButtonsEnabled(true);
    label_error->setText(QString());
    label_error->hide();
    tabWidget->setEnabled(true);
    int tenths = 0;
    // On failure the tabs stay as they were, and update_and_exec does not start tracking.
    if (!readMeasurementDuration(&tenths))
        return false;
    // A duration of 0 measures a point from one sample; a bar of range 0
    // would show a busy indicator that never ends.
    progressBar->setRange(0, qMax(1, tenths));
    progressBar->setValue(0);

    {
        const QSignalBlocker block(tabWidget);
        // All tabs are rebuilt after the default tab or zero tools. Otherwise tabs are added or
        // removed at the end: 3 tools growing to 5 adds M4 and M5 and keeps the tables of M1 to M3
        // with their points, and equal counts change nothing.
        if (!tabsBuilt || previous == 0) {
            removeAllTabs();
            tabsBuilt = true;
            for (int i = 0; i < count; ++i) {
                const QString name = QStringLiteral("M%1").arg(i + 1);
                tables << newTable(i, name);
                tabWidget->addTab(tables.last(), name);
            }
        } else if (count > previous) {
            for (int k = 0; k < count - previous; ++k) {
                const QString name = QStringLiteral("M%1").arg(previous + k + 1);
                tables << newTable(previous + k, name);
                tabWidget->addTab(tables.last(), name);
            }
        } else {
            while (tables.size() > count) {
                // Removing the last tab together with the last table keeps tab i showing
                // tables[i], which the tab-index lookups rely on.
                tabWidget->removeTab(tables.size() - 1);
                delete tables.takeLast();
            }
        }
    }
    // Runs after the tables exist, so each table, new ones included, is enabled by its flag.
    readTipCalibration();
    {
        QMutexLocker lock(&mutex);
        samples.clear();
        trackedFlags.clear();
        // One empty sample list and one false flag per tool, so collectSample's index checks pass
        // for every tool up to the count.
        for (int i = 0; i < count; ++i) {
            samples << QList<Sample>();
            trackedFlags << false;
        }
        dataToolCount = count;
        // The -1 of an empty tab widget becomes 0.
        currentTab = qMax(0, tabWidget->currentIndex());
        elapsedTime = 0;
    }
    updateButtons();
    return true;
}

bool MeasureDialog::readMeasurementDuration(int *tenths)
{
    double duration = 0;
    if (connection->getDouble(&duration, "probekit measurement_duration b01") != 0) {
        report(QStringLiteral("Error: Unable to get mea duration"));
        return false;
    }
    // The bar counts tenths of a second in an int; a duration it cannot
    // count (or none at all) would never complete a point.
    if (!durationTicks(duration, 10, tenths)) {
        // Keeps update_and_exec from clearing the message set below.
        durationRefused = true;
        report(QStringLiteral("Error: Measurement duration out of range: %1 s").arg(duration));
        setTableButtonsEnabled(false);
        label_error->setText(redText(tr("Measurement duration out of range!")));
        label_error->show();
        return false;
    }
    // The data thread reads the duration in collectSample, so it is written under the mutex.
    QMutexLocker lock(&mutex);
    measurementDuration = duration;
    return true;
}

bool MeasureDialog::toolOutputOff()
{
    // The tool lines come as "6dmt" or "6dmt2" as the controller is set.
    const char *kind = "6dmt";
    // Only protocols from 1.13 on can switch the line kind; a failed query is treated as output
    // not off.
    if (Probekit::protocolAtLeast(versions, 1, 13)) {
        char format[IOManager::TextSize] = "";
        if (connection->getString(format, "probekit output_6dmt") != 0)
            return false;
        if (std::strcmp(format, "no") == 0)
            kind = "6dmt2";
    }
    char active[IOManager::TextSize] = "";
    // The %s is filled with the kind, for example "output active chmon 6dmt2". Only the exact
    // reply "no" counts as off.
    if (connection->getString(active, "output active chmon %s", kind) != 0)
        return false;
    // Stored only when the query worked, for use in the hint text.
    toolOutputKind = QString::fromLatin1(kind);
    return std::strcmp(active, "no") == 0;
}

void MeasureDialog::showToolOutputHint(bool show)
{
    label_status->setText(show ? redText(tr("No tool data: the output \"%1\" of the monitor channel is off. "
                                            "Switch it on in the output settings.")
                                             .arg(toolOutputKind))
                               : QString());
}

void MeasureDialog::readTipCalibration()
{
    // The flags follow the tool count too, so no tab is ever past them.
    calibratedFlags.clear();
    // Sized as in buildToolTabs. A failed query stops the loop and leaves the remaining tools
    // uncalibrated.
    for (int i = 0; i < qMax(maxToolCount, toolCount); ++i)
        calibratedFlags << false;
    for (int i = 0; i < toolCount; ++i) {
        char value[IOManager::TextSize] = "";
        if (connection->getString(value, "probekit tip_calibrated b%02d", i + 1) != 0) {
            report(QStringLiteral("Error: Unable to get tip info of mea tools"));
            break;
        }
        calibratedFlags[i] = std::strcmp(value, "yes") == 0;
    }
    for (int i = 0; i < tables.size(); ++i)
        tables.at(i)->setEnabled(calibrated(i));
}

bool MeasureDialog::beginTracking()
{
    char value[IOManager::TextSize] = "";
    // Only an explicit "no" stops here; a failed query still tries to start tracking.
    if (connection->getString(value, "tracking available") == 0 && std::strcmp(value, "no") == 0)
        return false;
    char reply[IOManager::TextSize] = "";
    // A reply beginning "milvor2 err" (11 characters compared) is a refusal even when the command
    // call itself succeeded.
    if (connection->sendCommand(reply, "milvor2 tracking start") != 0 || std::strncmp(reply, "milvor2 err", 11) == 0) {
        report(QStringLiteral("Error: Unable to start tracking"));
        return false;
    }
    // The view timer only runs once tracking has started.
    timer.start();
    return true;
}

void MeasureDialog::stopMeasuring()
{
    char status[IOManager::TextSize] = "";
    if (connection->getString(status, "status active") != 0) {
        report(QStringLiteral("Error: Unable to check status"));
        return;
    }
    // There is nothing to stop unless the status reads "mea".
    if (std::strcmp(status, "mea") != 0)
        return;
    char reply[IOManager::TextSize] = "";
    // Stops the current tab's tool, numbered from 1; the -1 of an empty tab widget becomes b01.
    const int tool = qMax(0, tabWidget->currentIndex()) + 1;
    if (connection->sendCommand(reply, "milvor2 probekit stop_measurement b%02d", tool) != 0) {
        report(QStringLiteral("Error: Unable to stop measuring"));
        return;
    }
    // Tracking is stopped only after the measurement stop was accepted.
    if (connection->sendCommand(reply, "milvor2 tracking stop") != 0)
        report(QStringLiteral("Error: Unable to stop tracking"));
}

void MeasureDialog::on_pushButton_start_clicked()
{
    // With no tools, the default tab has nothing to measure.
    if (toolCount == 0)
        return;
    char status[IOManager::TextSize] = "";
    if (connection->getString(status, "status active") != 0) {
        report(QStringLiteral("Error: Unable to check status"));
        return;
    }
    // A point is started only while the controller status reads "mea".
    if (std::strcmp(status, "mea") != 0) {
        report(QStringLiteral("Error: Tracking is not started"));
        return;
    }
    startToolMeasurement();
}

void MeasureDialog::startToolMeasurement()
{
    const int tool = tabWidget->currentIndex();
    if (toolCount == 0 || tool < 0) {
        QMessageBox::warning(this, tr("Vidavododiv Odav"), tr("No Vidavododiv Odav available!"), QMessageBox::Ok);
        return;
    }
    // Checked here because on_pushButton_start_clicked only checks the tool count and the status.
    if (!calibrated(tool)) {
        QMessageBox::warning(this, tr("Vidavododiv Odav"), tr("This Vidavododiv Odav is not calibrated!"),
                             QMessageBox::Ok);
        return;
    }
    char reply[IOManager::TextSize] = "";
    if (connection->sendCommand(reply, "milvor2 probekit start_measurement b%02d", tool + 1) != 0)
        report(QStringLiteral("Error: Unable to start measuring for current tool"));
}

// ---- live data (data thread)

int MeasureDialog::receiveData(const char *lineKind, const char *line)
{
    // Held for the whole line, because the parser, line buffer, samples and counts are shared with
    // the GUI thread.
    QMutexLocker lock(&mutex);
    if (!parser)
        return -2;
    // A line that does not fit with its NUL is dropped whole.
    const size_t length = std::strlen(line);
    if (length >= size_t(LineBufferSize))
        return -1;
    // The parser needs a writable, NUL-terminated line, so the const input is copied into the
    // member buffer.
    std::memcpy(lineBuffer, line, length + 1);
    if (!parser->parse(lineBuffer))
        return -1;
    // Any kind starting with "6dmt" only updates the parser. Sampling runs on the other kinds and
    // reads the tool values the last tool line left.
    if (std::strncmp(lineKind, "6dmt", 4) == 0)
        return 0;
    for (int i = 0; i < dataToolCount; ++i)
        collectSample(i);
    return 0;
}

void MeasureDialog::collectSample(int i)
{
    ToolPose pose;
    // Nothing happens for a tool the parser lacks or for an index past the per-tool lists.
    if (!parser->tool(i, &pose) || i >= samples.size() || i >= trackedFlags.size())
        return;
    // A quality of -1 marks a tool as not tracked, which turns its tab icon red.
    trackedFlags[i] = pose.quality != -1;
    QList<Sample> &list = samples[i];
    // Only a quality of exactly 1.0 with the first button held adds a sample; anything else ends
    // the run below.
    if (pose.quality == 1.0 && pose.buttons[0]) {
        list << Sample{parser->timestamp(), pose.position[0], pose.position[1], pose.position[2]};
        emit change_current_tab_signal(i);
        // Elapsed time is the span of the collected timestamps. With a duration of 1.0 s, samples
        // at 10.0, 10.5 and 11.0 reach 1.0 and give a point averaged from all three.
        elapsedTime = list.last().timestamp - list.first().timestamp;
        emit update_progressbar_signal(elapsedTime);
        if (elapsedTime >= measurementDuration) {
            // Summed as float, then divided by the sample count, which is at least one here.
            float sum[3] = {0, 0, 0};
            for (const Sample &s : qAsConst(list)) {
                sum[0] += float(s.x);
                sum[1] += float(s.y);
                sum[2] += float(s.z);
            }
            const float n = float(list.size());
            emit point_measured_signal(i, double(sum[0] / n), double(sum[1] / n), double(sum[2] / n));
            // The list and elapsed time restart, so holding the button on measures the next point.
            list.clear();
            elapsedTime = 0;
            emit update_progressbar_signal(0);
        }
        return;
    }
    // The interruption text shows only for the current tab, and only when a run had already gained
    // time.
    if (i == currentTab && elapsedTime > 0) {
        emit show_interupt_text_signal(true);
        elapsedTime = 0;
        emit update_progressbar_signal(0);
    }
    // Any unmet condition discards the partial run, so a point needs one unbroken hold.
    list.clear();
}

void MeasureDialog::measurementStarted()
{
    QMutexLocker lock(&mutex);
    // Created once; a second start keeps the existing parser and its state.
    if (!parser)
        parser.reset(new ToolLines);
}

void MeasureDialog::measurementStopped()
{
    QMutexLocker lock(&mutex);
    // Destroying the parser makes receiveData return -2 until the next start.
    parser.reset();
}

// ---- GUI thread

void MeasureDialog::change_current_tab_slot(int index)
{
    // A queued signal may arrive after the tabs have changed, so the index is checked again.
    if (index >= 0 && index < tabWidget->count())
        tabWidget->setCurrentIndex(index);
}

void MeasureDialog::show_interupt_text_slot(bool show)
{
    label_interupt->setText(show ? redText(tr("Measurement is interrupted by tip movement!")) : QString());
}

void MeasureDialog::update_progressbar_slot(double elapsed)
{
    // The data thread sends seconds, and multiplying by 10 matches the bar's range in tenths: 0.73
    // s gives 7.3 for saturatedInt.
    progressBar->setValue(saturatedInt(elapsed * 10));
}

void MeasureDialog::point_measured_slot(int tool, double x, double y, double z)
{
    // The table may have been removed since the queued point was emitted.
    if (tool >= 0 && tool < tables.size())
        tables.at(tool)->addPoint(x, y, z);
}

void MeasureDialog::update_current_tab(int index)
{
    if (toolCount == 0 || index == -1)
        return;
    {
        QMutexLocker lock(&mutex);
        // The data thread reads currentTab to decide whether to show the interruption text.
        currentTab = index;
    }
    if (index < tables.size())
        tables.at(index)->setupHeaders();
    updateButtons();
}

void MeasureDialog::applyButtonRules()
{
    const int tab = tabWidget->currentIndex();
    bool tracked = false, collecting = false;
    {
        QMutexLocker lock(&mutex);
        // Read under the mutex; the widget updates below run unlocked.
        tracked = tab >= 0 && tab < trackedFlags.size() && trackedFlags.at(tab);
        collecting = tab >= 0 && tab < samples.size() && !samples.at(tab).isEmpty();
    }
    // Starting is offered only while the tool is tracked and no samples are being collected for
    // it.
    pushButton_start->setEnabled(tracked && !collecting);
    TableWidget *table = tab >= 0 && tab < tables.size() ? tables.at(tab) : nullptr;
    const bool selected = table && table->currentRow() >= 0;
    pushButton_add->setEnabled(selected);
    pushButton_delete->setEnabled(selected);
    // Save needs points that are not saved yet; clear needs any point at all.
    pushButton_save->setEnabled(table && !table->isEmpty() && !table->isSaved());
    pushButton_clear->setEnabled(table && !table->isEmpty());
}

void MeasureDialog::updateButtons()
{
    // The default tab and uncalibrated tools disable every table button.
    if (toolCount > 0 && calibrated(tabWidget->currentIndex()))
        applyButtonRules();
    else
        setTableButtonsEnabled(false);
}

void MeasureDialog::update_view()
{
    if (toolCount == 0 || !calibrated(tabWidget->currentIndex()))
        return;
    // A moving bar means a new run has started, so a stale interruption text is cleared.
    if (progressBar->value() != 0)
        label_interupt->setText(QString());
    applyButtonRules();
}

void MeasureDialog::update_tab_icon()
{
    QList<bool> tracked;
    {
        QMutexLocker lock(&mutex);
        tracked = trackedFlags;
    }
    for (int i = 0; i < tabWidget->count(); ++i) {
        const bool isTracked = i < tracked.size() && tracked.at(i);
        // Grey for uncalibrated, green for tracked, red for calibrated but not tracked.
        tabWidget->setTabIcon(i, !calibrated(i) ? greyIcon : isTracked ? greenIcon : redIcon);
    }
    // Tool data arrive after all (switched on elsewhere): the hint is stale.
    if (tracked.contains(true))
        showToolOutputHint(false);
}

void MeasureDialog::on_pushButton_add_clicked()
{
    const int tab = tabWidget->currentIndex();
    if (tab >= 0 && tab < tables.size())
        tables.at(tab)->insertEmptyPoint();
}

void MeasureDialog::on_pushButton_delete_clicked()
{
    const int tab = tabWidget->currentIndex();
    if (tab >= 0 && tab < tables.size())
        tables.at(tab)->deletePoint(true);
}

void MeasureDialog::on_pushButton_save_clicked()
{
    const int tab = tabWidget->currentIndex();
    if (tab >= 0 && tab < tables.size())
        tables.at(tab)->saveTable();
}

void MeasureDialog::on_pushButton_clear_clicked()
{
    const int tab = tabWidget->currentIndex();
    if (tab < 0 || tab >= tables.size())
        return;
    if (QMessageBox::warning(this, tr("Vidavododiv Odav"), tr("Clear all the data in current list?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes)
        tables.at(tab)->clearTable();
}

void MeasureDialog::on_exit_button_clicked()
{
    QList<int> unsaved;
    for (int i = 0; i < tables.size(); ++i)
        if (!tables.at(i)->isEmpty() && !tables.at(i)->isSaved())
            unsaved << i;
    // With no tools defined only the default tab exists, and its data never prompts the question.
    if (!unsaved.isEmpty() && toolCount != 0) {
        QList<int> toolIndexes;
        for (int i : qAsConst(unsaved))
            toolIndexes << tables.at(i)->index();
        if (QMessageBox::warning(this, tr("Vidavododiv Odav"), Probekit::unsavedDataQuestion(toolIndexes),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes) {
            // On No, the dialog stays open on the first unsaved table.
            tabWidget->setCurrentIndex(unsaved.first());
            return;
        }
    }
    // Every table is cleared on exit, including unsaved ones the user agreed to drop.
    for (TableWidget *table : qAsConst(tables))
        table->clearTable();
    done(0);
}

void MeasureDialog::reject()
{
    // Escape and the window's close button go through the same unsaved-data check.
    on_exit_button_clicked();
}

void MeasureDialog::resizeEvent(QResizeEvent *event)
{
    for (TableWidget *table : qAsConst(tables))
        table->fitColumnWidths();
    QDialog::resizeEvent(event);
}

#include "moc_measuredialog.cpp"
