// [Hardware info]: the controller's motherboard and hardware list.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reporttext.h"

#include <algorithm>

namespace {

QString hardwareLine(const QString &label, const QString &info)
{
    return label.leftJustified(30) + QStringLiteral("| ") + info;
}

}

void ExportConfiguration::writeHardwareInfo()
{
    appendLine(QStringLiteral("[Hardware info]"));
    // Below protocol 0.17 the section holds only the too-old note.
    if (!protocolAtLeast(0, 17)) {
        writeTooOld();
        return;
    }
    int items = 0;
    // A failed count prints its code and no table.
    const int countResult = queryCount(&items, CountLimit::Ids, "system extra number_of_hardware");
    if (countResult != 0) {
        appendLine(QStringLiteral("Number of hardware: Error ") + QString::number(countResult));
        appendLine(QString());
        return;
    }
    appendLine(hardwareLine(QStringLiteral("Hardware:"), QStringLiteral("Info:")));

    // This fixed rule is used whenever no motherboard name was read.
    const QString rule70(70, QLatin1Char('-'));
    if (protocolAtLeast(1, 12)) {
        QString motherboard;
        if (queryString(&motherboard, "system extra motherboard") == 0) {
            // The rule grows with a long name, from 39 characters on.
            appendLine(QString(std::max(motherboard.size(), 39) + 31, QLatin1Char('-')));
            // The rule is the name's length plus 31, so it is at least 70; a 50-character name
            // gives 81 dashes. The length is taken before the quotes are removed here, so quotes
            // count.
            appendLine(hardwareLine(QStringLiteral("Motherboard"), motherboard.remove(QLatin1Char('"'))));
        } else {
            appendLine(rule70);
            appendLine(hardwareLine(QStringLiteral("Motherboard"), QStringLiteral("<ERROR>")));
        }
    } else {
        appendLine(rule70);
    }

    // Items are numbered from 1. A failed item prints only its error text, and the loop goes on.
    for (int h = 1; h <= items; ++h) {
        QString reply;
        const int result = queryString(&reply, "system extra hardware h%d", h);
        if (result != 0) {
            appendLine(errorText(result));
            continue;
        }
        // The reply is split into a key, shown through hardwareLabel, and a value.
        const HardwareItem item = hardwareItemFromReply(reply);
        appendLine(hardwareLine(hardwareLabel(item.key), item.value));
    }
    appendLine(QString());
}
