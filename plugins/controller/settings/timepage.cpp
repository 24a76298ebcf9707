/*
 * Keeps the time page in step with the controller. update_and_exec reads the NTP server and the
 * clock when the dialog opens, takes a snapshot of the inputs, and starts a 5 s poll that
 * refreshes the clock labels and, while NTP is checked, its status. Every edit clears m_applied
 * and enables the dialog's Apply button. applyChanges asks for confirmation, sends the NTP server
 * and any hand-set time, then sets m_applied so that a repeated call sends nothing. Each read and
 * write is one synchronous IOManager command, and a nonzero result counts as failure.
 */
#include "timepage.h"

#include "backendversions.h"
#include "controllersettingstexts.h"
#include "datavalidator.h"
#include "iomanager.h"
#include "ui_timepage.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>

using namespace ControllerSettingsTexts;

namespace {
const int ClockPeriodMs = 5000;
}

// m_updateTimer has no parent, so the destructor deletes it itself.
Time::Time(IOManager *commandManager, QWidget *settingsDialog, BackendVersions *backendVersions)
    : QWidget(settingsDialog),
      ui(new Ui::Time),
      m_commandManager(commandManager),
      m_backendVersions(backendVersions),
      m_settingsDialog(settingsDialog),
      m_hourValidator(new IntDataValidator(this)),
      m_minuteValidator(new IntDataValidator(this)),
      m_secondValidator(new IntDataValidator(this)),
      m_updateTimer(new QTimer)
{
    ui->setupUi(this);
    // NTP, reading the clock and setting it by hand all need a protocol version of at least
    // VersionTriple(0, 15, -1). A null backendVersions counts as too old.
    m_ntpSupported = backendVersions && backendVersions->protocolVersion >= VersionTriple(0, 15, -1);
    m_hourValidator->setRange(QStringLiteral("0"), QStringLiteral("23"));
    m_minuteValidator->setRange(QStringLiteral("0"), QStringLiteral("59"));
    m_secondValidator->setRange(QStringLiteral("0"), QStringLiteral("59"));

    const struct
    {
        QLineEdit *edit;
        IntDataValidator *validator;
        void (Time::*correct)(QString);
    } fields[] = {{ui->lineEdit_Hour, m_hourValidator, &Time::correctHourInput},
                  {ui->lineEdit_Min, m_minuteValidator, &Time::correctMinInput},
                  {ui->lineEdit_Sec, m_secondValidator, &Time::correctSecInput}};
    for (const auto &field : fields) {
        // Each time edit feeds its validator on every text change. The validator's setValidText
        // writes the corrected text back through the matching correct*Input slot.
        connect(field.edit, &QLineEdit::textChanged, field.validator, &DataValidator::validate);
        // Any change to a time field, typed or set by code, clears m_applied, so the next
        // applyChanges sends again.
        connect(field.edit, &QLineEdit::textChanged, this, &Time::onLineEdit_HourMinSec_textChanged);
        connect(field.validator, &DataValidator::setValidText, this, field.correct);
    }

    m_updateTimer->setInterval(ClockPeriodMs);
    connect(m_updateTimer, &QTimer::timeout, this, &Time::update_time);
    if (!m_ntpSupported) {
        setEntryFieldsEnabled(false);
        ui->checkBox_activate_ntp->setEnabled(false);
        ui->lineEdit_hostname->setEnabled(false);
    }
}

Time::~Time()
{
    m_updateTimer->stop();
    delete m_updateTimer;
    delete ui;
}

void Time::setEntryFieldsEnabled(bool enabled)
{
    ui->lineEdit_Hour->setEnabled(enabled);
    ui->lineEdit_Min->setEnabled(enabled);
    ui->lineEdit_Sec->setEnabled(enabled);
}

bool Time::entryFieldModified() const
{
    return ui->lineEdit_Hour->isModified() || ui->lineEdit_Min->isModified() || ui->lineEdit_Sec->isModified();
}

void Time::enableApply()
{
    // The dialog may be null. findChild searches all descendants, and a dialog without an Apply
    // button is left alone.
    if (!m_settingsDialog)
        return;
    if (auto apply = m_settingsDialog->findChild<QPushButton *>(QStringLiteral("pushButton_apply")))
        apply->setEnabled(true);
}

// --- reading ------------------------------------------------------------------

int Time::update_and_exec()
{
    if (!m_updateTimer->isActive())
        m_updateTimer->start();
    // A new opening forgets an Apply made during an earlier opening, so restoreNtpServer has
    // nothing to undo yet.
    m_applied = false;

    if (!m_ntpSupported)
        ui->checkBox_activate_ntp->setCheckState(Qt::Unchecked);
    ui->checkBox_activate_ntp->setEnabled(m_ntpSupported);
    ui->lineEdit_hostname->setEnabled(m_ntpSupported);
    setEntryFieldsEnabled(m_ntpSupported);
    m_ntpActiveAtOpen = false;

    if (m_ntpSupported) {
        bool active = false;
        bool failed = false;
        const QString server = readNtpServer(active, failed);
        // hasChanges and applyChanges compare the checkbox against this state from opening time.
        m_ntpActiveAtOpen = active;
        if (active) {
            ui->checkBox_activate_ntp->setCheckState(Qt::Checked);
        } else {
            ui->checkBox_activate_ntp->setCheckState(Qt::Unchecked);
            ui->label_reachability->clear();
            ui->label_Precision->clear();
            // With NTP off, the time edits are filled from the controller clock. setText resets
            // their modified flags, so the filled values do not count as edits.
            readTime(false);
        }
        // A failed read locks the whole page and leaves no server to restore, whatever the parsed
        // reply held.
        if (failed) {
            ui->checkBox_activate_ntp->setCheckState(Qt::Unchecked);
            ui->checkBox_activate_ntp->setEnabled(false);
            ui->lineEdit_hostname->setEnabled(false);
            setEntryFieldsEnabled(false);
            m_ntpServerAtOpen.clear();
        } else {
            m_ntpServerAtOpen = server;
        }
        if (!server.isEmpty())
            ui->lineEdit_hostname->setText(server);
    }

    // setCheckState emits stateChanged only on a real change, so the handler is called directly to
    // match the fields to the state just read. It also enables Apply and clears m_applied.
    on_checkBox_activate_ntp_stateChanged(ui->checkBox_activate_ntp->checkState());
    readTime(true);
    // The inputs as they stand now become what a cancelled confirmation returns to.
    saveInputs();
    return 0;
}

QString Time::readNtpServer(bool &active, bool &failed)
{
    char value[IOManager::TextSize];
    // A failed command counts as inactive and failed, with no server.
    if (m_commandManager->getString(value, "system ntp_server") != 0) {
        active = false;
        failed = true;
        return QString();
    }
    const NtpServer server = ntpServer(QString::fromLocal8Bit(value));
    active = server.active;
    failed = server.failed;
    return server.server;
}

bool Time::readTime(bool toLabels)
{
    // Unsupported firmware is never asked for the clock, and the fields keep their text.
    if (!m_ntpSupported)
        return false;
    char value[IOManager::TextSize];
    if (m_commandManager->getString(value, "system time") != 0)
        return false;
    // The reply is split on spaces, with runs counting as one, and a missing word reads as empty.
    // "12 05 33" gives 12, 05 and 33, while "12 05" leaves the seconds empty.
    const QStringList words = QString::fromLocal8Bit(value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto word = [&words](int i) { return i < words.size() ? words.at(i) : QString(); };
    if (toLabels) {
        ui->label_Hour->setText(word(0));
        ui->label_Min->setText(word(1));
        ui->label_s->setText(word(2));
    } else {
        ui->lineEdit_Hour->setText(word(0));
        ui->lineEdit_Min->setText(word(1));
        ui->lineEdit_Sec->setText(word(2));
    }
    return true;
}

void Time::update_time()
{
    // The poll skips its turn while another command waits for its reply.
    if (m_commandManager->isBusy())
        return;
    readTime(true);
    // The NTP status is polled only while the checkbox is checked.
    if (m_ntpSupported && m_ntpChecked)
        readNtpStatus();
}

bool Time::readNtpStatus()
{
    char value[IOManager::TextSize];
    if (m_commandManager->getString(value, "system ntp_status") != 0)
        return false;
    const NtpStatus status = ntpStatus(QString::fromLocal8Bit(value));
    // An error shows its message and blanks the quality labels. None only clears the error and
    // leaves the labels as they were.
    if (status.kind == NtpStatus::Error) {
        ui->label_Err->setText(ntpErrorLabel(status.message));
        ui->label_reachability->clear();
        ui->label_Precision->clear();
        return false;
    }
    ui->label_Err->clear();
    if (status.kind == NtpStatus::None)
        return false;
    ui->label_reachability->setText(status.reachability);
    ui->label_Precision->setText(status.precision);
    return true;
}

// --- edits --------------------------------------------------------------------

void Time::on_checkBox_activate_ntp_stateChanged(int state)
{
    enableApply();
    m_applied = false;
    // Checked: the hand-set fields are emptied and locked, and the server edit opens. Unchecked
    // with NTP support: the fields open again and are refilled from the controller clock. A
    // partial check, or unchecked without support, leaves the fields alone.
    if (state == Qt::Checked) {
        setEntryFieldsEnabled(false);
        ui->lineEdit_Hour->clear();
        ui->lineEdit_Min->clear();
        ui->lineEdit_Sec->clear();
        ui->lineEdit_hostname->setEnabled(true);
        m_ntpChecked = true;
    } else if (state == Qt::Unchecked && m_ntpSupported) {
        setEntryFieldsEnabled(true);
        ui->lineEdit_hostname->setEnabled(false);
        m_ntpChecked = false;
        readTime(false);
        ui->label_Err->clear();
    }
}

void Time::on_lineEdit_Hour_textChanged(QString)
{
    enableApply();
}

void Time::on_lineEdit_Min_textChanged(QString)
{
    enableApply();
}

void Time::on_lineEdit_Sec_textChanged(QString)
{
    enableApply();
}

void Time::on_lineEdit_hostname_textChanged(QString)
{
    enableApply();
    m_applied = false;
}

void Time::onLineEdit_HourMinSec_textChanged(QString)
{
    m_applied = false;
}

void Time::correctHourInput(QString str)
{
    // setText here emits textChanged again, which clears m_applied and also resets the field's
    // modified flag.
    ui->lineEdit_Hour->setText(str);
}

void Time::correctMinInput(QString str)
{
    ui->lineEdit_Min->setText(str);
}

void Time::correctSecInput(QString str)
{
    ui->lineEdit_Sec->setText(str);
}

bool Time::hasChanges()
{
    // Only user edits count, because reads and reverts use setText, which resets the modified
    // flags. The checkbox counts only when it differs from its state at opening.
    return entryFieldModified() || ui->lineEdit_hostname->isModified()
        || ui->checkBox_activate_ntp->isChecked() != m_ntpActiveAtOpen;
}

// --- applying -----------------------------------------------------------------

void Time::onApplyChanges()
{
    applyChanges();
}

bool Time::applyChanges()
{
    // Every edit clears m_applied, so true here means nothing changed since the last complete
    // apply.
    if (m_applied)
        return true;
    const bool timeEdited = entryFieldModified();
    // Without NTP support the clock is never set.
    const bool ntpOn = ui->checkBox_activate_ntp->isChecked() || !m_ntpSupported;
    const bool ntpSwitched = m_ntpSupported && ui->checkBox_activate_ntp->isChecked() != m_ntpActiveAtOpen;
    // A server edit counts only with NTP on and a text that differs from the server read at
    // opening.
    const bool serverEdited =
        ntpOn && ui->lineEdit_hostname->isModified() && ui->lineEdit_hostname->text() != m_ntpServerAtOpen;

    if (timeEdited || ntpSwitched || serverEdited) {
        const QMessageBox::StandardButton answer = QMessageBox::warning(
            this, tr("Time Settings"),
            tr("Changing the Time settings will not only affect your profile but global Controller settings. \n\n "
               "Continue?"),
            QMessageBox::Ok | QMessageBox::Cancel);
        // Cancel restores the snapshot from the last opening or complete apply and sends nothing.
        if (answer != QMessageBox::Ok) {
            revertInputs();
            return false;
        }
    }
    if (!ntpOn)
        ui->label_Err->clear();
    // Switching NTP sends first: the edited server when turning it on, or "none" through the empty
    // string when turning it off. A refused name stops here, before the clock is touched.
    if (ntpSwitched && !setNtpServer(ntpOn ? ui->lineEdit_hostname->text() : QString()))
        return false;
    // The clock is set by hand only with NTP off. Each field goes as its text, so 7, 5 and 0
    // become "system time 7 5 0".
    if (timeEdited && !ntpOn) {
        const QByteArray hour = ui->lineEdit_Hour->text().toLocal8Bit();
        const QByteArray minute = ui->lineEdit_Min->text().toLocal8Bit();
        const QByteArray second = ui->lineEdit_Sec->text().toLocal8Bit();
        if (m_commandManager->setParameter("system time %s %s %s", hour.constData(), minute.constData(),
                                           second.constData())
            != 0)
            return false;
        showSetTime(ui->lineEdit_Hour->text(), ui->lineEdit_Min->text(), ui->lineEdit_Sec->text());
        ui->label_reachability->clear();
        ui->label_Precision->clear();
    }
    // With NTP on, the server is sent on every apply that reaches this point, edited or not, and
    // so also right after a switch to NTP.
    if (m_ntpSupported && ntpOn && !setNtpServer(ui->lineEdit_hostname->text()))
        return false;
    m_applied = true;
    // Only a complete apply marks the page applied and makes the current inputs the new snapshot.
    saveInputs();
    return true;
}

bool Time::setNtpServer(QString server)
{
    // An empty name is refused while the box is checked, and a nonempty name must pass
    // isNtpServerName. An empty name with the box unchecked turns NTP off with "none".
    if ((server.isEmpty() && ui->checkBox_activate_ntp->isChecked())
        || (!server.isEmpty() && !isNtpServerName(server))) {
        QMessageBox::warning(this, tr("Warning"), tr("Please enter a valid hostname"), QMessageBox::Ok);
        ui->lineEdit_hostname->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (server.isEmpty())
        return m_commandManager->setParameter("system ntp_server none") == 0;
    return m_commandManager->setParameter("system ntp_server '%s'", server.toLocal8Bit().constData()) == 0;
}

void Time::showSetTime(const QString &hour, const QString &minute, const QString &second)
{
    // "--" is a display, not an input: the validators would put a number
    // back.
    const QSignalBlocker blockHour(ui->lineEdit_Hour);
    const QSignalBlocker blockMinute(ui->lineEdit_Min);
    const QSignalBlocker blockSecond(ui->lineEdit_Sec);
    ui->lineEdit_Hour->setText(clockField(hour));
    ui->lineEdit_Min->setText(clockField(minute));
    ui->lineEdit_Sec->setText(clockField(second));
}

void Time::restoreNtpServer()
{
    // Any edit after the Apply clears m_applied, and then nothing is sent.
    if (!m_applied)
        return;
    const bool checked = ui->checkBox_activate_ntp->isChecked();
    if (m_ntpServerAtOpen.isEmpty()) {
        // NTP was off at opening.
        if (checked)
            m_commandManager->setParameter("system ntp_server none");
        return;
    }
    // Checked with the opened server still in the field means the controller already has it.
    // Otherwise the opened server, a nonempty name, is sent again even with the box unchecked.
    if (checked && ui->lineEdit_hostname->text() == m_ntpServerAtOpen)
        return;
    setNtpServer(m_ntpServerAtOpen);
}

void Time::stop_timer()
{
    // update_and_exec starts the poll again on the next opening.
    if (m_updateTimer->isActive())
        m_updateTimer->stop();
}

void Time::saveInputs()
{
    m_savedInputs.hour = ui->lineEdit_Hour->text();
    m_savedInputs.minute = ui->lineEdit_Min->text();
    m_savedInputs.second = ui->lineEdit_Sec->text();
    m_savedInputs.ntp = ui->checkBox_activate_ntp->checkState();
    m_savedInputs.server = ui->lineEdit_hostname->text();
}

void Time::revertInputs()
{
    ui->lineEdit_Hour->setText(m_savedInputs.hour);
    ui->lineEdit_Min->setText(m_savedInputs.minute);
    ui->lineEdit_Sec->setText(m_savedInputs.second);
    // The check state is restored after the time fields. If it changes, the state handler then
    // empties the time fields (checked) or refills them from the controller clock (unchecked).
    ui->checkBox_activate_ntp->setCheckState(m_savedInputs.ntp);
    ui->lineEdit_hostname->setText(m_savedInputs.server);
}

#include "moc_timepage.cpp"
