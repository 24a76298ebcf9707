#include "safefilewriter.h"

#include <QFile>
#include <QSaveFile>

SafeFileWriter::Result SafeFileWriter::write(const QString &path, const QByteArray &content, QString *errorText)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return OpenFailed;
    }
    // Flush before touching the backup, so a full disk leaves both the old
    // file and its backup as they were.
    if (file.write(content) != content.size() || !file.flush()) {
        if (errorText)
            *errorText = file.errorString();
        return WriteFailed; // the temporary file goes with the QSaveFile
    }

    if (QFile::exists(path)) {
        // The backup is a copy, not a rename: the old file stays in place
        // until the new one replaces it in one step.
        const QString backup = backupPath(path);
        QFile::remove(backup);
        QFile::copy(path, backup);
    }

    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return WriteFailed;
    }
    return Written;
}
