/*
 * The dialog where the operator picks a log file, a size limit and log types, and which starts and
 * stops the DataReceiver and the controller's log parameters. A delayed timer unlocks the firewall
 * and loads the preferences. update_and_exec stops any logging, keeps a copy of the inputs for
 * Cancel and shows the dialog. OK saves the preferences and starts logging with the new settings,
 * while Cancel puts the kept inputs back and restarts logging with them. In simple mode a single
 * check box selects log type t201; advanced mode, chosen by the preferences, offers a free list of
 * log types behind the active check box.
 */
#include "servicemoduledlg.h"

#include "backendversions.h"
#include "busnames.h"
#include "datareceiver.h"
#include "iomanager.h"
#include "safefilewriter.h"
#include "servicetexts.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

const int StartupDelayMs = 400;
// The spin box allows 1 to 3072 MB, but values below this are shown in red and raised to it once
// editing finishes.
const int SmallestUsefulSizeMb = 10;
const char RangeText[] = "[10..3072 MB]";

QString defaultLogFileName()
{
    return QDir::homePath() + QStringLiteral("/logging.txt");
}

}

ServiceModuleDlg::ServiceModuleDlg(IOManager *io, QWidget *parent, const BackendVersions *versions,
                                   const QString &moduleVersion)
    : QDialog(parent), m_io(io), m_versions(versions), m_receiver(new DataReceiver(this, io, versions)),
      m_prefsFolder(QDir::homePath() + QStringLiteral("/.OXA/Milvor2/modules/service/") + moduleVersion
                    + QStringLiteral("/config")),
      m_savedFileName(defaultLogFileName())
{
    buildForm();
    // This ties each on_<objectName>_<signal> slot to the widget of that name, so the names set in
    // buildForm must match the slot names.
    QMetaObject::connectSlotsByName(this);
    // Closing the dialog or pressing Esc runs the same restore and restart as the Cancel button.
    connect(this, &QDialog::rejected, this, &ServiceModuleDlg::on_pushButton_cancel_clicked);
    QTimer::singleShot(StartupDelayMs, this, &ServiceModuleDlg::onTimer);
}

ServiceModuleDlg::~ServiceModuleDlg() = default;

void ServiceModuleDlg::buildForm()
{
    setObjectName(QStringLiteral("ServiceModuleDlgClass"));
    setWindowTitle(tr("Service"));
    setWhatsThis(tr("Activate the logging of the Controller"));
    setSizeGripEnabled(true);
    setMinimumWidth(460);
    resize(460, 321);

    // Returns the widget, so a further setter can be chained onto the naming call.
    const auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    checkBox_active = new QCheckBox(tr("&active"), this);
    named(checkBox_active, "checkBox_active")->setWhatsThis(tr("Activate the log types below"));
    label_logType = new QLabel(tr("log type"), this);
    named(label_logType, "label_logType");
    checkBox_logTypeT201 = new QCheckBox(tr("parameters and &2D data from calibration and tracking"), this);
    named(checkBox_logTypeT201, "checkBox_logTypeT201")->setWhatsThis(tr("Activate log type of parameters and 2D data"));
    lineEdit_logtype = new QLineEdit(this);
    named(lineEdit_logtype, "lineEdit_logtype")
        ->setWhatsThis(tr("Activate log types (multiple types seperated by \";\")"));
    label_logFile = new QLabel(tr("log file"), this);
    named(label_logFile, "label_logFile");
    label_filename = new QLabel(tr("&name"), this);
    named(label_filename, "label_filename")->setWhatsThis(tr("Adjust log file name"));
    lineEdit_filename = new QLineEdit(this);
    named(lineEdit_filename, "lineEdit_filename")->setWhatsThis(tr("Adjust log file name"));
    pushButton_filename = new QPushButton(tr("&Browse..."), this);
    named(pushButton_filename, "pushButton_filename")->setWhatsThis(tr("Adjust log file name"));
    pushButton_filename->setAutoDefault(false);
    label_logFileSize = new QLabel(tr("&max. size"), this);
    named(label_logFileSize, "label_logFileSize")->setWhatsThis(tr("Adjust maximum log file size [10..1000] MB"));
    spinBox_logFileSize = new QSpinBox(this);
    named(spinBox_logFileSize, "spinBox_logFileSize")
        ->setWhatsThis(tr("Adjust maximum log file size [10..3000] MB"));
    // The range and default match the receiver's 1 to 3072 MB limit and its 200 MB default.
    spinBox_logFileSize->setRange(1, 3072);
    spinBox_logFileSize->setValue(200);
    label_size_mb = new QLabel(tr(RangeText), this);
    named(label_size_mb, "label_size_mb");
    pushButton_ok = new QPushButton(tr("OK"), this);
    named(pushButton_ok, "pushButton_ok")->setWhatsThis(tr("Accept changes and close dialog"));
    pushButton_ok->setDefault(true);
    pushButton_cancel = new QPushButton(tr("Cancel"), this);
    named(pushButton_cancel, "pushButton_cancel")->setWhatsThis(tr("Discard changes and close dialog"));
    pushButton_cancel->setAutoDefault(false);
    label_error = new QLabel(this);
    named(label_error, "label_error");
    label_error->setWordWrap(true);

    label_logType->setBuddy(lineEdit_logtype);
    label_filename->setBuddy(lineEdit_filename);
    label_logFileSize->setBuddy(spinBox_logFileSize);

    auto *grid = new QGridLayout(this);
    grid->addWidget(checkBox_active, 0, 0, 1, 3);
    grid->addWidget(label_logType, 1, 0);
    grid->addWidget(checkBox_logTypeT201, 1, 1, 1, 2);
    grid->addWidget(lineEdit_logtype, 2, 1, 1, 2);
    grid->addWidget(label_logFile, 3, 0, 1, 3);
    grid->addWidget(label_filename, 4, 0);
    grid->addWidget(lineEdit_filename, 4, 1);
    grid->addWidget(pushButton_filename, 4, 2);
    grid->addWidget(label_logFileSize, 5, 0);
    auto *size = new QHBoxLayout;
    size->addWidget(spinBox_logFileSize);
    size->addWidget(label_size_mb);
    size->addStretch();
    grid->addLayout(size, 5, 1, 1, 2);
    grid->addWidget(label_error, 6, 0, 1, 3);
    grid->setRowStretch(7, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pushButton_ok);
    buttons->addWidget(pushButton_cancel);
    grid->addLayout(buttons, 8, 0, 1, 3);

    // The advanced inputs stay hidden until preferences that choose advanced mode have been read.
    checkBox_active->hide();
    lineEdit_logtype->hide();
}

bool ServiceModuleDlg::protocolAtLeast(int minor) const
{
    return m_versions && m_versions->protocolVersion >= VersionTriple(1, minor, -1);
}

void ServiceModuleDlg::report(const QString &text)
{
    // The text goes to the bus as Latin-1, so characters outside it become '?'.
    if (m_io)
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

void ServiceModuleDlg::onTimer()
{
    // While m_prefsLoaded is false, the change slots that check it leave m_dirty alone. The file
    // name slot does not check it, which is why m_dirty is cleared again once loading is done.
    m_prefsLoaded = false;
    m_receiver->unlockFirewall();
    readServicePreferences();
    m_prefsLoaded = true;
    m_dirty = false;
}

void ServiceModuleDlg::readServicePreferences()
{
    ServiceTexts::Preferences prefs;
    prefs.fileName = defaultLogFileName();
    QString error;
    // m_prefsFileStays is set by the load and later stops writeServicePreferences from overwriting
    // the file.
    switch (ServiceTexts::loadPreferences(ServiceTexts::preferencesFileName(m_prefsFolder), &prefs, &error,
                                          &m_prefsFileStays)) {
    // Without a preferences file the form falls back to simple mode with the default file name and
    // nothing checked.
    case ServiceTexts::LoadResult::Missing:
        checkBox_logTypeT201->setChecked(false);
        lineEdit_filename->setText(defaultLogFileName());
        checkBox_active->hide();
        lineEdit_logtype->hide();
        return;
    case ServiceTexts::LoadResult::Failed:
        // On a failed load the error goes to the bus and the form keeps its current values.
        report(error);
        return;
    case ServiceTexts::LoadResult::Loaded:
        break;
    }
    lineEdit_filename->setText(prefs.fileName);
    spinBox_logFileSize->setValue(prefs.maxSizeMb);
    m_advancedLogType = prefs.advanced;
    lineEdit_logtype->setText(prefs.logTypes);
    showModeWidgets();
}

void ServiceModuleDlg::showModeWidgets()
{
    checkBox_logTypeT201->setVisible(!m_advancedLogType);
    checkBox_active->setVisible(m_advancedLogType);
    lineEdit_logtype->setVisible(m_advancedLogType);
    label_logType->setText(m_advancedLogType ? tr("&log type") : tr("log type"));
}

void ServiceModuleDlg::writeServicePreferences()
{
    // A refused file that could not be kept aside is the operator's only copy.
    if (m_prefsFileStays)
        return;
    if (!QDir().mkpath(m_prefsFolder)) {
        report(tr("Error: Writing service preferences. Directory %1 doesn't exist and cannot be created")
                   .arg(m_prefsFolder));
        return;
    }
    ServiceTexts::Preferences prefs;
    prefs.fileName = lineEdit_filename->text();
    prefs.maxSizeMb = spinBox_logFileSize->value();
    prefs.advanced = m_advancedLogType;
    prefs.logTypes = lineEdit_logtype->text();
    const QString file = ServiceTexts::preferencesFileName(m_prefsFolder);
    // The preferences are written only with the folder in place; any result other than Written is
    // reported on the bus.
    if (SafeFileWriter::write(file, ServiceTexts::preferencesDocument(prefs), nullptr) != SafeFileWriter::Written)
        report(tr("Error: Writing service preferences. File %1 cannot be opened for writing").arg(file));
}

int ServiceModuleDlg::update_and_exec()
{
    // Any running logging is stopped while the dialog is open; OK or Cancel starts it again.
    doStopProtocolling();
    // These copies are what Cancel puts back when the operator changed something.
    m_activeState = checkBox_active->checkState();
    m_savedActive = m_activeState;
    m_savedT201 = checkBox_logTypeT201->isChecked();
    m_savedFileName = lineEdit_filename->text();
    m_savedLogTypes = lineEdit_logtype->text();
    m_savedSize = spinBox_logFileSize->value();
    setLoggingAvailable(protocolAtLeast(5));
    showModeWidgets();
    // Sets the enabled state of the inputs to match the active check box; in simple mode or before
    // loading, the slot does nothing.
    on_checkBox_active_stateChanged(m_activeState);
    adjustSize();
    return exec();
}

void ServiceModuleDlg::setLoggingAvailable(bool available)
{
    m_loggingAvailable = available;
    if (available) {
        label_error->clear();
        label_error->hide();
    } else {
        label_error->setText(
            tr("<b><font color=red>Logging of the Controller commands is not available!</font></b>"));
        label_error->show();
        // Unchecking t201 here keeps OK and Cancel from starting logging on a controller that
        // cannot do it.
        checkBox_logTypeT201->setChecked(false);
    }
    const QList<QWidget *> inputs{checkBox_active, lineEdit_logtype, checkBox_logTypeT201, label_filename,
                                  label_logType, label_logFile, lineEdit_filename, label_logFileSize,
                                  spinBox_logFileSize, pushButton_filename, pushButton_ok};
    for (QWidget *w : inputs)
        w->setEnabled(available);
}

void ServiceModuleDlg::on_checkBox_active_stateChanged(int state)
{
    // In simple mode the active check box is hidden, so its changes neither mark the form dirty
    // nor enable anything.
    if (!m_prefsLoaded || !m_advancedLogType)
        return;
    m_dirty = true;
    m_activeState = state;
    // Below protocol 1.5 the inputs stay off whatever the check box says.
    const bool enabled = state == Qt::Checked && m_loggingAvailable;
    const QList<QWidget *> fileInputs{label_logType, lineEdit_logtype, label_logFile, label_filename,
                                      lineEdit_filename, pushButton_filename, label_logFileSize,
                                      spinBox_logFileSize};
    for (QWidget *w : fileInputs)
        w->setEnabled(enabled);
}

void ServiceModuleDlg::on_lineEdit_logtype_textChanged(const QString &)
{
    if (m_prefsLoaded)
        m_dirty = true;
}

void ServiceModuleDlg::on_checkBox_logTypeT201_stateChanged(int)
{
    if (m_prefsLoaded)
        m_dirty = true;
}

void ServiceModuleDlg::on_lineEdit_filename_textChanged(const QString &)
{
    m_dirty = true;
}

void ServiceModuleDlg::on_pushButton_filename_clicked()
{
    const QString name = QFileDialog::getSaveFileName(this, tr("Save as"), defaultLogFileName(),
                                                      tr("Text files (*.txt *.*)"), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (!name.isEmpty())
        lineEdit_filename->setText(name);
}

void ServiceModuleDlg::on_spinBox_logFileSize_valueChanged(int value)
{
    if (!m_prefsLoaded)
        return;
    // A value of 5 shows the range text in red; 10 or more shows it plain.
    label_size_mb->setText(value >= SmallestUsefulSizeMb
                               ? tr(RangeText)
                               : QStringLiteral("<b><font color=red>%1</font></b>").arg(tr(RangeText)));
    m_dirty = true;
}

void ServiceModuleDlg::on_spinBox_logFileSize_editingFinished()
{
    if (spinBox_logFileSize->value() < SmallestUsefulSizeMb)
        spinBox_logFileSize->setValue(SmallestUsefulSizeMb);
}

void ServiceModuleDlg::doStartProtocolling()
{
    // Below protocol 1.5 nothing is started.
    if (!protocolAtLeast(5))
        return;
    // Name and limit go to the receiver before connectLogOutput and start, the order a logging run
    // requires.
    m_receiver->setLogFileName(lineEdit_filename->text());
    m_receiver->setMaxLogSize(spinBox_logFileSize->value());
    // Connects, starts the thread, then switches the controller to TCP output and activates each
    // type; failed parameters are only reported, and the thread keeps running.
    const auto startWith = [this](const QStringList &types) {
        m_receiver->connectLogOutput();
        // The receiver thread gets the priority of the calling GUI thread.
        m_receiver->start(QThread::currentThread()->priority());
        if (m_io->setParameter("system log_output tcp") != 0)
            report(tr("Service log active: Error activating log output TCP"));
        for (const QString &type : types) {
            if (m_io->setParameter("system log_active %s %s", type.toLatin1().constData(), "yes") != 0)
                report(tr("Service log active: Error activating log output %1").arg(type));
        }
    };
    if (m_advancedLogType) {
        // In advanced mode only the list chosen at the last OK is used; an empty list starts
        // nothing.
        if (!m_logTypes.isEmpty())
            startWith(m_logTypes);
    } else if (checkBox_logTypeT201->isChecked()) {
        startWith({QStringLiteral("t201")});
    }
}

void ServiceModuleDlg::doStopProtocolling()
{
    // The thread is stopped before the connection is closed, as a logging run requires.
    m_receiver->stop();
    m_receiver->closeLogConnection();
    if (!protocolAtLeast(1))
        return;
    // In simple mode t201 and the TCP output are switched off every time, whether or not logging
    // ran.
    if (!m_advancedLogType) {
        m_io->setParameter("system log_active %s %s", "t201", "no");
        m_io->setParameter("system log_output none");
    } else if (!m_logTypes.isEmpty()) {
        for (const QString &type : qAsConst(m_logTypes))
            m_io->setParameter("system log_active %s %s", type.toLatin1().constData(), "no");
        m_io->setParameter("system log_output none");
    }
}

bool ServiceModuleDlg::checkStandardFileName()
{
    QString name = QDir::cleanPath(lineEdit_filename->text());
    // A relative name is made absolute against the current directory; "log.txt" in "/home/u"
    // becomes "/home/u/log.txt", with folder "/home/u".
    if (!name.isEmpty() && QDir::isRelativePath(name))
        name = QDir::cleanPath(QDir::current().absoluteFilePath(name));
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash > 0 ? name.left(slash) : QString();
    // This rejects an empty name, a file right at the root (slash at 0), a name ending in a slash
    // and a missing folder.
    if (name.isEmpty() || slash <= 0 || slash == name.size() - 1 || !QDir(folder).exists()) {
        QMessageBox::warning(this, tr("Serivce Error"), tr("Directory or file name is invalid."));
        return false;
    }
    const bool existed = QFile::exists(name);
    QFile probe(name);
    // Opening for reading and writing creates a missing file, so the write permission in the
    // folder is tested here.
    if (!probe.open(QIODevice::ReadWrite)) {
        QMessageBox::warning(this, tr("Serivce Error"), tr("You do not have permission in %1.").arg(folder));
        return false;
    }
    probe.close();
    // A file made only by the probe is removed again, so the check leaves nothing behind.
    if (!existed)
        probe.remove();
    // The field keeps the cleaned absolute name, and that name is what the receiver gets.
    lineEdit_filename->setText(name);
    return true;
}

void ServiceModuleDlg::askOverwriteLogFile()
{
    const QString name = lineEdit_filename->text();
    if (!QFile::exists(name))
        return;
    QMessageBox box(QMessageBox::Warning, tr("Warning"),
                    tr("The log file already exists.\nDo you want to overwrite the log file?"),
                    QMessageBox::Yes | QMessageBox::No);
    box.setInformativeText(tr("Select No the new entries will be appended to the file."));
    box.setDefaultButton(QMessageBox::Yes);
    // Answering No keeps the file, and the receiver appends to it.
    if (box.exec() != QMessageBox::Yes)
        return;
    // Yes moves the old file to the same ".bak" name a rotation uses, removing any older backup
    // first.
    const QString backup = ServiceLogFile::backupName(name);
    if (QFile::exists(backup))
        QFile::remove(backup);
    QFile::rename(name, backup);
}

void ServiceModuleDlg::on_pushButton_ok_clicked()
{
    // The preferences are saved first, even when a check below keeps the dialog open.
    writeServicePreferences();
    if (m_advancedLogType) {
        // A running advanced list is switched off and cleared before the new one is chosen, so its
        // types do not stay active on the controller.
        if (!m_logTypes.isEmpty()) {
            doStopProtocolling();
            m_logTypes.clear();
        }
        // Only a checked active box selects types; otherwise the list stays empty and no logging
        // starts.
        if (m_activeState == Qt::Checked)
            m_logTypes = ServiceTexts::selectLogTypes(lineEdit_logtype->text());
        if (!m_logTypes.isEmpty()) {
            // Returning keeps the dialog open with the chosen list kept, so a later Cancel can
            // start it.
            if (lineEdit_filename->text().isEmpty()) {
                QMessageBox::warning(this, tr("Error"), tr("File name cannot be empty."));
                return;
            }
            askOverwriteLogFile();
            doStartProtocolling();
        }
    } else if (checkBox_logTypeT201->isChecked()) {
        // An invalid name or folder keeps the dialog open with nothing started.
        if (!checkStandardFileName())
            return;
        askOverwriteLogFile();
        doStartProtocolling();
    }
    accept();
}

void ServiceModuleDlg::on_pushButton_cancel_clicked()
{
    // Only a changed form is restored, and its restored values are saved back to the preferences.
    if (m_dirty) {
        if (m_advancedLogType) {
            checkBox_active->setCheckState(Qt::CheckState(m_savedActive));
            lineEdit_logtype->setText(m_savedLogTypes);
        } else {
            checkBox_logTypeT201->setChecked(m_savedT201);
        }
        lineEdit_filename->setText(m_savedFileName);
        spinBox_logFileSize->setValue(m_savedSize);
        // The receiver gets the saved name back, so the restart below writes to the old file.
        m_receiver->setLogFileName(m_savedFileName);
        writeServicePreferences();
    }
    // Logging restarts only when it would have run with the restored settings: t201 checked, or an
    // advanced list with the active box checked.
    if (checkBox_logTypeT201->isChecked() || (m_advancedLogType && !m_logTypes.isEmpty() && m_activeState == Qt::Checked))
        doStartProtocolling();
    accept();
}

void ServiceModuleDlg::shutdownLogging()
{
    // Logging is stopped before the preferences are written, while the connection to the
    // controller still works.
    doStopProtocolling();
    writeServicePreferences();
}

#include "moc_servicemoduledlg.cpp"
