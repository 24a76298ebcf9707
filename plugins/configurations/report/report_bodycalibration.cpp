// [Body calibration]: the body types, the target types of the target
// library, and every body with its calibration as a body file block, its
// fixed angles and its 6DOF filter.

#include "exportconfiguration.h"

#include "controllercount.h"

#include "reportlines.h"

#include <array>

namespace {

QString cell(const QString &text, int width)
{
    // Pads to the width and, with truncate true, cuts longer text so columns stay aligned. For
    // example, cell("abc", 5) is "abc  ", and a 12-character type in width 10 loses its last 2
    // characters.
    return text.leftJustified(width, QLatin1Char(' '), true);
}

QString fixed3(double value)
{
    // Fixed notation with three decimals, so 12.34567 becomes "12.346".
    return QString::number(value, 'f', 3);
}

// Emission and cylinder data count when their values do not add up to 0; a
// value that is no number (NaN) makes the sum not 0.
bool hasData(const std::array<double, 4> &values)
{
    // For example, {1, -1, 0, 0} sums to 0 and counts as no data even though it holds values.
    return !(values[0] + values[1] + values[2] + values[3] == 0);
}

}

void ExportConfiguration::writeBodyCalibration()
{
    appendLine(QStringLiteral("[Body calibration]"));
    // If the check fails, only the section title and writeTooOld are written.
    if (!protocolAtLeast(0, 3)) {
        writeTooOld();
        return;
    }
    int types = 0;
    const int countResult = queryCount(&types, CountLimit::Numbered, "body number_of_types");
    // A failed type count is reported in place of the number and leaves no types to list, though
    // the target types are still written.
    if (countResult != 0) {
        types = 0;
        appendLine(QStringLiteral("Number of types: ") + errorText(countResult));
    } else {
        appendLine(QStringLiteral("Number of types: %1").arg(types));
    }
    appendLine(QString());
    appendLine(QStringLiteral("Body types:"));
    appendLine(QStringLiteral("-----------"));
    appendLine(QStringLiteral("ID        | Type                          | Description                             | Count "));
    appendLine(QStringLiteral("----------|-------------------------------|-----------------------------------------|-------"));

    // Collects each readable type with its body count for the body list written after the target
    // types.
    QList<BodyTypeCount> list;
    for (int t = 1; t <= types; ++t) {
        // IDs are zero-padded to two digits, so t = 7 gives "t07", matching the %02d in the
        // queries.
        const QString id = QStringLiteral("t%1").arg(t, 2, 10, QLatin1Char('0'));
        QString type;
        int result = queryString(&type, "body type t%02d", t);
        if (result != 0) {
            // No type name: nothing to ask about it, and no bodies to list.
            appendLine(cell(id, 10) + QStringLiteral("| ") + cell(errorText(result), 30) + QStringLiteral("| ")
                       + cell(QString(), 40) + QStringLiteral("| "));
            continue;
        }
        // Passed as Latin-1 to the following queries and stored in the list, where writeBodyList
        // points its type string into it.
        const QByteArray typeText = type.toLatin1();
        QString description;
        result = queryString(&description, "body type_desc %s", typeText.constData());
        if (result != 0)
            description = errorText(result);
        int count = 0;
        result = queryCount(&count, CountLimit::Numbered, "body number_of_bodies %s", typeText.constData());
        const QString countText = result == 0 ? QString::number(count) : errorText(result);
        // A failed count shows its error in the Count column and is reset to 0, so that type
        // contributes no bodies.
        if (result != 0)
            count = 0;
        appendLine(cell(id, 10) + QStringLiteral("| ") + cell(type, 30) + QStringLiteral("| ") + cell(description, 40)
                   + QStringLiteral("| ") + countText);
        list.append(BodyTypeCount{typeText, count});
    }
    appendLine(QString());
    writeTargetTypes();
    // The Bodies section is written only if at least one type name was read.
    if (!list.isEmpty())
        writeBodyList(list);
}

void ExportConfiguration::writeBodyList(const QList<BodyTypeCount> &types)
{
    appendLine(QStringLiteral("Bodies:"));
    appendLine(QStringLiteral("-------"));
    for (const BodyTypeCount &entry : types) {
        const char *type = entry.type.constData();
        for (int b = 1; b <= entry.count; ++b) {
            // Each body gets a summary such as "standard 2: not cal., <description>, 4 marker".
            // Error lines from its queries come before it.
            QString summary = QString::fromLatin1(entry.type) + QLatin1Char(' ') + QString::number(b) + QStringLiteral(": ");
            bool calibrated = true;
            QString reply;
            int result = queryString(&reply, "body calibrated %s b%02d", type, b);
            // A failed query prints "not" in the summary yet keeps calibrated true, so the body
            // file is still written. Only a reply other than "yes" makes it false.
            if (result != 0) {
                appendLine(QStringLiteral("Calibrated:  Error") + QString::number(result));
                summary += QStringLiteral("not ");
            } else if (reply != QLatin1String("yes")) {
                summary += QStringLiteral("not ");
                calibrated = false;
            }
            summary += QStringLiteral("cal., ");
            result = queryString(&reply, "body desc %s b%02d", type, b);
            if (result == 0)
                summary += reply + QStringLiteral(", ");
            else
                appendLine(QStringLiteral("Description:  Error") + QString::number(result));
            int markers = 0;
            result = queryCount(&markers, CountLimit::Markers, "body number_of_marker %s b%02d", type, b);
            if (result != 0) {
                markers = 0;
                appendLine(QStringLiteral("Number of marker:  Error") + QString::number(result));
            }
            summary += QString::number(markers) + QStringLiteral(" marker");
            appendLine(summary);
            // The body file is skipped only for an uncalibrated body with no markers, which
            // includes a body whose marker count failed.
            if (calibrated || markers > 0)
                writeBodyFile(type, b);
            // Fixed angles and filter lines are requested for every body; each of these methods
            // returns early for other types or failed protocol checks.
            writeFixedAngles(QString::fromLatin1(entry.type), b);
            writeFilter6dLines(QString::fromLatin1(entry.type), b);
            appendLine(QString());
        }
    }
}

void ExportConfiguration::writeBodyFile(const char *type, int number)
{
    appendLine(QStringLiteral("<Body file>"));
    int markers = 0;
    // Counts the markers again. %2.2d pads like %02d, so b03 here names the same body as in
    // writeBodyList.
    int result = queryCount(&markers, CountLimit::Markers, "body number_of_marker %s b%2.2d", type, number);
    if (result != 0) {
        markers = 0;
        // The count line stays first in the block, and with a count of 0 no marker lines follow.
        appendLine(QStringLiteral("0 Error:") + QString::number(result));
    } else {
        appendLine(QString::number(markers));
    }
    for (int m = 1; m <= markers; ++m) {
        std::array<double, 3> position{};
        result = queryDoubles(position.data(), 3, "body marker %s b%2.2d m%2.2d", type, number, m);
        if (result != 0) {
            // A marker whose position cannot be read gets a placeholder line with the error text
            // and no extra values.
            appendLine(QStringLiteral("-.--- -.--- -.--- : ") + errorText(result));
            continue;
        }
        std::array<double, 4> emission{};
        std::array<double, 4> cylinder{};
        // Emission is asked for only when protocolAtLeast(1, 5) holds, and cylinder data only when
        // protocolAtLeast(1, 12) holds. && short-circuits, so a failed check sends no query. A
        // failed query, or values that sum to 0, count as absent.
        const bool hasEmission = protocolAtLeast(1, 5)
                                 && queryDoubles(emission.data(), 4, "body marker_emission %s b%2.2d m%2.2d", type,
                                                 number, m)
                                        == 0
                                 && hasData(emission);
        const bool hasCylinder = protocolAtLeast(1, 12)
                                 && queryDoubles(cylinder.data(), 4, "body marker_cylinder %s b%2.2d m%2.2d", type,
                                                 number, m)
                                        == 0
                                 && hasData(cylinder);
        QString line = fixed3(position[0]) + QLatin1Char(' ') + fixed3(position[1]) + QLatin1Char(' ') + fixed3(position[2]);
        // Emission wins over cylinder data. A marker at (1, 2, 3) with emission gives "1.000 2.000
        // 3.000 em" followed by its four values.
        const std::array<double, 4> *extra = hasEmission ? &emission : hasCylinder ? &cylinder : nullptr;
        if (extra) {
            line += hasEmission ? QStringLiteral(" em") : QStringLiteral(" cyl");
            for (double value : *extra)
                line += QLatin1Char(' ') + fixed3(value);
        }
        appendLine(line);
    }

    QString description;
    queryString(&description, "body desc %s b%2.2d", type, number);
    // Quotes and outer blanks are stripped; a failed query or a blank description writes no
    // Description section.
    description = description.remove(QLatin1Char('"')).trimmed();
    if (!description.isEmpty()) {
        appendLine(QStringLiteral("# Description"));
        appendLine(description);
    }
    if (protocolAtLeast(1, 12)) {
        QString targetType;
        queryString(&targetType, "body target_type %s b%2.2d", type, number);
        // Any of the three 5DOF target types marks the block with is5dof; other types and a failed
        // query add nothing.
        if (targetType == QLatin1String("tt_5dof") || targetType == QLatin1String("tt_5dof_cyl")
            || targetType == QLatin1String("tt_2x5dof_cyl")) {
            appendLine(QStringLiteral("# Type"));
            appendLine(QStringLiteral("is5dof"));
        }
    }
    if (protocolAtLeast(1, 5)) {
        int minimum = 0;
        // Written only when the query succeeds with a positive minimum.
        if (queryInt(&minimum, "body min_number_of_stereo_markers %s b%2.2d", type, number) == 0 && minimum > 0) {
            appendLine(QStringLiteral("# Minimum number of stereo markers"));
            appendLine(QString::number(minimum));
        }
    }
    // Tip data is asked only for probekit bodies. The residual defaults to 0.100 if its query
    // fails and is printed only when the tip reply is exactly "yes".
    if (qstrcmp(type, "probekit") == 0) {
        QString tip = QStringLiteral("no");
        QString residual = QStringLiteral("0.100");
        queryString(&tip, "probekit tip_calibrated b%2.2d", number);
        queryString(&residual, "probekit tip_residual b%2.2d", number);
        if (tip == QLatin1String("yes")) {
            appendLine(QStringLiteral("# Tip calibrated"));
            appendLine(QStringLiteral("yes %1").arg(residual));
        }
    }
    appendLine(QStringLiteral("</Body file>"));
}

void ExportConfiguration::writeFilter6dLines(const QString &type, int number)
{
    // Only standard and hovrik bodies get 6DOF filter lines, and only when protocolAtLeast(1, 12)
    // holds.
    if ((type != QLatin1String("standard") && type != QLatin1String("hovrik")) || !protocolAtLeast(1, 12))
        return;
    const QByteArray typeText = type.toLatin1();
    const char *t = typeText.constData();
    QString reply;
    int result = queryString(&reply, "body filter6d_enabled %s b%02d", t, number);
    // The enabled line is written even on error, with a colon before the error text instead of the
    // reply.
    appendLine(result == 0 ? QStringLiteral("6DOF filter enabled ") + reply
                           : QStringLiteral("6DOF filter enabled: ") + errorText(result));

    // A key read from the body, then its description.
    auto described = [&](const QString &label, const char *keyQuery, const char *descriptionQuery) {
        QString key;
        // keyQuery receives the body's type and number. On success, the key becomes
        // descriptionQuery's only argument. A failure at either step prints that step's error
        // after the label.
        int code = queryString(&key, keyQuery, t, number);
        QString description;
        if (code == 0) {
            const QByteArray keyText = key.toLatin1();
            code = queryString(&description, descriptionQuery, keyText.constData());
        }
        appendLine(label + (code == 0 ? description.remove(QLatin1Char('"')) : errorText(code)));
    };
    described(QStringLiteral("6DOF filter preset: "), "body filter6d_preset %s b%02d", "filter6d preset_desc %s");

    double value = 0;
    // value is shared by strength and prediction; each line uses it only when its own query
    // succeeded. 'g' with 6 significant digits prints 0.05 as "0.05".
    result = queryDouble(&value, "body filter6d_strength %s b%02d", t, number);
    appendLine(QStringLiteral("6DOF filter strength: ")
               + (result == 0 ? QString::number(value, 'g', 6) : errorText(result)));
    result = queryDouble(&value, "body filter6d_prediction %s b%02d", t, number);
    // Only the success form of the label carries the unit [s].
    appendLine(result == 0 ? QStringLiteral("6DOF filter prediction [s]: ") + QString::number(value, 'g', 6)
                           : QStringLiteral("6DOF filter prediction: ") + errorText(result));
    described(QStringLiteral("6DOF filter mode: "), "body filter6d_mode %s b%02d", "filter6d mode_desc %s");
}

void ExportConfiguration::writeFixedAngles(const QString &type, int number)
{
    // Only standard bodies have fixed angles, and only when protocolAtLeast(1, 6) holds.
    if (type != QLatin1String("standard") || !protocolAtLeast(1, 6))
        return;
    QString reply;
    const int result = queryString(&reply, "standard fixed_angle b%02d", number);
    if (result != 0) {
        appendLine(QStringLiteral("Fixed angles: ") + errorText(result));
        return;
    }
    // Each axis is a pair of words: a word whose first letter is shown in parentheses, followed by
    // the angle. axis(0) uses words 0 and 1, axis(2) words 2 and 3, and axis(4) words 4 and 5.
    auto axis = [&reply](int word) {
        bool ok = false;
        float value = replyWord(reply, word + 1).toFloat(&ok);
        // An unparsable angle prints as 0.000. Angles are right-justified to 7, so 12.5 gives "
        // 12.500".
        if (!ok)
            value = 0;
        return QString::number(double(value), 'f', 3).rightJustified(7) + QStringLiteral(" (")
               + replyWord(reply, word).left(1) + QLatin1Char(')');
    };
    appendLine(QStringLiteral("Fixed angles [deg]:  rx=") + axis(0) + QStringLiteral(",    ry=") + axis(2)
               + QStringLiteral(",    rz=") + axis(4));
}

void ExportConfiguration::writeTargetTypes()
{
    // If the check fails, the section is left out entirely, without a too-old note.
    if (!protocolAtLeast(1, 12))
        return;
    int types = 0;
    int result = queryCount(&types, CountLimit::Numbered, "rigidlearn number_of_target_types");
    if (result != 0) {
        // A failed count is reported and leaves the table with its head but no rows.
        types = 0;
        appendLine(QStringLiteral("Number of target types: ") + errorText(result));
    } else {
        appendLine(QStringLiteral("Number of target types: %1").arg(types));
    }
    appendLine(QStringLiteral("Target types:"));
    appendLine(QStringLiteral("-------------"));
    appendLine(QStringLiteral("ID        | Type                          | Description         "));
    appendLine(QStringLiteral("----------|-------------------------------|---------------------"));
    for (int i = 1; i <= types; ++i) {
        QString id;
        QString description;
        result = queryString(&id, "rigidlearn target_type_id t%02d", i);
        // A failed identifier shows its error in the Type column and leaves Description empty.
        const QString typeCell = result == 0 ? id : errorText(result);
        // Without an identifier there is nothing to describe.
        if (result == 0) {
            const QByteArray idText = id.toLatin1();
            result = queryString(&description, "rigidlearn target_type_desc %s", idText.constData());
            if (result != 0)
                description = errorText(result);
        }
        // Only the ID and Type cells are padded; the description runs to the end of the line.
        appendLine(cell(QStringLiteral("t0%1").arg(i), 10) + QStringLiteral("| ") + cell(typeCell, 30)
                   + QStringLiteral("| ") + description);
    }
    appendLine(QString());
}
