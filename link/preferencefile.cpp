/*
 * Reads preference XML within size and nesting limits before handing it to a DOM parser, and moves
 * refused files aside. read() and parse() both go through checkLimits() and then parseChecked(),
 * which parses only content with status Read. readWithinLimits() returns a default Result for a
 * missing file and Unreadable for a failure to open or read. keepAside() renames a refused file to
 * a timestamped name in the same folder, and keepRefused() turns the outcome into a message
 * suffix. It also tells the caller whether the file is still in place.
 */
#include "preferencefile.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace PreferenceFile {

namespace {

// The document parser, once content passed checkLimits().
Result parseChecked(const QByteArray &content, QDomDocument *doc, Result checked)
{
    if (checked.status == Result::Read
        && !doc->setContent(content, false, &checked.message, &checked.line, &checked.column))
        checked.status = Result::Malformed;
    return checked;
}

} // namespace

Result checkLimits(const QByteArray &content)
{
    Result result;
    if (content.size() > MaxBytes) {
        result.status = Result::TooLarge;
        result.message = QStringLiteral("the file is larger than %1 bytes").arg(MaxBytes);
        return result;
    }
    // Without recursion: malformed XML is left to the caller's parser.
    QXmlStreamReader xml(content);
    // Depth counts open elements; the first one past MaxElementDepth stops the scan and records
    // its position.
    int depth = 0;
    // A stream error makes atEnd() true, so the scan ends with status Read and the parser reports
    // the error.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MaxElementDepth) {
            result.status = Result::Malformed;
            result.message = QStringLiteral("elements are nested deeper than %1 levels").arg(MaxElementDepth);
            result.line = int(xml.lineNumber());
            result.column = int(xml.columnNumber());
            return result;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    result.status = Result::Read;
    return result;
}

Result parse(const QByteArray &content, QDomDocument *doc)
{
    return parseChecked(content, doc, checkLimits(content));
}

QByteArray readContent(const QString &path, bool *opened)
{
    QFile file(path);
    *opened = file.open(QIODevice::ReadOnly);
    if (!*opened)
        return QByteArray();
    // Reading one byte past MaxBytes is enough for checkLimits() to see that the file is too
    // large, without reading all of it.
    const QByteArray content = file.read(MaxBytes + 1);
    // A read error counts as not opened, so readWithinLimits() reports Unreadable.
    if (file.error() != QFileDevice::NoError)
        *opened = false;
    return content;
}

Result readWithinLimits(const QString &path, QByteArray *content)
{
    Result result;
    if (!QFile::exists(path))
        return result;
    bool opened = false;
    *content = readContent(path, &opened);
    if (!opened) {
        result.status = Result::Unreadable;
        return result;
    }
    return checkLimits(*content);
}

KeptFile keepAside(const QString &path)
{
    KeptFile kept;
    const QFileInfo info(path);
    // A missing, non-regular or empty file is not moved.
    if (!info.isFile() || info.size() == 0)
        return kept;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1String("-unreadable-") + stamp;
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Two refusals in one second each keep their own file.
    for (int n = 1; n <= 100; ++n) {
        // Worked example: prefs.xml refused twice in one second becomes
        // prefs-unreadable-<stamp>.xml, then prefs-unreadable-<stamp>-2.xml. Once 100 names are
        // taken, nothing is renamed.
        const QString name = stem + (n == 1 ? QString() : QLatin1Char('-') + QString::number(n)) + suffix;
        if (QFileInfo::exists(name))
            continue;
        if (QFile::rename(path, name))
            kept.path = name;
        // Only the first free name is tried; a failed rename does not move on to the next.
        break;
    }
    // stays is true whenever no rename succeeded, including when all 100 names exist.
    kept.stays = kept.path.isEmpty();
    return kept;
}

QString keepRefused(const QString &path, bool *fileStays)
{
    const KeptFile kept = keepAside(path);
    *fileStays = kept.stays;
    if (!kept.path.isEmpty())
        return QCoreApplication::translate("PreferenceFile", ". The file was kept as %1").arg(kept.path);
    if (kept.stays)
        return QCoreApplication::translate("PreferenceFile",
                                           ". The file cannot be kept aside, so the preferences of this session are "
                                           "not saved");
    return QString();
}

Result read(const QString &path, QDomDocument *doc)
{
    QByteArray content;
    const Result checked = readWithinLimits(path, &content);
    // content stays empty when the read failed, and parseChecked() skips the parse for any status
    // but Read.
    return parseChecked(content, doc, checked);
}

} // namespace PreferenceFile
