/*
 * Converts between the fine adjustment's fields and the controller's room transformation, parses
 * and formats the controller's transformation texts, and decides what Apply and Cancel send.
 * RoomAdjustmentBase keeps what load read, the controller's translation texts and unrounded
 * angles, beside the boxes as shown. writes compares the boxes with shown, and written adopts the
 * sent values once they are acknowledged. So load must come before writes, and each acknowledged
 * write must be passed to written. undoWrites compares the opening replies with fresh ones,
 * parameter by parameter.
 */
#include "roomconversions.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cctype>
#include <cmath>

void anglesToMatrix(double rx, double ry, double rz, double *r)
{
    // Degrees become radians through RoomDegreesPerRadian, so 90 degrees gives about pi/2 - 3.3e-7
    // radians and a cosine of about 3.3e-7, within snapMatrix's 1e-6.
    const double a = rx / RoomDegreesPerRadian, b = ry / RoomDegreesPerRadian, c = rz / RoomDegreesPerRadian;
    const double sa = std::sin(a), ca = std::cos(a);
    const double sb = std::sin(b), cb = std::cos(b);
    const double sc = std::sin(c), cc = std::cos(c);
    // Rows of Rx*Ry*Rz: rx 90 with ry and rz 0 gives about 1 0 0, 0 0 -1, 0 1 0.
    r[0] = cb * cc;
    r[1] = -cb * sc;
    r[2] = sb;
    r[3] = sa * sb * cc + ca * sc;
    r[4] = ca * cc - sa * sb * sc;
    r[5] = -sa * cb;
    r[6] = sa * sc - ca * sb * cc;
    r[7] = ca * sb * sc + sa * cc;
    r[8] = ca * cb;
}

void snapMatrix(double *r)
{
    // Results go to a copy first, so a single entry away from every target leaves the whole matrix
    // as it was, never half snapped.
    double snapped[9];
    for (int i = 0; i < 9; ++i) {
        bool near = false;
        for (double target : {-1.0, 0.0, 1.0}) {
            if (std::fabs(r[i] - target) < 1e-6) {
                snapped[i] = target == 0 ? 0.0 : target;
                near = true;
                break;
            }
        }
        if (!near)
            return;
    }
    for (int i = 0; i < 9; ++i)
        r[i] = snapped[i];
}

void fieldsToRecord(const FineFields &f, RoomTransformation &record)
{
    // + 0.0: an offset of 0 goes to the controller as "0.000", not "-0.000".
    record.translation[0] = -f.x + 0.0;
    record.translation[1] = -f.y + 0.0;
    record.translation[2] = -f.z + 0.0;
    anglesToMatrix(f.rx, f.ry, f.rz, record.rotation);
    snapMatrix(record.rotation);
    record.scaling = f.scaling;
}

FineFields recordToFields(const RoomTransformation &record)
{
    const double k = RoomDegreesPerRadian;
    const double *r = record.rotation;
    FineFields f;
    f.x = -record.translation[0];
    f.y = -record.translation[1];
    f.z = -record.translation[2];
    // A controller value a hair above 1 would give no angle at all.
    const double r2 = r[2] > 1 ? 1 : r[2] < -1 ? -1 : r[2];
    f.ry = std::asin(r2) * k;
    // Either pair being zero means cos ry is zero (ry at ±90). There rx and rz turn about the same
    // line, so rx takes their combined angle from r4 and r7, and rz is set to 0.
    if ((r[5] == 0 && r[8] == 0) || (r[1] == 0 && r[0] == 0)) {
        f.rx = std::atan2(r[7], r[4]) * k;
        f.rz = 0;
    } else {
        // With cos ry above 0, r5 = -sin rx cos ry and r8 = cos rx cos ry, so the negated atan2
        // gives rx back; rz comes back the same way from r1 and r0.
        f.rx = -std::atan2(r[5], r[8]) * k;
        f.rz = -std::atan2(r[1], r[0]) * k;
    }
    // k lies slightly above 180 / pi, so an atan2 result of -pi comes out near -180.00004; such
    // values are shown as 180.
    for (double *angle : {&f.rx, &f.ry, &f.rz})
        if (*angle > -180.01 && *angle < -180)
            *angle = 180;
    f.scaling = record.scaling;
    return f;
}

bool isIdentityTransform(const RoomTransformation &t)
{
    // A default RoomTransformation holds the identity values compared against.
    const RoomTransformation identity;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t.translation[i] - identity.translation[i]) > 1e-6)
            return false;
    for (int i = 0; i < 9; ++i)
        if (std::fabs(t.rotation[i] - identity.rotation[i]) > 1e-6)
            return false;
    return std::fabs(t.scaling - 1) <= 1e-6;
}

namespace {

bool readNumbers(const char *text, double *values, int count)
{
    // Splits on single blanks: two blanks in a row give an empty section, which fails to parse,
    // and sections after count are ignored.
    const QList<QByteArray> sections = QByteArray(text).split(' ');
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        // A missing section leaves ok false, so fewer than count numbers fail; non-finite values
        // fail too.
        values[i] = i < sections.size() ? sections.at(i).toDouble(&ok) : 0;
        if (!ok || !std::isfinite(values[i]))
            return false;
    }
    return true;
}

}

bool readRotationText(const char *text, double *rotation)
{
    // On failure every entry is reset to the identity, so no partly parsed rotation reaches the
    // caller.
    if (readNumbers(text, rotation, 9))
        return true;
    const RoomTransformation identity;
    for (int i = 0; i < 9; ++i)
        rotation[i] = identity.rotation[i];
    return false;
}

bool readTranslationText(const char *text, double *translation)
{
    if (readNumbers(text, translation, 3))
        return true;
    translation[0] = translation[1] = translation[2] = 0;
    return false;
}

RoomTransformation transformFromReplies(const RoomReplies &replies)
{
    RoomTransformation t;
    // An absent reply reads as empty text, which fails and gives the identity rotation, and 0, 0,
    // 0 for the translation.
    readRotationText(replies.rotation.value_or(QByteArray()).constData(), t.rotation);
    readTranslationText(replies.translation.value_or(QByteArray()).constData(), t.translation);
    double scaling = 1;
    // scaling keeps its default of 1 unless the reply parses.
    if (replies.scaling && readNumbers(replies.scaling->constData(), &scaling, 1))
        t.scaling = scaling;
    return t;
}

QByteArray rotationParameter(const double *r)
{
    return QString::asprintf("tracking extra_rotation %.8f %.8f %.8f %.8f %.8f %.8f %.8f %.8f %.8f", r[0], r[1], r[2],
                             r[3], r[4], r[5], r[6], r[7], r[8])
        .toLatin1();
}

QByteArray translationParameter(const double *t)
{
    return QString::asprintf("tracking extra_translation %.3f %.3f %.3f", t[0], t[1], t[2]).toLatin1();
}

QByteArray scalingParameter(double scaling)
{
    return QString::asprintf("tracking extra_scaling %.5f", scaling).toLatin1();
}

namespace {

// A value text of the controller's that may go back to it as it is: one
// number (nan and inf included) and nothing else, so that a reply never
// adds words or characters to a command.
bool isNumberText(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > 32)
        return false;
    for (const char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '+' && c != '-')
            return false;
    }
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// The reply as the parameter's value texts: exactly count numbers.
bool isNumbersReply(const std::optional<QByteArray> &reply, int count)
{
    if (!reply)
        return false;
    // Splits on single blanks like readNumbers, so "1 2  3" yields four values and fails a count
    // of 3.
    const QList<QByteArray> values = reply->split(' ');
    if (values.size() != count)
        return false;
    for (const QByteArray &value : values) {
        if (!isNumberText(value))
            return false;
    }
    return true;
}

// The value texts of a written parameter text.
QList<QByteArray> writtenValues(const QByteArray &parameter)
{
    // Drops the first two words, "tracking" and the parameter name, leaving the values as sent.
    return parameter.split(' ').mid(2);
}

}

void RoomAdjustmentBase::load(const RoomReplies &replies, const FineFields &shownFields)
{
    // The raw texts are kept so that an unedited value can go back exactly as the controller wrote
    // it. An absent reply gives texts that isNumberText rejects, so writes then formats the box
    // values.
    translationTexts = replies.translation.value_or(QByteArray()).split(' ');
    // The angles go through the parsed record at full precision, while shown holds what the boxes
    // displayed.
    const FineFields read = recordToFields(transformFromReplies(replies));
    angles[0] = read.rx;
    angles[1] = read.ry;
    angles[2] = read.rz;
    shown = shownFields;
}

bool RoomAdjustmentBase::offsetOrAnglesEdited(const FineFields &now) const
{
    return now.x != shown.x || now.y != shown.y || now.z != shown.z || now.rx != shown.rx || now.ry != shown.ry
           || now.rz != shown.rz;
}

RoomWrites RoomAdjustmentBase::writes(const FineFields &now) const
{
    RoomWrites w;
    const double offset[3] = {now.x, now.y, now.z};
    const double offsetShown[3] = {shown.x, shown.y, shown.z};
    // Any edited component sends all three, because the parameter carries three values.
    if (offset[0] != offsetShown[0] || offset[1] != offsetShown[1] || offset[2] != offsetShown[2]) {
        w.translation = "tracking extra_translation";
        for (int i = 0; i < 3; ++i) {
            // A value the controller gave and the operator left goes back
            // as its own text: far or unreadable values are not made into
            // what the box could show.
            const QByteArray kept = translationTexts.value(i);
            // Example: the controller wrote "-1234.56789" for x and the box showed 1234.568; if
            // only y was edited, x goes back as "-1234.56789".
            if (offset[i] == offsetShown[i] && isNumberText(kept))
                w.translation += ' ' + kept;
            else
                w.translation += QString::asprintf(" %.3f", -offset[i] + 0.0).toLatin1();
        }
    }
    const double turned[3] = {now.rx, now.ry, now.rz};
    const double turnedShown[3] = {shown.rx, shown.ry, shown.rz};
    if (turned[0] != turnedShown[0] || turned[1] != turnedShown[1] || turned[2] != turnedShown[2]) {
        double a[3];
        for (int i = 0; i < 3; ++i)
            a[i] = turned[i] == turnedShown[i] ? angles[i] : turned[i];
        double r[9];
        anglesToMatrix(a[0], a[1], a[2], r);
        snapMatrix(r);
        w.rotation = rotationParameter(r);
    }
    if (now.scaling != shown.scaling)
        w.scaling = scalingParameter(now.scaling);
    return w;
}

void RoomAdjustmentBase::written(const RoomWrites &w, const FineFields &now)
{
    if (!w.translation.isEmpty()) {
        // The sent texts become the kept ones, so a later write resends them unchanged unless the
        // offset is edited again.
        translationTexts = writtenValues(w.translation);
        shown.x = now.x;
        shown.y = now.y;
        shown.z = now.z;
    }
    if (!w.rotation.isEmpty()) {
        // Compared before shown is overwritten; only edited angles replace the controller angles,
        // since the others already hold its values.
        const double turnedShown[3] = {shown.rx, shown.ry, shown.rz};
        const double turned[3] = {now.rx, now.ry, now.rz};
        for (int i = 0; i < 3; ++i)
            if (turned[i] != turnedShown[i])
                angles[i] = turned[i];
        shown.rx = now.rx;
        shown.ry = now.ry;
        shown.rz = now.rz;
    }
    if (!w.scaling.isEmpty())
        shown.scaling = now.scaling;
}

namespace {

// Two replies of one parameter say the same: value by value, numbers
// compared as numbers (the matching writes back in its own format), other
// texts as texts.
bool sameReply(const std::optional<QByteArray> &a, const std::optional<QByteArray> &b)
{
    // Both absent counts as the same; only one absent counts as a change.
    if (!a || !b)
        return !a && !b;
    const QList<QByteArray> x = a->split(' '), y = b->split(' ');
    if (x.size() != y.size())
        return false;
    for (int i = 0; i < x.size(); ++i) {
        double u = 0, v = 0;
        // "1.0" and "1.000" match as numbers, while non-numeric or non-finite values such as "nan"
        // compare as text.
        if (readNumbers(x.at(i).constData(), &u, 1) && readNumbers(y.at(i).constData(), &v, 1) ? u != v
                                                                                                : x.at(i) != y.at(i))
            return false;
    }
    return true;
}

}

RoomWrites undoWrites(const RoomReplies &opening, const RoomReplies &now)
{
    const RoomTransformation fallback = transformFromReplies(opening);
    RoomWrites w;
    if (!sameReply(opening.rotation, now.rotation))
        w.rotation = isNumbersReply(opening.rotation, 9) ? "tracking extra_rotation " + *opening.rotation
                                                         : rotationParameter(fallback.rotation);
    if (!sameReply(opening.translation, now.translation))
        w.translation = isNumbersReply(opening.translation, 3) ? "tracking extra_translation " + *opening.translation
                                                               : translationParameter(fallback.translation);
    if (!sameReply(opening.scaling, now.scaling))
        w.scaling = isNumbersReply(opening.scaling, 1) ? "tracking extra_scaling " + *opening.scaling
                                                       : scalingParameter(fallback.scaling);
    return w;
}

bool scalingNeedsWideRange(double scaling)
{
    // The bounds are strict: exactly 0.95 or 1.05 keeps the narrow range.
    return scaling > 1.05 || scaling < 0.95;
}
