/*
 * Reads and writes the tracking dialog's XML preferences file. Reading goes through
 * PreferenceFile::read, whose status either picks one of several refusals or lets the elements be
 * read. Each refusal builds the event text, appends what PreferenceFile::keepRefused reports and
 * clears the fixed angle preference. Writing builds the document with trackingPreferencesXml and
 * commits it through QSaveFile.
 */
#include "trackingpreferences.h"

#include "preferencefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>

namespace {

QString tr(const char *text)
{
    // The "TrackingDlg" context lets these texts share the dialog's translations.
    return QCoreApplication::translate("TrackingDlg", text);
}

const QString Root = QStringLiteral("MILVOR");
const QString FixedAngle = QStringLiteral("FIXED_ANGLE");
const QString AutoRestart = QStringLiteral("AUTO_RESTART_MEA_AFTER_SYNC_LOST");

}

QString trackingPreferencesFileName()
{
    return QStringLiteral("trackingsettings-preferences.xml");
}

void readTrackingPreferences(const QString &file, TrackingPreferences *preferences, QString *error, bool *fileStays)
{
    error->clear();
    *fileStays = false;
    // The dialog writes its values when it closes, over a refused file too.
    const auto refuse = [&](const QString &text) {
        *error = text + PreferenceFile::keepRefused(file, fileStays);
        // showAutoRestart keeps the caller's value.
        preferences->fixedAngleVisible = false;
    };
    QDomDocument document;
    const PreferenceFile::Result read = PreferenceFile::read(file, &document);
    // A missing file leaves preferences untouched and sets no error.
    if (read.status == PreferenceFile::Result::Missing)
        return;
    if (read.status == PreferenceFile::Result::Unreadable) {
        refuse(tr("Error: Loading tracking settings preferences. File %1 cannot be opened for reading. "
                  "Using built-in values")
                   .arg(file));
        return;
    }
    // Refused before parsing: there is no place in the file to name.
    if (read.status == PreferenceFile::Result::TooLarge) {
        refuse(tr("Error: Loading tracking settings preferences while parsing %1 :\n%2. Using built-in values")
                   .arg(file, read.message));
        return;
    }
    // Any other status is reported as a parse error with its line and column.
    if (read.status != PreferenceFile::Result::Read) {
        refuse(tr("Error: Loading tracking settings preferences while parsing %1 (Line %2, Column %3) :\n%4. "
                  "Using built-in values")
                   .arg(file)
                   .arg(read.line)
                   .arg(read.column)
                   .arg(read.message));
        return;
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != Root) {
        refuse(tr("Error: Loading tracking settings preferences while parsing %1 : The file doesn't look like a "
                  "valid preferences file. Using built-in values")
                   .arg(file));
        return;
    }
    // What the file leaves out takes its default.
    *preferences = TrackingPreferences();
    // Later nodes override earlier ones, so order matters: a comment after FIXED_ANGLE
    // VISIBLE="true" turns the preference off, while a comment before it is overridden.
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (element.isNull())
            preferences->fixedAngleVisible = false;
        else if (element.tagName() == FixedAngle)
            preferences->fixedAngleVisible = element.attribute(QStringLiteral("VISIBLE"), QStringLiteral("false"))
                                             == QLatin1String("true");
        else if (element.tagName() == AutoRestart)
            preferences->showAutoRestart = element.attribute(QStringLiteral("HIDE"), QStringLiteral("true"))
                                           != QLatin1String("true");
    }
}

QByteArray trackingPreferencesXml(const TrackingPreferences &preferences)
{
    QDomDocument document;
    document.appendChild(
        document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(Root);
    document.appendChild(root);
    QDomElement fixedAngle = document.createElement(FixedAngle);
    // Leaving the attribute out reads back as off, because the reader defaults it to "false".
    if (preferences.fixedAngleVisible)
        fixedAngle.setAttribute(QStringLiteral("VISIBLE"), QStringLiteral("true"));
    root.appendChild(fixedAngle);
    QDomElement autoRestart = document.createElement(AutoRestart);
    autoRestart.setAttribute(QStringLiteral("HIDE"),
                             preferences.showAutoRestart ? QStringLiteral("false") : QStringLiteral("true"));
    root.appendChild(autoRestart);
    // Elements are indented by four spaces.
    return document.toByteArray(4);
}

bool writeTrackingPreferences(const QString &folder, const TrackingPreferences &preferences, QString *error)
{
    error->clear();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = tr("Error: Writing tracking preferences. Directory %1 doesn't exist and cannot be created").arg(folder);
        return false;
    }
    const QString file = QDir(folder).filePath(trackingPreferencesFileName());
    QSaveFile out(file);
    // QSaveFile writes a temporary file and commit renames it over the old one; an open, write or
    // commit failure gives the same text, and an uncommitted temporary file is discarded.
    if (!out.open(QIODevice::WriteOnly) || out.write(trackingPreferencesXml(preferences)) < 0 || !out.commit()) {
        *error = tr("Error: Writing tracking preferences. File %1 cannot be opened for writing").arg(file);
        return false;
    }
    return true;
}
