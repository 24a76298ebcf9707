/*
 * Simulates the controller's sync card, in two steps. setPulsebox turns a SimPulsebox value into
 * parameter-store entries: card list, mode table, per-source availability, frequencies, divisor
 * and per-channel delays. simarea::pulsebox writes a default card and adds handlePulsebox to the
 * simulator's command handlers. handlePulsebox answers two things the store alone cannot. The old
 * single-card get is answered from the hidden "sim pulsebox legacy" entry, but only for an old
 * protocol version. A source set is refused when the card's has_source entry is not "yes"; any
 * other command falls through with false.
 */
#include "simpulsebox.h"

#include "controllersim.h"
#include "simparameters.h"

namespace {

// Every source key gets a has_source entry, so a refused source still reads "no" rather than
// unknown; "internal" is also the one key without a max_external_divisor.
const char *const SourceKeys[] = {"internal", "video", "ttl", "ttlinv", "ttlboth"};

QString twoDigits(int n)
{
    // Pads to at least two digits as in "d01" or "ch03": 7 gives "07" and 12 stays "12"; 100 would
    // give "100", since the width is only a minimum.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// "v1.12" or "1.12": below major.minor?
bool protocolBelow(const QString &version, int major, int minor)
{
    // The major is the text before the first dot and the minor the text after it; a missing or
    // non-numeric part counts as 0. For example, "v0.12" becomes "0.12", so a=0 and b=12, which is
    // below 0.13; "0.13" and "1.0" are not below it.
    QString text = version.trimmed();
    if (text.startsWith(QLatin1Char('v')) || text.startsWith(QLatin1Char('V')))
        text.remove(0, 1);
    const QStringList parts = text.split(QLatin1Char('.'));
    const int a = parts.value(0).toInt();
    const int b = parts.value(1).toInt();
    return a < major || (a == major && b < minor);
}

QByteArray errorReply(int code, const char *text)
{
    return "milvor2 err " + QByteArray::number(code) + " \"" + text + '"';
}

bool handlePulsebox(SimState &state, const QByteArray &command, QByteArray *reply)
{
    // Expects words as "milvor2 <verb> pulsebox <name> ...". Anything else returns false at once,
    // so other handlers and the plain parameter store still see the command.
    const QStringList words = SimParameterStore::splitWords(QString::fromLatin1(command));
    if (words.size() < 4 || words.at(0) != QLatin1String("milvor2") || words.at(2) != QLatin1String("pulsebox"))
        return false;
    if (words.size() == 4 && words.at(1) == QLatin1String("get") && words.at(3) == QLatin1String("pulsebox")) {
        const QString version = state.params.value(QStringLiteral("system protocol_version"));
        const QString legacy = state.params.value(QStringLiteral("sim pulsebox legacy"));
        // Missing version, a version at or above 0.13, or an unset legacy entry all give the
        // unknown-parameter error. This mirrors a controller whose card list has replaced the old
        // single reply.
        if (version.isNull() || !protocolBelow(version, 0, 13) || legacy.isNull())
            *reply = errorReply(-2, "unknown parameter");
        else
            *reply = "milvor2 set pulsebox pulsebox " + legacy.toLatin1();
        return true;
    }
    // For "milvor2 set pulsebox source d01 video", words 4 and 5 build the key "pulsebox
    // has_source d01 video".
    if (words.size() == 6 && words.at(1) == QLatin1String("set") && words.at(3) == QLatin1String("source")) {
        const QString offered =
            state.params.value(QStringLiteral("pulsebox has_source %1 %2").arg(words.at(4), words.at(5)));
        if (offered != QLatin1String("yes")) {
            *reply = errorReply(-3, "source not available");
            return true;
        }
    }
    // An offered source also ends here with false, so the set itself is still stored by the
    // ordinary handling.
    return false;
}

}

void setPulsebox(ControllerSim &sim, const SimPulsebox &card)
{
    sim.setParameter(QStringLiteral("pulsebox number_of_pulseboxes"), QStringLiteral("1"));
    sim.setParameter(QStringLiteral("pulsebox pulsebox d01"), card.modelCode + QLatin1Char(' ') + card.serial);
    sim.setParameter(QStringLiteral("pulsebox model_desc ") + card.modelCode, quoted(card.modelText));
    // The old form's reply text, given only to old controllers.
    sim.setParameter(QStringLiteral("sim pulsebox legacy"), quoted(card.modelText) + QLatin1Char(' ') + card.serial);
    // Modes are numbered from one, so mode t01 holds modes[0].key. Each key also names its own
    // quoted mode_desc entry.
    sim.setParameter(QStringLiteral("pulsebox number_of_modes"), QString::number(card.modes.size()));
    for (int t = 0; t < card.modes.size(); ++t) {
        sim.setParameter(QStringLiteral("pulsebox mode t") + twoDigits(t + 1), card.modes.at(t).key);
        sim.setParameter(QStringLiteral("pulsebox mode_desc ") + card.modes.at(t).key,
                         quoted(card.modes.at(t).description));
    }
    sim.setParameter(QStringLiteral("pulsebox active_mode"), card.activeMode);
    for (const char *key : SourceKeys) {
        const QString source = QLatin1String(key);
        sim.setParameter(QStringLiteral("pulsebox has_source d01 ") + source,
                         card.sources.contains(source) ? QStringLiteral("yes") : QStringLiteral("no"));
        if (source != QLatin1String("internal"))
            sim.setParameter(QStringLiteral("pulsebox max_external_divisor d01 ") + source, card.maxExternalDivisor);
    }
    sim.setParameter(QStringLiteral("pulsebox source d01"), card.source);
    sim.setParameter(QStringLiteral("pulsebox max_internal_frequency d01"), card.maxInternalFrequency);
    sim.setParameter(QStringLiteral("pulsebox internal_frequency d01"), card.internalFrequency);
    sim.setParameter(QStringLiteral("pulsebox external_divisor d01"), card.externalDivisor);
    sim.setParameter(QStringLiteral("pulsebox max_output_delay d01"), card.maxOutputDelay);
    sim.setParameter(QStringLiteral("pulsebox number_of_channels d01"), QString::number(card.channels.size()));
    for (int c = 0; c < card.channels.size(); ++c) {
        const QString channel = QStringLiteral(" d01 ch") + twoDigits(c + 1);
        sim.setParameter(QStringLiteral("pulsebox output_delay") + channel, card.channels.at(c).delay);
        sim.setParameter(QStringLiteral("pulsebox output_during_idle") + channel,
                         card.channels.at(c).activeDuringIdle ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    sim.setParameter(QStringLiteral("pulsebox has_input_frequency"), card.hasInputFrequency);
    sim.setParameter(QStringLiteral("pulsebox input_frequency"), card.inputFrequency);
    // The output frequency is fixed and does not follow the chosen source or the internal
    // frequency.
    sim.setParameter(QStringLiteral("pulsebox output_frequency"), QStringLiteral("60.00"));
}

void simarea::pulsebox(ControllerSim &sim)
{
    // The cameras area's sync groups count on the card's availability and
    // channel count; keep them as that area set them.
    const QString available = sim.parameter(QStringLiteral("pulsebox available"));
    const QString channels = sim.parameter(QStringLiteral("pulsebox number_of_channels d01"));
    SimPulsebox card;
    bool ok = false;
    // Only a parsable, non-negative count reshapes the default three channels. For example, a
    // count of 5 appends two channels with zero delay that are off during idle, and a count of 1
    // drops the last two. A null or non-numeric value keeps all three defaults.
    const int count = channels.toInt(&ok);
    if (ok && count >= 0) {
        while (card.channels.size() < count)
            card.channels.append(SimPulseboxChannel{QStringLiteral("0.000000"), false});
        while (card.channels.size() > count)
            card.channels.removeLast();
    }
    setPulsebox(sim, card);
    // setPulsebox does not write "pulsebox available", so the value read before it is written back
    // here. When no earlier area set it, it becomes "yes".
    sim.setParameter(QStringLiteral("pulsebox available"), available.isNull() ? QStringLiteral("yes") : available);
    sim.addCommandHandler(handlePulsebox);
}
