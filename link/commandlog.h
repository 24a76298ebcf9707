#ifndef MILVOR2_COMMANDLOG_H
#define MILVOR2_COMMANDLOG_H

// Diagnostic trace of the commands sent to the controller and the replies
// received, one time-stamped line each, in "~/.OXA/Milvor2/<name>". The file
// is only written; nothing reads it back. The owner serialises the calls
// (the connection writes inside its transport lock).

#include <QByteArray>
#include <QString>

class IOManager;

class CommandLog
{
public:
    // bus: where failures are reported ("standard", type 1); may be null.
    explicit CommandLog(IOManager *bus);

    // enabled false: nothing is ever written. fileName keeps only its file
    // name part, so the log cannot leave its folder.
    void configure(bool enabled, const QString &fileName, const QString &responsePrefix);
    bool isEnabled() const;
    QString filePath() const;

    // isReply false: a command line (command used); true: a reply line
    // followed by an empty line (reply and code used).
    void write(const char *command, const char *reply, int code, bool isReply);

    // The size check after every logged reply: every trim-interval-th call
    // (counted over all logs of the process) empties the file when it has
    // grown to megabytes MiB or more.
    void trim(int megabytes);

    // Calls per size check, 3000 by default; also restarts the count.
    static void setTrimInterval(int calls);

    // The user's "~/.OXA/Milvor2".
    static QString folderPath();

private:
    void appendLine(const QByteArray &line);
    void report(const QString &text);

    IOManager *m_bus;
    bool m_enabled = false;
    QString m_filePath;
    QByteArray m_responsePrefix;
};

#endif
