/*
 * Pure string helpers for the controller's answers and the operator's texts. Each function builds
 * its result only from its arguments and touches no connection, widget or shared state, so they
 * can be called in any order.
 */
#include "rigidlearntexts.h"

#include <QStringList>

namespace RigidlearnText {

QString withoutQuotes(const QString &answer)
{
    // A copy is taken because QString::remove changes the string it is called on, and answer is
    // const.
    QString text = answer;
    return text.remove(QLatin1Char('"'));
}

QString targetShortName(const QString &answer)
{
    // Only apostrophes are removed from the short name: "'ab' \"Long\"" gives ab.
    return answer.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('\''));
}

QString targetLongName(const QString &answer)
{
    // For "ab \"Long name\"" the blank is at 2, the rest is "\"Long name\"" and the result is Long
    // name.
    const int blank = answer.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return QString();
    return withoutQuotes(answer.mid(blank + 1));
}

QString countParameter(const QString &typeName)
{
    if (typeName == QLatin1String("hovrik"))
        return QStringLiteral("number_of_devices");
    if (typeName == QLatin1String("digisense"))
        return QStringLiteral("number_of_hands");
    if (typeName == QLatin1String("probekit"))
        return QStringLiteral("number_of_tools");
    if (typeName == QLatin1String("probekit_reference"))
        return QStringLiteral("number_of_references");
    // Every other type name, unknown ones included, uses number_of_bodies.
    return QStringLiteral("number_of_bodies");
}

QString pluralDescription(const QString &typeDescription)
{
    // A plain substring replace of every occurrence after the quotes are gone: "\"rigid body\""
    // becomes rigid bodies.
    return withoutQuotes(typeDescription).replace(QLatin1String("body"), QLatin1String("bodies"));
}

QString bodyId(const QString &typeName, int number)
{
    // The number is zero-padded to at least two digits: ("standard", 3) gives "standard b03", and
    // 123 gives "b123".
    return QStringLiteral("%1 b%2").arg(typeName).arg(number, 2, 10, QLatin1Char('0'));
}

QString bodyEntryText(const QString &typeDescription, int number, const QString &bodyDesc)
{
    // mid(1, size - 2) drops the first and last character, whatever they are: "\"standard body\""
    // with 3 gives "standard body 03".
    const QString typeLabel = typeDescription.mid(1, typeDescription.size() - 2) + QLatin1Char(' ')
        + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    const QString desc = withoutQuotes(bodyDesc);
    // A null bodyDesc, or one that is empty once its quotes are removed, both give the label
    // alone.
    if (bodyDesc.isNull() || desc.isEmpty())
        return typeLabel;
    return desc + QStringLiteral(" (") + typeLabel + QLatin1Char(')');
}

QString calibratedTargetName(const QString &bodyDesc, const QString &name)
{
    return QStringLiteral("%1 (%2)").arg(withoutQuotes(bodyDesc), name);
}

QString pictureFor(const QString &targetTypeId, const QString &coordinateTypeId)
{
    if (targetTypeId == QLatin1String("tt_std"))
        return QStringLiteral(":/images/") + coordinateTypeId + QStringLiteral(".png");
    return QStringLiteral(":/images/") + targetTypeId + QLatin1Char('_') + coordinateTypeId + QStringLiteral(".png");
}

bool targetTypeOfferedFor(const QString &bodyId, const QString &targetTypeId)
{
    const bool fiveDof = targetTypeId == QLatin1String("tt_5dof") || targetTypeId == QLatin1String("tt_5dof_cyl")
        || targetTypeId == QLatin1String("tt_2x5dof_cyl");
    // Matched by prefix of the body id, so "hovrik b01" and "digisense b02" both count as
    // hand-held.
    const bool handHeld = bodyId.startsWith(QLatin1String("hovrik")) || bodyId.startsWith(QLatin1String("digisense"));
    return !(fiveDof && handHeld);
}

int markerQualityIndex(const QList<double> &entryValues, double value)
{
    int best = -1;
    for (int i = 0; i < entryValues.size(); ++i) {
        const double v = entryValues.at(i);
        // Non-positive entries are never chosen, and on equal values the first index wins. For {0,
        // 0.5, 1.0, 2.0}, value 1.2 picks index 2; value 0.3 matches nothing and gives 0.
        if (v > 0 && v <= value && (best < 0 || v > entryValues.at(best)))
            best = i;
    }
    return best < 0 ? 0 : best;
}

QString detectedMarkersHtml(int count)
{
    return QStringLiteral("<html><body>") + QStringLiteral("detected markers of new body:") + QStringLiteral("<p>")
        + QStringLiteral("<center><b><font size=\"20\">") + QString::number(count)
        + QStringLiteral("</font></b></center>") + QStringLiteral("</p>") + QStringLiteral("</body></html>");
}

QString targetCountsLine(int shownNew, int newTotal, int accepted, int calibrated)
{
    return QStringLiteral("found new targets: %1 in current group, %2 total, %3 accepted; already calibrated: %4 total")
        .arg(shownNew)
        .arg(newTotal)
        .arg(accepted)
        .arg(calibrated);
}

QString identificationResult(int newTargets)
{
    if (newTargets <= 0)
        return QStringLiteral("No targets could be identified in library");
    if (newTargets == 1)
        return QStringLiteral("One target could be identified in library.\n\nPlease accept wanted target.");
    // 3 gives "3 targets could be identified in library." followed by the plural request.
    return QStringLiteral("%1 targets could be identified in library.\n\nPlease accept wanted targets.").arg(newTargets);
}

QString unusedBodyLabel(const QString &bodyDesc, int number)
{
    const QString desc = withoutQuotes(bodyDesc).trimmed();
    if (desc.isEmpty())
        return QStringLiteral("body %1").arg(number);
    return QStringLiteral("%1 (body %2)").arg(desc).arg(number, 2, 10, QLatin1Char('0'));
}

bool similarityIsBad(const QString &trackedAnswer)
{
    const QStringList parts = trackedAnswer.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Exactly three non-empty words are needed, and SkipEmptyParts lets repeated blanks through.
    // "a b 1.5" is bad; "a b 1.0", "a b x" and "a b" are not.
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const double similarity = parts.at(2).toDouble(&ok);
    return ok && similarity > 1.0;
}

}
