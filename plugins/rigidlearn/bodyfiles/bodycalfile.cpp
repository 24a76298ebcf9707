/*
 * Reads and writes body calibration files in two text forms and builds the lines of the
 * calibration log. The script form is a list of "milvor2 set body ..." commands. The native form
 * is a marker count followed by one line per marker: three coordinates, optionally followed by cyl
 * or em and four numbers, then "# Name" attribute sections. isBodyCalibrationFile checks a file's
 * first lines against either form. readBodyFile tries readScript and falls back to readNative;
 * each fills the record only when the whole file passes. writeBodyFile queries the controller
 * through IOManager and writes the native form, keeping the previous file as .bak.
 */
#include "bodycalfile.h"

#include "backendversions.h"
#include "busnames.h"
#include "iomanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTextCodec>
#include <QTextStream>

namespace BodyCalFile {

namespace {

// Each prefix must match the start of a raw line exactly, with single blanks. Runs of blanks after
// the prefix are still allowed, because words() drops empty parts.
const char *const CountPrefix = "milvor2 set body number_of_marker ";
const char *const TargetTypePrefix = "milvor2 set body target_type ";
const char *const MarkerPrefix = "milvor2 set body marker ";
const char *const CylinderPrefix = "milvor2 set body marker_cylinder ";
const char *const EmissionPrefix = "milvor2 set body marker_emission ";

// isBodyCalibrationFile reads no more than this many lines, so a large file is never read whole
// for the check.
const int CheckLineLimit = 151;

void useLatin1(QTextStream &stream)
{
    // Latin-1 maps each byte to one character, so any byte content reads without a decoding error.
    stream.setCodec(QTextCodec::codecForName("ISO-8859-1"));
}

// Lines of a text file; false when it does not open. maxLines < 0: all.
bool readLines(const QString &path, QStringList *lines, int maxLines = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    useLatin1(in);
    while (!in.atEnd() && (maxLines < 0 || lines->size() < maxLines))
        lines->append(in.readLine());
    return true;
}

// The script form's lines may carry runs of blanks (the log right-aligns its
// numbers), so empty parts between blanks are no words.
QStringList words(const QString &line)
{
    return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool isNumber(const QString &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

bool isInteger(const QString &text, int *value = nullptr)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

// Words first..last (counted from 1) are all numbers.
bool numbersAt(const QStringList &w, int first, int last)
{
    // A list too short for the last word fails. For example, numbersAt(w, 8, 10) needs at least 10
    // words and tests indices 7 to 9.
    if (w.size() < last)
        return false;
    for (int i = first; i <= last; ++i) {
        if (!isNumber(w.at(i - 1)))
            return false;
    }
    return true;
}

// Words first.. (counted from 1) into values; all zeros unless every one converts.
void numbersInto(const QStringList &w, int first, int count, double *values)
{
    // The output is either all taken from the words or all zeros, never a mix. For example, first
    // 8 and count 4 need at least 11 words.
    bool all = w.size() >= first - 1 + count;
    for (int i = 0; all && i < count; ++i) {
        bool ok = false;
        values[i] = w.at(first - 1 + i).toDouble(&ok);
        all = ok;
    }
    if (!all) {
        for (int i = 0; i < count; ++i)
            values[i] = 0.0;
    }
}

QString word(const QStringList &w, int number)
{
    // A word past the end gives a null string, which isInteger and isNumber reject.
    return number <= w.size() ? w.at(number - 1) : QString();
}

bool scriptTest(const QStringList &kept)
{
    for (const QString &line : kept) {
        if (!line.startsWith(QLatin1Char('#')) && !line.toLower().startsWith(QLatin1String("milvor2 set body")))
            return false;
    }
    bool countSeen = false;
    int n = 0;
    int counted = 0;
    for (const QString &line : kept) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList w = words(line);
        if (line.startsWith(QLatin1String("milvor2 set body number_of_marker"))) {
            if (!isInteger(word(w, 7), &n) || n < 4)
                return false;
            countSeen = true;
            continue;
        }
        if (!countSeen || !line.startsWith(QLatin1String("milvor2 set body marker")))
            return false;
        if (!numbersAt(w, 8, 10))
            return false;
        ++counted;
    }
    return countSeen && counted >= n;
}

bool nativeTest(const QStringList &kept)
{
    // The first kept line is the marker count: at least 3 and no more than the kept lines after
    // it. Lines past the n marker lines, such as the attribute sections, are not checked.
    int n = 0;
    // The count is compared with the lines there are before any arithmetic,
    // so that a count near the int limit cannot overflow.
    if (!isInteger(kept.first(), &n) || n < 3 || n > kept.size() - 1)
        return false;
    // Only the letters of cyl and em, digits, dot, minus and blank may appear. \z anchors at the
    // very end. The lines are already simplified, so tabs have become blanks.
    static const QRegularExpression allowed(QStringLiteral("^[cylem0-9.\\- ]+\\z"));
    for (int i = 1; i <= n; ++i) {
        const QString &line = kept.at(i);
        if (!allowed.match(line).hasMatch())
            return false;
        const QStringList f = words(line);
        // Three words are a bare position. Eight words are a position, the keyword cyl or em, and
        // four numbers in words 5 to 8.
        if (f.size() == 3) {
            if (!numbersAt(f, 1, 3))
                return false;
        } else if (f.size() == 8) {
            if (f.at(3) != QLatin1String("cyl") && f.at(3) != QLatin1String("em"))
                return false;
            if (!numbersAt(f, 1, 3) || !numbersAt(f, 5, 8))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// The value of an attribute section: the first non-empty line after the
// first header "# <name>" or "#<name>" (any case). Null when there is none.
QString sectionValue(const QString &path, const QString &name)
{
    QStringList lines;
    if (!readLines(path, &lines))
        return QString();
    const QString spaced = QLatin1String("# ") + name;
    const QString tight = QLatin1String("#") + name;
    bool inSection = false;
    for (const QString &raw : lines) {
        // Lines are trimmed first, so indented headers and values count. The header is matched as
        // a prefix, so a longer header that starts with the name also opens the section.
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (inSection)
            return line;
        if (line.startsWith(spaced, Qt::CaseInsensitive) || line.startsWith(tight, Qt::CaseInsensitive))
            inSection = true;
    }
    return QString();
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString logNumber(double value, int decimals)
{
    // Right-aligned in 14 columns with blanks. For example, 1.5 with 3 decimals gives 9 blanks
    // followed by "1.500".
    return QStringLiteral("%1").arg(value, 14, 'f', decimals, QLatin1Char(' '));
}

QString markerLabel(int number)
{
    // Two digits with a leading zero: 7 gives "07" and 12 gives "12", while 100 stays "100".
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

bool atLeast(const BackendVersions *versions, int major, int minor)
{
    // Same rule as the dialog's check: without version information every check fails.
    return versions && versions->protocolVersion >= VersionTriple(major, minor, -1);
}

void report(IOManager *io, const char *text)
{
    io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text);
}

bool anyNonZero(const double *values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (values[i] != 0.0)
            return true;
    }
    return false;
}

} // namespace

bool isBodyCalibrationFile(const QString &path)
{
    QStringList lines;
    if (!readLines(path, &lines, CheckLineLimit))
        return false;
    QStringList kept;
    // Blank lines are dropped and runs of white space fold to one blank before either test. An
    // unreadable or blank file is not a calibration file, and kept is never empty when nativeTest
    // reads its first line.
    for (const QString &line : lines) {
        const QString simple = line.simplified();
        if (!simple.isEmpty())
            kept.append(simple);
    }
    if (kept.isEmpty())
        return false;
    return scriptTest(kept) || nativeTest(kept);
}

int readScript(const QString &path, oxa_body6dcal_type *cal)
{
    QStringList lines;
    if (!readLines(path, &lines))
        return -1;

    // Only lines that start with one of the exact prefixes are kept; comments and other commands
    // are skipped. kept holds every such line as words, and each group holds its own kind for the
    // checks below.
    QList<QStringList> kept, counts, types, markers, cylinders, emissions;
    for (const QString &line : lines) {
        QList<QStringList> *group = nullptr;
        if (line.startsWith(QLatin1String(CountPrefix)))
            group = &counts;
        else if (line.startsWith(QLatin1String(TargetTypePrefix)))
            group = &types;
        else if (line.startsWith(QLatin1String(MarkerPrefix)))
            group = &markers;
        else if (line.startsWith(QLatin1String(CylinderPrefix)))
            group = &cylinders;
        else if (line.startsWith(QLatin1String(EmissionPrefix)))
            group = &emissions;
        if (!group)
            continue;
        const QStringList w = words(line);
        kept.append(w);
        group->append(w);
    }

    // At least three recognised lines and a count line are needed. Only the first count line is
    // used, and its value must fit the record's 3 to 30.
    if (kept.size() < 3 || counts.isEmpty())
        return -1;
    int n = 0;
    // The record holds 30 markers; a longer script is not a body we can keep.
    if (!isInteger(word(counts.first(), 7), &n) || n < 3 || n > oxa_body6dcal_type::MaxMarkers)
        return -1;

    const QStringList &first = kept.first();
    if (first.size() < 6)
        return -1;
    // Words 5 and 6, the two words of the body id in lines like those calibrationLogMarkerLine
    // builds, must be the same on every kept line, so lines of two bodies cannot mix.
    for (const QStringList &w : kept) {
        if (w.size() < 6 || w.at(4) != first.at(4) || w.at(5) != first.at(5))
            return -1;
    }
    for (const QStringList &w : markers) {
        if (!numbersAt(w, 8, 10))
            return -1;
    }
    // There must be exactly one marker line per counted marker. For example, a count of 4 with 5
    // marker lines fails.
    if (markers.size() != n)
        return -1;
    // A script without a target type line counts as tt_std. The two cylinder types need one
    // cylinder line for each marker.
    const QString targetType = types.isEmpty() ? QStringLiteral("tt_std") : word(types.first(), 7);
    if (targetType == QLatin1String("tt_5dof_cyl") || targetType == QLatin1String("tt_2x5dof_cyl")) {
        if (cylinders.size() < 3 || cylinders.size() != n)
            return -1;
    }
    for (const QList<QStringList> *group : {&cylinders, &emissions}) {
        for (const QStringList &w : *group) {
            if (!numbersAt(w, 8, 11))
                return -1;
        }
    }
    // Emission lines are optional, but when any are present their number must equal the count.
    if (!emissions.isEmpty() && (emissions.size() < 3 || emissions.size() != n))
        return -1;

    // cal is written only after every check has passed, so a rejected script leaves it as it was.
    oxa_body6dcal_type result;
    clearBody6dcal(&result);
    result.count = n;
    for (int k = 0; k < n; ++k) {
        oxa_body6dcal_type::Marker &m = result.markers[k];
        // Markers are taken in file order, not by their mNN label: the k-th marker line fills
        // marker k.
        numbersInto(markers.at(k), 8, 3, m.position);
        // One cylinder or emission line flags every marker; a marker without
        // a line of its own keeps zeros there.
        if (!cylinders.isEmpty()) {
            m.hasCylinder = true;
            if (k < cylinders.size())
                numbersInto(cylinders.at(k), 8, 4, m.cylinder);
        }
        if (!emissions.isEmpty()) {
            m.hasEmission = true;
            if (k < emissions.size())
                numbersInto(emissions.at(k), 8, 4, m.emission);
        }
    }
    *cal = result;
    return 0;
}

int readNative(const QString &path, oxa_body6dcal_type *cal)
{
    QStringList lines;
    if (!readLines(path, &lines))
        return NativeNotOpened;

    int next = 0;
    // Leading blank lines are skipped. A file of only blank lines gives NativeBadCount, and a
    // first non-blank line that is not an integer gives NativeNoCount.
    while (next < lines.size() && lines.at(next).trimmed().isEmpty())
        ++next;
    if (next >= lines.size())
        return NativeBadCount;
    int n = 0;
    if (!isInteger(lines.at(next).trimmed(), &n))
        return NativeNoCount;
    if (n < 3 || n > oxa_body6dcal_type::MaxMarkers)
        return NativeBadCount;
    ++next;

    oxa_body6dcal_type result;
    clearBody6dcal(&result);
    result.count = n;
    for (int k = 0; k < n; ++k, ++next) {
        // A line past the end reads as empty and fails as NativeBadMarkerLine, so a count larger
        // than the marker lines is caught here.
        const QString line = next < lines.size() ? lines.at(next) : QString();
        const QStringList f = words(line.simplified());
        if (f.size() != 3 && f.size() != 8)
            return NativeBadMarkerLine;
        const bool cyl = f.size() == 8 && f.at(3) == QLatin1String("cyl");
        const bool em = f.size() == 8 && f.at(3) == QLatin1String("em");
        if (f.size() == 8 && !cyl && !em)
            return NativeBadMarkerLine;

        oxa_body6dcal_type::Marker &m = result.markers[k];
        // A slot stays true unless its conversion fails, so the unset slots 4 to 7 of a 3-word
        // line never count as failures. Slot 3 holds the keyword and is never converted.
        bool ok[8] = {true, true, true, true, true, true, true, true};
        double values[8] = {0};
        for (int i = 0; i < f.size(); ++i) {
            if (i != 3)
                values[i] = f.at(i).toDouble(&ok[i]);
        }
        const bool positionOk = ok[0] && ok[1] && ok[2];
        const bool allOk = positionOk && ok[4] && ok[5] && ok[6] && ok[7];
        // A bad position on a 3-word line gives NativeBadPosition. On an 8-word line it gives
        // NativeBadCylinder or NativeBadEmission, because allOk includes the position.
        if (f.size() == 3 && !positionOk)
            return NativeBadPosition;
        if (cyl && !allOk)
            return NativeBadCylinder;
        if (em && !allOk)
            return NativeBadEmission;
        for (int i = 0; i < 3; ++i)
            m.position[i] = values[i];
        if (cyl) {
            m.hasCylinder = true;
            for (int i = 0; i < 4; ++i)
                m.cylinder[i] = values[4 + i];
        }
        if (em) {
            m.hasEmission = true;
            for (int i = 0; i < 4; ++i)
                m.emission[i] = values[4 + i];
        }
    }
    *cal = result;
    return NativeOk;
}

int readBodyFile(const QString &path, oxa_body6dcal_type *cal)
{
    // When neither reader accepts the file, the native reader's error code is returned;
    // readScript's -1 is not passed on.
    if (readScript(path, cal) == 0)
        return 0;
    return readNative(path, cal);
}

QString typeText(const QString &bodyId, const QString &path)
{
    // Only ids of the standard kind get a type. The "# Type" section wins; otherwise the seventh
    // word of the first seven-word target type line is used.
    if (!bodyId.startsWith(QLatin1String("standard b")))
        return QString();
    const QString section = sectionValue(path, QStringLiteral("Type"));
    if (!section.isNull())
        return section;
    QStringList lines;
    if (!readLines(path, &lines))
        return QString();
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (!line.startsWith(QLatin1String(TargetTypePrefix)))
            continue;
        const QStringList w = words(line);
        if (w.size() == 7)
            return w.at(6);
    }
    return QString();
}

QString description(const QString &path, const QString &bodyId)
{
    if (!bodyId.startsWith(QLatin1String("standard b")) && !bodyId.startsWith(QLatin1String("digisense b")))
        return QString();
    return sectionValue(path, QStringLiteral("Description"));
}

int minStereoMarkers(const QString &path)
{
    int value = 0;
    // A missing section, or a value that is not a whole number, gives 0.
    if (!isInteger(sectionValue(path, QStringLiteral("Minimum number of stereo markers")), &value))
        return 0;
    return value;
}

QString tipResidual(const QString &path)
{
    const QString value = sectionValue(path, QStringLiteral("Tip calibrated"));
    // The value must start with "yes " and have a number as its second word. For example, "yes
    // 0.082" gives "0.082", while "yes" alone or "no" give a null string.
    if (!value.startsWith(QLatin1String("yes ")))
        return QString();
    const QStringList w = words(value);
    if (w.size() < 2 || !isNumber(w.at(1)))
        return QString();
    return w.at(1);
}

QString displayText(const QString &path, const QString &bodyId)
{
    const QString desc = description(path, bodyId);
    if (desc.isEmpty())
        return bodyId;
    return desc + QLatin1String(" (") + bodyId + QLatin1Char(')');
}

QString targetTypeForLoading(const QString &typeText, const oxa_body6dcal_type &cal)
{
    // Only is5dof gives a 5DOF type. The first marker's cylinder flag and the count then choose:
    // without a cylinder (or with no markers) tt_5dof, with cylinders and up to 4 markers
    // tt_5dof_cyl, with 5 or more tt_2x5dof_cyl.
    if (typeText != QLatin1String("is5dof"))
        return QStringLiteral("tt_std");
    if (cal.count < 1 || !cal.markers[0].hasCylinder)
        return QStringLiteral("tt_5dof");
    if (cal.count > 4)
        return QStringLiteral("tt_2x5dof_cyl");
    return QStringLiteral("tt_5dof_cyl");
}

bool isValidBodyId(const QString &bodyId)
{
    // Only the length is checked; any characters are accepted here.
    return bodyId.size() <= MaxBodyIdLength;
}

QString fileNameForBodyId(const QString &bodyId)
{
    // Each character other than an ASCII letter, digit, blank, underscore or minus becomes one
    // underscore. For example, "probekit 3/a" gives "probekit 3_a".
    QString name = bodyId;
    for (QChar &c : name) {
        const ushort u = c.unicode();
        const bool safe = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' '
            || u == '_' || u == '-';
        if (!safe)
            c = QLatin1Char('_');
    }
    return name;
}

bool writeBodyFile(IOManager *io, const BackendVersions *versions, const QString &bodyId, const QString &path)
{
    const QByteArray id = bodyId.toLatin1();
    char text[IOManager::TextSize];
    QStringList lines;

    QString type;
    // The target type is asked only from protocol 1.12 on. Without it the body counts as neither
    // 5DOF nor tt_std, so no Type section and no emissions are written.
    if (atLeast(versions, 1, 12) && io->getString(text, "body target_type %s", id.constData()) == 0)
        type = QString::fromLatin1(text);
    const bool is5dof = type == QLatin1String("tt_5dof") || type == QLatin1String("tt_5dof_cyl")
        || type == QLatin1String("tt_2x5dof_cyl");

    int n = 0;
    // A failed count query writes a file with count 0 and no marker lines. A count outside 0 to 30
    // writes nothing and returns false.
    if (io->getInt(&n, "body number_of_marker %s", id.constData()) != 0)
        n = 0;
    if (!oxa_body6dcal_type::isValidCount(n))
        return false;
    lines << QString::number(n);

    bool cylinders = false;
    // A first pass fixes the form of every marker line. One marker with any non-zero cylinder
    // value puts cyl data on all lines. A failed query stops the search with a warning and leaves
    // cylinders off.
    if (atLeast(versions, 1, 12)) {
        for (int i = 1; i <= n; ++i) {
            double c[4] = {0, 0, 0, 0};
            if (io->getDoubles(c, 4, "body marker_cylinder %s m%02d", id.constData(), i) != 0) {
                report(io, "Warning: Unable to get cylinder informations");
                break;
            }
            if (anyNonZero(c, 4)) {
                cylinders = true;
                break;
            }
        }
    }

    bool emissions = false;
    // Emissions are looked for only on tt_std bodies from protocol 1.5 on. A marker line has room
    // for only one of the two kinds, so cylinder data wins when both are found.
    if (type == QLatin1String("tt_std") && atLeast(versions, 1, 5)) {
        for (int i = 1; i <= n; ++i) {
            double e[4] = {0, 0, 0, 0};
            if (io->getDoubles(e, 4, "body marker_emission %s m%02d", id.constData(), i) != 0) {
                report(io, "Warning: Unable to get emissions");
                break;
            }
            if (anyNonZero(e, 4)) {
                emissions = true;
                break;
            }
        }
    }

    for (int i = 1; i <= n; ++i) {
        double p[3] = {0, 0, 0};
        // A marker whose position query fails is written as zeros rather than left out, so the
        // line count still matches n.
        if (io->getDoubles(p, 3, "body marker %s m%02d", id.constData(), i) != 0)
            p[0] = p[1] = p[2] = 0.0;
        QString line = QStringLiteral("%1 %2 %3").arg(fixed(p[0], 3), fixed(p[1], 3), fixed(p[2], 3));
        if (cylinders) {
            double c[4] = {0, 0, 0, 0};
            if (io->getDoubles(c, 4, "body marker_cylinder %s m%02d", id.constData(), i) != 0)
                c[0] = c[1] = c[2] = c[3] = 0.0;
            line += QStringLiteral(" cyl %1 %2 %3 %4").arg(fixed(c[0], 3), fixed(c[1], 3), fixed(c[2], 3), fixed(c[3], 3));
        } else if (emissions) {
            double e[4] = {0, 0, 0, 0};
            if (io->getDoubles(e, 4, "body marker_emission %s m%02d", id.constData(), i) != 0)
                e[0] = e[1] = e[2] = e[3] = 0.0;
            // The emission's fourth value keeps one decimal, the other numbers three.
            line += QStringLiteral(" em %1 %2 %3 %4").arg(fixed(e[0], 3), fixed(e[1], 3), fixed(e[2], 3), fixed(e[3], 1));
        }
        lines << line;
    }

    QString desc;
    if (io->getString(text, "body desc %s", id.constData()) == 0)
        desc = QString::fromLatin1(text);
    // Double quotes are removed before trimming. An empty result writes no Description section.
    desc.remove(QLatin1Char('"'));
    desc = desc.trimmed();
    if (!desc.isEmpty())
        lines << QString() << QStringLiteral("# Description") << desc;

    if (is5dof)
        lines << QString() << QStringLiteral("# Type") << QStringLiteral("is5dof");

    int minStereo = 0;
    if (io->getInt(&minStereo, "body min_number_of_stereo_markers %s", id.constData()) != 0)
        minStereo = 0;
    if (minStereo > 0)
        lines << QString() << QStringLiteral("# Minimum number of stereo markers") << QString::number(minStereo);

    const QStringList idWords = words(bodyId);
    // Probe kits get a tip section only when the controller answers exactly "yes". The residual
    // falls back to 0.100 if its query fails, and the section has the "yes <residual>" form that
    // tipResidual reads.
    if (idWords.size() >= 2 && idWords.at(0) == QLatin1String("probekit")) {
        const QByteArray number = idWords.at(1).toLatin1();
        QString calibrated = QStringLiteral("no");
        QString residual = QStringLiteral("0.100");
        if (io->getString(text, "probekit tip_calibrated %s", number.constData()) == 0)
            calibrated = QString::fromLatin1(text);
        if (io->getString(text, "probekit tip_residual %s", number.constData()) == 0)
            residual = QString::fromLatin1(text);
        if (calibrated == QLatin1String("yes"))
            lines << QString() << QStringLiteral("# Tip calibrated") << QStringLiteral("yes %1").arg(residual);
    }

    QByteArray content;
    // Each line ends in a single LF and goes out as Latin-1.
    for (const QString &line : lines)
        content += line.toLatin1() + '\n';

    // The old file is moved aside only once the new one is complete, and the
    // new one appears under its name in one step.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write returns before commit. QSaveFile then discards its temporary file, and the
    // existing file stays as it was.
    if (file.write(content) != content.size())
        return false;
    const QString backup = path + QLatin1String(".bak");
    if (QFile::exists(path)) {
        // An old .bak that cannot be removed aborts the write before the current file is touched.
        // If commit fails after the rename, the backup is renamed back.
        if (QFile::exists(backup) && !QFile::remove(backup))
            return false;
        if (!QFile::rename(path, backup))
            return false;
    }
    if (!file.commit()) {
        QFile::rename(backup, path);
        return false;
    }
    return true;
}

QString calibrationLogPath()
{
    // A fixed path under the home directory. appendCalibrationLog only ever appends to it.
    return QDir::homePath() + QLatin1String("/.OXA/Milvor2/rigidlearn_out.txt");
}

QString calibrationLogTimestamp(const QDateTime &time)
{
    // The C locale keeps day and month names in English whatever the system language. The parts
    // are weekday, month, unpadded day, hh:mm:ss time and a four-digit year, joined by single
    // blanks.
    const QLocale c = QLocale::c();
    const QDate date = time.date();
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(c.dayName(date.dayOfWeek(), QLocale::ShortFormat), c.monthName(date.month(), QLocale::ShortFormat))
        .arg(date.day())
        .arg(time.time().toString(QStringLiteral("hh:mm:ss")))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString calibrationLogSeparator()
{
    // A hash followed by 69 minus signs, 70 characters in all.
    return QLatin1Char('#') + QString(69, QLatin1Char('-'));
}

QString calibrationLogEnd()
{
    return calibrationLogSeparator() + QLatin1String("\n\n");
}

QString calibrationLogMarkerLine(const QString &bodyId, int number, const double position[3])
{
    // For a two-word body id this has the shape readScript accepts: the id fills words 5 and 6,
    // and the three numbers, each padded to 14 columns, become words 8 to 10 once words() drops
    // the blanks.
    return QStringLiteral("milvor2 set body marker %1 m%2 %3 %4 %5")
        .arg(bodyId, markerLabel(number), logNumber(position[0], 3), logNumber(position[1], 3),
             logNumber(position[2], 3));
}

QString calibrationLogCylinderLine(const QString &bodyId, int number, const double cylinder[4])
{
    return QStringLiteral("milvor2 set body marker_cylinder %1 m%2 %3 %4 %5 %6")
        .arg(bodyId, markerLabel(number), logNumber(cylinder[0], 3), logNumber(cylinder[1], 3),
             logNumber(cylinder[2], 3), logNumber(cylinder[3], 3));
}

QString calibrationLogEmissionLine(const QString &bodyId, int number, const double emission[4])
{
    // As in the native file writeBodyFile writes, the fourth value keeps one decimal.
    return QStringLiteral("milvor2 set body marker_emission %1 m%2 %3 %4 %5 %6")
        .arg(bodyId, markerLabel(number), logNumber(emission[0], 3), logNumber(emission[1], 3),
             logNumber(emission[2], 3), logNumber(emission[3], 1));
}

} // namespace BodyCalFile

void appendCalibrationLog(const QString &line)
{
    // The file is opened in append mode on each call, so every line is written at once. A file
    // that does not open is skipped without any report.
    QFile file(BodyCalFile::calibrationLogPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(line.toLatin1() + '\n');
}
