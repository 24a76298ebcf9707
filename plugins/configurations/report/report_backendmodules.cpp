// [Backend modules (loaded)]: the versions of the controller's software
// modules, sorted, the versions in one column.

#include "exportconfiguration.h"

#include "controllercount.h"

#include <QStringList>

#include <algorithm>

void ExportConfiguration::writeBackendModules()
{
    appendLine(QStringLiteral("[Backend modules (loaded)]"));
    int count = 0;
    const int countResult = queryCount(&count, CountLimit::Numbered, "system number_of_single_versions");
    if (countResult != 0) {
        appendLine(QStringLiteral("Number of single versions: Error %1").arg(countResult));
        count = 0;
    }

    // A failed module takes part in the order and the layout with its error text.
    QStringList modules;
    for (int i = 1; i <= count; ++i) {
        QString text;
        const int result = queryString(&text, "system single_version t%02d", i);
        if (result == 0)
            modules << text.remove(QLatin1Char('"'));
        else
            modules << QStringLiteral("Get single version %1: Error %2").arg(i).arg(result);
    }
    modules.sort();

    int width = 0;
    for (const QString &module : modules)
        width = std::max(width, module.section(QLatin1Char(' '), 0, 0).size());
    ++width;
    for (const QString &module : modules) {
        const int blank = module.indexOf(QLatin1Char(' '));
        if (blank < 0)
            appendLine(module.leftJustified(width));
        else
            appendLine(module.left(blank).leftJustified(width) + module.mid(blank + 1));
    }
    appendLine(QString());
}
