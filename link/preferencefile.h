#ifndef MILVOR2_PREFERENCEFILE_H
#define MILVOR2_PREFERENCEFILE_H

// The plugins' preference files, read with the main program's limits: a
// file nested deeper than the format needs or larger than such a file can
// be is a parse error, reported before the document parser (which recurses
// once per level and holds the whole file) sees it.

#include <QByteArray>
#include <QString>

class QDomDocument;

namespace PreferenceFile {

// Root, section, value and some markup inside a value: the main program's
// limit too.
constexpr int MaxElementDepth = 16;
// The files hold a few lines of settings, well under a few kB.
constexpr qint64 MaxBytes = 256 * 1024;

struct Result
{
    enum Status {
        Read,       // doc holds the file (checkLimits: within the limits)
        Missing,    // no such file
        Unreadable, // exists but cannot be opened or read
        TooLarge,   // larger than MaxBytes: message says so
        Malformed   // too deep or no XML: message, line, column
    };
    Status status = Missing;
    QString message;
    int line = 0;
    int column = 0;
};

// Parses content into doc (no namespace processing).
Result parse(const QByteArray &content, QDomDocument *doc);
// Reads path (at most MaxBytes of it) and parses it.
Result read(const QString &path, QDomDocument *doc);
// The file's content, at most MaxBytes + 1 bytes of it: what parse() needs
// to tell a file that is too large.
QByteArray readContent(const QString &path, bool *opened);

// For a plugin that reads its file with a stream reader of its own (whose
// messages the operator knows): size and depth only, without recursion.
// Malformed XML that is not too deep passes as Read, for that reader to
// report.
Result checkLimits(const QByteArray &content);
// Reads path into *content and checks it: Missing, Unreadable, or
// checkLimits().
Result readWithinLimits(const QString &path, QByteArray *content);

// A preference file that was refused is renamed to
// "<name>-unreadable-<yyyy-MM-dd_hh-mm-ss>.<suffix>" beside it before
// anything is written: the program's writes would replace it with built-in
// values, and the writer keeps a single backup, which the next write
// replaces. Nothing is done for a missing or empty file or one that is no
// regular file: there is nothing of the operator's to lose.
struct KeptFile
{
    QString path;       // the new name; empty when the file was not moved
    bool stays = false; // a file with content could not be moved: writing would replace it
};
KeptFile keepAside(const QString &path);

// keepAside() for a plugin's refusal, whose message is one line without a
// final full stop: returns what to append to that message, ". The file was
// kept as <new name>", or, for a file with content that stays where it is,
// a sentence saying that this session's preferences are not saved, and then
// *fileStays is true: the plugin's saves must leave that file alone. Empty
// (and *fileStays false) when there is nothing to keep: no file, an empty
// one, or no regular file.
QString keepRefused(const QString &path, bool *fileStays);

} // namespace PreferenceFile

#endif
