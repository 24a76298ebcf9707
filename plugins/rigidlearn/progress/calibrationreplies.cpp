#include "calibrationreplies.h"

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace CalibrationReplies {

static QList<QByteArray> blankSeparatedWords(const char *text)
{
    QList<QByteArray> words;
    for (const QByteArray &w : QByteArray(text ? text : "").split(' '))
        if (!w.isEmpty())
            words << w;
    return words;
}

// A pause counts down on screen: one longer than this is no pause a
// controller means, and "yes 1e10" must neither overflow the conversion nor
// give a countdown that never ends.
static const double MaxPauseSeconds = 3600;

static int boundedPause(double seconds)
{
    if (!(seconds > 0)) // NaN too
        return 0;
    return int(seconds < MaxPauseSeconds ? seconds : MaxPauseSeconds);
}

int stepPauseSeconds(const char *value)
{
    if (!value || std::strncmp(value, "yes", 3) != 0)
        return 0;
    const QList<QByteArray> words = blankSeparatedWords(value);
    if (words.size() < 2)
        return 0;
    return boundedPause(std::strtod(words.at(1).constData(), nullptr));
}

bool stepPauseFromReplyLine(const char *line, int *seconds)
{
    const QList<QByteArray> words = blankSeparatedWords(line);
    if (words.size() < 7 || words.at(6) != "yes")
        return false;
    int pause = words.size() >= 8 ? boundedPause(double(std::strtol(words.at(7).constData(), nullptr, 10))) : 0;
    *seconds = pause == 0 ? 5 : pause;
    return true;
}

QString quotedErrorText(const char *reply)
{
    return QString::fromLatin1(reply ? reply : "").section(QLatin1Char('"'), 1, 1);
}

void parseStepProgress(const char *value, int *step, double *progress)
{
    int s = 0;
    double p = 0.0;
    if (!value || std::sscanf(value, "%d %lf", &s, &p) != 2) {
        s = 0;
        p = 0.0;
    }
    *step = s;
    *progress = p;
}

}
