#include "preferencefile.h"

#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>

namespace PreferenceFile {

Result parse(const QByteArray &content, QDomDocument *doc)
{
    Result result;
    result.status = Result::Malformed;
    if (content.size() > MaxBytes) {
        result.message = QStringLiteral("the file is larger than %1 bytes").arg(MaxBytes);
        return result;
    }
    // Without recursion: malformed XML is left to the document parser.
    QXmlStreamReader xml(content);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MaxElementDepth) {
            result.message = QStringLiteral("elements are nested deeper than %1 levels").arg(MaxElementDepth);
            result.line = int(xml.lineNumber());
            result.column = int(xml.columnNumber());
            return result;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    if (!doc->setContent(content, false, &result.message, &result.line, &result.column))
        return result;
    result.status = Result::Read;
    result.message.clear();
    return result;
}

QByteArray readContent(const QString &path, bool *opened)
{
    QFile file(path);
    *opened = file.open(QIODevice::ReadOnly);
    if (!*opened)
        return QByteArray();
    const QByteArray content = file.read(MaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        *opened = false;
    return content;
}

Result read(const QString &path, QDomDocument *doc)
{
    Result result;
    if (!QFile::exists(path))
        return result;
    bool opened = false;
    const QByteArray content = readContent(path, &opened);
    if (!opened) {
        result.status = Result::Unreadable;
        return result;
    }
    return parse(content, doc);
}

} // namespace PreferenceFile
