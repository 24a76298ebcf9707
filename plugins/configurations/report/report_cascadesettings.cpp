// [Cascaded System]: the controller's part in a cascade of controllers and
// one block per connected slave.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reportlines.h"

void ExportConfiguration::writeCascadeSettings()
{
    appendLine(QStringLiteral("[Cascaded System]"));
    if (!protocolAtLeast(1, 7)) {
        writeTooOld();
        return;
    }

    // The reply, or the error form in its place; the result code.
    auto valueLine = [this](const QString &label, int width, QString *value, const QByteArray &parameter) {
        const int result = queryString(value, "%s", parameter.constData());
        appendLine(labelLine(label, width, result == 0 ? *value : errorText(result)));
        return result;
    };

    struct Own
    {
        const char *query;
        const char *label;
        int width;
    };
    // The rows are written in table order. Width 16 aligns the two slave-role labels, and width 29
    // aligns the longer ones.
    static const Own own[] = {
        {"system can_slave", "MOX can be slave", 16},
        {"system slave", "MOX is slave", 16},
        {"system slave_port", "External proxy server port", 29},
        {"cascade wol_slaves", "Wake on LAN active for slaves", 29},
        {"cascade scan_slaves_lan", "Look for slaves in the LAN", 29},
        {"cascade number_of_connected_slaves", "Number of connected slaves", 29},
    };
    QString slaveCount;
    int countResult = 0;
    for (const Own &line : own) {
        QString value;
        const int result = valueLine(QLatin1String(line.label), line.width, &value, line.query);
        // Only the reply to the slave-count query is kept for later. qstrcmp compares the text,
        // not the pointer.
        if (qstrcmp(line.query, "cascade number_of_connected_slaves") == 0) {
            slaveCount = value;
            countResult = result;
        }
    }
    bool isNumber = false;
    // A failed count gives 0 slaves, so no slave blocks are written.
    const int slaves = countResult == 0 ? slaveCount.toInt(&isNumber) : 0;
    // Slaves are numbered "d%02d": a count beyond that lists none.
    isNumber = isNumber && countInRange(slaves, CountLimit::Numbered);

    for (int s = 1; isNumber && s <= slaves; ++s) {
        appendLine(QString());
        appendLine(QStringLiteral("Slave %1:").arg(s));
        appendLine(QStringLiteral("--------"));
        QString address;
        // Slave 3 is asked for as "cascade connected_slave d03". When the address query fails, the
        // rest of that slave's block is skipped.
        if (valueLine(QStringLiteral("IP address"), 16, &address,
                      "cascade connected_slave d" + QByteArray::number(s).rightJustified(2, '0'))
            != 0)
            continue;
        const QByteArray addressText = address.toLatin1();
        QString available;
        // A slave that is not reported as "yes" keeps only its address and availability lines.
        if (valueLine(QStringLiteral("Available"), 16, &available, "cascade connected_slave_available " + addressText)
                != 0
            || available != QLatin1String("yes"))
            continue;

        QString controller;
        const int result = queryString(&controller, "cascade connected_slave_controller %s", addressText.constData());
        // The controller reply gives the hostname as its first word and the serial as its second.
        // One failed query puts the same error on both lines.
        appendLine(labelLine(QStringLiteral("Hostname"), 16, result == 0 ? replyWord(controller, 0) : errorText(result)));
        appendLine(labelLine(QStringLiteral("Serial number"), 16,
                             result == 0 ? replyWord(controller, 1) : errorText(result)));
        QString value;
        // The results of these last three queries are ignored, and each line is written either
        // way.
        valueLine(QStringLiteral("Milvor2 Backend"), 16, &value, "system version_slave " + addressText);
        valueLine(QStringLiteral("Domainname"), 16, &value, "system domainname_slave " + addressText);
        valueLine(QStringLiteral("Network settings"), 16, &value, "system net_slave " + addressText);
    }
    appendLine(QString());
}
