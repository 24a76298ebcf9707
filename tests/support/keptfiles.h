#ifndef MILVOR2_KEPTFILES_H
#define MILVOR2_KEPTFILES_H

// Refused preference files renamed aside (PreferenceFile::keepAside): where
// they went, and a folder where no new name is free, so that a file cannot
// be kept.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// The files path was kept as, beside it, by name.
inline QStringList keptFiles(const QString &path)
{
    const QFileInfo info(path);
    QStringList kept;
    const QStringList names = QDir(info.absolutePath())
                                  .entryList({info.completeBaseName() + QStringLiteral("-unreadable-*")},
                                             QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names)
        kept << info.absolutePath() + QLatin1Char('/') + name;
    return kept;
}

inline QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot be read>");
}

// Takes every name path could be kept as during the next minute (folders,
// which no write of a test touches), and removes them again when it goes.
class KeptNamesTaken
{
public:
    explicit KeptNamesTaken(const QString &path)
    {
        const QFileInfo info(path);
        const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        const QDateTime now = QDateTime::currentDateTime();
        for (int second = 0; second < 60; ++second) {
            const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
                                 + QStringLiteral("-unreadable-")
                                 + now.addSecs(second).toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
            for (int n = 1; n <= 100; ++n) {
                const QString name = stem + (n == 1 ? QString() : QLatin1Char('-') + QString::number(n)) + suffix;
                if (QDir().mkpath(name))
                    m_taken << name;
            }
        }
    }
    ~KeptNamesTaken()
    {
        for (const QString &name : qAsConst(m_taken))
            QDir().rmdir(name);
    }
    KeptNamesTaken(const KeptNamesTaken &) = delete;
    KeptNamesTaken &operator=(const KeptNamesTaken &) = delete;

private:
    QStringList m_taken;
};

#endif
