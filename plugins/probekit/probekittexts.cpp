/*
 * Reads controller replies into values and builds the dialogs' user-facing texts, as free
 * functions with no state. Replies are either split into blank-separated words or read after their
 * first character. Device replies fill a RadioDeviceRecord whose shown serial and full serial are
 * padded differently. exportedRows, exportText, exportProposal and exportFileName together produce
 * the measured-points file: they filter the rows, recompute distances across gaps, format
 * fixed-width columns and name the file.
 */
#include "probekittexts.h"

#include "backendversions.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Probekit {

namespace {
// 180 / 3.141592, as the controller's other displays convert.
const double DegreesPerRadian = 57.29579143313326;

// Whitespace runs collapse, so "a  b\n" gives two words; an empty or blank reply gives none.
QList<QByteArray> words(const QByteArray &reply)
{
    QList<QByteArray> out;
    for (const QByteArray &w : reply.simplified().split(' '))
        if (!w.isEmpty())
            out << w;
    return out;
}

// The record is cleared first, so a false return leaves it empty. Words two to four become vendor,
// model and serial; the first word and any fifth word are ignored.
bool fillDevice(const QList<QByteArray> &w, RadioDeviceRecord *record)
{
    *record = RadioDeviceRecord();
    if (w.size() < 4 || w.at(0) == "none")
        return false;
    record->vendor = QString::fromLatin1(w.at(1));
    record->model = QString::fromLatin1(w.at(2));
    record->serial = QString::fromLatin1(w.at(3));
    return true;
}

QString twoDecimals(double v)
{
    // For example, 3.14159 gives "3.14".
    return QString::asprintf("%1.2f", v);
}
}

bool protocolAtLeast(const BackendVersions *versions, int major, int minor)
{
    return versions && versions->protocolVersion >= VersionTriple(major, minor, -1);
}

bool offeredOnModel(const BackendVersions *versions)
{
    // On ZENTIQ, 2.9.3 gives false, while 2.9.4 and 2.10.0 give true.
    if (!versions || versions->model != QLatin1String("ZENTIQ"))
        return true;
    const VersionTriple &v = versions->systemVersion;
    return v.major > 2 || (v.major == 2 && (v.minor > 9 || (v.minor == 9 && v.patch > 3)));
}

int bodyNumber(const QByteArray &reply)
{
    bool ok = false;
    // "b03" gives 3; "none" leaves "one", which fails to parse, so the result is 0.
    const int n = reply.mid(1).trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}

bool isBodyWord(const QByteArray &word)
{
    // "b0", "b00" and "b100" are refused.
    if (word.size() < 2 || word.size() > 3 || word.at(0) != 'b')
        return false;
    for (int i = 1; i < word.size(); ++i)
        if (word.at(i) < '0' || word.at(i) > '9')
            return false;
    const int n = word.mid(1).toInt();
    return n >= 1 && n <= MaxWireNumber;
}

int referenceIndex(const QByteArray &reply)
{
    if (reply == "none")
        return -1;
    const int n = bodyNumber(reply);
    return n >= 1 && n <= MaxWireNumber ? n - 1 : -1;
}

bool parseToolDevice(const QByteArray &reply, RadioDeviceRecord *record)
{
    if (!fillDevice(words(reply), record))
        return false;
    // "123" becomes "00123"; longer serials stay whole.
    if (record->serial.size() < 5)
        record->serial = record->serial.rightJustified(5, QLatin1Char('0'));
    record->fullSerial = record->serial;
    return true;
}

bool parseRadioDevice(const QByteArray &reply, RadioDeviceRecord *record)
{
    if (!parseToolDevice(reply, record))
        return false;
    // Truncation keeps the leftmost five characters: "1234567" is shown as "12345", while
    // fullSerial keeps all seven.
    record->serial = record->serial.rightJustified(5, QLatin1Char('0'), true);
    return true;
}

QString withoutQuotes(const QByteArray &reply)
{
    return QString::fromLatin1(reply).remove(QLatin1Char('"'));
}

// The identity rotation (r[0] = r[8] = 1, the rest 0) gives zero for all three angles.
void rotationAngles(const double *r, double *rx, double *ry, double *rz)
{
    *rx = -std::atan2(r[7], r[8]) * DegreesPerRadian;
    // Rounding may put the sine a hair beyond 1; asin would give NaN.
    *ry = std::asin(std::max(-1.0, std::min(1.0, r[6]))) * DegreesPerRadian;
    *rz = -std::atan2(r[3], r[0]) * DegreesPerRadian;
}

QString limitMessage(int m, int r, int mMax, int rMax)
{
    const auto red = [](const char *text) {
        return QStringLiteral("<b><font color=red>%1</font></b>").arg(QLatin1String(text));
    };
    // The checks run in order. For example, with maxima 3 and 2, m=2, r=1 gives no text, while
    // m=3, r=1 falls through to the bodies message.
    if (m == 4 && r == 4)
        return red("Max. number of Vidavododiv Odavs and references are reached!");
    if ((m == 4 && r == rMax) || (m == mMax && r == 4))
        return red("Max. number of bodies is reached!");
    if (m == 4)
        return red("Max. number of Vidavododiv Odavs is reached!");
    if (r == 4)
        return red("Max. number of references is reached!");
    if (m < mMax && r < rMax)
        return QString();
    return red("Max. number of bodies is reached!");
}

QString unsavedDataQuestion(const QList<int> &toolIndexes)
{
    QString text = QStringLiteral("Vidavododiv Odav");
    for (int i = 0; i < toolIndexes.size(); ++i)
        text += QStringLiteral(" M%1").arg(toolIndexes.at(i) + 1) + (i + 1 < toolIndexes.size() ? "," : "");
    text += toolIndexes.size() == 1 ? QStringLiteral(" has") : QStringLiteral(" have");
    text += QStringLiteral(" unsaved data.\n\nExit without saving?");
    return text;
}

QList<PointTexts> exportedRows(const QList<PointTexts> &tableRows)
{
    QList<PointTexts> rows;
    for (const PointTexts &row : tableRows)
        if (!row.x.isEmpty())
            rows << row;
    if (rows.isEmpty())
        return rows;
    // The reference advances only on an id exactly one above it. Any other row gets the
    // straight-line distance to the previous exported row, so ids 1, 2, 4 keep 2's table distance
    // and recompute 4's distance from 2's coordinates.
    int reference = rows.first().id.toInt();
    for (int i = 1; i < rows.size(); ++i) {
        PointTexts &row = rows[i];
        const int id = row.id.toInt();
        if (id == reference + 1) {
            reference = id;
            continue;
        }
        const PointTexts &previous = rows.at(i - 1);
        const double dx = row.x.toDouble() - previous.x.toDouble();
        const double dy = row.y.toDouble() - previous.y.toDouble();
        const double dz = row.z.toDouble() - previous.z.toDouble();
        row.distance = twoDecimals(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    // Set after the loop, so the first row's table distance never survives.
    rows.first().distance = QStringLiteral("0.00");
    return rows;
}

QByteArray exportText(const QList<PointTexts> &rows)
{
    QByteArray out = "index         x[mm]         y[mm]         z[mm]      distance";
    for (const PointTexts &row : rows) {
        out += '\n';
        out += row.id.leftJustified(5, QLatin1Char(' ')).toLatin1();
        for (const QString *value : {&row.x, &row.y, &row.z, &row.distance})
            out += QString::asprintf("%14.2f", double(value->toFloat())).toLatin1();
    }
    out += '\n';
    return out;
}

QString exportProposal(const QString &folder, int toolIndex)
{
    // A toolIndex of 2 gives "measured points b03.txt".
    return folder + QStringLiteral("/measured points b%1.txt").arg(toolIndex + 1, 2, 10, QLatin1Char('0'));
}

QString exportFileName(const QString &chosen)
{
    return chosen.endsWith(QLatin1String(".txt")) ? chosen : chosen + QStringLiteral(".txt");
}

}
