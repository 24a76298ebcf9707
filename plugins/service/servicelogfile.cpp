/*
 * Keeps the service log file as a QFile that is opened for appending on first use, and counts its
 * bytes itself so the stream's size checks cost no file query. Rotation renames the file to its
 * ".bak" name through the C library and reopens an empty file under the old name.
 */
#include "servicelogfile.h"

#include <cstdio>

void ServiceLogFile::setFileName(const QString &name)
{
    close();
    m_file.setFileName(name);
}

bool ServiceLogFile::openForAppending()
{
    if (m_file.isOpen())
        return true;
    if (m_file.fileName().isEmpty() || !m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    // The count starts from the size on disk when the file is opened and then grows only by what
    // write() reports as written.
    m_size = m_file.size();
    return true;
}

void ServiceLogFile::close()
{
    if (m_file.isOpen())
        m_file.close();
}

void ServiceLogFile::flush()
{
    if (m_file.isOpen())
        m_file.flush();
}

qint64 ServiceLogFile::size()
{
    if (!openForAppending())
        return -1;
    return m_size;
}

void ServiceLogFile::write(const char *data, qint64 length)
{
    if (length <= 0 || !openForAppending())
        return;
    const qint64 written = m_file.write(data, length);
    if (written > 0)
        m_size += written;
}

ServiceLogSink::Rotation ServiceLogFile::rotate()
{
    const QString name = m_file.fileName();
    const QString backup = backupName(name);
    close();
    if (QFile::exists(backup))
        QFile::remove(backup);
    // The system's rename only: QFile::rename would fall back to copying a
    // file of up to 3 GB.
    if (std::rename(QFile::encodeName(name).constData(), QFile::encodeName(backup).constData()) != 0)
        return openForAppending() ? MoveFailed : ReopenFailed;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return ReopenFailed;
    m_size = 0;
    return Rotated;
}
