/*
 * Selects the event logs for the system information file and writes that file. findVersionFolders
 * sorts the version folders newest first, and collectEventLogs takes each folder's logs by host
 * name and by an age read from the date in the file name. FileWriter drives a shared
 * ExportConfiguration: start() makes a temporary file, writeReportPart and appendLogPart append
 * banners, the report and log lines to it, and finish() renames it over the target. start() must
 * come before any part and finish() after the last.
 */
#include "systeminformation.h"

#include "exportconfiguration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace SystemInformation {

namespace {

// The event log of a day with an empty host text: the date and nothing else.
const QString HostStartLogPattern = QStringLiteral("events-\?\?\?\?-\?\?-\?\?_.log");

// The numbers of a version folder's name; false when a part is no number
// or there is none.
bool versionNumbers(const QString &path, QList<int> *numbers)
{
    // Every 'v' or 'V' is removed, not only a leading one, and the rest splits at dots: "v2.14.1"
    // gives 2, 14, 1, while "v2.x" fails at "x".
    QString name = QFileInfo(path).fileName();
    name.remove(QLatin1Char('v'));
    name.remove(QLatin1Char('V'));
    numbers->clear();
    const QStringList parts = name.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok)
            return false;
        numbers->append(n);
    }
    return !numbers->isEmpty();
}

}

bool versionFolderGreater(const QString &a, const QString &b)
{
    QList<int> na, nb;
    const bool aIsVersion = versionNumbers(a, &na);
    const bool bIsVersion = versionNumbers(b, &nb);
    // In a mixed pair the version folder sorts first; two other folders compare by plain name,
    // ascending.
    if (aIsVersion != bIsVersion)
        return aIsVersion;
    if (!aIsVersion)
        return QFileInfo(a).fileName() < QFileInfo(b).fileName();
    for (int i = 0; i < 3; ++i) {
        // A missing part counts below every number, so that v2.10 and
        // v2.10.0 are ordered too and the order stays transitive.
        const int x = i < na.size() ? na.at(i) : -1;
        const int y = i < nb.size() ? nb.at(i) : -1;
        if (x != y)
            return x > y;
    }
    // On a tie neither is greater, so stable_sort keeps the directory listing's order.
    return false;
}

QStringList findVersionFolders(const QString &userDataFolder)
{
    QStringList folders;
    const QFileInfoList entries =
        QDir(userDataFolder).entryInfoList({QStringLiteral("v2.*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        folders << entry.absoluteFilePath();
    std::stable_sort(folders.begin(), folders.end(), versionFolderGreater);
    return folders;
}

QString dateFromLogName(const QString &name, const QDate &today)
{
    // "events-<yyyy>-<MM>-<dd>_<host>.log" splits into four parts, and the day is the first two
    // characters of the fourth, so dashes in the host change nothing. The text is returned as
    // written, leading zeros kept.
    const QStringList parts = name.split(QLatin1Char('-'));
    if (parts.size() >= 4) {
        bool yearOk = false, monthOk = false, dayOk = false;
        const int year = parts.at(1).toInt(&yearOk);
        const int month = parts.at(2).toInt(&monthOk);
        const QString dayText = parts.at(3).left(2);
        const int day = dayText.toInt(&dayOk);
        if (yearOk && monthOk && dayOk && year >= 1970 && year <= 2500 && month >= 1 && month <= 12 && day >= 1
            && day <= 31)
            return parts.at(1) + QLatin1Char('-') + parts.at(2) + QLatin1Char('-') + dayText;
    }
    return today.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate logDate(const QString &dateText, const QDate &today)
{
    // dateFromLogName checks only coarse ranges, so "<yyyy>-02-31" passes there but makes an
    // invalid QDate here; such a log counts as today's, age 0.
    const QStringList parts = dateText.split(QLatin1Char('-'));
    if (parts.size() == 3) {
        const QDate date(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
        if (date.isValid())
            return date;
    }
    return today;
}

int logAgeDays(const QString &name, const QDate &today)
{
    // A date after today gives a negative age, which the MaxLogAgeDays check lets through.
    return int(logDate(dateFromLogName(name, today), today).daysTo(today));
}

QList<EventLog> collectEventLogs(const QString &folder, const QString &host, const QDate &today)
{
    QList<EventLog> logs;
    const QDir logFolder(folder + QStringLiteral("/logs"));
    if (!logFolder.exists())
        return logs;
    const QString version = QFileInfo(folder).fileName();
    // A start with a host on the command line logs under an empty host
    // text ("events-<date>_.log"): those logs belong to whichever controller
    // it was, so they are offered beside the named ones.
    const QStringList names = logFolder.entryList({QStringLiteral("events-*_%1.log").arg(host), HostStartLogPattern},
                                                  QDir::Files, QDir::Name | QDir::Reversed);
    // The names are sorted in descending order; the date follows the fixed "events-" prefix, so
    // newer days come first.
    for (const QString &name : names) {
        if (logAgeDays(name, today) <= MaxLogAgeDays)
            logs.append({folder + QStringLiteral("/logs/") + name, version});
    }
    return logs;
}

QString sizeText(double bytes)
{
    // The thresholds sit one below the unit: 1048576 gives "1.0 MB  ", 1048575 gives "1024.0 kB  "
    // and 1023 gives "1023.0 Byte". The two trailing spaces make "MB" and "kB" as wide as "Byte".
    if (bytes > 1048575)
        return QStringLiteral("%1 MB  ").arg(bytes / 1048576, 0, 'f', 1);
    if (bytes > 1023)
        return QStringLiteral("%1 kB  ").arg(bytes / 1024, 0, 'f', 1);
    return QStringLiteral("%1 Byte").arg(bytes, 0, 'f', 1);
}

QString centerInStars(const QString &text, int width)
{
    if (text.size() >= width - 2)
        return text;
    // The odd star goes after the text: a text of 19 characters in 80 gets 30 stars before and 31
    // after.
    const int before = (width - text.size()) / 2;
    const int after = width - text.size() - before;
    return QString(before, QLatin1Char('*')) + text + QString(after, QLatin1Char('*'));
}

QString frontendVersion(const QString &versionLine)
{
    // A line without '|' or a space comes back whole.
    return versionLine.section(QLatin1Char('|'), 0, 0).section(QLatin1Char(' '), 0, 0);
}

void FileWriter::start(const QString &path)
{
    m_path = path;
    m_temporary = ExportConfiguration::temporaryPathBeside(path);
    m_startFailed = m_temporary.isEmpty();
    // The report still tries the folder, so that it shows its warning.
    if (m_startFailed)
        m_temporary = path + QStringLiteral(".part");
    // Both flags live on the shared report object and are cleared here, so they count only this
    // file.
    m_report->resetAppendFailed();
    m_report->resetLinkFailed();
}

void FileWriter::finish()
{
    // An empty write path sends later report lines back to the report path, whether or not the
    // file is replaced.
    m_report->setWritePath(QString());
    if (m_startFailed)
        return;
    // If any line failed since start(), the temporary file is removed and the earlier file stays.
    m_report->replaceWithTemporary(m_temporary, m_path);
    m_temporary.clear();
}

void FileWriter::appendLine(const QString &line)
{
    if (m_startFailed)
        return;
    // Both paths are set before every line, so the line lands in the temporary file whatever the
    // shared report object was last pointed at.
    m_report->setReportPath(m_path);
    m_report->setWritePath(m_temporary);
    m_report->appendLine(line);
}

void FileWriter::appendBytes(const QByteArray &line)
{
    // The bytes go to the report's current write path, which the banner written before them
    // through appendLine() has set to the temporary file.
    m_report->setReportPath(m_path);
    m_report->appendBytes(line);
}

bool FileWriter::failed() const
{
    return m_startFailed || m_report->appendFailed();
}

bool FileWriter::incomplete() const
{
    return m_report->linkFailed();
}

void FileWriter::writeReportPart(const QString &version)
{
    appendLine(centerInStars(QStringLiteral("<BOF> %1 <BOF>").arg(version), 80));
    // With removeExisting false, writeReport() appends to this temporary file instead of making
    // its own, and with showResult false it shows no box.
    m_report->setWritePath(m_temporary);
    m_report->writeReport(m_path, false, false);
    appendLine(centerInStars(QStringLiteral("<EOF> %1 <EOF>").arg(version), 80));
    appendLine(QString());
}

void FileWriter::appendLogPart(const QString &logPath, const QString &version)
{
    const QString name = QFileInfo(logPath).fileName();
    appendLine(centerInStars(QStringLiteral("<BOF> %1 - %2 <BOF>").arg(name, version), 80));
    QFile log(logPath);
    // A log that cannot be opened still gets both banners, with nothing between them.
    if (log.open(QIODevice::ReadOnly)) {
        // Bytes as they are; only the line ends go (a "\r\n" is one).
        QList<QByteArray> lines = log.readAll().split('\n');
        // A file that ends in a line end leaves a last empty piece, which is dropped: "a\r\nb\n"
        // gives "a" and "b".
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QByteArray &line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
            appendBytes(line);
        }
    }
    appendLine(centerInStars(QStringLiteral("<EOF> %1 - %2 <EOF>").arg(name, version), 80));
    appendLine(QString());
}

}
