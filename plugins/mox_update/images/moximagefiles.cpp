/*
 * Reads the update image files and their names. MoxData and CamUpdateData open a file, read the
 * container header (and, for system images, the section table) into their fields, and close it
 * again. SystemSectionReader, CameraImageReader and CameraSectionReader work on a file the caller
 * has opened and positioned, and the caller closes it: openSection and cameraImageIsEmpty do this.
 * Every field is read through readWord and readLong, which fail on a short read, so a cut file
 * ends a parse with a negative code. The free functions derive suffixes and order from file names
 * and look for the update folder.
 */
#include "moximagefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

bool readWord(std::FILE *file, quint32 *value)
{
    // Low byte first: the bytes 0x08, 0xD2 give 0xD208.
    unsigned char bytes[2];
    if (std::fread(bytes, 1, 2, file) != 2)
        return false;
    *value = quint32(bytes[0]) | quint32(bytes[1]) << 8;
    return true;
}

bool readLong(std::FILE *file, quint32 *value)
{
    // Same as readWord over four bytes, least significant first.
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4)
        return false;
    *value = quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
    return true;
}

// Two or three words; a two-word version has no patch.
bool readVersion(std::FILE *file, int words, VersionTriple *version)
{
    quint32 major = 0, minor = 0, patch = 0;
    if (!readWord(file, &major) || !readWord(file, &minor))
        return false;
    // Major and minor are stored before the patch is read, so a short read of the patch still
    // leaves them changed.
    version->major = int(major);
    version->minor = int(minor);
    // -1 marks a two-word version, so versionText stops after the minor.
    version->patch = -1;
    if (words == 3) {
        if (!readWord(file, &patch))
            return false;
        version->patch = int(patch);
    }
    return true;
}

// Passes over count bytes by reading them, so that a cut file fails here.
bool skipBytes(std::FILE *file, quint32 count)
{
    char scratch[256];
    while (count > 0) {
        // At most one buffer per pass: a count of 600 reads 256, 256, then 88 bytes.
        const size_t step = std::min<size_t>(count, sizeof scratch);
        if (std::fread(scratch, 1, step, file) != step)
            return false;
        count -= quint32(step);
    }
    return true;
}

QString stripImagePrefixes(QString base)
{
    // Used only by imageFileLessThan, so that the version parse sees the name without the known
    // prefixes.
    if (base.startsWith(QLatin1String("Milvor2_")))
        base.remove(QStringLiteral("Milvor2_"));
    if (base.startsWith(QLatin1String("LUMACAM5_")))
        base.remove(QStringLiteral("LUMACAM5_"));
    return base;
}

}

QString versionText(const VersionTriple &version)
{
    if (version.major < 0)
        return QString();
    // {2, 14, -1} gives "v2.14"; a negative minor gives "v2" whatever the patch holds.
    QString text = QStringLiteral("v%1").arg(version.major);
    if (version.minor >= 0) {
        text += QStringLiteral(".%1").arg(version.minor);
        if (version.patch >= 0)
            text += QStringLiteral(".%1").arg(version.patch);
    }
    return text;
}

std::FILE *openImageFile(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    // The path is converted with QFile::encodeName, so fopen gets the local 8-bit form of a name
    // with non-ASCII characters.
    return std::fopen(QFile::encodeName(path).constData(), "rb");
}

// ---- MoxData

MoxData::MoxData(const QString &path) : filePath(path)
{
    // Taken from the name before the header, so the suffix is set even for a damaged file.
    versionSuffix = suffixFromFileName(path);
    // A failed read empties the table, so hasSections() is false. The version fields keep whatever
    // was read before the failure, or their defaults.
    if (readHeader() != 0)
        sections.clear();
}

const ImageSection *MoxData::section(int i) const
{
    // Null for any index outside the table, so openSection fails cleanly on a bad index.
    if (i < 0 || i >= sections.size())
        return nullptr;
    return &sections.at(i);
}

std::FILE *MoxData::openSection(int i) const
{
    const ImageSection *record = section(i);
    if (!record)
        return nullptr;
    std::FILE *file = openImageFile(filePath);
    if (!file)
        return nullptr;
    // Leaves the file at the section header, where SystemSectionReader::readHeader expects to
    // start.
    if (std::fseek(file, long(record->offset), SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

int MoxData::readHeader()
{
    std::FILE *file = openImageFile(filePath);
    if (!file)
        return -1;
    // Every early return goes through fail, so the handle is closed on each error path.
    const auto fail = [file](int code) {
        std::fclose(file);
        return code;
    };
    quint32 word = 0;
    if (!readWord(file, &word))
        return fail(-2);
    if (word != MoxImageFormat::SystemMagic)
        return fail(-3);
    // Reserved words are read into word and dropped. Reading them keeps the position in step with
    // the fixed offsets of the layout.
    if (!readWord(file, &word))
        return fail(-4);
    if (!readVersion(file, 3, &headerVersion))
        return fail(-5);
    if (!readWord(file, &word))
        return fail(-6);
    if (!readVersion(file, 3, &systemVersion))
        return fail(-7);
    if (!readVersion(file, 2, &controllerVersion))
        return fail(-8);
    if (!readWord(file, &word))
        return fail(-9);
    if (!readVersion(file, 3, &minSystemVersion))
        return fail(-10);
    if (!readVersion(file, 2, &minControllerVersion))
        return fail(-11);
    if (!readWord(file, &word))
        return fail(-12);
    quint32 count = 0;
    if (!readWord(file, &count))
        return fail(-13);
    // A word: at most 65535 entries of a few bytes each.
    sections.resize(int(count));
    // Entries are filled in place. On a failure the table is left partly filled, and the
    // constructor then clears it.
    for (int i = 0; i < int(count); ++i) {
        ImageSection &entry = sections[i];
        quint32 kind = 0;
        if (!readWord(file, &kind))
            return fail(-14);
        // Any kind other than 1 or 2 is kept as 0. Only kind 1 has three-word versions, which
        // gives 22-byte entries; all others take 18.
        entry.kind = (kind == 1 || kind == 2) ? int(kind) : 0;
        const int words = entry.kind == 1 ? 3 : 2;
        if (!readVersion(file, words, &entry.fromVersion))
            return fail(-15);
        if (!readVersion(file, words, &entry.toVersion))
            return fail(-16);
        // The last kind 1 entry in table order wins, not the one with the highest version.
        if (entry.kind == 1)
            maxSystemVersion = entry.toVersion;
        if (!readLong(file, &entry.offset))
            return fail(-17);
        if (!readLong(file, &entry.length))
            return fail(-18);
    }
    std::fclose(file);
    return 0;
}

// ---- CamUpdateData

CamUpdateData::CamUpdateData(const QString &path, QObject *parent) : QObject(parent), m_filePath(path)
{
    // The result is ignored. A failed read leaves the model ids empty and the versions at their
    // defaults, so no camera matches the image.
    readHeader();
    // A damaged or unopenable file makes cameraImageIsEmpty false, so the image counts as carrying
    // blocks.
    m_carriesBlocks = !cameraImageIsEmpty(path);
}

int CamUpdateData::readHeader()
{
    std::FILE *file = openImageFile(m_filePath);
    if (!file)
        return -1;
    const auto fail = [file](int code) {
        std::fclose(file);
        return code;
    };
    quint32 word = 0;
    if (!readWord(file, &word))
        return fail(-2);
    if (word != MoxImageFormat::CameraMagic)
        return fail(-3);
    if (!readWord(file, &word))
        return fail(-4);
    if (!readVersion(file, 3, &m_installedVersion))
        return fail(-5);
    if (!readWord(file, &word))
        return fail(-6);
    if (!readVersion(file, 3, &m_fromVersion))
        return fail(-7);
    if (!readWord(file, &word))
        return fail(-8);
    quint32 count = 0;
    if (!readWord(file, &count))
        return fail(-9);
    m_modelIds.clear();
    for (quint32 i = 0; i < count; ++i) {
        if (!readWord(file, &word))
            return fail(-10);
        // Four hex digits, zero-padded and lowercase: the word 0x12 gives "0x0012".
        m_modelIds.append(QStringLiteral("0x%1").arg(word, 4, 16, QLatin1Char('0')));
    }
    std::fclose(file);
    return 0;
}

// ---- names and folders

QString suffixFromFileName(const QString &filePath)
{
    QString base = QFileInfo(filePath).completeBaseName();
    if (base.startsWith(QLatin1String("Milvor2_")))
        base.remove(0, 8);
    else if (base.startsWith(QLatin1String("LUMACAM5_")))
        base.remove(0, 9);
    // "Milvor2_v2.14.1-beta2" becomes "v2.14.1-beta2" and the text "2.14.1-beta2". The run
    // collects "2.14.1", passes over '-', and stops at 'b', so removing the run leaves "-beta2".
    // "2.14.1rc1" stops at 'r' and leaves "rc1".
    const int first = base.indexOf(QLatin1Char('v'));
    if (first < 0)
        return QString();
    const int second = base.indexOf(QLatin1Char('v'), first + 1);
    QString text = second < 0 ? base.mid(first + 1) : base.mid(first + 1, second - first - 1);
    QString run;
    for (const QChar c : text) {
        if (c.isDigit() || c == QLatin1Char('.'))
            run += c;
        else if (c.isLetter())
            break;
    }
    if (!run.isEmpty())
        text.remove(run);
    return text;
}

bool imageFileLessThan(const QString &a, const QString &b)
{
    const VersionTriple va = VersionTriple::fromString(stripImagePrefixes(QFileInfo(a).completeBaseName()));
    const VersionTriple vb = VersionTriple::fromString(stripImagePrefixes(QFileInfo(b).completeBaseName()));
    // Uses VersionTriple's operator<. Names whose versions compare equal keep their input order,
    // because filterImageFiles sorts stably.
    return va < vb;
}

QStringList filterImageFiles(const QStringList &names)
{
    QStringList plain, combined;
    for (const QString &name : names) {
        // The extension is lowercased, so a camera image named "*.MV2mximg" lands among the
        // combined names.
        const QString suffix = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toLower();
        // Without a dot, lastIndexOf gives -1 and the "suffix" would be the whole name, so such
        // names are skipped.
        if (!name.contains(QLatin1Char('.')))
            continue;
        if (suffix == QLatin1String("mv2img"))
            plain.append(name);
        else if (suffix == QLatin1String("mv2mximg"))
            combined.append(name);
    }
    std::stable_sort(plain.begin(), plain.end(), imageFileLessThan);
    std::stable_sort(combined.begin(), combined.end(), imageFileLessThan);
    return plain + combined;
}

QString searchFolder(const QString &base, const QString &name, int depth)
{
    QDir dir(base);
    // Matches a file or a folder of that name.
    if (dir.exists(name))
        return base + QDir::separator() + name;
    // The depth is checked after the direct look, so a folder at MaxSearchDepth is still searched
    // itself, but not its subfolders.
    if (depth >= MaxSearchDepth)
        return QString();
    const QStringList folders =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QString &folder : folders) {
        const QString found = searchFolder(base + QDir::separator() + folder, name, depth + 1);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// ---- section readers

int SystemSectionReader::readHeader()
{
    quint32 magic = 0, nameLength = 0;
    if (!readWord(m_file, &magic))
        return -3;
    if (magic != MoxImageFormat::SystemSectionMagic)
        return -4;
    if (!readWord(m_file, &nameLength))
        return -3;
    // The length is rejected before anything is skipped, so a huge length never causes a long
    // read.
    if (nameLength >= MoxImageFormat::SystemNameLimit)
        return -4;
    if (!skipBytes(m_file, nameLength))
        return -3;
    if (!readLong(m_file, &blockCount) || !readWord(m_file, &maxBlockLength))
        return -3;
    return 0;
}

int SystemSectionReader::readBlock(char *buffer, int *length)
{
    quint32 size = 0;
    if (!readWord(m_file, &size))
        return -3;
    // Both limits are checked before any byte is read, so a block never writes past the
    // BlockBufferSize buffer, whatever the section's maximum claims.
    if (size > maxBlockLength || size > MoxImageFormat::BlockBufferSize)
        return -4;
    if (std::fread(buffer, 1, size, m_file) != size)
        return -3;
    *length = int(size);
    return 0;
}

int CameraImageReader::readHeader()
{
    quint32 word = 0;
    if (!readWord(m_file, &word))
        return -2;
    if (word != MoxImageFormat::CameraMagic)
        return -3;
    // reserved, installed version, reserved, from version, reserved
    if (!skipBytes(m_file, 2 + 6 + 2 + 6 + 2))
        return -4;
    quint32 models = 0;
    if (!readWord(m_file, &models))
        return -5;
    // The model count is a word, so models * 2 cannot overflow.
    if (!skipBytes(m_file, models * 2))
        return -6;
    if (!readWord(m_file, &word))
        return -7;
    if (!readWord(m_file, &sectionCount))
        return -8;
    // At most 65535 * 20 bytes. Afterwards the file sits at the first section header, which is
    // where cameraImageIsEmpty goes on reading.
    if (!skipBytes(m_file, sectionCount * MoxImageFormat::CameraTableEntrySize))
        return -9;
    return 0;
}

int CameraSectionReader::readHeader()
{
    quint32 magic = 0, nameLength = 0, reserved = 0;
    if (!readWord(m_file, &magic))
        return -101;
    if (magic != MoxImageFormat::CameraSectionMagic)
        return -102;
    if (!readWord(m_file, &nameLength))
        return -103;
    // The length test comes first, so the skip only runs for names under the limit.
    if (nameLength >= MoxImageFormat::CameraNameLimit || !skipBytes(m_file, nameLength))
        return -104;
    if (!readLong(m_file, &blockCount))
        return -105;
    if (!readWord(m_file, &reserved))
        return -106;
    return 0;
}

int CameraSectionReader::readBlock(char *buffer, int *length)
{
    quint32 size = 0;
    if (!readWord(m_file, &size))
        return -107;
    // Unlike system sections, there is no per-section maximum, only the buffer limit.
    if (size > MoxImageFormat::BlockBufferSize)
        return -108;
    if (std::fread(buffer, 1, size, m_file) != size)
        return -108;
    *length = int(size);
    return 0;
}

bool cameraImageIsEmpty(const QString &path)
{
    std::FILE *file = openImageFile(path);
    if (!file)
        return false;
    // Stays false when the image header fails, so a damaged image does not count as empty.
    bool empty = false;
    CameraImageReader image(file);
    if (image.readHeader() == 0) {
        // Sections of no blocks lie back to back: each header follows the
        // one before.
        empty = true;
        // An image with no sections is empty. The loop stops at the first section with blocks or a
        // failed header. Section headers only follow one another while every earlier section had
        // no blocks, so reading further would land inside block data.
        for (quint32 s = 0; s < image.sectionCount && empty; ++s) {
            CameraSectionReader section(file);
            empty = section.readHeader() == 0 && section.blockCount == 0;
        }
    }
    std::fclose(file);
    return empty;
}

#include "moc_moximagefiles.cpp"
