/*
 * Turns the service plugin's text exchanges into values: the controller's reply naming its log
 * sender port, the advanced mode's list of log types, the plugin's own preferences XML, and the
 * main program's preferences. Both readers take the bytes through PreferenceFile::readWithinLimits
 * and walk them with a QXmlStreamReader, counting element depth so that only children of the root
 * are read. Loading fills a copy and commits it only when the whole document parsed under the
 * expected root. A failed load has the refused file kept aside before the dialog can save over it.
 */
#include "servicetexts.h"

#include "preferencefile.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const char Root[] = "MILVOR";
const char LogFileTag[] = "LOG_FILE";

// Translates under the "ServiceModuleDlg" context, so these messages use the dialog's
// translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("ServiceModuleDlg", text);
}

}

ServiceTexts::PortReply ServiceTexts::parseSenderPort(const char *reply, uint16_t *port)
{
    // Null and empty replies are NotANumber, and "none" is the only word accepted.
    if (!reply)
        return PortReply::NotANumber;
    if (qstrcmp(reply, "none") == 0)
        return PortReply::None;
    if (!*reply)
        return PortReply::NotANumber;
    uint32_t value = 0;
    for (const char *p = reply; *p; ++p) {
        if (*p < '0' || *p > '9')
            return PortReply::NotANumber;
        value = value * 10 + uint32_t(*p - '0');
        // Checked after each digit, so the value never grows past 65535 * 10 + 9 and cannot
        // overflow. "65536" fails at its fifth digit, while leading zeros pass: "0080" gives 80.
        if (value > 65535)
            return PortReply::NotANumber;
    }
    // Port 0, as in "0" or "000", lies outside 1..65535.
    if (value == 0)
        return PortReply::NotANumber;
    if (port)
        *port = uint16_t(value);
    return PortReply::Port;
}

QStringList ServiceTexts::selectLogTypes(const QString &text)
{
    // \z anchors at the very end, so a trailing newline is not accepted as it would be with $. For
    // example, "t201;;T301;t30;t2011; t401" yields only "t201": case, digit count and blanks all
    // count.
    static const QRegularExpression type(QStringLiteral("^t[0-9][0-9][0-9]\\z"));
    QStringList types;
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (type.match(part).hasMatch())
            types << part;
    return types;
}

QString ServiceTexts::preferencesFileName(const QString &folder)
{
    return folder + QStringLiteral("/service-preferences.xml");
}

QByteArray ServiceTexts::preferencesDocument(const Preferences &prefs)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setCodec("UTF-8");
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QLatin1String(Root));
    // The attributes written next attach to this empty element. writeEndElement then closes the
    // root, because the empty element is already closed.
    xml.writeEmptyElement(QLatin1String(LogFileTag));
    xml.writeAttribute(QStringLiteral("NAME"), prefs.fileName);
    xml.writeAttribute(QStringLiteral("MAX_SIZE"), QString::number(prefs.maxSizeMb));
    // Standard mode leaves both attributes out, so reading the file back gives advanced false and
    // an empty type list.
    if (prefs.advanced) {
        xml.writeAttribute(QStringLiteral("ADVANCED_LOG_TYPE"), QStringLiteral("true"));
        xml.writeAttribute(QStringLiteral("LOG_TYPE"), prefs.logTypes);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

namespace {

ServiceTexts::LoadResult readPreferences(const QString &path, ServiceTexts::Preferences *prefs, QString *error)
{
    using ServiceTexts::LoadResult;
    using ServiceTexts::Preferences;
    QByteArray content;
    const PreferenceFile::Result checked = PreferenceFile::readWithinLimits(path, &content);
    const QString invalid = tr("Error: Loading service preferences while parsing %1 : The file doesn't look like a "
                               "valid preferences file. Using built-in values")
                                .arg(path);
    const QString parseError = tr("Error: Loading service preferences while parsing %1 (Line %2, Column %3) :\n%4. "
                                  "Using built-in values");
    // Only Read goes on to parsing. A missing file leaves *error untouched, and an oversized file
    // gets the same text as a wrong root.
    switch (checked.status) {
    case PreferenceFile::Result::Missing:
        return LoadResult::Missing;
    case PreferenceFile::Result::Unreadable:
        *error = tr("Error: Loading service preferences. File %1 cannot be opened for reading. Using built-in values")
                     .arg(path);
        return LoadResult::Failed;
    case PreferenceFile::Result::TooLarge:
        *error = invalid;
        return LoadResult::Failed;
    case PreferenceFile::Result::Malformed:
        *error = parseError.arg(path).arg(checked.line).arg(checked.column).arg(checked.message);
        return LoadResult::Failed;
    case PreferenceFile::Result::Read:
        break;
    }

    // Parsing fills a copy, so a failure part way through leaves *prefs as it was.
    Preferences read = *prefs;
    QXmlStreamReader xml(content);
    // depth is 1 for the root and 2 for its children. The first start element is taken as the
    // root. After a wrong root every element is skipped, but the loop still runs to the end so
    // that XML errors are reported.
    int depth = 0;
    bool rootChecked = false;
    bool rootOk = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (!rootChecked) {
            rootChecked = true;
            rootOk = xml.name() == QLatin1String(Root);
            continue;
        }
        if (!rootOk || depth != 2 || xml.name() != QLatin1String(LogFileTag))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // Each LOG_FILE child overwrites the copy, so the last one wins. A missing NAME falls back
        // to the caller's default, not to an earlier LOG_FILE's value. A missing or non-numeric
        // MAX_SIZE becomes 200 whatever *prefs held. ADVANCED_LOG_TYPE counts only when exactly
        // "true", and a missing LOG_TYPE gives an empty string.
        read.fileName = a.hasAttribute(QStringLiteral("NAME")) ? a.value(QStringLiteral("NAME")).toString()
                                                               : prefs->fileName;
        bool ok = false;
        const int size = a.value(QStringLiteral("MAX_SIZE")).toInt(&ok);
        read.maxSizeMb = ok ? size : 200;
        read.advanced = a.value(QStringLiteral("ADVANCED_LOG_TYPE")) == QLatin1String("true");
        read.logTypes = a.value(QStringLiteral("LOG_TYPE")).toString();
    }
    if (xml.hasError()) {
        *error = parseError.arg(path).arg(xml.lineNumber()).arg(xml.columnNumber()).arg(xml.errorString());
        return LoadResult::Failed;
    }
    if (!rootOk) {
        *error = invalid;
        return LoadResult::Failed;
    }
    *prefs = read;
    return LoadResult::Loaded;
}

}

ServiceTexts::LoadResult ServiceTexts::loadPreferences(const QString &path, Preferences *prefs, QString *error,
                                                       bool *fileStays)
{
    *fileStays = false;
    const LoadResult result = readPreferences(path, prefs, error);
    // The dialog's next save would write its values over a refused file.
    if (result == LoadResult::Failed)
        *error += PreferenceFile::keepRefused(path, fileStays);
    return result;
}

bool ServiceTexts::readLastTrackboxIp(const QString &path, QString *address)
{
    QByteArray content;
    // Any status other than Read, a missing file included, gives false and leaves *address alone.
    if (PreferenceFile::readWithinLimits(path, &content).status != PreferenceFile::Result::Read)
        return false;
    QXmlStreamReader xml(content);
    int depth = 0;
    bool rootChecked = false;
    bool found = false;
    QString ip;
    bool hasIp = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (!rootChecked) {
            rootChecked = true;
            // Unlike the service preferences reader, this one stops at once on a wrong root.
            if (xml.name() != QLatin1String(Root))
                return false;
            continue;
        }
        // Only the first LAST_TRACKBOX child of the root is used; later ones are passed over.
        if (!found && depth == 2 && xml.name() == QLatin1String("LAST_TRACKBOX")) {
            found = true;
            hasIp = xml.attributes().hasAttribute(QStringLiteral("IP"));
            ip = xml.attributes().value(QStringLiteral("IP")).toString();
        }
    }
    // A root without LAST_TRACKBOX, or a LAST_TRACKBOX without IP, still returns true with
    // *address unchanged.
    if (xml.hasError() || !rootChecked)
        return false;
    if (hasIp && address)
        *address = QString::fromLatin1(ip.toLatin1());
    return true;
}
