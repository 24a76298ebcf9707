#ifndef MILVOR2_SYSTEMINFORMATION_H
#define MILVOR2_SYSTEMINFORMATION_H

// The system information file without its dialog: where the event logs are
// found, how old they are, the size estimate, and the file itself.
//
// The file, line by line (each line ends in "\n"):
//   banner "<BOF> <version> <BOF>", the controller settings report,
//   banner "<EOF> <version> <EOF>", an empty line;
//   per chosen log: banner "<BOF> <file> - <folder> <BOF>", every line of
//   the log (its bytes unchanged), banner "<EOF> <file> - <folder> <EOF>",
//   an empty line.
// A banner is its text centred in 80 '*'; a text of 78 characters or more
// stands alone.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class ExportConfiguration;

namespace SystemInformation {

// Logs older than this many days by the date in their names are not offered.
inline constexpr int MaxLogAgeDays = 30;
// What the report adds to the selected logs in the size estimate.
inline constexpr double ReportSizeBytes = 51200;
// Above this estimate the export asks before it writes.
inline constexpr double QuestionSizeBytes = 10485760;

struct EventLog
{
    QString path;      // full path of the log
    QString version;   // name of the version folder it was found in
};

// The version folders ("v2.*") under the user data folder, newest first.
QStringList findVersionFolders(const QString &userDataFolder);
// A strict weak order for sorting, newest version first: folders whose name
// is a version ("v" and up to three numbers) come before the others, which
// follow by name. Only three numbers count.
bool versionFolderGreater(const QString &a, const QString &b);

// The logs of host (its event log form, eventloghost.h) and those of starts
// with a host on the command line (an empty host text) in folder's "logs",
// newest name first, no older than MaxLogAgeDays.
QList<EventLog> collectEventLogs(const QString &folder, const QString &host, const QDate &today);

// "yyyy-MM-dd" of the date in a log's name ("events-2018-07-24_host.log"),
// as it stands there; today's date when the name holds no valid date.
QString dateFromLogName(const QString &name, const QDate &today);
// The date of a dateFromLogName text; today when it is none.
QDate logDate(const QString &dateText, const QDate &today);
int logAgeDays(const QString &name, const QDate &today);

// "%1 MB  ", "%1 kB  " or "%1 Byte", one decimal.
QString sizeText(double bytes);

// The text centred in width stars; see above.
QString centerInStars(const QString &text, int width);
// The first word of the front end's version line ("v2.14.1 2026-01-05|...").
QString frontendVersion(const QString &versionLine);

// Writes the file through the report writer's line appender, opened for
// every line: the report's lines in the locale's encoding, the logs' lines
// byte for byte.
class FileWriter
{
public:
    explicit FileWriter(ExportConfiguration *report) : m_report(report) {}

    // Starts a new file and clears the failures. The lines go to a
    // temporary file beside path until finish(): an earlier file at path
    // stays whole until the new one is.
    void start(const QString &path);
    // Puts the new file in place of the earlier one, unless a line failed:
    // then the temporary file goes and the earlier one stays.
    void finish();
    // The report between its banners; version is the front end's.
    void writeReportPart(const QString &version);
    void appendLogPart(const QString &logPath, const QString &version);
    void appendLine(const QString &line);
    void appendBytes(const QByteArray &line);
    // Whether a line failed to reach the file since start().
    bool failed() const;
    // Whether a controller query got no answer (a lost connection) since
    // start(): the file then holds error lines where settings belong.
    bool incomplete() const;

private:
    ExportConfiguration *m_report;
    QString m_path;
    QString m_temporary;
    bool m_startFailed = false;
};

}

#endif
