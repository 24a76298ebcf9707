// [Output settings]: the router flag and, for each of the five network
// output channels, its destination, divisor and output types.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reportlines.h"

// Asks the router flag and then, for each channel, its active state, destination, divisor and a
// table of output types.
void ExportConfiguration::writeOutputSettings()
{
    appendLine(QStringLiteral("[Output settings]"));
    if (!protocolAtLeast(0, 6)) {
        writeTooOld();
        return;
    }
    QString reply;
    int result = 0;
    if (protocolAtLeast(1, 4)) {
        appendLine(QString());
        result = queryString(&reply, "output net_via_router");
        appendLine(QStringLiteral("Act as router for tracking output: ") + (result == 0 ? reply : errorText(result)));
        appendLine(QString());
    }
    // ch%02d turns 1 to 5 into ch01 to ch05.
    for (int ch = 1; ch <= 5; ++ch) {
        appendLine(QStringLiteral("Channel %1:").arg(ch));
        appendLine(QStringLiteral("----------"));
        result = queryString(&reply, "output net_active ch%02d", ch);
        appendLine(QStringLiteral("Output net active: ") + (result == 0 ? reply : errorText(result)));

        // The reply is either "none" or three words: the UDP or multicast kind, the destination
        // and the port.
        result = queryString(&reply, "output net ch%02d", ch);
        if (result != 0) {
            appendLine(QStringLiteral("Send to / UDP port: ") + errorText(result));
        } else if (reply == QLatin1String("none")) {
            appendLine(QStringLiteral("Send to / UDP port: none"));
        } else {
            appendLine(QStringLiteral("UDP/Multicast:     ") + replyWord(reply, 0));
            appendLine(QStringLiteral("Send to:           ") + replyWord(reply, 1));
            appendLine(QStringLiteral("Port:              ") + replyWord(reply, 2));
        }

        if (protocolAtLeast(1, 6)) {
            result = queryString(&reply, "output net_divisor ch%02d", ch);
            appendLine(QStringLiteral("Send data divisor: ") + (result == 0 ? reply : errorText(result)));
        }

        int types = 0;
        // The type count is asked again for every channel. A failure ends the whole section, so
        // the remaining channels and the final empty line are skipped.
        result = queryCount(&types, CountLimit::Numbered, "output number_of_types");
        if (result != 0) {
            appendLine(QStringLiteral("Number of types: ") + errorText(result));
            appendLine(QString());
            return;
        }
        appendLine(QStringLiteral("Number of types:   %1").arg(types));
        appendLine(QString());
        appendLine(QStringLiteral("Type           | Description                                       | Available  | Active "));
        appendLine(QStringLiteral("---------------|---------------------------------------------------|------------|--------"));
        for (int t = 1; t <= types; ++t)
            writeOutputTypeRow(ch, t);
        appendLine(QString());
    }
    appendLine(QString());
}

// One row of a channel's type table; none for the "2dmon" type. A reply
// that was not received is never passed on: its dependent cells stay empty
// and their queries are not sent.
void ExportConfiguration::writeOutputTypeRow(int channel, int type)
{
    // Each cell is left-justified and cut to its width, so a 20-character type name keeps only its
    // first 15 characters and the columns stay aligned with the header.
    auto cell = [](const QString &text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); };

    QString typeName;
    int result = queryString(&typeName, "output type t%02d", type);
    // A "2dmon" type gets no row at all. The check applies only when the type query succeeded.
    if (result == 0 && typeName == QLatin1String("2dmon"))
        return;
    const QString typeCell = cell(result == 0 ? typeName : errorText(result), 15);
    QString description;
    QString available;
    QString state;
    // Without a type name there is nothing to ask with, so the description, availability and state
    // cells stay empty.
    if (result == 0) {
        const QByteArray typeText = typeName.toLatin1();
        QString reply;
        result = queryString(&reply, "output type_desc %s", typeText.constData());
        description = result == 0 ? reply : errorText(result);
        result = queryString(&reply, "output available %s", typeText.constData());
        available = result == 0 ? reply : errorText(result);
        // The channel's active state is asked only when availability is exactly "yes"; otherwise
        // the last cell stays empty.
        if (result == 0 && reply == QLatin1String("yes")) {
            result = queryString(&reply, "output active ch%02d %s", channel, typeText.constData());
            state = result == 0 ? reply : errorText(result);
        }
    }
    // The widths 15, 50 and 11 plus the "| " separators match the header; the state comes last and
    // is not cut.
    appendLine(typeCell + QStringLiteral("| ") + cell(description, 50) + QStringLiteral("| ") + cell(available, 11)
               + QStringLiteral("| ") + state);
}
