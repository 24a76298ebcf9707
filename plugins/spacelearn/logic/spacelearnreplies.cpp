/*
 * Parses controller replies and bus messages by splitting them at blanks, and builds the room
 * calibration's log block. Most readers accept null text, missing words and unreadable numbers,
 * falling back to empty values or 0. So a caller can pass a reply whose command failed, once it
 * has cleared it.
 */
#include "spacelearnreplies.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Spacelearn {

namespace {

QList<QByteArray> words(const char *text)
{
    QList<QByteArray> out;
    // Runs of blanks give empty pieces, which are dropped: "a  b" yields two words.
    for (const QByteArray &w : QByteArray(text ? text : "").split(' '))
        if (!w.isEmpty())
            out << w;
    return out;
}

// Up to count leading numbers of text; the rest stay 0.
void leadingNumbers(const char *text, double *values, int count)
{
    for (int i = 0; i < count; ++i)
        values[i] = 0.0;
    const QList<QByteArray> list = words(text);
    // Reading stops at the first word that does not begin with a number, so later numbers are
    // never shifted into its slot: "1 x 3" fills only the first value.
    for (int i = 0; i < count && i < list.size(); ++i) {
        char *end = nullptr;
        const double v = std::strtod(list.at(i).constData(), &end);
        if (end == list.at(i).constData())
            break;
        values[i] = v;
    }
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}

QByteArray word(const char *text, int index)
{
    const QList<QByteArray> list = words(text);
    return index >= 0 && index < list.size() ? list.at(index) : QByteArray();
}

QString withoutDoubleQuotes(const char *text)
{
    return QString::fromLatin1(text ? text : "").remove(QLatin1Char('"'));
}

QString lastCalibrationDate(const char *value)
{
    QString date = QString::fromLatin1(value ? value : "").remove(QLatin1Char('\''));
    // The epoch check runs before 'T' becomes a blank, so both forms of the epoch have to be
    // listed here.
    if (date == QLatin1String("none") || date == QLatin1String("1970-01-01 00:00:00")
        || date == QLatin1String("1970-01-01T00:00:00"))
        return QStringLiteral("-");
    return date.replace(QLatin1Char('T'), QLatin1Char(' '));
}

int markerQualityIndex(const QList<double> &qualities, double value)
{
    // With qualities 0.01, 0.3 and 0.7 and a value of 0.5, the entry returned is 1. With a value
    // of 0.005 no entry qualifies, and 0 is returned.
    int best = -1;
    for (int i = 0; i < qualities.size(); ++i) {
        const double q = qualities.at(i);
        if (q > 0 && q <= value && (best < 0 || q > qualities.at(best)))
            best = i;
    }
    return best < 0 ? 0 : best;
}

bool rotationIsNeutral(const char *value)
{
    double r[9];
    leadingNumbers(value, r, 9);
    // Only entries 0, 1, 2, 5 and 8 are used, and they are compared exactly. Missing numbers are
    // 0, so an empty value counts as neutral. An entry 2 beyond 1 makes asin give NaN, which never
    // equals 0.
    return std::asin(r[2]) == 0 && std::atan2(r[1], r[0]) == 0 && std::atan2(r[5], r[8]) == 0;
}

bool translationIsNeutral(const char *value)
{
    double t[3];
    leadingNumbers(value, t, 3);
    return t[0] == 0 && t[1] == 0 && t[2] == 0;
}

int sharePercent(double share)
{
    // int() cuts toward zero: 0.987 gives 98 and -0.015 gives -1.
    return int(share * 100);
}

int cameraProgressPercent(const char *reply)
{
    // Word 5 is read as a float: 0.5 gives 50, and 12 gives 1000 after the cap.
    const QByteArray w = word(reply, 5);
    float progress = 0.0f;
    if (w.isEmpty() || std::sscanf(w.constData(), "%f", &progress) != 1 || !std::isfinite(progress))
        return 0;
    const float percent = progress * 100;
    // Beyond an int's range a conversion is undefined; nothing sane is there.
    if (percent <= 0)
        return 0;
    return percent >= 1000 ? 1000 : int(percent);
}

int gridColumns(int cameras)
{
    // Counts from 1 to 26 index this fixed table directly; larger counts get fixed widths by
    // range.
    static const int upTo26[] = {0, 1, 2, 3, 4, 5, 3, 4, 4, 5, 5, 6, 6, 5, 5, 5, 6, 6, 6, 5, 5, 6, 6, 5, 6, 5, 6};
    if (cameras <= 0)
        return 0;
    if (cameras <= 26)
        return upTo26[cameras];
    if (cameras <= 42)
        return 6;
    if (cameras <= 49)
        return 7;
    if (cameras == 50)
        return 8;
    return 10;
}

QVector<int> cameraTabs(const QString &message, int panels)
{
    // Views per tab is the text before the first blank, or the whole message when there is no
    // blank: "4 2,0,5" gives 4.
    const int blank = message.indexOf(QLatin1Char(' '));
    bool ok = false;
    const int perTab = message.left(blank < 0 ? message.size() : blank).toInt(&ok);
    // The 2D monitor sends 1 to 50; anything else would divide by zero or
    // give negative tabs.
    if (!ok || perTab < 1)
        return QVector<int>();
    // There is one entry per panel, -1 until the list names it, so a message without a list leaves
    // every panel at -1.
    QVector<int> tabs(qMax(0, panels), -1);
    if (blank < 0)
        return tabs;
    const QStringList list = message.mid(blank + 1).split(QLatin1Char(','));
    // A camera's tab is its position in the list divided by views per tab. With 8 panels, "4
    // 2,0,5,7,1" puts camera 1 (position 4) on tab 1 and cameras 2, 0, 5 and 7 on tab 0. Entries
    // outside 0 to panels - 1 are skipped, and a camera named twice keeps its later position.
    for (int i = 0; i < list.size(); ++i) {
        bool isNumber = false;
        const int camera = list.at(i).toInt(&isNumber);
        if (isNumber && camera >= 0 && camera < panels)
            tabs[camera] = i / perTab;
    }
    return tabs;
}

QVector<bool> mostActiveCameras(const QString &message, int panels)
{
    const QStringList list = message.split(QLatin1Char(','));
    QVector<bool> active(qMax(0, panels), false);
    // The match is exact, so " 1" and "01" do not mark panel 1.
    for (int i = 0; i < active.size(); ++i)
        active[i] = list.contains(QString::number(i));
    return active;
}

bool isRoomCalibrationOf(const char *reply, int camera)
{
    char prefix[64];
    // Camera 3 gives the prefix "milvor2 set tracking room c03 ". Its trailing blank means the
    // reply has to continue after the camera name.
    std::snprintf(prefix, sizeof prefix, "milvor2 set tracking room c%02d ", camera);
    return reply && std::strncmp(reply, prefix, std::strlen(prefix)) == 0;
}

bool isUncalibrated(const char *reply)
{
    return word(reply, 5) == "none";
}

QList<QByteArray> logBlock(const QDateTime &accepted, const double *wandResidual, const QList<LogCamera> &cameras)
{
    QList<QByteArray> lines;
    // The block holds the creation time, then the wand residuals (both empty when they were not
    // read), then one residual line per camera. A separator follows; its own newline plus the
    // appended line end leaves a blank line. Last comes one line per camera in the form of the
    // controller's set command.
    lines << QStringLiteral("# Roomcalibration  created %1").arg(accepted.toString(Qt::TextDate)).toLatin1();
    const QString mean = wandResidual ? QString::number(wandResidual[0], 'f', 3) : QString();
    const QString range = wandResidual ? QString::number(wandResidual[1], 'f', 3) : QString();
    lines << QStringLiteral("# Wand residual: %1   wand range %2").arg(mean, range).toLatin1();
    // Camera numbers come from the list position, C01 for the first entry, not from the identity
    // text.
    for (int i = 0; i < cameras.size(); ++i)
        lines << "# Cam residual C" + twoDigits(i + 1).toLatin1() + " (" + cameras.at(i).identity + "): "
                + cameras.at(i).residual;
    lines << "#---------------------------------------------------------------------\n";
    for (int i = 0; i < cameras.size(); ++i)
        lines << "milvor2 set tracking room c" + twoDigits(i + 1).toLatin1() + ' ' + cameras.at(i).newCalibration;
    return lines;
}

}
