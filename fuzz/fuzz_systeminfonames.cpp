// The names the system information export reads from the per-user folder:
// event log names (their dates) and version folder names (their order).
// The order must stay a strict weak order whatever the names, or sorting
// the folders is undefined.

#include "systeminformation.h"

#include <QList>
#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(qMin<size_t>(size, 4096)));
    const QList<QByteArray> lines = bytes.split('\n');
    const QDate today(2026, 3, 15);
    QStringList names;
    for (const QByteArray &line : lines) {
        const QString name = QString::fromLatin1(line);
        names << name;
        const QString date = SystemInformation::dateFromLogName(name, today);
        if (!SystemInformation::logDate(date, today).isValid())
            std::abort();
        SystemInformation::logAgeDays(name, today);
        if (SystemInformation::centerInStars(name, 80).size() < qMin(80, name.size()))
            std::abort();
    }
    const auto greater = SystemInformation::versionFolderGreater;
    for (const QString &a : names) {
        if (greater(a, a))
            std::abort();
        for (const QString &b : names) {
            if (greater(a, b) && greater(b, a))
                std::abort();
            for (const QString &c : names) {
                if (greater(a, b) && greater(b, c) && !greater(a, c))
                    std::abort();
                // Incomparability is transitive too.
                const bool ab = !greater(a, b) && !greater(b, a);
                const bool bc = !greater(b, c) && !greater(c, b);
                if (ab && bc && (greater(a, c) || greater(c, a)))
                    std::abort();
            }
        }
        if (names.size() > 12)
            break;
    }
    return 0;
}
