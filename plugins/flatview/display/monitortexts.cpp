/*
 * Converts the 2D monitor's outside texts to values and back, with no state kept between calls.
 * readPreferenceDocument checks the XML root and walks its children. It passes each CAM_ORDER's
 * SEQ, or the built-in order when SEQ is absent, to applyCameraOrder, which uses isConsecutiveList
 * to choose between the file's order and identity. preferenceDocument writes the same two elements
 * back. The other functions turn controller replies into a status record or a number of cameras
 * per tab.
 */
#include "monitortexts.h"

#include "preferencefile.h"

#include "camerastatusrecord.h"

#include <QDomDocument>
#include <QDomElement>

#include <algorithm>

namespace MonitorTexts {

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}


bool isConsecutiveList(const QStringList &parts)
{
    if (parts.size() < 2)
        return true;
    QVector<int> values;
    values.reserve(parts.size());
    for (const QString &part : parts) {
        bool ok = false;
        // An empty part, as from a trailing comma in "1,2,", fails toInt and rejects the whole
        // list.
        const int value = part.trimmed().toInt(&ok, 10);
        if (!ok)
            return false;
        values.append(value);
    }
    // Sorting makes the order of parts irrelevant and exposes duplicates: "2, 0,1" gives 0,1,2 and
    // passes, while "1,1" differs by 0 and fails. The difference is taken in 64 bits so values
    // near the int limits cannot overflow.
    std::sort(values.begin(), values.end());
    for (int i = 1; i < values.size(); ++i) {
        if (qint64(values.at(i)) - values.at(i - 1) != 1)
            return false;
    }
    return true;
}

QString builtInCameraOrderText()
{
    // Split at commas and trimmed, this gives 50 parts, 0 to 49, which are consecutive. With 50
    // present cameras it is taken, and otherwise identity is used; either way order[i] becomes i.
    QString text = QStringLiteral("0,1,2,3,4,5,6,7,8,9,\t\t\t");
    for (int i = 10; i <= 40; ++i)
        text += QString::number(i) + QLatin1Char(',');
    text += QStringLiteral("\t\t\t");
    QStringList rest;
    for (int i = 41; i <= 49; ++i)
        rest << QString::number(i);
    return text + rest.join(QLatin1Char(','));
}

void applyCameraOrder(const QString &seq, int presentCameras, QVector<int> *order)
{
    const QStringList parts = seq.split(QLatin1Char(','));
    const bool taken = isConsecutiveList(parts) && parts.size() == presentCameras;
    // The vector is grown when shorter and never shrunk; a negative count grows nothing and the
    // loop below does not run.
    if (order->size() < presentCameras)
        order->resize(std::max(0, presentCameras));
    for (int i = 0; i < presentCameras; ++i)
        (*order)[i] = taken ? parts.at(i).trimmed().toInt() : i;
}

QString readPreferenceDocument(const QByteArray &content, const QString &fileName, int presentCameras,
                               QVector<int> *order, bool *openGl)
{
    // The checks run in order: empty content, a refused size, a parse error with its position,
    // then the root tag. Each one ends the read with a message and leaves both outputs unchanged.
    if (content.isEmpty())
        return QStringLiteral("Error: Loading loading flatviewOF preferences while parsing %1. Using built-in values")
            .arg(fileName);
    QDomDocument doc;
    const PreferenceFile::Result parsed = PreferenceFile::parse(content, &doc);
    // Refused before parsing: there is no place in the file to name.
    if (parsed.status == PreferenceFile::Result::TooLarge)
        return QStringLiteral("Error: Loading flatviewOF preferences while parsing %1 :\n%2. Using built-in values")
            .arg(fileName, parsed.message);
    if (parsed.status != PreferenceFile::Result::Read)
        return QStringLiteral("Error: Loading flatviewOF preferences while parsing %1 (Line %2, Column %3) :\n%4. "
                              "Using built-in values")
            .arg(fileName)
            .arg(parsed.line)
            .arg(parsed.column)
            .arg(parsed.message);
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("MILVOR"))
        return QStringLiteral("Error: Loading flatviewOF preferences Error while parsing %1 : The file doesn't look "
                              "like a valid preferences file. Using built-in values")
            .arg(fileName);
    // Elements are applied as they come, so with two CAM_ORDER elements the later one wins, and
    // unknown elements are skipped. An ENABLED value other than "0" or "1" leaves openGl as it
    // was, and a missing one counts as "0".
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("CAM_ORDER")) {
            applyCameraOrder(e.attribute(QStringLiteral("SEQ"), builtInCameraOrderText()), presentCameras, order);
        } else if (e.tagName() == QLatin1String("OPENGL_MONITOR_MODE")) {
            const QString enabled = e.attribute(QStringLiteral("ENABLED"), QStringLiteral("0"));
            if (enabled == QLatin1String("0"))
                *openGl = false;
            else if (enabled == QLatin1String("1"))
                *openGl = true;
        }
    }
    return QString();
}

QByteArray preferenceDocument(const QVector<int> &order, bool openGl)
{
    QDomDocument doc;
    // The XML declaration is added as a processing instruction so it is written ahead of the
    // MILVOR root.
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("MILVOR"));
    doc.appendChild(root);
    QStringList seq;
    for (int index : order)
        seq << QString::number(index);
    QDomElement camOrder = doc.createElement(QStringLiteral("CAM_ORDER"));
    camOrder.setAttribute(QStringLiteral("SEQ"), seq.join(QLatin1Char(',')));
    root.appendChild(camOrder);
    QDomElement gl = doc.createElement(QStringLiteral("OPENGL_MONITOR_MODE"));
    gl.setAttribute(QStringLiteral("ENABLED"), openGl ? QStringLiteral("1") : QStringLiteral("0"));
    root.appendChild(gl);
    return doc.toString(4).toUtf8();
}

bool parseAggregatedStatus(const char *reply, CameraStatusRecord *record)
{
    // Splitting at single blanks means a doubled blank yields an empty part and changes the count;
    // "12 10 255.5 1 0.8" gives five parts. A field that does not parse becomes zero without
    // making the result false.
    const QStringList parts = QString::fromLatin1(reply).split(QLatin1Char(' '));
    if (parts.size() != 5) {
        record->rays = 0;
        record->usedRays = 0;
        record->maxIntensity = 0.0;
        record->aggregatedState = -1;
        record->aggregatedValue = -1.0;
        return false;
    }
    record->rays = parts.at(0).toInt();
    record->usedRays = parts.at(1).toInt();
    record->maxIntensity = parts.at(2).toDouble();
    record->aggregatedState = parts.at(3).toInt();
    record->aggregatedValue = parts.at(4).toDouble();
    return true;
}

int camerasPerTabFromReply(const char *reply, int n)
{
    bool ok = false;
    // Quotes are removed first, so a quoted 4 with n 6 gives 4, while a quoted 8 or a non-number
    // gives 6.
    const int v = QString::fromLatin1(reply).remove(QLatin1Char('"')).toInt(&ok, 10);
    return ok && v < n ? v : n;
}

}
