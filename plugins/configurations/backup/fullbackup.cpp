/*
 * Collects a controller's settings into the object's public fields, writes them to an XML backup
 * file, reads such a file back and restores the fields to a controller. A backup is taken with
 * readFromController then writeToFile. A restore runs validateFile, then readFromFile, then
 * isCompatible and checkValues, then restoreToController. Both directions go through the same
 * fields, and every controller command goes through m_io. Within a restore, the configuration
 * package in configData is uploaded before the import list is asked for and its items are
 * imported.
 */
#include "fullbackup.h"

#include "controllercount.h"
#include "busnames.h"
#include "configurationlistentry.h"
#include "controllerfiletransfer.h"
#include "iomanager.h"

#include <QAbstractMessageHandler>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QRegularExpression>
#include <QResource>
#include <QUrl>
#include <QXmlSchema>
#include <QXmlSchemaValidator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstring>
#include <functional>

// Outside any namespace, as the resource system wants it.
static void initBackupResources()
{
    // Registers the embedded resource so that schemaText can open the schema by its resource path.
    Q_INIT_RESOURCE(backup);
}

namespace {

// Checked on reading: a file whose filetype text differs from this is refused, as is one whose
// backup type differs from BackupType.
const char FileType[] = "OXABackup";
const char BackupType[] = "MOXFull";
const char FormatVersion[] = "v1.0.0";
// Model text as m_versions reports it. It is written as CompactModelCode, and any other model as
// OtherModelCode; on reading, only CompactModelCode is turned back into this text.
const char CompactModel[] = "ZENTIQ";
const char CompactModelCode[] = "20";
const char OtherModelCode[] = "0";
// The only format version read_OXAFileInfo_fromFile and read_OXABackupInfo_fromFile accept.
const VersionTriple SupportedFormat(1, 0, 0);
// Longest command text, without its NUL.
const int MaxCommandLength = IOManager::TextSize - 1;

// Equal only when all three parts match.
bool sameVersion(const VersionTriple &a, const VersionTriple &b)
{
    return a.major == b.major && a.minor == b.minor && a.patch == b.patch;
}

// Reads the children of the element whose start tag the reader stands on,
// up to its end tag, handing each child's start tag to child(). Text and
// comments between children are skipped. False when child() refuses, the
// stream fails or the document ends inside the element.
bool readChildren(QXmlStreamReader &xml, const std::function<bool(const QStringRef &)> &child)
{
    // A reader standing anywhere but on a start tag would otherwise read the parent's remaining
    // content as children.
    if (!xml.isStartElement())
        return false;
    while (!xml.atEnd()) {
        // child() must leave the reader on its child's end tag; a child that stopped earlier would
        // have its end tag taken for this element's, ending the loop too soon.
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!child(xml.name()))
                return false;
            break;
        case QXmlStreamReader::EndElement:
            // Children consume their own end tags: this one is ours.
            return true;
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    // The input ran out before this element's end tag.
    return false;
}

// The text of the text element whose start tag the reader stands on; the
// reader ends on its end tag. An element without text gives the empty text.
// cdata tells whether the text came as a CDATA section. False when the
// token after the start tag is neither text nor the end tag, or a child
// element follows.
bool readText(QXmlStreamReader &xml, QString *text, bool *cdata = nullptr)
{
    // Cleared first, so the target field is overwritten even when the read then fails.
    text->clear();
    if (cdata)
        *cdata = false;
    // An empty element such as <name/> gives EndElement at once, which yields the empty text and
    // true.
    QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement)
        return true;
    if (token != QXmlStreamReader::Characters)
        return false;
    if (cdata)
        *cdata = xml.isCDATA();
    *text = xml.text().toString();
    // Text broken by a comment is joined: "ab<!--x-->cd" gives "abcd". cdata reflects only the
    // first piece.
    while (!xml.atEnd()) {
        token = xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            return true;
        if (token == QXmlStreamReader::Characters)
            text->append(xml.text());
        else if (token != QXmlStreamReader::Comment && token != QXmlStreamReader::ProcessingInstruction)
            return false;
    }
    return false;
}

// An empty element gives a default VersionTriple; other text must parse through
// VersionTriple::fromString.
bool readVersion(QXmlStreamReader &xml, VersionTriple *version)
{
    QString text;
    if (!readText(xml, &text))
        return false;
    if (text.isEmpty()) {
        // What the writer makes of a version that was never read.
        *version = VersionTriple();
        return true;
    }
    bool ok = false;
    *version = VersionTriple::fromString(text, &ok);
    return ok;
}

bool readFormatVersion(QXmlStreamReader &xml)
{
    VersionTriple version;
    return readVersion(xml, &version) && sameVersion(version, SupportedFormat);
}

// Logs why followed by name and returns false, so "read() || refuse(...)" logs only when read()
// fails and still yields false.
bool refuse(const char *why, const QStringRef &name)
{
    qDebug().noquote() << why + name.toString();
    return false;
}

bool isIPv4(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\z"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i) {
        if (match.captured(i).toInt() > 255)
            return false;
    }
    return true;
}

bool isNetSetting(const QString &net)
{
    if (net == QLatin1String("dhcp") || net == QLatin1String("none"))
        return true;
    const QStringList words = net.split(QLatin1Char(' '));
    return words.size() == 4 && words.at(0) == QLatin1String("ip") && isIPv4(words.at(1)) && isIPv4(words.at(2))
           && (isIPv4(words.at(3)) || words.at(3) == QLatin1String("none"));
}

// Swallows every schema and validation message, so validateFile reports only a result code.
class SilentSchemaMessages : public QAbstractMessageHandler
{
protected:
    void handleMessage(QtMsgType, const QString &, const QUrl &, const QSourceLocation &) override {}
};

// Refuses every request: a backup file may name any address as its schema
// location, and validating it must neither reach out nor wait on the
// network in the GUI thread.
class NoNetworkAccess : public QNetworkAccessManager
{
protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &, QIODevice *outgoingData) override
    {
        // A scheme nothing serves: the reply fails at once, without I/O.
        return QNetworkAccessManager::createRequest(operation, QNetworkRequest(QUrl(QStringLiteral("refused:"))),
                                                    outgoingData);
    }
};

// The file's bytes, or nothing when it cannot be read or is larger than a
// backup can be.
bool readBackupBytes(const QString &path, QByteArray *bytes)
{
    // The size check turns away large files before reading. Reading one byte past the limit and
    // checking again also catches a file that grew after size() was taken.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > FullBackup::MaxFileBytes)
        return false;
    *bytes = file.read(FullBackup::MaxFileBytes + 1);
    return bytes->size() <= FullBackup::MaxFileBytes && file.error() == QFileDevice::NoError;
}

}

// Both pointers are dereferenced without a null check by the controller methods, so they must stay
// valid while those run.
FullBackup::FullBackup(IOManager *io, BackendVersions *versions) : m_io(io), m_versions(versions)
{
}

FullBackup::~FullBackup() = default;

// (2,5,3) gives "v2.5.3" and (2,5,-1) gives "v2.5". A negative minor drops the patch too, and a
// negative major gives the empty text.
QString FullBackup::versionToString(const VersionTriple &version)
{
    if (version.major < 0)
        return QString();
    QString text = QStringLiteral("v") + QString::number(version.major);
    if (version.minor >= 0) {
        text += QLatin1Char('.') + QString::number(version.minor);
        if (version.patch >= 0)
            text += QLatin1Char('.') + QString::number(version.patch);
    }
    return text;
}

// --- file -------------------------------------------------------------------

bool FullBackup::writeToFile(const QString &path)
{
    // Through a file beside the old one that takes its place only when
    // complete: a full disk or a kill never leaves a fragment of a backup
    // in place of the earlier one.
    // Only a regular file (or none) is replaced: the new file takes the old
    // one's place by a rename, which must never replace a device.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setCodec("UTF-8");
    xml.setAutoFormatting(true);
    // A negative indent makes Qt indent with tabs, one per nesting level.
    xml.setAutoFormattingIndent(-1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("OXA"));
    // Written in a fixed order; read_OXA_fromFile accepts the sections in any order.
    write_OXAFileInfo_toFile(xml);
    write_OXAControllerInfo_toFile(xml);
    write_OXABackupInfo_toFile(xml);
    write_OXABackupData_toFile(xml);
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer's error flag reports failed writes to the device. cancelWriting discards the
    // temporary file and leaves any earlier backup untouched.
    if (xml.hasError()) {
        file.cancelWriting();
        return false;
    }
    // commit() flushes and syncs: a full disk shows there at the latest.
    return file.commit();
}

void FullBackup::write_OXAFileInfo_toFile(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("OXAFileInfo"));
    xml.writeTextElement(QStringLiteral("filetype"), QLatin1String(FileType));
    xml.writeTextElement(QStringLiteral("version"), QLatin1String(FormatVersion));
    xml.writeEndElement();
}

void FullBackup::write_OXAControllerInfo_toFile(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("OXAControllerInfo"));
    xml.writeTextElement(QStringLiteral("name"), name);
    xml.writeTextElement(QStringLiteral("serial"), serial);
    xml.writeTextElement(QStringLiteral("ptVersion"), versionToString(ptVersion));
    xml.writeTextElement(QStringLiteral("ctVersion"), versionToString(ctVersion));
    xml.writeTextElement(QStringLiteral("systemModel"), QLatin1String(systemModel == QLatin1String(CompactModel)
                                                                          ? CompactModelCode
                                                                          : OtherModelCode));
    xml.writeEndElement();
}

void FullBackup::write_OXABackupInfo_toFile(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("OXABackupInfo"));
    xml.writeTextElement(QStringLiteral("type"), QLatin1String(BackupType));
    xml.writeTextElement(QStringLiteral("version"), QLatin1String(FormatVersion));
    // Local time without a zone; the reader only requires this element to hold text.
    xml.writeTextElement(QStringLiteral("creationDate"),
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
    xml.writeEndElement();
}

void FullBackup::write_OXABackupData_toFile(QXmlStreamWriter &xml)
{
    xml.writeStartElement(QStringLiteral("OXABackupData"));
    xml.writeTextElement(QStringLiteral("net"), net);
    xml.writeTextElement(QStringLiteral("domain"), domain);
    xml.writeTextElement(QStringLiteral("nameServer"), nameServer);
    xml.writeTextElement(QStringLiteral("ntpServer"), ntpServer);
    // An empty list becomes <slaves/>, which read_slaves_fromFile reads as no children.
    if (slaves.isEmpty()) {
        xml.writeEmptyElement(QStringLiteral("slaves"));
    } else {
        xml.writeStartElement(QStringLiteral("slaves"));
        for (const QString &slave : slaves)
            xml.writeTextElement(QStringLiteral("slave"), slave);
        xml.writeEndElement();
    }
    xml.writeTextElement(QStringLiteral("activeConfig"), activeConfig);
    xml.writeStartElement(QStringLiteral("configData"));
    // Base64 inside CDATA; read_OXABackupData_fromFile refuses non-empty configData that is not
    // CDATA.
    xml.writeCDATA(QString::fromLatin1(configData.toBase64()));
    xml.writeEndElement();
    xml.writeEndElement();
}

// Does no schema check itself; that is validateFile's part. Fields are overwritten only as their
// elements appear, so values absent from the file stay as they were. A file holding no OXA element
// leaves them all unchanged and returns true.
bool FullBackup::readFromFile(const QString &path)
{
    QByteArray bytes;
    if (!readBackupBytes(path, &bytes))
        return false;
    // read_slaves_fromFile appends, so without this a second read would add to the first file's
    // list.
    slaves.clear();
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("OXA")) {
            if (!read_OXA_fromFile(xml))
                return false;
        }
    }
    return true;
}

// Any child other than the four sections stops the read. A section that appears twice is read
// twice, and the later one wins.
bool FullBackup::read_OXA_fromFile(QXmlStreamReader &xml)
{
    return readChildren(xml, [this, &xml](const QStringRef &child) {
        if (child == QLatin1String("OXAFileInfo"))
            return read_OXAFileInfo_fromFile(xml) || refuse("read_OXAFileInfo_fromFile() failed", QStringRef());
        if (child == QLatin1String("OXAControllerInfo"))
            return read_OXAControllerInfo_fromFile(xml)
                   || refuse("read_OXAControllerInfo_fromFile() failed", QStringRef());
        if (child == QLatin1String("OXABackupInfo"))
            return read_OXABackupInfo_fromFile(xml) || refuse("read_OXABackupInfo_fromFile() failed", QStringRef());
        if (child == QLatin1String("OXABackupData"))
            return read_OXABackupData_fromFile(xml) || refuse("read_OXABackupData_fromFile() failed", QStringRef());
        return refuse("Invalid OXA token ", child);
    });
}

// filetype must equal FileType exactly, and version must match SupportedFormat.
bool FullBackup::read_OXAFileInfo_fromFile(QXmlStreamReader &xml)
{
    return readChildren(xml, [&xml](const QStringRef &child) {
        if (child == QLatin1String("filetype")) {
            QString text;
            return readText(xml, &text) && text == QLatin1String(FileType);
        }
        if (child == QLatin1String("version"))
            return readFormatVersion(xml);
        return refuse("Invalid OXAFileInfo token ", child);
    });
}

bool FullBackup::read_OXAControllerInfo_fromFile(QXmlStreamReader &xml)
{
    return readChildren(xml, [this, &xml](const QStringRef &child) {
        if (child == QLatin1String("name"))
            return readText(xml, &name);
        if (child == QLatin1String("serial"))
            return readText(xml, &serial);
        if (child == QLatin1String("ptVersion"))
            return readVersion(xml, &ptVersion);
        if (child == QLatin1String("ctVersion"))
            return readVersion(xml, &ctVersion);
        if (child == QLatin1String("systemModel")) {
            if (!readText(xml, &systemModel))
                return false;
            // Any other code, such as OtherModelCode, is kept as its text.
            if (systemModel == QLatin1String(CompactModelCode))
                systemModel = QLatin1String(CompactModel);
            return true;
        }
        return refuse("Invalid OXAControllerInfo token ", child);
    });
}

bool FullBackup::read_OXABackupInfo_fromFile(QXmlStreamReader &xml)
{
    return readChildren(xml, [&xml](const QStringRef &child) {
        QString text;
        if (child == QLatin1String("type"))
            return readText(xml, &text) && text == QLatin1String(BackupType);
        if (child == QLatin1String("version"))
            return readFormatVersion(xml);
        if (child == QLatin1String("creationDate"))
            return readText(xml, &text);
        return refuse("Invalid OXABackupInfo token ", child);
    });
}

bool FullBackup::read_OXABackupData_fromFile(QXmlStreamReader &xml)
{
    return readChildren(xml, [this, &xml](const QStringRef &child) {
        if (child == QLatin1String("net"))
            return readText(xml, &net);
        if (child == QLatin1String("domain"))
            return readText(xml, &domain);
        if (child == QLatin1String("nameServer"))
            return readText(xml, &nameServer);
        if (child == QLatin1String("ntpServer"))
            return readText(xml, &ntpServer);
        if (child == QLatin1String("activeConfig"))
            return readText(xml, &activeConfig);
        if (child == QLatin1String("slaves"))
            return read_slaves_fromFile(xml);
        if (child == QLatin1String("configData")) {
            QString text;
            bool cdata = false;
            // Plain text passes the schema but is not what a backup holds.
            if (!readText(xml, &text, &cdata) || (!text.isEmpty() && !cdata))
                return false;
            // Line breaks, blanks and the fill character are skipped.
            QByteArray base64;
            // Anything outside the base64 alphabet is dropped, so "QUJD\nRA==" becomes "QUJDRA",
            // which decodes to "ABCD". Non-Latin-1 characters converted by toLatin1 are dropped as
            // well.
            for (const char c : text.toLatin1()) {
                if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')
                    base64 += c;
            }
            configData = QByteArray::fromBase64(base64);
            return true;
        }
        return refuse("Invalid OXABackupData token ", child);
    });
}

// Each <slave> text is appended in file order. An empty <slave/> adds an empty name, which
// checkValues later refuses through hostForm.
bool FullBackup::read_slaves_fromFile(QXmlStreamReader &xml)
{
    return readChildren(xml, [this, &xml](const QStringRef &child) {
        if (child != QLatin1String("slave"))
            return refuse("Invalid slaves token ", child);
        QString slave;
        if (!readText(xml, &slave))
            return false;
        slaves.append(slave);
        return true;
    });
}

// Returns the schema's bytes, uncompressed when the resource stores them zlib-compressed, or empty
// when the resource is missing.
QByteArray FullBackup::schemaText()
{
    initBackupResources();
    const QResource resource(QStringLiteral(":/XMLSchema_backup_xsd"));
    if (!resource.isValid())
        return QByteArray();
    const QByteArray stored(reinterpret_cast<const char *>(resource.data()), int(resource.size()));
    switch (resource.compressionAlgorithm()) {
    case QResource::ZlibCompression:
        return qUncompress(stored);
    case QResource::NoCompression:
        return stored;
    default:
        // Another algorithm than the one the resource file asks for.
        return QByteArray();
    }
}

// Returns -1 when the schema could not be loaded, 0 when the file cannot be read, is too large or
// fails validation, and 1 when it is valid.
int FullBackup::validateFile(const QString &path)
{
    // Loaded once and kept: the schema never changes, and the schema
    // library's loaded form holds reference cycles it never frees.
    static QAbstractMessageHandler *const messages = new SilentSchemaMessages;
    static QNetworkAccessManager *const noNetwork = new NoNetworkAccess;
    // Runs once, at the first call. When the schema text is empty nothing is loaded, so isValid
    // stays false and every call returns -1.
    static QXmlSchema *const schema = [] {
        auto *loaded = new QXmlSchema;
        loaded->setMessageHandler(messages);
        loaded->setNetworkAccessManager(noNetwork);
        const QByteArray text = schemaText();
        if (!text.isEmpty())
            loaded->load(text);
        return loaded;
    }();
    if (!schema->isValid())
        return -1;
    QByteArray bytes;
    if (!readBackupBytes(path, &bytes))
        return 0;
    // Schema location hints are the file's word, not ours: the validator
    // would fetch them (and fail the file when that is refused).
    static const QRegularExpression hint(
        QStringLiteral("\\s[A-Za-z_][\\w.-]*:(?:noNamespaceSchemaLocation|schemaLocation)\\s*=\\s*(?:\"[^\"]*\"|'[^']*')"));
    // fromLatin1 maps each byte to one character and toLatin1 maps it back, so every byte outside
    // the removed hints, UTF-8 sequences included, survives unchanged. For example, `
    // xsi:noNamespaceSchemaLocation="x.xsd"` is cut together with its leading blank.
    bytes = QString::fromLatin1(bytes).remove(hint).toLatin1();
    QXmlSchemaValidator validator(*schema);
    validator.setMessageHandler(messages);
    validator.setNetworkAccessManager(noNetwork);
    return validator.validate(bytes, QUrl::fromLocalFile(path)) ? 1 : 0;
}

// --- controller -------------------------------------------------------------

int FullBackup::sendQuiet(int timeoutMs, char *reply, const QByteArray &command)
{
    // The command goes in as a "%s" argument, so a '%' inside it is never read as a format
    // directive. The answer is left in reply.
    m_io->prepareNextCommand(false, timeoutMs, true);
    return m_io->sendCommand(reply, "%s", command.constData());
}

// Fills the fields in order and stops at the first failed query, leaving those read so far already
// overwritten. Versions and model come from m_versions rather than from a query.
bool FullBackup::readFromController()
{
    char value[IOManager::TextSize];
    // A non-zero result from getString counts as failure; a successful reply is taken as Latin-1.
    const auto get = [this, &value](QString *field, const char *parameter) {
        if (m_io->getString(value, "%s", parameter) != 0)
            return false;
        *field = QString::fromLatin1(value);
        return true;
    };
    if (!get(&name, "system hostname") || !get(&serial, "system controller_serial"))
        return false;
    ptVersion = m_versions->systemVersion;
    ctVersion = m_versions->controllerVersion;
    systemModel = m_versions->model;
    if (!getConnectedSlaves(&slaves))
        return false;
    if (!get(&net, "system net") || !get(&domain, "system domainname") || !get(&nameServer, "system nameserver")
        || !get(&ntpServer, "system ntp_server") || !get(&activeConfig, "config active_config"))
        return false;
    return downloadConfigurations() == 0;
}

// Cancels any download in progress, asks the controller to prepare the base item and each listed
// configuration, then collects the prepared data in numbered chunks. Returns 0 when complete, and
// -1 when the count cannot be read or is zero. For any other failure it returns -22 with
// configData emptied.
int FullBackup::downloadConfigurations()
{
    configData.clear();
    m_io->setParameter("system download cancel");
    int count = 0;
    if (getCount(m_io, &count, CountLimit::Configurations, "config number_of_configs") != 0 || count == 0)
        return -1;
    m_io->prepareNextCommand(false, 7000, true);
    m_io->setParameter("system download prepare config %s", BaseConfigurationItem);
    char value[IOManager::TextSize];
    for (int i = 1; i <= count; ++i) {
        // A configuration whose id cannot be read is skipped; the others are still prepared.
        if (m_io->getString(value, "config config t%02d", i) != 0)
            continue;
        m_io->prepareNextCommand(false, 7000, true);
        m_io->setParameter("system download prepare config %s", value);
    }
    unsigned char bytes[IOManager::TextSize];
    int chunks = 0;
    // The first reply's chunk count sets the total, and later counts are ignored. With a total of
    // 3, chunks 1, 2 and 3 are appended and the method returns at j = 3. A total of 0 or 1 ends
    // after the first chunk.
    for (int j = 1;; ++j) {
        int chunkCount = 0;
        QByteArray text;
        if (m_io->getString(value, "system download %d", j) != 0
            || !ControllerFileTransfer::parseChunkReply(value, &chunkCount, &text))
            break;
        const int decoded = ControllerFileTransfer::decodeTransferText(bytes, text.constData());
        if (decoded < 0)
            break;
        configData.append(reinterpret_cast<const char *>(bytes), decoded);
        if (j == 1)
            chunks = chunkCount;
        // A total above MaxChunks is refused before the loop relies on it.
        if (chunks > ControllerFileTransfer::MaxChunks)
            break;
        if (j >= chunks)
            return 0;
    }
    configData.clear();
    return -22;
}

int FullBackup::uploadConfigurations()
{
    m_io->setParameter("system upload cancel");
    // Rounds up: data of two and a half chunks' size makes 3 chunks. Empty configData makes 0
    // chunks, so only the cancel is sent and 0 is returned.
    const int chunks = (configData.size() + ControllerFileTransfer::ChunkBytes - 1) / ControllerFileTransfer::ChunkBytes;
    char text[ControllerFileTransfer::EncodedChunkSize];
    for (int i = 1; i <= chunks; ++i) {
        const QByteArray chunk = configData.mid((i - 1) * ControllerFileTransfer::ChunkBytes,
                                                ControllerFileTransfer::ChunkBytes);
        if (ControllerFileTransfer::encodeTransferText(text, chunk.constData(), chunk.size()) < 1)
            return -1;
        // Each command carries the total and this chunk's index. Any non-zero controller result is
        // passed up unchanged, while a failed encoding gives -1.
        const int result = m_io->setParameter("system upload %d %d %s", chunks, i, text);
        if (result != 0)
            return result;
    }
    return 0;
}

// Ids in the controller's order, t01 upward. One unreadable id fails the whole list.
bool FullBackup::getConfigurationList(QStringList *ids)
{
    ids->clear();
    int count = 0;
    if (getCount(m_io, &count, CountLimit::Configurations, "config number_of_configs") != 0)
        return false;
    char value[IOManager::TextSize];
    for (int i = 1; i <= count; ++i) {
        if (m_io->getString(value, "config config t%02d", i) != 0)
            return false;
        ids->append(QString::fromLatin1(value));
    }
    return true;
}

// The first reply must start with a count followed by "config", as in "3 config". Items i01 to i03
// are then read, keeping only the id part of each.
bool FullBackup::getImportList(QStringList *items)
{
    char value[IOManager::TextSize];
    if (m_io->getString(value, "system import available") != 0)
        return false;
    const QStringList words = QString::fromLatin1(value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2 || words.at(1) != QLatin1String("config"))
        return false;
    items->clear();
    const int count = words.at(0).toInt();
    if (!countInRange(count, CountLimit::Ids))
        return false;
    // Protocols ordered below VersionTriple(1, 17, -1) have the base item dropped from the list.
    const bool keepBase = m_versions->protocolVersion >= VersionTriple(1, 17, -1);
    for (int i = 1; i <= count; ++i) {
        // An item that cannot be read would leave a hole in the package:
        // the list is unusable then.
        if (m_io->getString(value, "system import item i%02d", i) != 0)
            return false;
        const QString item = parseImportItem(QString::fromLatin1(value)).id;
        if (item == QLatin1String(BaseConfigurationItem) && !keepBase)
            continue;
        items->append(item);
    }
    return true;
}

// Names in the controller's order, d01 upward; one unreadable name fails the whole list.
bool FullBackup::getConnectedSlaves(QVector<QString> *names)
{
    names->clear();
    int count = 0;
    if (getCount(m_io, &count, CountLimit::Numbered, "cascade number_of_connected_slaves") != 0)
        return false;
    char value[IOManager::TextSize];
    for (int i = 1; i <= count; ++i) {
        if (m_io->getString(value, "cascade connected_slave d%02d", i) != 0)
            return false;
        names->append(QString::fromLatin1(value));
    }
    return true;
}

// The controller's versions must be at least the backup's, as VersionTriple orders them, and its
// model text must equal systemModel exactly.
bool FullBackup::isCompatible() const
{
    return m_versions->controllerVersion >= ctVersion && m_versions->systemVersion >= ptVersion
           && m_versions->model == systemModel;
}

// Checks each value that restoreToController sends. At the first refusal it names the field in
// why, if why is given, and returns false.
bool FullBackup::checkValues(QString *why) const
{
    static const QRegularExpression hostForm(QStringLiteral("^[A-Za-z0-9.-]+\\z"));
    static const QRegularExpression domainForm(QStringLiteral("^[A-Za-z0-9.-]*\\z"));
    static const QRegularExpression timeServerForm(QStringLiteral("^[A-Za-z0-9_.-]+\\z"));
    const auto bad = [why](const QString &what) {
        if (why)
            *why = what;
        return false;
    };
    // The longest command each value goes into.
    const auto fits = [](const char *command, const QString &value) {
        // With "milvor2 set system hostname ", 28 characters, a name may have at most
        // MaxCommandLength - 28 characters.
        return int(std::strlen(command)) + value.size() <= MaxCommandLength;
    };
    if (!hostForm.match(name).hasMatch() || !fits("milvor2 set system hostname ", name))
        return bad(QStringLiteral("name"));
    if (!isNetSetting(net))
        return bad(QStringLiteral("net"));
    // The domain may be empty, but name, ntpServer and each slave need at least one character.
    // These forms also keep blanks and '%' out of any value.
    if (!domainForm.match(domain).hasMatch() || !fits("milvor2 set system domainname ", domain))
        return bad(QStringLiteral("domain"));
    if (nameServer != QLatin1String("none") && !isIPv4(nameServer))
        return bad(QStringLiteral("nameServer"));
    if (!timeServerForm.match(ntpServer).hasMatch() || !fits("milvor2 set system ntp_server ", ntpServer))
        return bad(QStringLiteral("ntpServer"));
    for (const QString &slave : slaves) {
        if (!hostForm.match(slave).hasMatch() || !fits("milvor2 cascade add_scanned_slave ", slave))
            return bad(QStringLiteral("slave"));
    }
    return true;
}

bool FullBackup::restoreToController(bool withNetwork)
{
    QString why;
    if (!checkValues(&why)) {
        qDebug().noquote() << "backup value refused: " + why;
        return false;
    }
    const auto set = [this](const char *format, const QString &value) {
        return m_io->setParameter(format, value.toLatin1().constData()) == 0;
    };
    // Without withNetwork, the controller keeps its own hostname and net setting.
    if (withNetwork && (!set("system hostname %s", name) || !set("system net %s", net)))
        return false;
    if (!set("system domainname %s", domain) || !set("system nameserver %s", nameServer)
        || !set("system ntp_server %s", ntpServer))
        return false;

    QVector<QString> connected;
    if (!getConnectedSlaves(&connected))
        return false;
    char reply[IOManager::TextSize];
    const auto answeredOk = [&reply] { return std::strcmp(reply, "milvor2 ok") == 0; };
    // Connected slaves missing from the backup are removed; anything but an exact "milvor2 ok"
    // reply stops the restore.
    for (const QString &slave : connected) {
        if (slaves.contains(slave))
            continue;
        if (sendQuiet(8000, reply, "milvor2 cascade sub_slave " + slave.toLatin1()) != 0 || !answeredOk())
            return false;
    }
    // A slave the add refuses is registered as scanned and added again. If that second add is
    // refused, the failure is only announced on the bus and the restore goes on.
    for (const QString &slave : slaves) {
        if (connected.contains(slave))
            continue;
        if (sendQuiet(8000, reply, "milvor2 cascade add_slave " + slave.toLatin1()) != 0)
            return false;
        if (answeredOk())
            continue;
        if (m_io->sendCommand(reply, "milvor2 cascade add_scanned_slave %s", slave.toLatin1().constData()) != 0)
            return false;
        if (sendQuiet(8000, reply, "milvor2 cascade add_slave " + slave.toLatin1()) != 0)
            return false;
        if (!answeredOk())
            m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                              QStringLiteral("unable to reconnect slave '%1'").arg(slave).toLatin1().constData());
    }

    QStringList ids;
    // Ids are taken before the upload; they decide which imported items need their old copy
    // deleted first.
    if (!getConfigurationList(&ids) || uploadConfigurations() != 0)
        return false;
    QStringList items;
    if (!getImportList(&items))
        return false;
    for (const QString &item : items) {
        const QByteArray id = item.toLatin1();
        // The delete is sent only for an id that already exists on the controller.
        if (ids.contains(item)
            && (sendQuiet(6000, reply, "milvor2 config delete_config " + id) != 0 || !answeredOk()))
            return false;
        m_io->prepareNextCommand(false, 6000, false);
        if (m_io->setParameter("system import config %s", id.constData()) != 0)
            return false;
    }
    // Sent after every item has been imported.
    m_io->sendMessage(BusTarget::GlobalEvent, BusSender::ConfigurationModule, BusType::Ordinary,
                      BusText::ActiveConfigurationChanged);
    return true;
}
