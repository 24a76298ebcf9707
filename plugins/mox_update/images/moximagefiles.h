#ifndef MILVOR2_MOXIMAGEFILES_H
#define MILVOR2_MOXIMAGEFILES_H

// The update image files of the program folder's "controller_update" folder
// and their readers. The files come from the operator's disk and may be
// damaged: every count and length read from them is checked against the
// file and against the buffers here before it is used.
//
// All integers are unsigned little-endian; a word is 16 bits, a long 32.
//
// System image ("Milvor2_v2.14.1.mv2img", ".mv2mximg"), container header:
//   0 magic 0xD208 | 2 reserved | 4 headerVersion (3 words) | 10 reserved
//   12 systemVersion (3 words) | 18 controllerVersion (2 words) | 22 reserved
//   24 minSystemVersion (3 words) | 30 minControllerVersion (2 words)
//   34 reserved | 36 section count n | 38 n entries back to back:
//   kind (word), fromVersion, toVersion (3 words each for kind 1, 2 words
//   otherwise), offset (long), length (long): 22 bytes for kind 1, else 18.
// System section at its offset: magic 0xA258, name length L (< 30), L bytes,
//   block count N (long), maximum block length M (word), then N times a
//   word K (<= M) and K bytes.
//
// Camera image ("*.MV2mximg"): 0 magic 0xD209 | 2 reserved |
//   4 installedVersion (3 words) | 10 reserved | 12 fromVersion (3 words) |
//   18 reserved | 20 model count n | 22 n model ids | reserved word |
//   section count m | m table entries of 20 bytes | the m sections:
//   magic 0xA259, name length L (< 200), L bytes, block count N (long),
//   a reserved word, then N times a word K and K bytes.

#include "versiontriple.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdio>

namespace MoxImageFormat {
enum : unsigned {
    SystemMagic = 0xD208,
    CameraMagic = 0xD209,
    SystemSectionMagic = 0xA258,
    CameraSectionMagic = 0xA259,
    SystemNameLimit = 30,   // a section name is shorter
    CameraNameLimit = 200,
    // A block is read into a buffer of this size, whatever the section's
    // maximum says.
    BlockBufferSize = 120,
    CameraTableEntrySize = 20
};
}

// "v2.14.1", "v2.14", "v2"; empty when the major part is missing.
QString versionText(const VersionTriple &version);

struct ImageSection
{
    int kind = 0;              // 1 controller software, 2 controller system, 0 other
    quint32 offset = 0;
    quint32 length = 0;        // kept, not used
    VersionTriple fromVersion;
    VersionTriple toVersion;
};

// One system update image; reads its header and section table on
// construction and does not change afterwards.
class MoxData : public QObject
{
    Q_OBJECT

public:
    explicit MoxData(const QString &filePath);

    QString filePath;
    VersionTriple headerVersion;
    VersionTriple systemVersion{0, 2, 0};
    VersionTriple controllerVersion{0, 2, -1};
    VersionTriple minSystemVersion{0, 2, 0};
    VersionTriple minControllerVersion{0, 2, -1};
    VersionTriple maxSystemVersion{0, 2, 0};
    QVector<ImageSection> sections;
    QString versionSuffix;

    int sectionCount() const { return sections.size(); }
    const ImageSection *section(int i) const;
    bool hasSections() const { return !sections.isEmpty(); }
    // The image file positioned at the section's data, or null; the caller
    // closes it.
    std::FILE *openSection(int i) const;
    // 0 when the header and the whole table were read; -1 the file does not
    // open; below -1 a short read or a wrong magic.
    int readHeader();
};

// One camera update image; only the header up to the model ids is read.
class CamUpdateData : public QObject
{
    Q_OBJECT

public:
    explicit CamUpdateData(const QString &filePath, QObject *parent = nullptr);

    QString filePath() const { return m_filePath; }
    QStringList modelIds() const { return m_modelIds; }
    VersionTriple fromVersion() const { return m_fromVersion; }
    VersionTriple installedVersion() const { return m_installedVersion; }
    // False for an image that reads whole and holds no block (no sections,
    // or sections of no blocks only): it updates nothing. A damaged image
    // counts as carrying blocks, so that its transfer reports the damage.
    bool carriesBlocks() const { return m_carriesBlocks; }
    // 0, -1 the file does not open, below -1 a short read or a wrong magic.
    int readHeader();

private:
    QString m_filePath;
    QStringList m_modelIds;
    VersionTriple m_fromVersion;
    VersionTriple m_installedVersion;
    bool m_carriesBlocks = true;
};

// The version suffix of an image file name: "-beta2" of
// "Milvor2_v2.14.1-beta2.mv2img", "rc1" of "Milvor2_v2.14.1rc1.mv2img".
QString suffixFromFileName(const QString &filePath);
// Ascending by the version in the name (prefixes "Milvor2_", "LUMACAM5_").
bool imageFileLessThan(const QString &a, const QString &b);
// The "mv2img" names in version order, then the "mv2mximg" names.
QStringList filterImageFiles(const QStringList &names);
// base/name when base holds an entry of that name, else the first hit in
// its subfolders (name order, ignoring case), depth first; empty when none.
// Symbolic links to folders are not followed and the search goes at most
// MaxSearchDepth folders deep, so a link loop or a deep tree cannot hang the
// start-up.
enum { MaxSearchDepth = 16 };
QString searchFolder(const QString &base, const QString &name, int depth = 0);

// Readers of the section data, shared by the transfer and the fuzz target.
// They read from an open file at its current position and never past the
// block buffer.
class SystemSectionReader
{
public:
    explicit SystemSectionReader(std::FILE *file) : m_file(file) {}
    // 0; -3 a short read; -4 a wrong magic or a name of 30 bytes or more.
    int readHeader();
    // The block's bytes into buffer (BlockBufferSize bytes); 0, -3 a short
    // read, -4 a length above the maximum or above the buffer (nothing of
    // the block is read then).
    int readBlock(char *buffer, int *length);

    quint32 blockCount = 0;
    quint32 maxBlockLength = 0;

private:
    std::FILE *m_file;
};

class CameraImageReader
{
public:
    explicit CameraImageReader(std::FILE *file) : m_file(file) {}
    // Header and section table, values unused; 0, -2 and -4 and below for a
    // short read, -3 a wrong magic.
    int readHeader();
    quint32 sectionCount = 0;

private:
    std::FILE *m_file;
};

class CameraSectionReader
{
public:
    explicit CameraSectionReader(std::FILE *file) : m_file(file) {}
    // 0; -101 magic, -102 wrong magic, -103 name length, -104 name (also a
    // name of 200 bytes or more), -105 block count, -106 reserved word.
    int readHeader();
    // 0; -107 the length; -108 the bytes, or a block longer than the buffer.
    int readBlock(char *buffer, int *length);

    quint32 blockCount = 0;

private:
    std::FILE *m_file;
};

// Opens a path for reading in binary mode; null when it does not open.
std::FILE *openImageFile(const QString &path);

// Whether the camera image at path reads whole up to its first block and
// holds none: its header and table, then every section's header with a
// block count of 0. False when the file does not open or a read fails.
bool cameraImageIsEmpty(const QString &path);

#endif
