#include "commandlog.h"

#include "busnames.h"
#include "iomanager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace {

const char *const DefaultFileName = "commands_log.txt";

// Shared by every log of the process, like the size check it paces.
std::atomic<int> s_trimCount{0};
std::atomic<int> s_trimInterval{3000};

// "yyyy-MM-ddThh:mm:ss,zzz" in local time. The milliseconds are formatted
// here: Qt 5 and Qt 4 disagree on what "zzz" produces.
QByteArray timeStamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString text = now.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T')
            + now.time().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(',')
            + QStringLiteral("%1").arg(now.time().msec(), 3, 10, QLatin1Char('0'));
    return text.toLatin1();
}

// The log must not keep secrets: whatever follows a word naming a password
// ("config password", "config new_password", ...) is written as "***".
QByteArray maskSecrets(const QByteArray &text)
{
    int start = 0;
    while (start <= text.size()) {
        int end = text.indexOf(' ', start);
        if (end < 0)
            end = text.size();
        if (text.mid(start, end - start).toLower().contains("password")) {
            if (text.mid(end).trimmed().isEmpty())
                return text;
            return text.left(end) + " ***";
        }
        start = end + 1;
    }
    return text;
}

QString sanitisedFileName(const QString &name)
{
    // Only the file name part counts: the log stays in its folder whatever
    // the preferences say.
    const QString fileName = QFileInfo(name.trimmed()).fileName().trimmed();
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return QString::fromLatin1(DefaultFileName);
    return fileName;
}

}

CommandLog::CommandLog(IOManager *bus)
    : m_bus(bus)
    , m_filePath(folderPath() + QLatin1Char('/') + QLatin1String(DefaultFileName))
{
}

void CommandLog::configure(bool enabled, const QString &fileName, const QString &responsePrefix)
{
    m_enabled = enabled;
    m_filePath = folderPath() + QLatin1Char('/') + sanitisedFileName(fileName);
    m_responsePrefix = responsePrefix.trimmed().toUtf8();
}

bool CommandLog::isEnabled() const
{
    return m_enabled;
}

QString CommandLog::filePath() const
{
    return m_filePath;
}

QString CommandLog::folderPath()
{
    return QDir::homePath() + QStringLiteral("/.OXA/Milvor2");
}

void CommandLog::write(const char *command, const char *reply, int code, bool isReply)
{
    if (!m_enabled)
        return;
    QByteArray line = timeStamp();
    if (isReply) {
        line += " < ";
        line += m_responsePrefix;
        line += maskSecrets(QByteArray(reply ? reply : ""));
        line += " ptf_io-error: ";
        line += QByteArray::number(code);
        line += "\n\n";
    } else {
        line += " > ";
        line += maskSecrets(QByteArray(command ? command : ""));
        line += '\n';
    }
    appendLine(line);
}

void CommandLog::appendLine(const QByteArray &line)
{
    const QString folder = folderPath();
    if (!QDir().mkpath(folder)) {
        report(QStringLiteral("Directory %1 doesn't exist and cannot be created.").arg(folder));
        return;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        report(QStringLiteral("Log file %1 cannot be opened for writing.").arg(m_filePath));
        return;
    }
    file.write(line);
    file.close();
}

void CommandLog::report(const QString &text)
{
    if (m_bus)
        m_bus->sendMessage(BusTarget::Standard, BusSender::Connection, BusType::Ordinary, text.toUtf8().constData());
}

void CommandLog::trim(int megabytes)
{
    if (!m_enabled)
        return;
    // Count this call; the one that reaches the interval restarts the count
    // and does the check.
    int count = s_trimCount.load();
    int next;
    do {
        next = count + 1 >= s_trimInterval.load() ? 0 : count + 1;
    } while (!s_trimCount.compare_exchange_weak(count, next));
    if (next != 0)
        return;

    QFile file(m_filePath);
    if (file.exists() && file.size() >= qint64(megabytes) * 1048576)
        file.resize(0);
}

void CommandLog::setTrimInterval(int calls)
{
    s_trimInterval.store(calls > 0 ? calls : 1);
    s_trimCount.store(0);
}
