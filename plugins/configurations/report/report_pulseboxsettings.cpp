// [Pulsebox settings]: the sync cards, their frequencies and modes, and the
// sources, direct settings and output channels of card d01.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "backendversions.h"
#include "reportlines.h"

namespace {

// Only the exact lowercase "yes" matches.
bool isYesReply(const QString &reply)
{
    return reply == QLatin1String("yes");
}

}

// Firmware 2.7.0 to 2.7.3 of the compact model reports a wrong external
// divisor; the card runs with 2.
bool ExportConfiguration::pulseboxDivisorIsFixed() const
{
    // backendVersions is dereferenced without a check, so it must be set before any pulsebox
    // output is written.
    if (backendVersions->model != QLatin1String("ZENTIQ"))
        return false;
    // Matches 2.7.0, 2.7.1, 2.7.2 and 2.7.3 exactly; any other version is reported as it came.
    for (int patch = 0; patch <= 3; ++patch)
        if (backendVersions->systemVersion == VersionTriple(2, 7, patch))
            return true;
    return false;
}

// The section needs protocol 0.8. From 0.13 it lists the cards and the input and output
// frequencies. The mode list follows for every version, and from 1.2 the card d01 block is added.
void ExportConfiguration::writePulseboxSettings()
{
    appendLine(QStringLiteral("[Pulsebox settings]"));
    if (!protocolAtLeast(0, 8)) {
        writeTooOld();
        return;
    }
    QString reply;
    int result = queryString(&reply, "pulsebox available");
    // A failed availability query ends the section without the usual empty line.
    if (result != 0) {
        appendLine(QStringLiteral("Sync-card available : ") + errorText(result));
        return;
    }
    appendLine(QStringLiteral("Sync-card available : ") + reply);
    // Only the exact reply "no" stops here; any other reply goes on to the queries below.
    if (reply == QLatin1String("no")) {
        appendLine(QString());
        return;
    }

    if (protocolAtLeast(0, 13)) {
        int cards = 0;
        result = queryCount(&cards, CountLimit::Numbered, "pulsebox number_of_pulseboxes");
        // Without a card count the section ends, and no modes are asked.
        if (result != 0) {
            appendLine(QStringLiteral("Number of sync-cards: ") + errorText(result));
            appendLine(QString());
            return;
        }
        appendLine(QStringLiteral("Number of sync-cards: %1").arg(cards));
        appendLine(QString());
        for (int d = 1; d <= cards; ++d) {
            result = queryString(&reply, "pulsebox pulsebox d%02d", d);
            // One card's failure writes its error and moves on to the next card.
            if (result != 0) {
                appendLine(QStringLiteral("Sync-card %1: ").arg(d) + errorText(result));
                appendLine(QString());
                continue;
            }
            const QString model = replyWord(reply, 0);
            appendLine(QStringLiteral("Sync-card %1:").arg(d));
            appendLine(QStringLiteral("------------"));
            appendLine(QStringLiteral("Model ID: ") + model);
            appendLine(QStringLiteral("Serial  : ") + replyWord(reply, 1));
            const QByteArray modelText = model.toLatin1();
            // The description is asked with word 0 of the card's reply, the model ID.
            result = queryString(&reply, "pulsebox model_desc %s", modelText.constData());
            appendLine(QStringLiteral("Model   : ") + (result == 0 ? reply : errorText(result)));
            appendLine(QString());
        }

        result = queryString(&reply, "pulsebox has_input_frequency");
        appendLine(QStringLiteral("Has input frequency: ") + (result == 0 ? reply : errorText(result)));

        // Both asked before either is written.
        QString input;
        QString mode;
        const int inputResult = queryString(&input, "pulsebox input_frequency");
        const int modeResult = queryString(&mode, "pulsebox active_mode");
        // When the input frequency fails, the mode result is ignored. A mode error after a good
        // input ends the whole section, skipping the output frequency and the mode list.
        if (inputResult != 0) {
            appendLine(QStringLiteral("Input frequency : ") + errorText(inputResult));
        } else {
            // Word 0 of the input reply is the sync signal; word 1, written after the mode, is the
            // frequency.
            appendLine(QStringLiteral("Sync signal (none/video/TTL): ") + replyWord(input, 0));
            if (modeResult != 0) {
                appendLine(QStringLiteral("Active mode: ") + errorText(modeResult));
                appendLine(QString());
                return;
            }
            // A "none" mode gets an empty value and no description query.
            if (mode == QLatin1String("none")) {
                appendLine(QStringLiteral("Active mode: "));
            } else {
                const QByteArray modeText = mode.toLatin1();
                result = queryString(&reply, "pulsebox mode_desc %s", modeText.constData());
                appendLine(result == 0 ? QStringLiteral("Active mode: ") + reply
                                       : QStringLiteral("Active mode : ") + errorText(result));
            }
            appendLine(QStringLiteral("Input frequency : ") + replyWord(input, 1));
        }

        result = queryString(&reply, "pulsebox output_frequency");
        appendLine(QStringLiteral("Output frequency: ") + (result == 0 ? reply : errorText(result)));
    }

    // Modes are asked for every version from 0.8, including those without the card list.
    int modes = 0;
    result = queryCount(&modes, CountLimit::Numbered, "pulsebox number_of_modes");
    if (result != 0) {
        appendLine(QStringLiteral("Number of modes : ") + errorText(result));
        appendLine(QString());
        return;
    }
    appendLine(QString());
    appendLine(QStringLiteral("Number of modes   : %1").arg(modes));
    for (int t = 1; t <= modes; ++t) {
        QString mode;
        result = queryString(&mode, "pulsebox mode t%02d", t);
        if (result != 0) {
            appendLine(QStringLiteral("Mode %1: ").arg(t) + errorText(result));
            appendLine(QString());
            continue;
        }
        // A "none" mode is written as it stands, with no description query and no empty line.
        if (mode == QLatin1String("none")) {
            appendLine(QStringLiteral("Mode description %1: %2").arg(QString::number(t), mode));
            continue;
        }
        const QByteArray modeText = mode.toLatin1();
        result = queryString(&reply, "pulsebox mode_desc %s", modeText.constData());
        if (result != 0) {
            // This error line carries no mode number, unlike the other mode lines.
            appendLine(QStringLiteral("Mode description: ") + errorText(result));
            appendLine(QString());
            continue;
        }
        appendLine(QStringLiteral("Mode description %1: %2").arg(QString::number(t), reply));
    }
    appendLine(QString());
    // Below protocol 1.2 the section ends with two empty lines and no card block.
    if (!protocolAtLeast(1, 2)) {
        appendLine(QString());
        return;
    }
    writePulseboxCard();
}

// Block of card d01: its sources, direct settings and output channels.
void ExportConfiguration::writePulseboxCard()
{
    // Worked out once, because both the per-source lines and the direct settings use it.
    const bool fixedDivisor = pulseboxDivisorIsFixed();
    QString reply;
    int result = 0;
    // The five sources are always listed in this order, each under its own heading.
    for (const char *source : {"internal", "video", "ttl", "ttlinv", "ttlboth"}) {
        const QString name = QLatin1String(source);
        appendLine(QStringLiteral("Pulsebox d01 source '%1':").arg(name));
        appendLine(QStringLiteral("-------------------------------"));
        // Before protocol 1.15 the "ttlboth" source keeps its heading and dashes but gets no query
        // and no empty line.
        if (name == QLatin1String("ttlboth") && !protocolAtLeast(1, 15))
            continue;
        result = queryString(&reply, "pulsebox has_source d01 %s", source);
        if (result != 0) {
            appendLine(QStringLiteral("Pulsebox d01 has source %1: Error %2").arg(name).arg(result));
            appendLine(QString());
            continue;
        }
        appendLine(QStringLiteral("Has source          : %1").arg(reply));
        // The maximum divisor is asked only for external sources whose has_source reply is exactly
        // "yes".
        if (name != QLatin1String("internal") && isYesReply(reply)) {
            result = queryString(&reply, "pulsebox max_external_divisor d01 %s", source);
            if (result != 0) {
                appendLine(QStringLiteral("Pulsebox d01 source '%1' max external divisor: Error %2").arg(name).arg(result));
                appendLine(QString());
                continue;
            }
            // With the fixed divisor the query is still sent and its failure still shown, but a
            // received value is replaced by 2.
            appendLine(QStringLiteral("Max external divisor: %1").arg(fixedDivisor ? QStringLiteral("2") : reply));
        }
        appendLine(QString());
    }

    result = queryString(&reply, "pulsebox max_output_delay d01");
    appendLine(QStringLiteral("Pulsebox d01 max output delay: %1").arg(result == 0 ? reply : errorText(result)));
    appendLine(QString());

    appendLine(QStringLiteral("Direct settings:"));
    appendLine(QStringLiteral("----------------"));
    QString source;
    result = queryString(&source, "pulsebox source d01");
    appendLine(QStringLiteral("Pulsebox d01 source            : %1").arg(result == 0 ? source : errorText(result)));
    // Without a source neither of its lines can be chosen.
    if (result == 0) {
        // An internal source shows its frequency; any other source shows the external divisor.
        if (source == QLatin1String("internal")) {
            result = queryString(&reply, "pulsebox internal_frequency d01");
            appendLine(QStringLiteral("Pulsebox d01 internal frequency: %1").arg(result == 0 ? reply : errorText(result)));
        } else {
            result = queryString(&reply, "pulsebox external_divisor d01");
            // With the fixed divisor a received value is not shown; the line reads "Max external
            // divisor: 2" instead.
            if (result != 0)
                appendLine(QStringLiteral("Pulsebox d01 external divisor  : %1").arg(errorText(result)));
            else if (fixedDivisor)
                appendLine(QStringLiteral("Max external divisor: 2"));
            else
                appendLine(QStringLiteral("Pulsebox d01 external divisor  : %1").arg(reply));
        }
    }

    appendLine(QString());
    appendLine(QStringLiteral("Channels of pulsebox d01:"));
    appendLine(QStringLiteral("-------------------------"));
    int channels = 0;
    result = queryCount(&channels, CountLimit::Numbered, "pulsebox number_of_channels d01");
    if (result != 0) {
        appendLine(QStringLiteral("Number: %1").arg(errorText(result)));
        // With no count, no channel rows are written under the table header.
        channels = 0;
    } else {
        appendLine(QStringLiteral("Number: %1").arg(channels));
    }
    appendLine(QString());
    appendLine(QStringLiteral("Channel | Delay [ms] | Active during idle"));
    appendLine(QStringLiteral("--------|------------|-------------------"));
    for (int c = 1; c <= channels; ++c) {
        double delay = 0;
        // %2.2d gives two digits, so channel 7 is asked as ch07.
        result = queryDouble(&delay, "pulsebox output_delay d01 ch%2.2d", c);
        // A failed delay shows "error" with the numeric code, not errorText.
        const QString delayText = result == 0 ? QString::number(delay, 'g', 6) : QStringLiteral("error %1").arg(result);
        QString idle;
        result = queryString(&idle, "pulsebox output_during_idle d01 ch%2.2d", c);
        if (result != 0)
            idle = QStringLiteral("error");
        // The channel number is left-justified in 8 columns and the delay right-justified in 12,
        // both cut to fit; a delay of 2.5 gets 9 leading spaces.
        appendLine(QString::number(c).leftJustified(8, QLatin1Char(' '), true) + QLatin1Char('|')
                   + delayText.rightJustified(12, QLatin1Char(' '), true) + QLatin1Char('|') + idle);
    }
    appendLine(QString());
}
