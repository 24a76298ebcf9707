#ifndef MILVOR2_SAFEFILEWRITER_H
#define MILVOR2_SAFEFILEWRITER_H

#include <QByteArray>
#include <QString>

// Replaces a settings file so that a failed write never loses it: the new
// content goes to a temporary file beside it, the old content is kept as
// path + ".bak" (one copy, replacing an older one), and only then does the
// temporary file take the place of the old one.
class SafeFileWriter
{
public:
    enum Result { Written, OpenFailed, WriteFailed };

    // errorText receives the system's reason on failure.
    static Result write(const QString &path, const QByteArray &content, QString *errorText);

    static QString backupPath(const QString &path) { return path + ".bak"; }
};

#endif
