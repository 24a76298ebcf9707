#ifndef MILVOR2_SCRATCHFILE_H
#define MILVOR2_SCRATCHFILE_H

// A scratch file for the fuzz targets whose readers take a path.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// The input as a file; the same path for every input of a run. A preference
// reader renames a file it refuses aside: what the inputs before left there
// goes, so that a run does not fill the disk.
inline QString writeScratchFile(const uint8_t *data, size_t size, const char *name = "input")
{
    static QTemporaryDir dir;
    for (const QString &kept : QDir(dir.path()).entryList({QStringLiteral("*-unreadable-*")}, QDir::Files))
        QFile::remove(dir.filePath(kept));
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

#endif
