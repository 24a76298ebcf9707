/*
 * Adds one command handler that answers "milvor2 get status …" for body and marker counts, the
 * output frequency, and per-camera ray counts, all taken from the live SimState. Counts are 0
 * unless the status is "mea". Any other status query returns false and falls through to the
 * parameter store.
 */
#include "simstatus.h"

#include "controllersim.h"
#include "simparameters.h"

#include <QStringList>

namespace {

// Accepts the word only if it matches one of c01 to cN, where N is "camera number_of_cameras"; a
// missing or non-numeric count reads as 0, so no camera is accepted.
bool isCamera(const SimParameterStore &params, const QString &word)
{
    const int cameras = params.value(QStringLiteral("camera number_of_cameras")).toInt();
    for (int c = 1; c <= cameras; ++c) {
        if (SimParameterStore::wordsMatch(word, QStringLiteral("c%1").arg(c, 2, 10, QLatin1Char('0'))))
            return true;
    }
    return false;
}

}

void simarea::status(ControllerSim &sim)
{
    sim.addCommandHandler([](SimState &state, const QByteArray &command, QByteArray *reply) {
        const QStringList words = SimParameterStore::splitWords(QString::fromLatin1(command));
        // Only four- or five-word get status commands are considered here.
        if (words.size() < 4 || words.size() > 5 || words.at(0) != QLatin1String("milvor2")
            || words.at(1) != QLatin1String("get") || words.at(2) != QLatin1String("status"))
            return false;
        const QString what = words.at(3);
        const bool measuring = state.status == QLatin1String("mea");
        QString name = QStringLiteral("status ") + what;
        QString value;
        if (words.size() == 4 && what == QLatin1String("number_of_bodies")) {
            value = QString::number(measuring ? state.bodies : 0);
        } else if (words.size() == 4 && what == QLatin1String("number_of_marker")) {
            value = QString::number(measuring ? state.markers : 0);
        } else if (words.size() == 4 && what == QLatin1String("output_frequency")) {
            value = QString::number(state.frameRate);
        } else if (words.size() == 5
                   && (what == QLatin1String("number_of_rays") || what == QLatin1String("number_of_used_rays"))
                   && isCamera(state.params, words.at(4))) {
            // Drops the leading letter and parses the rest, and the reply rebuilds the camera word
            // in two-digit form from that number.
            const int camera = words.at(4).midRef(1).toInt();
            name += QStringLiteral(" c%1").arg(camera, 2, 10, QLatin1Char('0'));
            // Every camera is taken to see every marker, so both ray counts equal the marker
            // count.
            value = QString::number(measuring ? state.markers : 0);
        } else {
            return false;
        }
        *reply = "milvor2 set " + name.toLatin1() + ' ' + value.toLatin1();
        return true;
    });
}
