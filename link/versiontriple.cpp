#include "versiontriple.h"

#include <QRegularExpression>
#include <QStringList>

VersionTriple VersionTriple::fromString(const QString &text, bool *ok)
{
    QString t = text.toLower();
    if (t.startsWith(QLatin1Char('v')))
        t.remove(0, 1);

    // Suffixes such as "-rc1" or "b" are not part of the comparable version.
    static const QRegularExpression suffix(QStringLiteral("[a-z-]"));
    const int cut = t.indexOf(suffix);
    if (cut >= 0)
        t.truncate(cut);

    const QStringList parts = t.split(QLatin1Char('.'));

    VersionTriple v;
    int *fields[3] = {&v.major, &v.minor, &v.patch};
    bool good = true;
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        // With an ok pointer the caller wants to know about the first bad
        // number, so reading stops there; without one it goes on.
        if (i > 0 && ok && !good)
            break;
        *fields[i] = parts.at(i).toInt(&good, 10);
    }
    if (ok)
        *ok = good;
    return v;
}
