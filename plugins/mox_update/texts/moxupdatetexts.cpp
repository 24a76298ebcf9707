/*
 * Parses and writes the update wizard's XML files and turns version, hardware and page texts into
 * values, all without widgets. Preferences pass through PreferenceFile's limits, while constraints
 * go through a plain QDomDocument parse; both require a MILVOR root. The version helpers share
 * dottedVersion, which reads up to three dot-separated numbers. The hardware helpers turn
 * controller lines into the form used to compare them with constraints, and into table rows.
 */
#include "moxupdatetexts.h"

#include "hardwarelabel.h"
#include "preferencefile.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

namespace {

void setError(MoxUpdateTexts::XmlError *error, const QString &message, int line, int column)
{
    // A null error is allowed; the details are then dropped.
    if (error) {
        error->message = message;
        error->line = line;
        error->column = column;
    }
}

bool parseDocument(const QByteArray &content, QDomDocument *document, MoxUpdateTexts::XmlError *error)
{
    QString message;
    int line = 0, column = 0;
    if (document->setContent(content, false, &message, &line, &column))
        return true;
    setError(error, message, line, column);
    return false;
}

// Up to three numbers separated by dots; a part that is no number, or a
// missing one, reads 0. *first tells whether the first part is a number.
VersionTriple dottedVersion(const QString &text, bool *first)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    int values[3] = {0, 0, 0};
    bool ok = false;
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool good = false;
        const int value = parts.at(i).toInt(&good, 10);
        values[i] = good ? value : 0;
        if (i == 0)
            ok = good;
    }
    if (first)
        *first = ok;
    return VersionTriple(values[0], values[1], values[2]);
}

}

namespace MoxUpdateTexts {

ReadResult parsePreferences(const QByteArray &content, bool *showAtStart, XmlError *error)
{
    QDomDocument document;
    const PreferenceFile::Result parsed = PreferenceFile::parse(content, &document);
    // Content beyond the shared limits is refused here; only TooLarge is kept apart, and every
    // other failure becomes Malformed.
    if (parsed.status != PreferenceFile::Result::Read) {
        setError(error, parsed.message, parsed.line, parsed.column);
        return parsed.status == PreferenceFile::Result::TooLarge ? TooLarge : Malformed;
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("MILVOR"))
        return WrongRoot;
    // Non-element children convert to null elements with an empty tag name and are skipped. With
    // several WHATISNEW elements the last one wins; with none, *showAtStart keeps the caller's
    // value.
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (element.tagName() == QLatin1String("WHATISNEW"))
            *showAtStart = element.attribute(QStringLiteral("SHOW_AT_START"), QStringLiteral("false")) == QLatin1String("true");
    }
    return Read;
}

QByteArray preferencesDocument(bool showAtStart)
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                               QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("MILVOR"));
    document.appendChild(root);
    QDomElement whatsNew = document.createElement(QStringLiteral("WHATISNEW"));
    // False is written by leaving the attribute out, which the reader's "false" default turns back
    // into false.
    if (showAtStart)
        whatsNew.setAttribute(QStringLiteral("SHOW_AT_START"), QStringLiteral("true"));
    root.appendChild(whatsNew);
    QByteArray out;
    QTextStream stream(&out);
    stream.setCodec("UTF-8");
    document.save(stream, 4);
    stream.flush();
    return out;
}

ReadResult parseConstraints(const QByteArray &content, QStringList *entries, XmlError *error)
{
    // Cleared first, so the list is empty after any failure.
    entries->clear();
    QDomDocument document;
    if (!parseDocument(content, &document, error))
        return Malformed;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("MILVOR"))
        return WrongRoot;
    // Each pair maps an element tag to the lower-case key used in the entry.
    static const char *const keys[][2] = {{"CPU_NAME", "cpu_name"},
                                          {"CPU_CORES", "cpu_cores"},
                                          {"MEMORY_RAM", "memory_ram"},
                                          {"ETHERNETMAC_LAN", "ethernetmac_lan"},
                                          {"ETHERNETMAC_CAM", "ethernetmac_cam"}};
    const QString hardware = QLatin1String(hardwareElement);
    for (QDomElement outer = root.firstChildElement(); !outer.isNull(); outer = outer.nextSiblingElement()) {
        if (outer.tagName() != hardware)
            continue;
        for (QDomElement inner = outer.firstChildElement(); !inner.isNull(); inner = inner.nextSiblingElement()) {
            // Each inner element is checked against all five tags and other elements are ignored;
            // several hardware elements each add their entries in document order.
            for (const auto &key : keys) {
                if (inner.tagName() != QLatin1String(key[0]))
                    continue;
                const QDomNode first = inner.firstChild();
                // Only the first child counts, and only when it is text: "<CPU_CORES>  4
                // </CPU_CORES>" gives "cpu_cores 4", while an empty element gives "cpu_cores "
                // with a trailing blank.
                const QString value = first.isText() ? first.toText().data().simplified() : QString();
                entries->append(QStringLiteral("%1 %2").arg(QLatin1String(key[1]), value));
            }
        }
    }
    return Read;
}

QString cleanHardwareLine(const QString &line)
{
    QString cleaned = line;
    // The line 'cpu_cores "4"' becomes "cpu_cores 4"; every double quote is removed, not just the
    // outer ones.
    cleaned.remove(QLatin1Char('"'));
    return cleaned.simplified();
}

QString hardwareInfoLine(const QString &cleanedLine)
{
    // The key ends at the first blank; a line without a blank is all key, with an empty value.
    const int blank = cleanedLine.indexOf(QLatin1Char(' '));
    const QString key = blank < 0 ? cleanedLine : cleanedLine.left(blank);
    const QString value = blank < 0 ? QString() : cleanedLine.mid(blank + 1).simplified();
    // leftJustified pads to 30 but does not cut a longer label, which then pushes the bar to the
    // right.
    return hardwareLabel(key).leftJustified(30, QLatin1Char(' ')) + QStringLiteral("| ") + value;
}

bool isDhcpFallbackAddress(const QByteArray &address)
{
    // A text that does not parse as four numbers is never the fallback address.
    const QList<QByteArray> parts = address.split('.');
    static const int fallback[4] = {192, 168, 0, 1};
    bool matches = true;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // value() gives an empty part when there are fewer than four, and toInt fails on it. Parts
        // after the fourth are ignored, so "192.168.0.1.7" still matches.
        const int value = parts.value(i).toInt(&ok, 10);
        if (!ok)
            return false;
        matches = matches && value == fallback[i];
    }
    return matches;
}

VersionTriple frontEndVersion(const QString &text)
{
    bool first = false;
    // mid(1) drops the leading character, such as the "v" of "v2.14.1", whatever that character
    // is.
    const VersionTriple version = dottedVersion(text.mid(1), &first);
    return first ? version : VersionTriple();
}

bool pageVersion(const QString &fileName, VersionTriple *version)
{
    // baseName stops at the first dot, which is why page names use underscores: "v2_14_1.html"
    // gives "v2_14_1", then "2.14.1".
    QString base = QFileInfo(fileName).baseName();
    base.replace(QLatin1Char('_'), QLatin1Char('.'));
    bool first = false;
    *version = dottedVersion(base.mid(1), &first);
    return first;
}

QStringList sortNewestFirst(const QStringList &names)
{
    struct PageVersion
    {
        VersionTriple version;
        QString name;
    };
    QList<PageVersion> pages;
    for (const QString &name : names) {
        QString text = name;
        // Every "v" is removed and the extension stays, yet "v2_14_1.html" still reads as 2.14.1
        // because only three parts count. A name that gives no number reads 0.0.0 and ends up
        // last.
        text.remove(QLatin1Char('v'));
        text.replace(QLatin1Char('_'), QLatin1Char('.'));
        pages.append({dottedVersion(text, nullptr), name});
    }
    // The comparison is numeric, so 2.14.1 sorts above 2.9.0, unlike a text sort. Reading the
    // stable ascending sort backwards lists equal versions in the reverse of their input order.
    std::stable_sort(pages.begin(), pages.end(),
                     [](const PageVersion &a, const PageVersion &b) { return a.version < b.version; });
    QStringList out;
    for (auto it = pages.crbegin(); it != pages.crend(); ++it)
        out.append(it->name);
    return out;
}

QString pageBody(const QString &html)
{
    const int open = html.indexOf(QLatin1String("<body>"));
    // 6 is the length of "<body>"; with no "<body>", open is -1 and start is 5.
    const int start = open + 6;
    const int close = html.indexOf(QLatin1String("</body>"));
    if (close < 0 || close < start)
        return html.mid(start);
    return html.mid(start, close - start);
}

}
