#ifndef MILVOR2_SERVICELOGFILE_H
#define MILVOR2_SERVICELOGFILE_H

// The service log file on disk: opened for appending when first written,
// rotated to name + ".bak". Not thread-safe: the receiver guards it with its
// file mutex.

#include "servicelogstream.h"

#include <QFile>
#include <QString>

class ServiceLogFile : public ServiceLogSink
{
public:
    explicit ServiceLogFile(const QString &name = QString()) : m_file(name) {}

    // Closes the file when open and points it at name.
    void setFileName(const QString &name);
    QString fileName() const { return m_file.fileName(); }

    // Opens for appending (creating the file); false when that fails.
    bool openForAppending();
    bool isOpen() const { return m_file.isOpen(); }
    void close();
    void flush();

    qint64 size() override;
    void write(const char *data, qint64 length) override;
    Rotation rotate() override;

    static QString backupName(const QString &name) { return name + QStringLiteral(".bak"); }

private:
    QFile m_file;
    qint64 m_size = 0; // kept while open, so a write costs no size query
};

#endif
