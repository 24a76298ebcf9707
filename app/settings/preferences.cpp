/*
 * Reads and writes the per-user preferences XML. readPreferences picks the user file or the
 * default, lets PreferenceFile read and parse it, checks the MILVOR root and walks its sections,
 * passing grouped children to readChild; every refusal goes through one lambda that warns and may
 * keep the user file aside. buildPreferencesDocument writes the same element names back, leaving
 * out LOG_FILE and MISC when they hold nothing or only defaults, and writePreferences hands the
 * bytes to SafeFileWriter. savePreferences joins the two and writes nothing until readPreferences
 * has run.
 */
#include "preferences.h"

#include "preferencefile.h"
#include "safefilewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QXmlStreamWriter>

namespace {

// The same format writes and reads UPDATE_DATE, so a written date reads back; a text in any other
// form gives an invalid QDateTime.
const char DateFormat[] = "yyyy-MM-ddThh:mm:ss";

QString loadingTitle()
{
    return QCoreApplication::translate("MainWindow", "Error loading preferences");
}

QString writingTitle()
{
    return QCoreApplication::translate("MainWindow", "Error writing preferences");
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Turns the file's milliseconds into microseconds: unparsable, zero or negative text gives 2000
// ms, and anything above 2000000 ms is cut to that; "500" gives 500000, "abc" gives 2000000, and
// the largest result, 2000000000, still fits in an int.
int timeoutUsFromText(const QString &text)
{
    bool ok = false;
    qlonglong ms = text.toLongLong(&ok, 10);
    if (!ok || ms < 1)
        ms = 2000;
    else if (ms > 2000000)
        ms = 2000000;
    return int(ms * 1000);
}

// Maps one section's child to a field and ignores unknown sections and children. Any text other
// than "true" reads as false, except NOTIFY_OLD_FRONTEND_OR_BACKEND, which stays true unless it is
// exactly "false", the only value the writer stores for it.
void readChild(Preferences &prefs, const QString &parent, const QString &child, const QString &text)
{
    if (parent == "TRACKBOX_SELECTION") {
        // For NET_RANGE, only "specific_mox" gives 1; any other text, "scan" included, gives 0.
        if (child == "FIX_HOSTNAME_OR_IP")
            prefs.fixHostnameOrIp = text;
        else if (child == "FIX_SUBNET")
            prefs.fixSubnet = text;
        else if (child == "NET_RANGE")
            prefs.netRange = text == "specific_mox" ? 1 : 0;
        else if (child == "CASCADED_SYSTEM")
            prefs.cascadedSystem = text == "true";
    } else if (parent == "CAMERA_SETTINGS") {
        if (child == "SHOW_DYNAMIC_REFLEX_SUPPRESSION")
            prefs.showDynamicReflexSuppression = text == "true";
    } else if (parent == "MENUE") {
        if (child == "SHOW_SERVICE")
            prefs.showService = text == "true";
    } else if (parent == "LOG_FILE") {
        if (child == "ENABLED")
            prefs.commandLogEnabled = text == "true";
        else if (child == "NAME")
            prefs.commandLogName = text;
        else if (child == "RESPONSE_PREFIX")
            prefs.commandLogResponsePrefix = text;
    } else if (parent == "MISC") {
        if (child == "NOTIFY_OLD_FRONTEND_OR_BACKEND")
            prefs.notifyOldFrontendOrBackend = text != "false";
        else if (child == "EXTERNAL_COMMAND_TIMEOUT_MS")
            prefs.externalCommandTimeoutUs = timeoutUsFromText(text);
    }
}

} // namespace

// No child, or a comment or element as the first child, gives an empty text; text after a first
// non-text child is not looked at.
QString elementText(const QDomElement &element)
{
    const QDomNode first = element.firstChild();
    return first.isText() ? first.toText().data() : QString();
}

bool readPreferences(Preferences &prefs, const QString &userFile, const QString &defaultFile, const WarningSink &warn)
{
    // read is set before anything can fail, so even after a missing or refused file the later
    // saves write whatever prefs holds, unless storedFileRefused is set below.
    prefs.read = true;
    prefs.storedFileRefused = false;
    prefs.controllerIp.clear();
    prefs.controllerHostName.clear();
    prefs.controllerMac.clear();
    prefs.fixHostnameOrIp.clear();
    prefs.fixSubnet.clear();
    // Cleared so that values from an earlier read cannot carry over into a file that lacks these
    // elements.
    prefs.netRange = 1;

    QString path = userFile;
    // The default file is used only when the user file does not exist; if neither exists, the
    // warning names the default path and reading still goes on with it.
    if (!QFile::exists(path)) {
        path = defaultFile;
        if (!QFile::exists(path))
            warn(loadingTitle(),
                 QCoreApplication::translate("MainWindow", "Files not found :\n %1\n\nUsing built-in values.").arg(path));
    }

    // Every refusal ends here: the user's own file is kept aside first, as
    // the writes of this session would replace it with built-in values (the
    // program never writes the default file), and the warning says where.
    const auto refuse = [&](const QString &text) {
        QString shown = text;
        // Only the per-user file is kept aside; when the default file is refused it is left as it
        // is, and storedFileRefused stays false.
        if (path == userFile) {
            const PreferenceFile::KeptFile kept = PreferenceFile::keepAside(path);
            prefs.storedFileRefused = kept.stays;
            if (!kept.path.isEmpty())
                shown += QCoreApplication::translate("MainWindow", "\nThe file was kept as %1.").arg(kept.path);
            else if (kept.stays)
                shown += QCoreApplication::translate("MainWindow",
                                                     "\nThe file cannot be kept aside, so the preferences of "
                                                     "this session are not saved.");
        }
        warn(loadingTitle(), shown);
        return false;
    };

    // At most a byte more than a preferences file can hold: enough to tell
    // that it is too large without reading all of it.
    bool opened = false;
    const QByteArray content = PreferenceFile::readContent(path, &opened);
    if (!opened)
        return refuse(QCoreApplication::translate("MainWindow", "File %1 cannot be opened for reading.\nUsing built-in values.")
                          .arg(path));
    if (content.isEmpty())
        return refuse(QCoreApplication::translate("MainWindow",
                                                  "Error while parsing %1:\nThe file doesn't look like a valid preferences file.\nUsing built-in values.")
                          .arg(path));

    // Size and nesting are checked before the document parser, which holds
    // the whole file and recurses once per level.
    QDomDocument doc;
    const PreferenceFile::Result parsed = PreferenceFile::parse(content, &doc);
    // A file refused for its size was never parsed: there is no place in it
    // to name.
    if (parsed.status == PreferenceFile::Result::TooLarge)
        return refuse(QCoreApplication::translate("MainWindow", "Error while parsing %1 :\n%2.\nUsing built-in values.")
                          .arg(path, parsed.message));
    if (parsed.status != PreferenceFile::Result::Read)
        return refuse(QCoreApplication::translate("MainWindow", "Error while parsing %1 (Line %2, Column %3) :\n%4.\nUsing built-in values.")
                          .arg(path)
                          .arg(parsed.line)
                          .arg(parsed.column)
                          .arg(parsed.message));
    const QDomElement root = doc.documentElement();
    // Well-formed XML with any root other than MILVOR is refused.
    if (root.tagName() != "MILVOR")
        return refuse(QCoreApplication::translate("MainWindow",
                                                  "Error while parsing %1 :\nThe file doesn't look like a valid preferences file.\nUsing built-in values.")
                          .arg(path));

    // Elements are taken in file order, so a repeated section overrides the values of an earlier
    // one; every section except the two attribute elements goes through readChild by its tag.
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        const QString tag = element.tagName();
        if (tag == "LAST_TRACKBOX") {
            // A missing attribute keeps the empty text set at the start.
            if (element.hasAttribute("IP"))
                prefs.controllerIp = element.attribute("IP");
            if (element.hasAttribute("HOSTNAME"))
                prefs.controllerHostName = element.attribute("HOSTNAME");
            if (element.hasAttribute("MAC"))
                prefs.controllerMac = element.attribute("MAC");
        } else if (tag == "LAST_FRONTEND_UPDATE") {
            const QString date = element.attribute("UPDATE_DATE");
            // An unparsable date leaves an invalid value, which buildPreferencesDocument later
            // replaces with the current time.
            if (!date.isEmpty())
                prefs.lastFrontendUpdate = QDateTime::fromString(date, DateFormat);
        } else {
            for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
                readChild(prefs, tag, child.tagName(), elementText(child));
        }
    }
    return true;
}

QByteArray buildPreferencesDocument(Preferences &prefs)
{
    // Filled here so that every written file carries a date, and kept in prefs so that later saves
    // write the same one.
    if (!prefs.lastFrontendUpdate.isValid())
        prefs.lastFrontendUpdate = QDateTime::currentDateTime();

    QByteArray document;
    QXmlStreamWriter xml(&document);
    xml.setCodec("UTF-8");
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeStartElement("MILVOR");

    // writeEmptyElement leaves the element open for attributes, so the three writeAttribute calls
    // land on LAST_TRACKBOX.
    xml.writeEmptyElement("LAST_TRACKBOX");
    xml.writeAttribute("IP", prefs.controllerIp);
    xml.writeAttribute("HOSTNAME", prefs.controllerHostName);
    xml.writeAttribute("MAC", prefs.controllerMac);

    xml.writeStartElement("TRACKBOX_SELECTION");
    xml.writeTextElement("FIX_HOSTNAME_OR_IP", prefs.fixHostnameOrIp);
    xml.writeTextElement("FIX_SUBNET", prefs.fixSubnet);
    // Written the way netRange is read back: 1 becomes "specific_mox", any other value becomes
    // "scan".
    xml.writeTextElement("NET_RANGE", prefs.netRange == 1 ? "specific_mox" : "scan");
    xml.writeComment("Posible values for NET_RANGE: scan, specific_mox");
    xml.writeTextElement("CASCADED_SYSTEM", boolText(prefs.cascadedSystem));
    xml.writeEndElement();

    xml.writeEmptyElement("LAST_FRONTEND_UPDATE");
    xml.writeAttribute("UPDATE_DATE", prefs.lastFrontendUpdate.toString(DateFormat));

    xml.writeStartElement("CAMERA_SETTINGS");
    xml.writeTextElement("SHOW_DYNAMIC_REFLEX_SUPPRESSION", boolText(prefs.showDynamicReflexSuppression));
    xml.writeEndElement();

    xml.writeStartElement("MENUE");
    xml.writeTextElement("SHOW_SERVICE", boolText(prefs.showService));
    xml.writeEndElement();

    // LOG_FILE is written only when there is a log name, so an empty name drops the enabled flag
    // and the prefix as well.
    if (!prefs.commandLogName.isEmpty()) {
        xml.writeStartElement("LOG_FILE");
        xml.writeTextElement("ENABLED", boolText(prefs.commandLogEnabled));
        xml.writeTextElement("NAME", prefs.commandLogName);
        xml.writeComment("File name without path!");
        xml.writeTextElement("RESPONSE_PREFIX", prefs.commandLogResponsePrefix);
        xml.writeEndElement();
    }

    // MISC holds only the values that differ from their defaults and is left out when both are
    // default; the timeout goes back as milliseconds, so 500000 us is written as "500".
    const bool defaultTimeout = prefs.externalCommandTimeoutUs == Preferences::DefaultCommandTimeoutUs;
    if (!prefs.notifyOldFrontendOrBackend || !defaultTimeout) {
        xml.writeStartElement("MISC");
        if (!prefs.notifyOldFrontendOrBackend)
            xml.writeTextElement("NOTIFY_OLD_FRONTEND_OR_BACKEND", "false");
        if (!defaultTimeout)
            xml.writeTextElement("EXTERNAL_COMMAND_TIMEOUT_MS", QString::number(prefs.externalCommandTimeoutUs / 1000));
        xml.writeEndElement();
    }

    xml.writeEndElement();
    xml.writeEndDocument();
    return document;
}

bool writePreferences(const QByteArray &document, const QString &folder, const QString &file, const WarningSink &warn)
{
    // mkpath also creates missing parent folders; an existing folder is left untouched.
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        warn(writingTitle(),
             QCoreApplication::translate("MainWindow", "Directory %1 doesn't exist and cannot be created.").arg(folder));
        return false;
    }
    QString reason;
    // Only WriteFailed carries the system's reason into the warning; an open failure names just
    // the file.
    switch (SafeFileWriter::write(file, document, &reason)) {
    case SafeFileWriter::Written:
        return true;
    case SafeFileWriter::OpenFailed:
        warn(writingTitle(), QCoreApplication::translate("MainWindow", "File %1 cannot be opened for writing.").arg(file));
        return false;
    case SafeFileWriter::WriteFailed:
        warn(writingTitle(), QCoreApplication::translate("MainWindow", "File %1 cannot be written.\n%2").arg(file, reason));
        return false;
    }
    return false;
}

bool savePreferences(Preferences &prefs, const QString &folder, const QString &file, const WarningSink &warn)
{
    if (!prefs.read || prefs.storedFileRefused)
        return false;
    return writePreferences(buildPreferencesDocument(prefs), folder, file, warn);
}
