/*
 * Holds the dialog-free part of the reference point matching: number text cleanup for the point
 * tables, the progress bar range for a tip measurement, reading and writing reference point files,
 * and the rigid fit between two point sets. readReferenceFile turns file bytes into points and
 * referenceFileText turns table cells back into the numbered file form, with each cell passed
 * through normalizeNumberText. matchPointSets pairs the measured points with the reference points
 * either in the given order or by trying every permutation. It then reports the fitted matrix,
 * where each measured point lands, and a text report.
 */
#include "matchingcore.h"

#include "controllercount.h"
#include "trafo3d.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

// Forces two decimals by cutting, not rounding, and accepts a comma as the separator. For example
// "3,5" gives "3.50", "12" gives "12.00", "1.234" gives "1.23" and "1.2.3" gives "1.20". A part
// that is not an integer becomes "0" and clears isNumber, so "abc" gives "0.00".
QString normalizeNumberText(const QString &text, bool *isNumber)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!t.contains(QLatin1Char('.')))
        t += QLatin1String(".00");
    const int dot = t.indexOf(QLatin1Char('.'));
    QString integer = t.left(dot);
    const int second = t.indexOf(QLatin1Char('.'), dot + 1);
    QString fraction = second < 0 ? t.mid(dot + 1) : t.mid(dot + 1, second - dot - 1);
    while (fraction.size() < 2)
        fraction += QLatin1Char('0');
    fraction.truncate(2);
    bool number = true;
    bool ok = false;
    integer.toInt(&ok, 10);
    if (!ok) {
        integer = QStringLiteral("0");
        number = false;
    }
    fraction.toInt(&ok, 10);
    if (!ok) {
        fraction = QStringLiteral("0");
        number = false;
    }
    if (isNumber)
        *isNumber = number;
    return integer + QLatin1Char('.') + fraction;
}

bool measurementTicks(double seconds, int *hundredths)
{
    int ticks = 0;
    // The negated comparison also refuses NaN as well as zero and negative durations.
    if (!(seconds > 0) || !durationTicks(seconds, 100, &ticks))
        return false;
    // A bar whose range is 0 shows a busy indicator until the next start.
    *hundredths = std::max(1, ticks);
    return true;
}

namespace {

// Marks the first line of an x-value block, whatever index follows after it.
const char DocumentationX[] = "Documentation_mPos[3][0]";
const int MaxReferenceLine = 1023;

// "Documentation_mPos[3][<axis>]:3:" 0xB6 number 0xB6.
bool documentationValue(const QByteArray &line, int axis, float *value)
{
    char prefix[40];
    // The prefix is the same for every axis except its index, so one format serves all three
    // blocks.
    std::snprintf(prefix, sizeof prefix, "Documentation_mPos[3][%d]:3:\xB6", axis);
    if (!line.startsWith(prefix))
        return false;
    return std::sscanf(line.constData() + std::strlen(prefix), "%f", value) == 1;
}

}

ReferenceFile readReferenceFile(const QByteArray &text)
{
    QList<QByteArray> lines;
    // Lines longer than MaxReferenceLine are left out before parsing, as if they were absent.
    for (const QByteArray &line : text.split('\n'))
        if (line.size() <= MaxReferenceLine)
            lines.append(line);
    if (!text.isEmpty() && text.endsWith('\n'))
        lines.removeLast(); // the empty piece after the last line end

    ReferenceFile file;
    int i = 0;
    while (i < lines.size()) {
        const QByteArray &line = lines.at(i);
        if (line.startsWith(DocumentationX)) {
            file.known = true;
            const int first = file.points.size();
            float v = 0;
            // Each x line starts a new point with -999 in y and z. Those placeholders stay if the
            // y or z block is shorter than the x block.
            while (i < lines.size() && documentationValue(lines.at(i), 0, &v)) {
                file.points.append({v, -999, -999});
                ++i;
            }
            for (int axis = 1; axis <= 2; ++axis) {
                int k = first;
                // The y and z values are matched to points by position, counting from the first
                // point of this block.
                while (i < lines.size() && documentationValue(lines.at(i), axis, &v)) {
                    // More values than points have no point to go to.
                    if (k < file.points.size())
                        (axis == 1 ? file.points[k].y : file.points[k].z) = v;
                    ++k;
                    ++i;
                }
            }
            // Skips the line that stopped the z loop, whether or not it is a line of another kind.
            ++i; // the line that ended the z block
            continue;
        }
        const bool parenthesised = line.startsWith("(1)");
        // The first numbered line decides the form for the rest of the file. Every later line is
        // scanned in that form, and only lines with all four fields add a point. The leading
        // number is read but not used.
        if (parenthesised || line.startsWith('1')) {
            file.known = true;
            for (; i < lines.size(); ++i) {
                int number = 0;
                float x = 0, y = 0, z = 0;
                const int read = parenthesised
                                     ? std::sscanf(lines.at(i).constData(), "(%d) %f %f %f", &number, &x, &y, &z)
                                     : std::sscanf(lines.at(i).constData(), "%d %f %f %f", &number, &x, &y, &z);
                if (read == 4)
                    file.points.append({x, y, z});
            }
            break;
        }
        ++i;
    }
    return file;
}

// Writes one line per row, numbered from 1 in row order, so loading it again takes the numbered
// branch of readReferenceFile. A row with fewer than three cells gets its missing cells through
// normalizeNumberText as well.
QByteArray referenceFileText(const QList<QStringList> &rows)
{
    QByteArray text;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells << normalizeNumberText(rows.at(r).value(c));
        text += QStringLiteral("%1 %2 %3 %4\n").arg(r + 1).arg(cells.at(0), cells.at(1), cells.at(2)).toLatin1();
    }
    return text;
}

namespace {

// out needs room for 3 * points.size() values. order, when given, picks which point goes into each
// slot.
void toArray(double *out, const QVector<MatchPoint> &points, const int *order)
{
    for (int i = 0; i < points.size(); ++i) {
        const MatchPoint &p = points.at(order ? order[i] : i);
        out[3 * i] = p.x;
        out[3 * i + 1] = p.y;
        out[3 * i + 2] = p.z;
    }
}

}

MatchResult matchPointSets(const QVector<MatchPoint> &reference, const QVector<MatchPoint> &measured,
                           bool preserveOrder)
{
    MatchResult result;
    const int n = reference.size();
    if (n < 3) {
        result.text = QStringLiteral("Cannot evaluate the transformation : not enough points.");
        return result;
    }
    if (measured.size() != n) {
        result.text =
            QStringLiteral("Cannot evaluate the transformation : number of reference and measured points is different.");
        return result;
    }
    // The fixed arrays below hold at most Trafo3dMaxPairs points, so this check must come before
    // any copy into them.
    if (n > Trafo3dMaxPairs) {
        result.text = QStringLiteral("Cannot evaluate the transformation : too many points.");
        return result;
    }
    // Unordered matching tries n! orderings, so with 3 points that is 6 fits and with 6 points it
    // is 720.
    if (!preserveOrder && n > MaxUnorderedPoints) {
        result.text = QStringLiteral("Cannot evaluate the transformation : too many points for unordered matching, "
                                     "check 'preserve order of points'.");
        return result;
    }

    double target[3 * Trafo3dMaxPairs], source[3 * Trafo3dMaxPairs];
    toArray(target, reference, nullptr);
    int order[Trafo3dMaxPairs];
    // Starting from the sorted order 0..n-1 lets next_permutation go through every ordering
    // exactly once.
    std::iota(order, order + n, 0);
    int best[Trafo3dMaxPairs];
    bool found = false;
    if (preserveOrder) {
        std::copy(order, order + n, best);
        found = true;
    } else {
        float bestResidual = 0;
        do {
            toArray(source, measured, order);
            double m[16], r = 0;
            // A continue inside this do-while still runs the next_permutation condition, so an
            // ordering whose fit fails is skipped, not retried. Each fit that succeeds has its
            // residual compared, and an equal residual keeps the earlier ordering.
            if (trafo3d_3trafo(m, target, source) != 0 || trafo3d_opttrafo(m, nullptr, target, source, n, &r) != 0)
                continue;
            if (!found || r < bestResidual) {
                bestResidual = float(r);
                std::copy(order, order + n, best);
                found = true;
            }
        } while (std::next_permutation(order, order + n));
        if (!found) {
            result.text = QStringLiteral("No valid permutation to match transformation.");
            return result;
        }
    }

    // The fit is run again for the chosen ordering, so m and residual belong to it and not to the
    // last ordering tried.
    toArray(source, measured, best);
    double m[16], residual = 0;
    int code = trafo3d_3trafo(m, target, source);
    if (code != 0) {
        result.text = QStringLiteral("Error when calculating matching transformation (trafo3d_3trafo) : %1").arg(code);
        return result;
    }
    code = trafo3d_opttrafo(m, nullptr, target, source, n, &residual);
    if (code != 0) {
        result.text =
            QStringLiteral("Error when optimizing matching transformation (trafo3d_opttrafo) : %1").arg(code);
        return result;
    }

    double mapped[3 * Trafo3dMaxPairs];
    trafo3d_apply(mapped, m, source, n);
    QString text = QStringLiteral("Transformation evaluation report :\nResidual error : %1").arg(residual, 0, 'g', 6);
    for (int i = 0; i < n; ++i) {
        const double *q = mapped + 3 * i;
        const MatchPoint &p = reference.at(i);
        const double distance =
            std::sqrt((q[0] - p.x) * (q[0] - p.x) + (q[1] - p.y) * (q[1] - p.y) + (q[2] - p.z) * (q[2] - p.z));
        // Point i is reference i, and the number after the arrow is the measured point paired with
        // it. The distance is from that measured point, once mapped by m, to reference i.
        text += QStringLiteral("\n Point %1 -> %2 : (%3, %4, %5) ; distance to reference point = %6")
                    .arg(i + 1)
                    .arg(best[i] + 1)
                    .arg(q[0], 0, 'f', 2)
                    .arg(q[1], 0, 'f', 2)
                    .arg(q[2], 0, 'f', 2)
                    .arg(distance, 0, 'f', 2);
        // matched holds the mapped measured points in reference order.
        result.matched.append({q[0], q[1], q[2]});
    }
    text += QStringLiteral("\nAll values are in [mm]");
    result.text = text;
    std::memcpy(result.matrix, m, sizeof m);
    result.ok = true;
    return result;
}
