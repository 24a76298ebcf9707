/*
 * Lets the operator enter or load reference points, measure the matching points with a calibrated
 * tool tip, and turn both sets into a room transformation emitted on OK. receiveData runs in the
 * data thread: it parses each controller line, gathers tip samples of the selected tool while it
 * reports measuring, and hands results to the GUI thread only by queued signals. The GUI thread
 * keeps the two tables and the parallel referencePoints and measuredPoints lists, re-running
 * matchPoints after each change. The ready flag silences widget signals while the code itself
 * fills widgets, and a 200 ms timer shows the tool's tracked state.
 */
#include "abcmatchingdialog.h"

#include "controllercount.h"
#include "iomanager.h"
#include "milvorparser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSizeGrip>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &whatsThis)
{
    // Widgets get object names so connectSlotsByName can bind the on_<name>_<signal> slots.
    QPushButton *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setWhatsThis(whatsThis);
    return b;
}

QTableWidget *pointTable(QWidget *parent, const char *name, const QString &whatsThis)
{
    // Zero rows and three coordinate columns; rows are added as points arrive.
    QTableWidget *t = new QTableWidget(0, 3, parent);
    t->setObjectName(QLatin1String(name));
    t->setWhatsThis(whatsThis);
    t->setHorizontalHeaderLabels({QStringLiteral("x[mm]"), QStringLiteral("y[mm]"), QStringLiteral("z[mm]")});
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->setDefaultSectionSize(22);
    return t;
}

QString redNotice(const QString &text)
{
    return QStringLiteral("<b><font color=red>%1</font></b>").arg(text);
}

QTableWidgetItem *numberItem(double value)
{
    // Two decimals, so 1.5 shows as "1.50".
    QTableWidgetItem *item = new QTableWidgetItem(QString::number(value, 'f', 2));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}

AbcMatchingDialog::AbcMatchingDialog(IOManager *io, const BackendVersions *, QWidget *parent)
    : QDialog(parent), io(io), parser(new MilvorParser)
{
    // The pictures live in this static library: registered by hand, or the
    // linker drops them.
    Q_INIT_RESOURCE(spacealignpictures);
    // Registered so bsMatrix can travel as a queued signal argument.
    qRegisterMetaType<bsMatrix>();
    std::memset(lineBuffer, 0, sizeof lineBuffer);
    buildForm();
    // Only runs between update_and_exec and stopStatus; each tick redraws the tracked icon from
    // toolTracked.
    statusTimer.setInterval(200);
    connect(&statusTimer, &QTimer::timeout, this, &AbcMatchingDialog::showTrackingStatus);
    // Stays disabled until matchPoints finds a transformation.
    w_applyButton->setEnabled(false);
    // Emitted in the data thread; the work runs in the GUI thread.
    connect(this, &AbcMatchingDialog::startTipMea, this, &AbcMatchingDialog::on_w_measureButton_clicked,
            Qt::QueuedConnection);
    connect(this, &AbcMatchingDialog::do_updateProgressbar, this, &AbcMatchingDialog::updateProgressbar,
            Qt::QueuedConnection);
    connect(this, &AbcMatchingDialog::do_addMeasuredPoint, this, &AbcMatchingDialog::addMeasuredPoint,
            Qt::QueuedConnection);
    connect(this, &AbcMatchingDialog::do_setTrafoText, this, &AbcMatchingDialog::setTrafoText, Qt::QueuedConnection);
}

AbcMatchingDialog::~AbcMatchingDialog() = default;

void AbcMatchingDialog::buildForm()
{
    setObjectName(QStringLiteral("AbcMatchingDialogClass"));
    setWindowTitle(tr("Room Adjustment Based On Reference Points"));
    resize(846, 460);

    QLabel *label = new QLabel(tr("reference points"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setWhatsThis(tr("Reference points"));
    tableWidget_referencePoints = pointTable(this, "tableWidget_referencePoints", tr("Reference points"));
    w_orderCheckBox = new QCheckBox(tr("&preserve order of points"), this);
    w_orderCheckBox->setObjectName(QStringLiteral("w_orderCheckBox"));
    w_orderCheckBox->setWhatsThis(tr("Preserve order of points"));
    w_loadButton = button(this, "w_loadButton", tr("&Load"), tr("Load reference points from text file"));
    pushButton_save = button(this, "pushButton_save", tr("&Save"), tr("Save reference points to text file"));
    pushButton_addRefPoint = button(this, "pushButton_addRefPoint", tr("&Add"), tr("Add new reference point"));
    pushButton_removeRefPoint =
        button(this, "pushButton_removeRefPoint", tr("Remove"), tr("Remove selected point from table"));

    QLabel *label_2 = new QLabel(tr("measured points"), this);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setWhatsThis(tr("Measured points"));
    tableWidget_measuredPoints = pointTable(this, "tableWidget_measuredPoints", tr("Measured points"));
    tableWidget_measuredPoints->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableWidget_measuredPoints->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w_measureButton = button(this, "w_measureButton", tr("&Measure"), tr("Start measuring"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setWhatsThis(tr("Progress of measurement"));
    progressBar->setTextVisible(false);
    progressBar->setValue(0);
    label_meaTool = new QLabel(tr("Measurement &Tool:"), this);
    label_meaTool->setObjectName(QStringLiteral("label_meaTool"));
    label_meaTool->setWhatsThis(tr("Select Vidavododiv Odav"));
    comboBox_meatool = new QComboBox(this);
    comboBox_meatool->setObjectName(QStringLiteral("comboBox_meatool"));
    comboBox_meatool->setWhatsThis(tr("Select Vidavododiv Odav"));
    label_meaTool->setBuddy(comboBox_meatool);
    label_trackedIcon = new QLabel(this);
    label_trackedIcon->setObjectName(QStringLiteral("label_trackedIcon"));
    label_trackedIcon->setWhatsThis(tr("Tracked status of selected Vidavododiv Odav"));
    label_trackedIcon->setFixedSize(19, 19);
    label_trackedIcon->setScaledContents(true);
    label_trackedIcon->setPixmap(QPixmap(QStringLiteral(":/grey.png")));
    w_replaceCheckBox = new QCheckBox(tr("&replace selected"), this);
    w_replaceCheckBox->setObjectName(QStringLiteral("w_replaceCheckBox"));
    w_replaceCheckBox->setWhatsThis(tr("Replace selected point by measuring"));
    w_removeButton = button(this, "w_removeButton", tr("Remove"), tr("Remove selected point"));
    pushButton_clearMeaPoints = button(this, "pushButton_clearMeaPoints", tr("&Clear"), tr("Clear table"));

    QLabel *label_5 = new QLabel(tr("transformation"), this);
    label_5->setObjectName(QStringLiteral("label_5"));
    label_5->setWhatsThis(tr("Transformation of the room coordinate system"));
    w_trafoText = new QTextEdit(this);
    w_trafoText->setObjectName(QStringLiteral("w_trafoText"));
    w_trafoText->setWhatsThis(tr("Transformation of the room coordinate system"));
    w_trafoText->setReadOnly(true);
    w_trafoText->setFixedHeight(150);
    pushButton_help = button(this, "pushButton_help", tr("&Help"), tr("Show help"));
    w_applyButton = button(this, "w_applyButton", tr("OK"), tr("Accept calculated transformation and close dialog"));
    w_closeButton = button(this, "w_closeButton", tr("Cancel"), tr("Discard transformation and close dialog"));
    label_error = new QLabel(this);
    label_error->setObjectName(QStringLiteral("label_error"));

    for (QPushButton *b : {w_loadButton, pushButton_save, pushButton_addRefPoint, pushButton_removeRefPoint})
        b->setMaximumHeight(22);
    for (QWidget *w : {static_cast<QWidget *>(w_measureButton), static_cast<QWidget *>(progressBar),
                       static_cast<QWidget *>(w_removeButton), static_cast<QWidget *>(pushButton_clearMeaPoints)})
        w->setMaximumWidth(77);

    QVBoxLayout *left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(tableWidget_referencePoints);
    QHBoxLayout *refButtons = new QHBoxLayout;
    refButtons->addWidget(w_orderCheckBox);
    refButtons->addStretch();
    for (QPushButton *b : {w_loadButton, pushButton_save, pushButton_addRefPoint, pushButton_removeRefPoint})
        refButtons->addWidget(b);
    left->addLayout(refButtons);

    QVBoxLayout *right = new QVBoxLayout;
    right->addWidget(label_2);
    right->addWidget(tableWidget_measuredPoints);
    QGridLayout *grid = new QGridLayout;
    grid->addWidget(label_meaTool, 0, 1);
    grid->addWidget(comboBox_meatool, 0, 2);
    grid->addWidget(label_trackedIcon, 0, 3);
    grid->addWidget(w_measureButton, 0, 5);
    grid->addWidget(progressBar, 0, 6);
    grid->addWidget(w_replaceCheckBox, 1, 1);
    grid->addWidget(w_removeButton, 1, 5);
    grid->addWidget(pushButton_clearMeaPoints, 1, 6);
    right->addLayout(grid);

    QHBoxLayout *sides = new QHBoxLayout;
    sides->addLayout(left);
    QFrame *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    sides->addWidget(line);
    sides->addLayout(right);

    QHBoxLayout *bottom = new QHBoxLayout;
    bottom->addWidget(pushButton_help);
    bottom->addStretch();
    bottom->addWidget(w_applyButton);
    bottom->addWidget(w_closeButton);

    QVBoxLayout *main = new QVBoxLayout(this);
    main->addLayout(sides);
    main->addWidget(label_5);
    main->addWidget(w_trafoText);
    main->addWidget(label_error);
    main->addLayout(bottom);

    // The columns share what the viewport shows: it narrows when the scroll
    // bar appears or the row numbers widen, without the dialog resizing.
    for (QTableWidget *t : {tableWidget_referencePoints, tableWidget_measuredPoints})
        t->viewport()->installEventFilter(this);

    // Binds every on_<objectName>_<signal> slot by the names set above; renaming a widget unbinds
    // its slot without any error.
    QMetaObject::connectSlotsByName(this);
    // The second names of three procedures.
    connect(w_orderCheckBox, &QCheckBox::toggled, this, &AbcMatchingDialog::onOrderToggled);
}

void AbcMatchingDialog::message(const char *text)
{
    // Without io the message is dropped.
    if (io)
        io->sendMessage("standard", "Milvor2", 1, text);
}

// The red notice under the result; an empty text hides it.
void AbcMatchingDialog::setNotice(const QString &text)
{
    label_error->setText(text.isEmpty() ? QString() : redNotice(text));
    label_error->setVisible(!text.isEmpty());
}

void AbcMatchingDialog::forgetDurationNotice()
{
    // Clears the notice only when it was the duration notice, so a "no tool" notice survives a
    // later measurement.
    if (durationNotice)
        setNotice(QString());
    durationNotice = false;
}

bool AbcMatchingDialog::readToolAvailable()
{
    // numberOfTools is set even when none is calibrated, and stays 0 if the count cannot be read.
    numberOfTools = 0;
    int n = 0;
    if (getCount(io, &n, CountLimit::Numbered, "probekit number_of_tools") != 0) {
        message("Error : Unable to get number of vidavododiv odavs");
        return false;
    }
    numberOfTools = n;
    // Tools are numbered from 1; true on the first calibrated one, and a tool whose state cannot
    // be read is skipped.
    for (int i = 1; i <= n; ++i) {
        bool calibrated = false;
        if (io->getBool(&calibrated, "probekit tip_calibrated b%02d", i) != 0) {
            message("Error : Unable to get info of tip calibration");
            continue;
        }
        if (calibrated)
            return true;
    }
    return false;
}

void AbcMatchingDialog::fillToolBox()
{
    comboBox_meatool->clear();
    if (!toolAvailable) {
        comboBox_meatool->setEnabled(false);
        label_meaTool->setEnabled(false);
        selectedTool = -1;
        return;
    }
    comboBox_meatool->setEnabled(true);
    label_meaTool->setEnabled(true);
    const int tools = numberOfTools;
    // Each item carries its tool number as data, so with tools 1 and 3 calibrated the box holds M1
    // and M3 with data 1 and 3.
    for (int i = 1; i <= tools; ++i) {
        bool calibrated = false;
        if (io->getBool(&calibrated, "probekit tip_calibrated b%02d", i) != 0) {
            message("Error : Unable to get info of tip calibration");
            continue;
        }
        if (calibrated)
            comboBox_meatool->addItem(QStringLiteral("M%1").arg(i), i);
    }
    if (comboBox_meatool->count() > 0) {
        // toolIndex restores the last choice; when fewer tools are listed now, the first is taken.
        comboBox_meatool->setCurrentIndex(toolIndex < comboBox_meatool->count() ? toolIndex : 0);
        selectedTool = comboBox_meatool->currentData().toInt();
    } else {
        selectedTool = -1;
    }
}

int AbcMatchingDialog::update_and_exec()
{
    // Held false while widgets are refilled, so currentIndexChanged from clear and addItem does
    // not overwrite toolIndex or selectedTool.
    ready = false;
    toolAvailable = readToolAvailable();
    if (toolAvailable) {
        w_measureButton->setEnabled(true);
        progressBar->setEnabled(true);
        setNotice(QString());
        statusTimer.start();
    } else {
        w_measureButton->setEnabled(false);
        progressBar->setEnabled(false);
        progressBar->setValue(0);
        setNotice(tr("No Vidavododiv Odav available!"));
    }
    durationNotice = false;
    fillToolBox();
    updateReferenceButtons();
    pushButton_removeRefPoint->setEnabled(false);
    updateMeasuredButtons();
    pushButton_clearMeaPoints->setEnabled(tableWidget_measuredPoints->rowCount() > 0);
    ready = true;
    // Blocks until accept or reject; done stops the status timer on either path.
    return exec();
}

// ---- data thread --------------------------------------------------------

int AbcMatchingDialog::receiveData(const char *, const char *line)
{
    // Returns -1 without a parser and -2 for a null, too long or unparsable line.
    if (!parser)
        return -1;
    const size_t length = line ? std::strlen(line) : 0;
    // A cut line could parse as a shorter valid one.
    if (!line || length >= sizeof lineBuffer)
        return -2;
    // Copied with its terminator because parseLine advances a cursor through a writable buffer; a
    // line as long as the buffer is refused, not truncated.
    std::memcpy(lineBuffer, line, length + 1);
    char *cursor = lineBuffer;
    if (!parser->parseLine(&cursor))
        return -2;
    const int tools = numberOfTools;
    // Every tool is offered, and processTool ignores all but the selected one.
    for (int i = 0; i < tools && i < CountLimit::Numbered; ++i)
        processTool(i);
    return 0;
}

void AbcMatchingDialog::processTool(int index)
{
    const ToolRecord *tool = parser->getTool(index);
    // Parser ids count from 0 and combo data from 1, so selectedTool 3 matches id 2; with no
    // selection (-1) nothing matches.
    if (!tool || tool->id + 1 != selectedTool)
        return;
    // toolTracked is read by the timer in the GUI thread to colour the icon and enable Measure.
    const bool tracked = tool->quality >= 1.0;
    toolTracked = tracked;
    if (tracked) {
        bool hovrikButton = false;
        for (int h = 0; h < parser->getNumHovriks() && !hovrikButton; ++h) {
            const HovrikRecord *hovrik = parser->getHovrik(h);
            for (int b = 0; hovrik && b < hovrik->buttonCount && b < 16; ++b)
                if (hovrik->buttons[b] > 0)
                    hovrikButton = true;
        }
        // Buttons 1 to 3 of the tool or any button of any hovrik start a measurement, which
        // on_w_measureButton_clicked then requests from the controller.
        if (tool->buttons[1] == 1 || tool->buttons[2] == 1 || tool->buttons[3] == 1 || hovrikButton) {
            // One press, one measurement: a held button stays in every line
            // of every frame and would restart it at each of them.
            if (!startButtonDown)
                emit startTipMea();
            startButtonDown = true;
            return;
        }
        startButtonDown = false;
        // While button 0 is 1 the controller is measuring: each line adds a tip sample, and
        // elapsed is the span of their time stamps.
        if (tool->buttons[0] == 1) {
            samples.append({parser->getTimestamp(), bsVector(tool->position[0], tool->position[1], tool->position[2])});
            if (samples.size() >= 2) {
                elapsed = samples.last().timestamp - samples.first().timestamp;
                emit do_updateProgressbar(elapsed);
            } else {
                elapsed = 0;
            }
            return;
        }
    }
    // The measurement, if one ran, has ended. A set without samples is no
    // measurement, whatever duration the controller reported.
    if (!samples.isEmpty() && elapsed >= measurementDuration) {
        double variance = 0;
        const double deviation = evaluateSamples(&variance);
        // Accepted when the tip's spread stays within the tolerance read at the start, 1.5 by
        // default.
        if (tipTolerance >= deviation) {
            emit do_setTrafoText(QString());
            emit do_addMeasuredPoint(measuredPoint.x, measuredPoint.y, measuredPoint.z);
        } else {
            emit do_setTrafoText(tr("Measurement failed :\nTip moved too much during measurement:\n\to Variance = "
                                    "%1\n\to Standard deviation = %2")
                                     .arg(variance, 0, 'f', 2)
                                     .arg(deviation, 0, 'f', 2));
        }
    } else if (elapsed > 0) {
        emit do_setTrafoText(tr("Measurement failed :\nTip moved too much during measurement"));
    }
    samples.clear();
    elapsed = 0;
    emit do_updateProgressbar(0);
}

double AbcMatchingDialog::evaluateSamples(double *variance)
{
    // measuredPoint is the mean tip position, and the returned deviation is the RMS distance from
    // it: samples (0,0,0) and (2,0,0) give mean (1,0,0), variance 1 and deviation 1.
    bsVector mean;
    for (const Sample &s : samples)
        mean += s.tipPosition;
    if (!samples.isEmpty())
        mean /= double(samples.size());
    measuredPoint = mean;
    double sum = 0;
    for (const Sample &s : samples) {
        const bsVector d = s.tipPosition - mean;
        sum += d.x * d.x + d.y * d.y + d.z * d.z;
    }
    *variance = samples.isEmpty() ? 0 : sum / samples.size();
    return std::sqrt(*variance);
}

// ---- GUI thread ---------------------------------------------------------

void AbcMatchingDialog::on_w_measureButton_clicked()
{
    // Also runs from startTipMea, queued from the data thread; without a selected tool nothing is
    // sent.
    if (comboBox_meatool->currentIndex() < 0 || !io)
        return;
    const int tool = selectedTool;
    double duration = 1.0;
    // A failed read falls back to one second.
    if (io->getDouble(&duration, "probekit measurement_duration b%02d", tool) != 0)
        duration = 1.0;
    // A duration the bar cannot count, or none, would never end the
    // measurement: refused where the operator looks, not only in the event
    // display, which is mostly hidden.
    int hundredths = 0;
    if (!measurementTicks(duration, &hundredths)) {
        message("Error : Measurement duration of vidavododiv odav out of range");
        setNotice(tr("Measurement duration out of range!"));
        durationNotice = true;
        return;
    }
    forgetDurationNotice();
    measurementDuration = duration;
    // The bar counts hundredths of a second, as updateProgressbar scales seconds by 100.
    progressBar->setMinimum(0);
    progressBar->setMaximum(hundredths);
    progressBar->setValue(0);
    // Disabled only until the next status tick, which re-enables it while the tool is tracked.
    w_measureButton->setEnabled(false);
    double tolerance = 1.5;
    if (io->getDouble(&tolerance, "probekit measurement_tip_tolerance b%02d", tool) != 0) {
        tolerance = 1.5;
        message("Error : Unable to get tip tolerance of vidavododiv odav");
    }
    tipTolerance = tolerance;
    char reply[IOManager::TextSize];
    // The reply is not read; only failure of the command is reported.
    if (io->sendCommand(reply, "milvor2 probekit start_measurement b%02d", tool) != 0)
        message("Error : Unable to start vidavododiv odav measurement");
}

void AbcMatchingDialog::updateProgressbar(double seconds)
{
    // Seconds between the controller's time stamps; the last frame may lie
    // beyond the duration, a value the bar would ignore.
    progressBar->setValue(qBound(0, saturatedInt(seconds * 100), progressBar->maximum()));
}

void AbcMatchingDialog::showTrackingStatus()
{
    // Grey without a selected tool, green while tracked, red otherwise; Measure is enabled only
    // when green.
    if (comboBox_meatool->currentIndex() < 0) {
        w_measureButton->setEnabled(false);
        label_trackedIcon->setPixmap(QPixmap(QStringLiteral(":/grey.png")));
    } else if (toolTracked) {
        w_measureButton->setEnabled(true);
        label_trackedIcon->setPixmap(QPixmap(QStringLiteral(":/green.png")));
    } else {
        w_measureButton->setEnabled(false);
        label_trackedIcon->setPixmap(QPixmap(QStringLiteral(":/red.png")));
    }
}

int AbcMatchingDialog::selectedMeasuredRow() const
{
    const QList<QTableWidgetItem *> items = tableWidget_measuredPoints->selectedItems();
    // Rows are selected whole and singly, so the first selected item's row is the selected row; -1
    // when none.
    return items.isEmpty() ? -1 : items.first()->row();
}

void AbcMatchingDialog::setMeasuredRow(int row, const MatchPoint &point)
{
    tableWidget_measuredPoints->setItem(row, 0, numberItem(point.x));
    tableWidget_measuredPoints->setItem(row, 1, numberItem(point.y));
    tableWidget_measuredPoints->setItem(row, 2, numberItem(point.z));
}

void AbcMatchingDialog::addMeasuredPoint(double x, double y, double z)
{
    // The point came with the signal: measuredPoint belongs to the data
    // thread, which may already evaluate the next measurement.
    const MatchPoint point{x, y, z};
    forgetDurationNotice();
    const int row = selectedMeasuredRow();
    // Replaces only when the check box is both checked and enabled and the selected row exists;
    // anything else appends a new point.
    if (w_replaceCheckBox->isChecked() && w_replaceCheckBox->isEnabled() && row >= 0 && row < measuredPoints.size()) {
        measuredPoints[row] = point;
        setMeasuredRow(row, point);
    } else {
        measuredPoints.append(point);
        const int r = tableWidget_measuredPoints->rowCount();
        tableWidget_measuredPoints->insertRow(r);
        setMeasuredRow(r, point);
    }
    updateMeasuredButtons();
    pushButton_clearMeaPoints->setEnabled(tableWidget_measuredPoints->rowCount() > 0);
    matchPoints();
}

void AbcMatchingDialog::setTrafoText(const QString &text)
{
    w_trafoText->setPlainText(text);
}

void AbcMatchingDialog::updateMeasuredButtons()
{
    const bool selected = tableWidget_measuredPoints->rowCount() > 0 && selectedMeasuredRow() >= 0;
    // Unchecked with no selection, so a later measurement cannot replace a row chosen before.
    if (!selected)
        w_replaceCheckBox->setChecked(false);
    w_removeButton->setEnabled(selected);
    w_replaceCheckBox->setEnabled(selected);
}

void AbcMatchingDialog::updateReferenceButtons()
{
    pushButton_save->setEnabled(tableWidget_referencePoints->rowCount() > 0);
}

void AbcMatchingDialog::matchPoints()
{
    // Disabled and cleared first, so a failed match leaves nothing to apply; trafo keeps the last
    // successful result but cannot be emitted.
    w_applyButton->setEnabled(false);
    matchedPoints.clear();
    const MatchResult result = matchPointSets(referencePoints, measuredPoints, w_orderCheckBox->isChecked());
    if (result.ok) {
        matchedPoints = result.matched;
        // Row order to the column order of bsMatrix, then the rigid inverse:
        // the pose of the object's frame in the current room.
        bsMatrix m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m.at(r, c) = result.matrix[4 * r + c];
        m.invertRigid();
        trafo = m;
        w_applyButton->setEnabled(true);
    }
    // The result text is shown whether or not the match succeeded.
    w_trafoText->setPlainText(result.text);
}

void AbcMatchingDialog::readReferencePointsFromTable()
{
    referencePoints.clear();
    // Rows with a missing or non-numeric cell are skipped, so with row 2 empty, rows 1 and 3
    // become points 0 and 1 and indices no longer follow table rows.
    for (int r = 0; r < tableWidget_referencePoints->rowCount(); ++r) {
        double v[3];
        bool all = true;
        for (int c = 0; c < 3; ++c) {
            const QTableWidgetItem *item = tableWidget_referencePoints->item(r, c);
            bool ok = false;
            v[c] = item ? item->text().toDouble(&ok) : 0;
            all = all && ok;
        }
        if (all)
            referencePoints.append({v[0], v[1], v[2]});
    }
}

void AbcMatchingDialog::appendReferenceRow(const MatchPoint &point)
{
    // Saved and restored, not set true, so the call nests inside fillReferenceTable; while false,
    // setItem's itemChanged does not normalise or match each cell.
    const bool wasReady = ready;
    ready = false;
    const int r = tableWidget_referencePoints->rowCount();
    tableWidget_referencePoints->insertRow(r);
    tableWidget_referencePoints->setItem(r, 0, numberItem(point.x));
    tableWidget_referencePoints->setItem(r, 1, numberItem(point.y));
    tableWidget_referencePoints->setItem(r, 2, numberItem(point.z));
    ready = wasReady;
    updateReferenceButtons();
    pushButton_removeRefPoint->setEnabled(tableWidget_referencePoints->rowCount() > 0
                                          && tableWidget_referencePoints->currentRow() >= 0);
}

void AbcMatchingDialog::fillReferenceTable()
{
    const bool wasReady = ready;
    ready = false;
    tableWidget_referencePoints->setRowCount(0);
    for (const MatchPoint &p : referencePoints)
        appendReferenceRow(p);
    ready = wasReady;
    updateReferenceButtons();
}

void AbcMatchingDialog::on_pushButton_addRefPoint_clicked()
{
    // A default point, to be edited in the table.
    appendReferenceRow(MatchPoint());
    readReferencePointsFromTable();
    matchPoints();
}

void AbcMatchingDialog::on_pushButton_removeRefPoint_clicked()
{
    if (tableWidget_referencePoints->rowCount() == 0)
        return;
    const int row = tableWidget_referencePoints->currentRow();
    if (row < 0) {
        QMessageBox::information(this, tr("Remove"), tr("Nothing selected."));
        return;
    }
    if (QMessageBox::warning(this, tr("Warning"), tr("Remove row %1?").arg(row + 1),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes) {
        // Removed only on Yes, but the points are read and matched again either way.
        tableWidget_referencePoints->removeRow(row);
        updateReferenceButtons();
    }
    // The current row may be gone, so the button waits for the next click on the table.
    pushButton_removeRefPoint->setEnabled(false);
    readReferencePointsFromTable();
    matchPoints();
}

void AbcMatchingDialog::on_tableWidget_referencePoints_clicked(const QModelIndex &)
{
    pushButton_removeRefPoint->setEnabled(tableWidget_referencePoints->rowCount() > 0
                                          && tableWidget_referencePoints->currentRow() >= 0);
}

void AbcMatchingDialog::on_tableWidget_referencePoints_itemChanged(QTableWidgetItem *item)
{
    // ready also stops the setText below from re-entering this slot.
    if (!ready || !item)
        return;
    const QString entered = item->text();
    bool isNumber = false;
    const QString normalized = normalizeNumberText(entered, &isNumber);
    ready = false;
    // The entered text is replaced by its normalised form; a non-numeric cell is then left out by
    // readReferencePointsFromTable.
    item->setText(normalized);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ready = true;
    if (!isNumber)
        QMessageBox::critical(this, tr("Error"), tr("'%1' is not a number!").arg(entered));
    readReferencePointsFromTable();
    matchPoints();
}

void AbcMatchingDialog::on_tableWidget_measuredPoints_itemSelectionChanged()
{
    updateMeasuredButtons();
}

void AbcMatchingDialog::on_comboBox_meatool_currentIndexChanged(int index)
{
    if (!ready)
        return;
    bool ok = false;
    const int tool = comboBox_meatool->itemData(index).toInt(&ok);
    // selectedTool is what the data thread matches; toolIndex restores the choice at the next
    // opening.
    selectedTool = ok ? tool : -1;
    toolIndex = index;
}

void AbcMatchingDialog::on_w_removeButton_clicked()
{
    const int row = selectedMeasuredRow();
    if (row < 0)
        return;
    if (QMessageBox::warning(this, tr("Warning"), tr("Remove row %1?").arg(row + 1),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes)
        remove();
}

void AbcMatchingDialog::remove()
{
    // Read again after the confirmation box, in case the selection changed.
    const int row = selectedMeasuredRow();
    if (row < 0)
        return;
    tableWidget_measuredPoints->removeRow(row);
    // The bound check keeps measuredPoints from being touched when it holds fewer entries than the
    // table.
    if (row < measuredPoints.size())
        measuredPoints.remove(row);
    updateMeasuredButtons();
    pushButton_clearMeaPoints->setEnabled(tableWidget_measuredPoints->rowCount() > 0);
    matchPoints();
}

void AbcMatchingDialog::on_pushButton_clearMeaPoints_clicked()
{
    if (tableWidget_measuredPoints->rowCount() == 0)
        return;
    if (QMessageBox::warning(this, tr("Warning"), tr("Remove all measured points?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    tableWidget_measuredPoints->setRowCount(0);
    measuredPoints.clear();
    updateMeasuredButtons();
    pushButton_clearMeaPoints->setEnabled(false);
    matchPoints();
}

void AbcMatchingDialog::on_w_orderCheckBox_toggled(bool)
{
    // onOrderToggled, connected to the same signal, does the work.
}

void AbcMatchingDialog::onOrderToggled(bool)
{
    matchPoints();
}

void AbcMatchingDialog::on_w_applyButton_clicked()
{
    apply();
}

void AbcMatchingDialog::apply()
{
    // Emits the last successful result; the button is enabled only while matchPoints holds one.
    emit applyTrafoRequest(trafo);
    accept();
}

void AbcMatchingDialog::on_w_closeButton_clicked()
{
    reject();
}

void AbcMatchingDialog::on_pushButton_help_clicked()
{
    MatchingHelp help(this);
    help.exec();
}

void AbcMatchingDialog::on_w_loadButton_clicked()
{
    load();
}

void AbcMatchingDialog::load()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open reference points file..."), QDir::homePath(),
                                                      tr("Text files (*.txt);; All files (*.*)"));
    if (!path.isEmpty())
        loadFile(path);
}

bool AbcMatchingDialog::loadFile(const QString &path)
{
    QFile file(path);
    // An unreadable file returns false without a message.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Reference files are a few lines; a larger file is no reference file.
    const QByteArray text = file.read(16 * 1024 * 1024);
    // A read of the format replaces all reference points and the table, then matches anew.
    const ReferenceFile read = readReferenceFile(text);
    if (!read.known) {
        QMessageBox::warning(this, tr("Error loading file"), tr("Unknown format !"));
        return false;
    }
    referencePoints = read.points;
    fillReferenceTable();
    matchPoints();
    return true;
}

void AbcMatchingDialog::on_pushButton_save_clicked()
{
    if (tableWidget_referencePoints->rowCount() == 0) {
        QMessageBox::critical(this, tr("Save"), tr("Nothing to save."));
        return;
    }
    QString path = QFileDialog::getSaveFileName(this, tr("Save reference points"), QDir::homePath(),
                                                tr("Text file (*.txt)"))
                       .trimmed();
    if (path.isEmpty())
        return;
    // "points" becomes "points.txt".
    if (!path.endsWith(QLatin1String(".txt")))
        path += QLatin1String(".txt");
    saveFile(path);
}

bool AbcMatchingDialog::saveFile(const QString &path)
{
    QList<QStringList> rows;
    // Cells are written as shown, non-numeric ones included.
    for (int r = 0; r < tableWidget_referencePoints->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c) {
            const QTableWidgetItem *item = tableWidget_referencePoints->item(r, c);
            cells << (item ? item->text() : QString());
        }
        rows << cells;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
        || file.write(referenceFileText(rows)) < 0) {
        // Without a word the operator would believe the points saved.
        QMessageBox::warning(this, tr("Save"), tr("Cannot write the file '%1'.").arg(path));
        return false;
    }
    return true;
}

void AbcMatchingDialog::stopStatus()
{
    if (statusTimer.isActive())
        statusTimer.stop();
    // Widget signals during closing are ignored until update_and_exec sets ready again.
    ready = false;
}

void AbcMatchingDialog::closeEvent(QCloseEvent *event)
{
    // Covers closing the window; done covers OK, Cancel and Escape.
    stopStatus();
    QDialog::closeEvent(event);
}

void AbcMatchingDialog::done(int result)
{
    stopStatus();
    QDialog::done(result);
}

void AbcMatchingDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // reject goes through done, which stops the status timer.
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AbcMatchingDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    for (QTableWidget *t : {tableWidget_referencePoints, tableWidget_measuredPoints})
        fitColumns(t);
}

bool AbcMatchingDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        for (QTableWidget *t : {tableWidget_referencePoints, tableWidget_measuredPoints})
            if (watched == t->viewport())
                fitColumns(t);
    // Passes the event on, so the tables still handle their own resize.
    return QDialog::eventFilter(watched, event);
}

// The first columns get an even share of the viewport (the table without its
// row numbers and scroll bar); the last stretches over the rest. A share of
// the whole table's width leaves the last column narrower by the row numbers
// and the scroll bar, below the header's least section (its font's widest
// glyph), and the table then scrolls sideways.
void AbcMatchingDialog::fitColumns(QTableWidget *table)
{
    // A 300-pixel viewport gives 99 pixels each to columns 0 and 1; the stretching last column
    // takes the remaining 102.
    const int width = table->viewport()->width() / table->columnCount() - 1;
    table->setColumnWidth(0, width);
    table->setColumnWidth(1, width);
}

// A static help page of rich text and the plugin's pictures; Exit accepts and closes it.
MatchingHelp::MatchingHelp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MatchingHelpClass"));
    setWindowTitle(tr("Room Adjustment Based On Reference Points Help"));
    setWhatsThis(tr("Description how to do the room adjustment based on reference points"));
    setMinimumSize(500, 600);
    setSizeGripEnabled(true);
    const auto text = [this](const QString &html) {
        QLabel *l = new QLabel(html, this);
        l->setTextFormat(Qt::RichText);
        l->setWordWrap(true);
        return l;
    };
    const auto picture = [this](const char *path) {
        QLabel *l = new QLabel(this);
        l->setPixmap(QPixmap(QLatin1String(path)));
        return l;
    };
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->addWidget(text(tr("<b>How to carry out room adjustment based of reference points</b><p><b>Purpose:</b> "
                              "The coordinate transformation converts the origin and orientation of the tracking "
                              "system's initial coordinate system (O) into a coordinate system given by an object "
                              "(T), so that all 6DOF measurements of the targets are delivered relative to the "
                              "object's coordinate system (T).</p>")));
    layout->addWidget(picture(":/transformation.png"), 0, Qt::AlignHCenter);
    layout->addWidget(text(tr("<b>Step 1:</b> Add reference points of the object's coordinate system (T) by typing "
                              "them into the table 'reference points' with the button 'add', or load them from a "
                              "text file with the button 'load', in the following format.")));
    QHBoxLayout *format = new QHBoxLayout;
    format->addWidget(picture(":/ref_point_format.png"), 0, Qt::AlignTop);
    format->addWidget(text(tr("<b>1. Column: </b>Number of the reference point<br><b>2. Column: </b>X coordinate<br>"
                              "<b>3. Column: </b>Y coordinate<br><b>4. Column: </b>Z coordinate of the reference "
                              "point<br>The columns are separated by one or more whitespaces")));
    layout->addLayout(format);
    layout->addWidget(text(tr("<b>Step 2:</b> Touch the points on the object that belong to the reference points "
                              "with a calibrated vidavododiv odav inside the tracking system. Each measurement can be "
                              "started by:<ul><li>clicking the button 'Measure'</li><li>clicking a button of the "
                              "vidavododiv odav</li><li>using the measurement start simulation of the vidavododiv "
                              "odav itself</li><li>clicking a button of an assigned Hovrik</li></ul>"
                              "<b>Step 3:</b> After all reference points have been measured the result is displayed "
                              "in the text box 'transformation'; 'OK' accepts it and closes the dialog.")));
    layout->addStretch();
    QFrame *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    QPushButton *exit = new QPushButton(tr("E&xit"), this);
    exit->setObjectName(QStringLiteral("pushButton_exit"));
    exit->setMaximumHeight(22);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(exit, 0, Qt::AlignRight);
}

#include "moc_abcmatchingdialog.cpp"
