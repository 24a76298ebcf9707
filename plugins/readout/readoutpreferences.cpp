/*
 * Writes and reads the XML file holding the column widths of the data display. document builds the
 * DOM and serialises it, and save creates the directory and hands the bytes to SafeFileWriter.
 * load lets PreferenceFile read and parse the file, turns each failure status into an event text,
 * checks the root tag, and applies every child element to the widths in turn. Both directions
 * share the tag names built by tag6d and tag3d.
 */
#include "readoutpreferences.h"

#include "preferencefile.h"

#include "safefilewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTextStream>

namespace {

// Written as the root and required as the root on load.
const char Root[] = "MILVOR";
// Written instead of a hidden 6D column's width, so that column comes back 60 wide on the next
// load.
const int HiddenColumnWidth = 60;

// Uses the "Readout" context so these texts translate like the display's own.
QString tr(const char *text)
{
    return QCoreApplication::translate("Readout", text);
}

QString tag6d(int column)
{
    return QStringLiteral("TABLE_6D_COLUMN_%1").arg(column);
}

QString tag3d(int column)
{
    return QStringLiteral("TABLE_3D_COLUMN_%1").arg(column);
}

// Sets the width of the element's column when it names one and carries an
// integer WIDTH.
void apply(const QDomElement &e, ReadoutColumnWidths *widths)
{
    if (e.isNull())
        return;
    // The current width is the default, so an element without WIDTH parses to the same value. A
    // non-integer leaves ok false and the width untouched.
    const auto read = [&e](int *width) {
        bool ok = false;
        const int value = e.attribute(QStringLiteral("WIDTH"), QString::number(*width)).toInt(&ok);
        if (ok)
            *width = value;
    };
    // Each tag is compared with every column name. An unknown tag matches none, and a repeated tag
    // lets the later element win.
    for (int i = 0; i < ReadoutColumnWidths::Columns6d; ++i)
        if (e.tagName() == tag6d(i))
            read(&widths->table6d[i]);
    for (int i = 0; i < ReadoutColumnWidths::Columns3d; ++i)
        if (e.tagName() == tag3d(i))
            read(&widths->table3d[i]);
}

}

QString ReadoutPreferences::fileName(const QString &directory)
{
    return directory + QStringLiteral("/readout-preferences.xml");
}

QByteArray ReadoutPreferences::document(const ReadoutColumnWidths &widths)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QLatin1String(Root));
    doc.appendChild(root);
    for (int i = 0; i < ReadoutColumnWidths::Columns6d; ++i) {
        QDomElement e = doc.createElement(tag6d(i));
        // QVector::value gives 0 past the end, and 0 is below 1, so a short vector is written as
        // 60s.
        const int width = widths.table6d.value(i);
        e.setAttribute(QStringLiteral("WIDTH"), width < 1 ? HiddenColumnWidth : width);
        root.appendChild(e);
    }
    for (int i = 0; i < ReadoutColumnWidths::Columns3d; ++i) {
        QDomElement e = doc.createElement(tag3d(i));
        // 3D widths are written as they are, 0 included.
        e.setAttribute(QStringLiteral("WIDTH"), widths.table3d.value(i));
        root.appendChild(e);
    }
    QByteArray bytes;
    QTextStream stream(&bytes);
    stream.setCodec("UTF-8");
    doc.save(stream, 4);
    // The stream buffers, so without the flush the bytes could still be empty when returned.
    stream.flush();
    return bytes;
}

QString ReadoutPreferences::save(const QString &directory, const ReadoutColumnWidths &widths)
{
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(directory))
        return tr("Error: Writing data display preferences. Directory %1 doesn't exist and cannot be created")
            .arg(directory);
    const QString file = fileName(directory);
    if (SafeFileWriter::write(file, document(widths), nullptr) != SafeFileWriter::Written)
        return tr("Error: Writing data display preferences. File %1 cannot be opened for writing").arg(file);
    // An empty string means the file was written.
    return QString();
}

QString ReadoutPreferences::load(const QString &directory, ReadoutColumnWidths *widths, bool *fileStays)
{
    *fileStays = false;
    const QString name = fileName(directory);
    // The next save would write the built-in widths over a refused file.
    const auto refuse = [&](const QString &text) { return text + PreferenceFile::keepRefused(name, fileStays); };
    QDomDocument doc;
    const PreferenceFile::Result read = PreferenceFile::read(name, &doc);
    // No file is the normal first run: widths stay as given and nothing is reported.
    if (read.status == PreferenceFile::Result::Missing)
        return QString();
    if (read.status == PreferenceFile::Result::Unreadable)
        return refuse(tr("Error: Loading data display preferences. File %1 cannot be opened for reading. Using "
                         "built-in values")
                          .arg(name));
    // Refused before parsing: there is no place in the file to name.
    if (read.status == PreferenceFile::Result::TooLarge)
        return refuse(tr("Error: Loading data display preferences while parsing %1 :\n%2. Using built-in values")
                          .arg(name, read.message));
    // Any remaining status is a parse error, and only these carry a line and column.
    if (read.status != PreferenceFile::Result::Read)
        return refuse(tr("Error: Loading data display preferences while parsing %1 (Line %2, Column %3) :\n%4. "
                         "Using built-in values")
                          .arg(name)
                          .arg(read.line)
                          .arg(read.column)
                          .arg(read.message));
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String(Root))
        return refuse(tr("Error: Loading data display preferences Error while parsing %1 : The file doesn't look "
                         "like a valid preferences file. Using built-in values")
                          .arg(name));
    // toElement turns text and comment nodes into null elements, which apply ignores.
    for (QDomNode n = root.firstChild(); !n.isNull(); n = n.nextSibling())
        apply(n.toElement(), widths);
    return QString();
}
