/*
 * Lets tests make individual parameter gets fail, and answers the custom-calibration check with
 * "milvor2 ok". A stored value of "@silent" or "@error [rest]" turns a matching get into no reply
 * or an error reply. Any other get returns false and is answered normally. simarea::report
 * installs that handler and then copies the "full" fixture's entries into the simulator where it
 * holds no value yet.
 */
#include "simreport.h"

#include "controllersim.h"
#include "simparameters.h"

#include <QtDebug>

namespace {

const QString ErrorMark = QStringLiteral("@error");
const QString SilentMark = QStringLiteral("@silent");

}

QString reportFixture(const QString &name)
{
    // The fixture directory comes from MILVOR2_SIM_REPORT_FIXTURES, a string literal joined at
    // compile time, so "full" becomes "<dir>/full.txt".
    return QStringLiteral(MILVOR2_SIM_REPORT_FIXTURES "/") + name + QStringLiteral(".txt");
}

void installReport(ControllerSim &sim)
{
    sim.addCommandHandler([](SimState &state, const QByteArray &command, QByteArray *reply) {
        if (command == "milvor2 targetlib check_custom_calibration") {
            *reply = "milvor2 ok";
            return true;
        }
        if (!command.startsWith("milvor2 get "))
            return false;
        const QStringList words = SimParameterStore::splitWords(QString::fromLatin1(command.mid(12)));
        // The words after "milvor2 get " must match a stored name exactly. A longer or shorter get
        // misses, and the handler returns false.
        const int index = state.params.find(words);
        if (index < 0)
            return false;
        const QString &value = state.params.at(index).value;
        if (!value.startsWith(QLatin1Char('@')))
            return false;
        if (value == SilentMark) {
            *reply = QByteArray();
            return true;
        }
        // "@error" alone gives the unknown-parameter error. "@error -5 \"busy\"" gives "milvor2
        // err -5 \"busy\"". "@errorX" matches neither mark and is answered as a plain value.
        if (value == ErrorMark || value.startsWith(ErrorMark + QLatin1Char(' '))) {
            const QString rest = value.mid(ErrorMark.size()).trimmed();
            *reply = "milvor2 err " + (rest.isEmpty() ? QByteArray("-2 \"unknown parameter\"") : rest.toLatin1());
            return true;
        }
        return false;
    });
}

void setParameterError(ControllerSim &sim, const QString &parameter, const QByteArray &errorRest)
{
    sim.setParameter(parameter, errorRest.isEmpty() ? ErrorMark : ErrorMark + QLatin1Char(' ') + QString::fromLatin1(errorRest));
}

void setParameterSilent(ControllerSim &sim, const QString &parameter)
{
    sim.setParameter(parameter, SilentMark);
}

void simarea::report(ControllerSim &sim)
{
    installReport(sim);
    SimParameterStore full;
    QString error;
    // On a load failure the handler is already installed, but no fixture values are added.
    if (!full.load(reportFixture(QStringLiteral("full")), &error)) {
        qWarning("controller-sim: %s", qPrintable(error));
        return;
    }
    for (int i = 0; i < full.size(); ++i) {
        const SimParameterStore::Entry &entry = full.at(i);
        if (!sim.hasParameter(entry.name))
            sim.setParameter(entry.name, entry.value);
    }
}
