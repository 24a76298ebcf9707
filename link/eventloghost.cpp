/*
 * Filters a host name down to ASCII letters, digits, dots, underscores and hyphens; every other
 * character is dropped.
 */
#include "eventloghost.h"

QString eventLogHostText(const QString &host)
{
    QString safe;
    for (const QChar c : host) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_')
            || c == QLatin1Char('-'))
            safe += c;
    }
    return safe;
}
