/*
 * Runs the tool tip calibration dialog, asking the controller everything through IOManager
 * queries. On show, onShowDlg starts the picture animation and reads the lock state. It then runs
 * the availability checks in order, and only when all of them pass does it look at whether
 * calibration is offered and start tracking. Exit, Escape and window close all go through
 * closeDialog, which stops the animation and tracking. Calibrate runs CalibrationProgressDlg and,
 * on success, MtResultDlg, whose Accept commits the result on the controller. The
 * on_<object>_clicked slots are bound by connectSlotsByName, so the object names given to the
 * buttons must not change.
 */
#include "mtcalibrationdlg.h"

#include "backendversions.h"
#include "calibrationprogressdlg.h"
#include "controllercount.h"
#include "iomanager.h"
#include "probekitresources.h"
#include "probekitio.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSizeGrip>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {
// Bold red rich text for the error label.
QString red(const QString &text)
{
    return QStringLiteral("<b><font color=red>%1</font></b>").arg(text);
}

QFrame *horizontalLine(QWidget *parent, const char *name)
{
    QFrame *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel *namedLabel(const char *name, const QString &text, QWidget *parent)
{
    QLabel *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// The object name is what connectSlotsByName matches: a button named "pushButton_help" binds to
// on_pushButton_help_clicked.
QPushButton *namedButton(const char *name, const QString &text, QWidget *parent)
{
    QPushButton *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}
}

MtCalibrationDlg::MtCalibrationDlg(IOManager *connection, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), connection(connection), versions(versions), parentWidget(parent)
{
    // Called before any ':/' picture or icon below is loaded.
    initProbekitResources();
    setObjectName(QStringLiteral("MtCalibrationDlgClass"));
    setWindowTitle(tr("Vidavododiv Odav Tip Calibration"));
    setWhatsThis(tr("During the calibration process the Vidavododiv Odav must be seesawed without moving the tool tip"));
    setFixedSize(550, 304);

    QVBoxLayout *layout = new QVBoxLayout(this);
    QHBoxLayout *top = new QHBoxLayout;
    label_picMesstaster = namedLabel("label_picMesstaster", QString(), this);
    top->addWidget(label_picMesstaster);
    top->addStretch();
    QVBoxLayout *steps = new QVBoxLayout;
    steps->addWidget(namedLabel("label_meaBody", tr("for the tool tip calibration follow these steps:"), this));
    steps->addWidget(namedLabel("label_meaBody_5", QString(), this));
    steps->addWidget(namedLabel("label_meaBody_2", tr("1. start the calibration process"), this));
    steps->addWidget(namedLabel("label_meaBody_3", tr("2. during the calibration move the Vidavododiv Odav"), this));
    steps->addWidget(namedLabel("label_fixedTip", tr("as shown in the picture with <b>fixed tip!</b>"), this));
    steps->addStretch();
    // Beside the picture the fixed width leaves too little room for the
    // steps on one line each: they wrap, and take all the width the row
    // has (the spacer only what is left over).
    for (int i = 0; i < steps->count(); ++i)
        if (QLabel *label = qobject_cast<QLabel *>(steps->itemAt(i)->widget())) {
            // The policy first: wrapping adds height-for-width to it.
            label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            label->setWordWrap(true);
        }
    top->addLayout(steps, 1);
    layout->addLayout(top);
    layout->addWidget(horizontalLine(this, "line"));
    QHBoxLayout *buttons = new QHBoxLayout;
    QPushButton *help = namedButton("pushButton_help", tr("&Help"), this);
    buttons->addWidget(help);
    buttons->addStretch();
    pushButton_calibrate = namedButton("pushButton_calibrate", tr("&Calibrate"), this);
    pushButton_calibrate->setDefault(true);
    pushButton_calibrate->setWhatsThis(tr("Start the calibration process"));
    QPushButton *exit = namedButton("pushButton_exit", tr("E&xit"), this);
    exit->setWhatsThis(tr("Close the dialog"));
    buttons->addWidget(pushButton_calibrate);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    label_error = namedLabel("label_error", QString(), this);
    label_error->hide();
    layout->addWidget(label_error);
    // Tab moves from Calibrate to Exit to Help.
    setTabOrder(pushButton_calibrate, exit);
    setTabOrder(exit, help);

    // Files image1.png to image4.png fill slots 0 to 3, which update_image cycles through.
    for (int i = 0; i < 4; ++i)
        pictures[i].load(QStringLiteral(":/image%1.png").arg(i + 1));
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    // Sets 300 ms per frame. The timer is only started by onShowDlg, not here.
    animationTimer.setInterval(300);
    connect(&animationTimer, &QTimer::timeout, this, &MtCalibrationDlg::update_image);
    // Must run after every named button exists, or its slot stays unbound.
    QMetaObject::connectSlotsByName(this);
}

void MtCalibrationDlg::report(const QString &text)
{
    Probekit::sendEvent(connection, text);
}

// The checks run before exec so the dialog opens with the right button state. exec blocks until
// done is called.
int MtCalibrationDlg::update_and_exec()
{
    onShowDlg();
    return exec();
}

// Below protocol 1.9 the dialog is never locked. Otherwise only an exact "no" from the controller
// locks it, and a failed query counts as unlocked.
bool MtCalibrationDlg::checkLocked()
{
    if (!Probekit::protocolAtLeast(versions, 1, 9))
        return false;
    char value[IOManager::TextSize] = "";
    return connection->getString(value, "config is_changeable") == 0 && std::strcmp(value, "no") == 0;
}

// Probekit counts as available only from protocol 1.3 and only on an exact "yes".
bool MtCalibrationDlg::isProbekitAvailable()
{
    if (!Probekit::protocolAtLeast(versions, 1, 3))
        return false;
    char value[IOManager::TextSize] = "";
    return connection->getString(value, "probekit available") == 0 && std::strcmp(value, "yes") == 0;
}

// The default here is the reverse of the probekit check. Protocols before 0.17 and failed queries
// count as tracking available, so only an explicit "no" blocks.
bool MtCalibrationDlg::isTrackingAvailable()
{
    if (!Probekit::protocolAtLeast(versions, 0, 17))
        return true;
    char value[IOManager::TextSize] = "";
    return connection->getString(value, "tracking available") != 0 || std::strcmp(value, "no") != 0;
}

// A failed count query reports an event and is treated as no tools.
bool MtCalibrationDlg::hasTools()
{
    int tools = 0;
    if (getCount(connection, &tools, CountLimit::Numbered, "probekit number_of_tools") != 0) {
        report(QStringLiteral("Error: Unable to get number of mea tools"));
        return false;
    }
    return tools > 0;
}

// Tools are numbered from 1 and queried as b01, b02 and so on. The first "yes" returns true. A
// failed query ends the search with false, even if later tools are calibrated.
bool MtCalibrationDlg::hasCalibratedTool()
{
    int tools = 0;
    if (getCount(connection, &tools, CountLimit::Numbered, "probekit number_of_tools") != 0) {
        report(QStringLiteral("Error: Unable to get number of mea tools"));
        return false;
    }
    for (int i = 1; i <= tools; ++i) {
        char value[IOManager::TextSize] = "";
        if (connection->getString(value, "body calibrated probekit b%02d", i) != 0) {
            report(QStringLiteral("Error: Unable to get calibration info for Vidavododiv Odav"));
            return false;
        }
        if (std::strcmp(value, "yes") == 0)
            return true;
    }
    return false;
}

// Tracking is started only when the status is "none" or "err". If the status cannot be read,
// nothing is sent. The command's reply is not checked.
void MtCalibrationDlg::startMeasurement()
{
    char status[IOManager::TextSize] = "";
    if (connection->getString(status, "status active") != 0)
        return;
    if (std::strcmp(status, "none") == 0 || std::strcmp(status, "err") == 0) {
        char reply[IOManager::TextSize];
        connection->sendCommand(reply, "milvor2 tracking start");
    }
}

// Any status other than "none" or "err" counts as running and is stopped.
void MtCalibrationDlg::stopMeasurement()
{
    char status[IOManager::TextSize] = "";
    if (connection->getString(status, "status active") != 0)
        return;
    if (std::strcmp(status, "none") != 0 && std::strcmp(status, "err") != 0) {
        char reply[IOManager::TextSize];
        connection->sendCommand(reply, "milvor2 tracking stop");
    }
}

// locked is read before showAvailability, which depends on it. If probekit itself is missing, the
// generic message is shown. The checks stop at the first failure: with tracking and two tools but
// neither calibrated, the reason is NoCalibratedTool. Tracking starts only when every check
// passes.
void MtCalibrationDlg::onShowDlg()
{
    animationTimer.start();
    locked = checkLocked();
    if (!isProbekitAvailable()) {
        showAvailability(false, NoReason);
        return;
    }
    Reason reason = NoReason;
    if (!isTrackingAvailable())
        reason = TrackingNotAvailable;
    else if (!hasTools())
        reason = NoTool;
    else if (!hasCalibratedTool())
        reason = NoCalibratedTool;
    if (reason != NoReason) {
        showAvailability(false, reason);
        return;
    }
    showAvailability(true, NoReason);
    checkCalibrationAvailable();
    startMeasurement();
}

// A lock always disables Calibrate and shows the lock icon, whatever ok says. Without a lock, the
// parent's icon is used and the button follows ok.
void MtCalibrationDlg::showAvailability(bool ok, Reason reason)
{
    if (locked) {
        setWindowIcon(lockIcon);
        pushButton_calibrate->setEnabled(false);
    } else {
        setWindowIcon(parentWidget ? parentWidget->windowIcon() : QIcon());
    }
    if (ok) {
        label_error->setText(QString());
        label_error->hide();
    } else {
        QString text;
        switch (reason) {
        case TrackingNotAvailable:
            text = tr("Tracking is not available!");
            break;
        case NoTool:
            text = tr("No Vidavododiv Odav is defined!");
            break;
        case NoCalibratedTool:
            text = tr("No Vidavododiv Odav is calibrated!");
            break;
        case NoReason:
            text = tr("Vidavododiv Odav is not available!");
            break;
        }
        label_error->setText(red(text));
        label_error->show();
    }
    if (!locked)
        pushButton_calibrate->setEnabled(ok);
}

// Runs after a successful showAvailability and can override it. Zero tools disables Calibrate, and
// "yes" enables it unless locked. Any other answer shows a message and disables it. If a query
// fails, the state from showAvailability stays.
void MtCalibrationDlg::checkCalibrationAvailable()
{
    int tools = 0;
    if (getCount(connection, &tools, CountLimit::Numbered, "probekit number_of_tools") != 0) {
        report(QStringLiteral("Error: Unable to get number of mea tools"));
        return;
    }
    char value[IOManager::TextSize] = "";
    if (connection->getString(value, "cal available probekit") != 0) {
        report(QStringLiteral("Error: Unable to get info calibration for Vidavododiv Odav is available"));
        return;
    }
    if (tools <= 0) {
        pushButton_calibrate->setEnabled(false);
    } else if (std::strcmp(value, "yes") == 0) {
        if (!locked)
            pushButton_calibrate->setEnabled(true);
    } else {
        label_error->setText(red(tr("Calibration Vidavododiv Odav is not available!")));
        label_error->show();
        pushButton_calibrate->setEnabled(false);
    }
}

// Stops the animation and tracking the same way as closeDialog, but leaves the dialog open.
void MtCalibrationDlg::onHideDlg()
{
    if (animationTimer.isActive())
        animationTimer.stop();
    stopMeasurement();
}

// Exit and reject both end exec with 0, after tracking has been stopped.
void MtCalibrationDlg::closeDialog()
{
    if (animationTimer.isActive())
        animationTimer.stop();
    stopMeasurement();
    done(0);
}

void MtCalibrationDlg::on_pushButton_exit_clicked()
{
    closeDialog();
}

// QDialog calls reject for Escape and window close. Routing it through closeDialog makes those
// stop tracking too.
void MtCalibrationDlg::reject()
{
    closeDialog();
}

void MtCalibrationDlg::on_pushButton_help_clicked()
{
    MtHelpDlg help(this);
    help.exec();
}

// Calibration is checked again at click time, and only an explicit "no" blocks it. The progress
// dialog lives in an inner scope, so it is gone before the result dialog opens. A result of 0
// counts as aborted. Tracking is asked to start again whatever the outcome.
void MtCalibrationDlg::on_pushButton_calibrate_clicked()
{
    char value[IOManager::TextSize] = "";
    if (connection->getString(value, "cal available probekit") != 0) {
        report(QStringLiteral("Error: Calibration mea tool"));
        return;
    }
    if (std::strcmp(value, "no") == 0) {
        QMessageBox::critical(this, tr("Vidavododiv Odav Calibration"),
                              tr("Vidavododiv Odav calibration is not available"), QMessageBox::Ok);
        return;
    }
    report(QStringLiteral("Vidavododiv Odav calibration started"));
    int result = 0;
    {
        CalibrationProgressDlg progress(connection, this, versions, false);
        result = progress.runCalibration("probekit");
    }
    if (result == 0) {
        report(QStringLiteral("Vidavododiv Odav calibration aborted"));
    } else {
        report(QStringLiteral("Vidavododiv Odav calibration finished"));
        MtResultDlg resultDialog(connection, this);
        resultDialog.update_and_exec();
    }
    startMeasurement();
}

// Cycles through frames 0, 1, 2, 3, 0. An index of 3 shows frame 3 and stores 4, which the next
// tick maps back to 0, so imageIndex stays between 0 and 4.
void MtCalibrationDlg::update_image()
{
    const int step = imageIndex % 4;
    label_picMesstaster->setPixmap(pictures[step]);
    imageIndex = step + 1;
}

// One read-only row with three columns: tool, reference and tip residual.
MtResultDlg::MtResultDlg(IOManager *connection, QWidget *parent) : QDialog(parent), connection(connection)
{
    setObjectName(QStringLiteral("MtResultDlgClass"));
    setWindowTitle(tr("Vidavododiv Odav Tip Calibration Result"));
    setWhatsThis(tr("Shows the Vidavododiv Odav tip calibration result"));
    resize(484, 135);
    setSizeGripEnabled(true);
    QVBoxLayout *layout = new QVBoxLayout(this);
    tableWidget = new QTableWidget(this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    layout->addWidget(tableWidget);
    layout->addWidget(horizontalLine(this, "line"));
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *accept = namedButton("pushButton_accept", tr("&Accept"), this);
    accept->setDefault(true);
    accept->setWhatsThis(tr("Accept the calibration result"));
    QPushButton *cancel = namedButton("pushButton_cancel", tr("Cancel"), this);
    cancel->setWhatsThis(tr("Discard the calibration result"));
    cancel->setAutoDefault(false);
    buttons->addWidget(accept);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    tableWidget->setColumnCount(3);
    tableWidget->setRowCount(1);
    tableWidget->setHorizontalHeaderLabels(
        {tr("Vidavododiv Odav ID"), tr("Reference ID"), tr("Tool tip residual [mm]")});
    tableWidget->verticalHeader()->hide();
    tableWidget->horizontalHeader()->setSectionsClickable(false);
    tableWidget->horizontalHeader()->setStretchLastSection(true);
    tableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QMetaObject::connectSlotsByName(this);
}

// Each failed query reports an event and leaves its cell empty, or shows 0.00 for the residual. A
// reference of "none" leaves the reference cell empty. The residual is shown with two decimals.
int MtResultDlg::update_and_exec()
{
    QString toolText, referenceText;
    char id[IOManager::TextSize] = "";
    if (connection->getString(id, "probekit calibration_body_id") != 0) {
        Probekit::sendEvent(connection, QStringLiteral("Error: Unable to get tool id"));
    } else {
        toolText = QStringLiteral("M%1").arg(Probekit::bodyNumber(QByteArray(id)));
        char reference[IOManager::TextSize] = "";
        // The id goes back into a command: only a body word may.
        if (!Probekit::isBodyWord(QByteArray(id))
            || connection->getString(reference, "probekit reference_of_tool %s", id) != 0)
            Probekit::sendEvent(connection, QStringLiteral("Error: Unable to get reference body id"));
        else if (std::strcmp(reference, "none") != 0)
            referenceText = QStringLiteral("MR%1").arg(Probekit::bodyNumber(QByteArray(reference)));
    }
    double residual = 0;
    if (connection->getDouble(&residual, "probekit calibration_tip_residual") != 0) {
        Probekit::sendEvent(connection, QStringLiteral("Error: Unable to get tool tip residual"));
        residual = 0;
    }
    tableWidget->setItem(0, 0, new QTableWidgetItem(toolText));
    tableWidget->setItem(0, 1, new QTableWidgetItem(referenceText));
    QTableWidgetItem *residualItem = new QTableWidgetItem(QString::number(residual, 'f', 2));
    residualItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tableWidget->setItem(0, 2, residualItem);
    tableWidget->setRowHeight(0, 20);
    tableWidget->resizeColumnsToContents();
    return exec();
}

// Success needs the reply to be exactly "milvor2 ok". Success ends exec with 0, while failure and
// Cancel both end with -1.
void MtResultDlg::on_pushButton_accept_clicked()
{
    char reply[IOManager::TextSize] = "";
    if (connection->sendCommand(reply, "milvor2 probekit accept_new_calibration") != 0
        || std::strcmp(reply, "milvor2 ok") != 0) {
        Probekit::sendEvent(connection, QStringLiteral("Error: Unable to accept calibration"));
        done(-1);
        return;
    }
    done(0);
}

void MtResultDlg::on_pushButton_cancel_clicked()
{
    done(-1);
}

// Only the title bar and system menu hints are set. SetFixedSize makes the dialog follow the
// layout's size hint, so the user cannot resize it.
MtHelpDlg::MtHelpDlg(QWidget *parent) : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("MtHelpDlgClass"));
    setWindowTitle(tr("Vidavododiv Odav Tip Calibration Help"));
    setMinimumSize(690, 430);
    QVBoxLayout *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QHBoxLayout *row = new QHBoxLayout;
    QLabel *picture = namedLabel("label_pic", QString(), this);
    picture->setMinimumSize(100, 140);
    picture->setPixmap(QPixmap(QStringLiteral("://mt_klein.PNG")));
    row->addWidget(picture);
    const QStringList paragraphs = {
        QStringLiteral("<b>") + tr("Result of the Vidavododiv Odav Tip calibration:") + QStringLiteral("</b>"),
        QString(),
        tr("The Vidavododiv Odav Tip calibration changes the body"),
        tr("coordinate system according to the following rules:"),
        QString(),
        tr("1. The origin of the body coordinate system is moved"),
        tr("into the tip of the Vidavododiv Odav."),
        QString(),
        tr("2. The connection line between tip and the marker"),
        tr("with the biggest distance to it defines the z-axis."),
        tr("The positive z-axis directs towards the tip."),
        QString(),
        tr("3. The y-axis is defined by the perpendicular from the"),
        tr("marker with the smallest distance between"),
        tr("marker and tip to the z-axis."),
        QString(),
        tr("4. The orientation of the x-axis results from the"),
        tr("definition of the right-hand rule."),
        QString(),
    };
    QString html = QStringLiteral("<html><body>");
    // Each text line becomes its own zero-margin paragraph. An empty string becomes &nbsp; so a
    // blank line still takes up a line of height.
    for (const QString &p : paragraphs)
        html += QStringLiteral("<p style=\"margin:0\">") + (p.isEmpty() ? QStringLiteral("&nbsp;") : p)
                + QStringLiteral("</p>");
    html += QStringLiteral("</body></html>");
    row->addWidget(namedLabel("label", html, this));
    layout->addLayout(row);
    layout->addWidget(horizontalLine(this, "line"));
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(namedButton("pushButton_exit", tr("E&xit"), this));
    layout->addLayout(buttons);
    QMetaObject::connectSlotsByName(this);
}

void MtHelpDlg::on_pushButton_exit_clicked()
{
    done(0);
}

#include "moc_mtcalibrationdlg.cpp"
