/*
 * Fills in controller-settings defaults the store lacks and registers a handler for sets whose
 * value is written in single quotes. quotedSet splits such a command into the parameter words and
 * the raw value. isQuotedParameter limits the handler to the domain name, the NTP server and the
 * per-slave domain names. The handler writes the value into the store without its quotes.
 */
#include "simcontrollersettings.h"

#include "controllersim.h"
#include "simparameters.h"

namespace {

void setIfMissing(ControllerSim &sim, const QString &name, const QString &value)
{
    if (!sim.hasParameter(name))
        sim.setParameter(name, value);
}

// "milvor2 set <name words> '<value>'": the parameter's words and the value
// between the quotes; false for any other form.
bool quotedSet(const QByteArray &command, QStringList *name, QString *value)
{
    const QString text = QString::fromLatin1(command);
    const int open = text.indexOf(QLatin1Char('\''));
    // Needs an opening quote and a final quote after it: 'x' passes, a lone trailing quote fails,
    // and '' gives an empty value.
    if (open < 0 || !text.endsWith(QLatin1Char('\'')) || text.size() - open < 2)
        return false;
    // Only the text before the first quote is split into words, so spaces inside the value stay:
    // "milvor2 set system ntp_server 'a b'" gives the name system ntp_server and the value a b.
    const QStringList words = SimParameterStore::splitWords(text.left(open));
    if (words.size() < 3 || words.at(0) != QLatin1String("milvor2") || words.at(1) != QLatin1String("set"))
        return false;
    *name = words.mid(2);
    *value = text.mid(open + 1, text.size() - open - 2);
    return true;
}

bool isQuotedParameter(const QStringList &name)
{
    if (name.size() == 2 && name.at(0) == QLatin1String("system"))
        return name.at(1) == QLatin1String("domainname") || name.at(1) == QLatin1String("ntp_server");
    // domainname_slave takes exactly one more word after it.
    return name.size() == 3 && name.at(0) == QLatin1String("system") && name.at(1) == QLatin1String("domainname_slave");
}

}

void simarea::controllersettings(ControllerSim &sim)
{
    setIfMissing(sim, QStringLiteral("system domainname"), QStringLiteral("sim.local"));
    setIfMissing(sim, QStringLiteral("system nameserver"), QStringLiteral("none"));
    setIfMissing(sim, QStringLiteral("system ethernet_ip"), QStringLiteral("127.0.0.2 255.0.0.0 none"));
    setIfMissing(sim, QStringLiteral("system temperature_cpu"), QStringLiteral("45 52 85"));
    setIfMissing(sim, QStringLiteral("system time"), QStringLiteral("12 00 00"));
    setIfMissing(sim, QStringLiteral("system ntp_server"), QStringLiteral("none"));
    setIfMissing(sim, QStringLiteral("system ntp_status"), QStringLiteral("none"));
    // The dialog asks for the lock before editing.
    setIfMissing(sim, QStringLiteral("config is_changeable"), QStringLiteral("yes"));

    sim.addCommandHandler([](SimState &state, const QByteArray &command, QByteArray *reply) {
        QStringList name;
        QString value;
        // Any other command, including an unquoted set of these same parameters, returns false and
        // is not handled here.
        if (!quotedSet(command, &name, &value) || !isQuotedParameter(name))
            return false;
        const int index = state.params.find(name);
        // Only a parameter already in the store can be set; the defaults above make system
        // domainname and system ntp_server present.
        if (index < 0) {
            *reply = "milvor2 err -2 \"unknown parameter\"";
            return true;
        }
        state.params.setValueAt(index, value);
        *reply = "milvor2 ok";
        return true;
    });
}
