/*
 * Builds the controller settings report. writeReport() probes the target file, then runs every
 * section writer in the order of its table. The sections read the controller through the query
 * helpers, which format the parameter, call the IOManager and note whether a failure came from the
 * link. Lines go out through appendLine(), which opens, writes and closes the file for each line.
 * With removeExisting the lines go to a temporary file beside the target, which is renamed over it
 * only when m_appendFailed stayed false.
 */
#include "exportconfiguration.h"

#include "controllercount.h"

#include "backendversions.h"
#include "busnames.h"
#include "configurationsmessagereceiver.h"
#include "hardwarelabel.h"
#include "iomanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryFile>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Parsing and printing use the same format, so a received date prints as it was sent; a text in
// another form leaves lastFrontendUpdate invalid, and the text becomes "unknown".
const char DateTimeFormat[] = "yyyy-MM-ddThh:mm:ss";

// printf-style into a byte string of any length.
QByteArray formatParameter(const char *format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    // With no buffer, vsnprintf returns the length without the terminator. It runs on a copy
    // because a va_list can be read only once, and args is read again below.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // Empty output and an encoding error (a negative length) both give an empty array.
    if (length <= 0)
        return QByteArray();
    QByteArray text(length, '\0');
    // QByteArray keeps its own terminator after length bytes, so length + 1 fits: "config config
    // t%02d" with 3 writes the 17 bytes of "config config t03" and a terminator.
    std::vsnprintf(text.data(), size_t(length) + 1, format, args);
    return text;
}

// One typed get; value is written only on success.
template <typename T>
int readValue(IOManager *io, int (IOManager::*get)(T *, const char *, ...), T *value, const char *format,
              va_list args)
{
    const QByteArray parameter = formatParameter(format, args);
    T read{};
    // The finished parameter is passed through "%s", so a '%' in it is not read as a format a
    // second time. The local copy leaves *value alone on failure.
    const int result = (io->*get)(&read, "%s", parameter.constData());
    if (result == 0)
        *value = read;
    return result;
}

}

ExportConfiguration::ExportConfiguration(IOManager *ioManager, QObject *parent, BackendVersions *versions)
    : QObject(parent),
      ioManager(ioManager),
      backendVersions(versions),
      parentWidget(parent),
      homePath(QDir::homePath()),
      reportPath(homePath + QStringLiteral("/configuration.txt")),
      m_now([] { return QDateTime::currentDateTime(); }),
      m_programPath(QCoreApplication::applicationFilePath())
{
    // The receiver is registered at once, so messages that arrive before the first report are
    // kept.
    createMessageReceiver();
}

ExportConfiguration::~ExportConfiguration() = default;

void ExportConfiguration::createMessageReceiver()
{
    // The receiver is deleted with this object, its QObject parent.
    messageReceiver = new ConfigurationsMessagereceiver(this, ioManager);
    ioManager->registerReceiver(BusTarget::ConfigurationsModule, messageReceiver);
    // The connections are direct: the slots run in the thread that called receiveMessage() and
    // store the text at once.
    connect(messageReceiver, &ConfigurationsMessagereceiver::sendModuleParentVersion, this,
            &ExportConfiguration::onSendModulParentVersion, Qt::DirectConnection);
    connect(messageReceiver, &ConfigurationsMessagereceiver::receiveLastFeUpdateDate, this,
            &ExportConfiguration::onreceiveLastFeUpdateDate, Qt::DirectConnection);
}

void ExportConfiguration::unregisterReceiver()
{
    ioManager->unregisterReceiver(BusTarget::ConfigurationsModule, messageReceiver);
}

void ExportConfiguration::onSendModulParentVersion(QString text)
{
    frontendVersionInfo = text;
}

void ExportConfiguration::onreceiveLastFeUpdateDate(QString text)
{
    lastFrontendUpdate = QDateTime::fromString(text, QLatin1String(DateTimeFormat));
}

QString ExportConfiguration::lastFrontendUpdateText() const
{
    return lastFrontendUpdate.isValid() ? lastFrontendUpdate.toString(QLatin1String(DateTimeFormat))
                                        : QStringLiteral("unknown");
}

void ExportConfiguration::setClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
}

void ExportConfiguration::setProgramPath(const QString &path)
{
    m_programPath = path;
}

QString ExportConfiguration::hardwareLabel(const QString &key)
{
    return ::hardwareLabel(key);
}

void ExportConfiguration::writeReport(const QString &path, bool showResult, bool removeExisting)
{
    // The method returns before reportPath changes, so an empty path keeps the earlier target.
    if (path.isEmpty())
        return;
    // reportPath stays set after the report, so a later appendLine() with no write path goes to
    // this file.
    reportPath = path;

    // Checked before the first query: a report nobody can read is not worth
    // the controller's time. Nothing is written through the probe.
    // With removeExisting the report goes to a temporary file beside the
    // old one, which it replaces only when complete: a kill or a full disk
    // during the report leaves the earlier file as it was.
    const bool replace = removeExisting && m_writePath.isEmpty();
    if (replace) {
        m_writePath = temporaryPathBeside(reportPath);
        // The write path is kept non-empty, so the probe below still tries the folder, and its
        // failure shows the warning.
        if (m_writePath.isEmpty())
            m_writePath = reportPath + QStringLiteral(".unwritable");
    }
    // Opening in append mode creates a missing file and leaves an existing one as it is.
    QFile probe(writePath());
    if (!probe.open(QIODevice::Append | QIODevice::Text)) {
        if (replace) {
            // A failed probe leaves nothing beside the report.
            QFile::remove(m_writePath);
            m_writePath.clear();
        }
        QMessageBox::warning(qobject_cast<QWidget *>(parentWidget), tr("Log Settings"),
                             tr("You don't have the rights to write to this location.\n"
                                " Please choose another location."),
                             QMessageBox::Ok);
        return;
    }
    // The flag is reset only in replace mode: it decides the rename below, and a caller with its
    // own write path keeps its count across parts.
    if (replace)
        resetAppendFailed();

    // The order of the report's sections.
    static void (ExportConfiguration::*const sections[])() = {
        &ExportConfiguration::writeHeader,
        &ExportConfiguration::writeVersionInfo,
        &ExportConfiguration::writeFrontendModules,
        &ExportConfiguration::writeBackendModules,
        &ExportConfiguration::writeControllerSettings,
        &ExportConfiguration::writeNetworkInformations,
        &ExportConfiguration::writeConfiguration,
        &ExportConfiguration::writeHardwareInfo,
        &ExportConfiguration::writeCascadeSettings,
        &ExportConfiguration::writeCameraSettings,
        &ExportConfiguration::writePulseboxSettings,
        &ExportConfiguration::writeRadioInfo,
        &ExportConfiguration::writeTrackingSettings,
        &ExportConfiguration::writeBodyAdministration,
        &ExportConfiguration::writeOutputSettings,
        &ExportConfiguration::writeHovrikSettings,
        &ExportConfiguration::writeProbekitSettings,
        &ExportConfiguration::writeSpacelearnSettings,
        &ExportConfiguration::writeSpacealignSettings,
        &ExportConfiguration::writeBodyCalibration,
        &ExportConfiguration::writeDigisenseSettings,
        &ExportConfiguration::writeTactileSettings,
        &ExportConfiguration::writeInertialSettings,
    };
    // A section whose queries fail writes error lines, and the next section still runs; nothing
    // here stops early.
    for (auto section : sections)
        (this->*section)();
    probe.close();
    if (replace) {
        // m_writePath is cleared before the rename, so writePath() falls back to reportPath even
        // when the rename fails.
        const QString written = m_writePath;
        m_writePath.clear();
        replaceWithTemporary(written, reportPath);
    }

    // The box names path as it was passed in.
    if (showResult) {
        QMessageBox::information(qobject_cast<QWidget *>(parentWidget), tr("Log Settings"),
                                 tr("Informations successfully written to the file\n%1").arg(path),
                                 QMessageBox::Ok);
    }
}

QString ExportConfiguration::temporaryPathBeside(const QString &path)
{
    // The file goes in the same folder as path, so the later rename() stays on one file system and
    // replaces path in one step. The six X characters become random characters.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    // The file must outlive this object: on return it is closed, not removed.
    file.setAutoRemove(false);
    // If no file can be made, the result is empty. After opening, umask is read by setting it and
    // putting it back, and the file gets 0666 without the masked bits: umask 022 gives 0644.
    if (!file.open())
        return QString();
    // A temporary file is private; the report it becomes is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file.handle(), 0666 & ~mask);
    return file.fileName();
}

bool ExportConfiguration::replaceWithTemporary(const QString &temporary, const QString &path)
{
    // Written in full only when no line was lost; rename() replaces the old
    // file in one step.
    const QByteArray from = QFile::encodeName(temporary);
    // Once a line is lost, the rename is not tried. A failed rename also sets m_appendFailed, so
    // appendFailed() reports both cases.
    if (m_appendFailed || ::rename(from.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temporary);
        m_appendFailed = true;
        return false;
    }
    return true;
}

// Opened, written and closed for every line, so that each line is on disk
// before the next query. Plain system calls: a report writes hundreds of
// lines between its queries, and QFile's open costs several times as much.
void ExportConfiguration::appendLine(const QString &line)
{
    // In the locale's encoding: controller texts were decoded as Latin-1,
    // file paths and names may hold any character.
    appendBytes(line.toLocal8Bit());
}

void ExportConfiguration::appendBytes(const QByteArray &line)
{
    // writePath() is read for every line, so setWritePath() takes effect from the next line.
    const QByteArray name = QFile::encodeName(writePath());
    // O_APPEND puts each line at the current end, a missing file is created with 0666 less the
    // umask, and O_CLOEXEC keeps the descriptor from child processes.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_appendFailed = true;
        return;
    }
    // The line and its line end go out in one write.
    const QByteArray bytes = line + '\n';
    // The write is retried only when a signal interrupted it; a short write is not continued but
    // counts as a failure.
    ssize_t written;
    do
        written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    while (written < 0 && errno == EINTR);
    if (written != bytes.size())
        m_appendFailed = true;
    ::close(fd);
}

QList<ConfigurationEntry> ExportConfiguration::queryConfigurations()
{
    QList<ConfigurationEntry> entries;
    int count = 0;
    // A failed or out-of-range count gives an empty list instead of stopping.
    if (queryCount(&count, CountLimit::Configurations, "config number_of_configs") != 0)
        count = 0;
    // Ids are asked for by position, starting at 1: i = 3 asks "config config t03".
    for (int i = 1; i <= count; ++i) {
        QString id;
        QString description;
        QString owner;
        bool hasPassword = false;
        // A failed query skips only this configuration, and the loop goes on with the next
        // position.
        if (queryString(&id, "config config t%02d", i) != 0)
            continue;
        // The id is encoded back to Latin-1, the encoding it was decoded from.
        const QByteArray idText = id.toLatin1();
        if (queryString(&description, "config desc_of_config %s", idText.constData()) != 0
            || queryString(&owner, "config owner_of_config %s", idText.constData()) != 0
            || queryBool(&hasPassword, "config config_has_password %s", idText.constData()) != 0)
            continue;
        entries.append(ConfigurationEntry(description, owner, hasPassword));
    }
    return entries;
}

int ExportConfiguration::queryString(QString *value, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const QByteArray parameter = formatParameter(format, args);
    va_end(args);
    // The reply is decoded as Latin-1, and only on success.
    char reply[IOManager::TextSize];
    const int result = ioManager->getString(reply, "%s", parameter.constData());
    if (result == 0)
        *value = QString::fromLatin1(reply);
    noteQueryResult(result);
    return result;
}

int ExportConfiguration::queryInt(int *value, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = readValue(ioManager, &IOManager::getInt, value, format, args);
    va_end(args);
    noteQueryResult(result);
    return result;
}

int ExportConfiguration::queryCount(int *value, int limit, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const QByteArray parameter = formatParameter(format, args);
    va_end(args);
    int read = 0;
    const int result = getCount(ioManager, &read, limit, "%s", parameter.constData());
    if (result == 0)
        *value = read;
    noteQueryResult(result);
    return result;
}

int ExportConfiguration::queryDouble(double *value, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = readValue(ioManager, &IOManager::getDouble, value, format, args);
    va_end(args);
    noteQueryResult(result);
    return result;
}

int ExportConfiguration::queryBool(bool *value, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = readValue(ioManager, &IOManager::getBool, value, format, args);
    va_end(args);
    noteQueryResult(result);
    return result;
}

int ExportConfiguration::queryDoubles(double *values, int count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const QByteArray parameter = formatParameter(format, args);
    va_end(args);
    // The values are read into a separate buffer, so values keeps its fallback when the query
    // fails.
    QVector<double> read(count);
    const int result = ioManager->getDoubles(read.data(), count, "%s", parameter.constData());
    if (result == 0)
        std::copy(read.cbegin(), read.cend(), values);
    noteQueryResult(result);
    return result;
}

// This only sets the flag, which stays set until resetLinkFailed(); one unanswered query marks the
// whole file as incomplete.
void ExportConfiguration::noteQueryResult(int result)
{
    // An error reply (-32) or a value that does not read (-31, -34) is the
    // controller's answer; anything else means the link gave no answer.
    if (result != 0 && result != -31 && result != -32 && result != -34)
        m_linkFailed = true;
}

bool ExportConfiguration::protocolAtLeast(int major, int minor) const
{
    return backendVersions->protocolVersion >= VersionTriple(major, minor, -1);
}

void ExportConfiguration::writeTooOld()
{
    appendLine(QStringLiteral("Version of Controller is too old."));
    appendLine(QString());
}

QString ExportConfiguration::errorText(int code)
{
    return QStringLiteral("Error ") + QString::number(code);
}

#include "moc_exportconfiguration.cpp"
