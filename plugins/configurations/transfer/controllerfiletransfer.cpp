/*
 * Moves files between disk and the controller in chunks of at most 100 bytes, each carried as
 * transfer text. encodeTransferText and decodeTransferText convert between bytes and that text,
 * and parseChunkReply takes the chunk count and text out of a download reply. uploadFile sends the
 * chunks numbered 1 to count with "system upload". downloadFile asks "system download" with a
 * rising index up to the count of the first reply, writing each decoded chunk, and removes a
 * partly written file on failure. Messages go to the event display through the IOManager, which
 * the caller owns.
 */
#include "controllerfiletransfer.h"

#include "busnames.h"
#include "iomanager.h"

#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <climits>
#include <cstring>

namespace {

const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of Alphabet; -1 for any other character.
int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The cast keeps std::isspace away from negative char values, which it must not be given.
bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}

int ControllerFileTransfer::encodeTransferText(char *out, const char *in, int count)
{
    int written = 0;
    if (count > 0) {
        // Positions past the input read as 0, so the last character gets zero high bits without
        // reading beyond in.
        const auto byteAt = [in, count](int index) -> unsigned {
            return index < count ? static_cast<unsigned char>(in[index]) : 0u;
        };
        // Steps 6 bits at a time through 8 * count bits, computed as long. Example: "a" is 0x61;
        // offset 0 takes bits 0-5, 33 = 'h', and offset 6 takes 0x61 >> 6 = 1 = 'B'.
        for (long offset = 0; offset < 8L * count; offset += 6) {
            const int byte = int(offset / 8);
            const int bit = int(offset % 8);
            // Two bytes hold every 6-bit group; the second only matters when
            // the group starts above bit 2.
            const unsigned pair = byteAt(byte) | (bit > 2 ? byteAt(byte + 1) << 8 : 0u);
            out[written++] = Alphabet[(pair >> bit) & 0x3f];
        }
    }
    // The NUL is always written, so out needs written + 1 characters: 134 + 1 = EncodedChunkSize
    // for a full chunk.
    out[written] = '\0';
    return written;
}

int ControllerFileTransfer::decodeTransferText(unsigned char *out, const char *text)
{
    const size_t length = std::strlen(text);
    // Example: 4 characters give 3 bytes and 2 characters give 1; bits past the last whole byte
    // are dropped.
    const int bytes = int(length * 6 / 8);
    // Each character ORs its bits in, so the output must start at zero.
    std::memset(out, 0, size_t(bytes));
    for (size_t i = 0; i < length; ++i) {
        const int value = valueOf(text[i]);
        if (value < 0)
            return NotInAlphabet;
        const size_t offset = i * 6;
        const size_t byte = offset / 8;
        const int bit = int(offset % 8);
        if (byte < size_t(bytes))
            out[byte] |= static_cast<unsigned char>((value << bit) & 0xff);
        if (bit > 2 && byte + 1 < size_t(bytes))
            out[byte + 1] |= static_cast<unsigned char>(value >> (8 - bit));
    }
    return bytes;
}

bool ControllerFileTransfer::parseChunkReply(const char *value, int *count, QByteArray *text)
{
    const char *p = value;
    while (isBlank(*p))
        ++p;
    bool negative = false;
    // A sign is accepted, so a negative count passes through to the caller.
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    long long number = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        // A count beyond int is no count a controller sends: keep it bounded.
        if (number <= INT_MAX)
            number = number * 10 + (*p - '0');
        ++p;
    }
    if (number > INT_MAX)
        number = INT_MAX;
    while (isBlank(*p))
        ++p;
    // The text must open with a quote after the blanks; it ends at the next quote or at the end of
    // the value.
    if (*p != '\'')
        return false;
    const char *start = ++p;
    while (*p && *p != '\'')
        ++p;
    if (p == start)
        return false;
    *count = int(negative ? -number : number);
    *text = QByteArray(start, int(p - start));
    return true;
}

ControllerFileTransfer::ControllerFileTransfer(IOManager *io) : m_io(io)
{
}

void ControllerFileTransfer::report(const QString &text)
{
    // The text is sent as Latin-1.
    m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

int ControllerFileTransfer::uploadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report(QStringLiteral("file cannot be opened for reading"));
        return -2;
    }
    const qint64 size = file.size();
    if (size > MaxFileBytes) {
        report(QStringLiteral("file is too large: %1 bytes").arg(size));
        return -1;
    }
    // The number of chunks rounded up. Example: 250 bytes give 3 chunks of 100, 100 and 50. An
    // empty file gives 0, so the loop never runs and the result is -1.
    const qint64 count = (size + ChunkBytes - 1) / ChunkBytes;
    char bytes[ChunkBytes];
    char text[EncodedChunkSize];
    bool sentLast = false;
    for (qint64 index = 1; index <= count; ++index) {
        // Reset on each pass, so a stop after some accepted chunks still returns -1.
        sentLast = false;
        const qint64 read = file.read(bytes, ChunkBytes);
        if (read < 1) {
            report(QStringLiteral("unable to read data: %1").arg(read));
            break;
        }
        const int characters = encodeTransferText(text, bytes, int(read));
        if (characters < 1) {
            report(QStringLiteral("unable to convert data: %1").arg(characters));
            break;
        }
        // A chunk the controller refuses would leave a gap in the file it
        // assembles: stop there (the connection has shown why).
        if (m_io->setParameter("system upload %lld %lld %s", count, index, text) != 0)
            break;
        sentLast = true;
    }
    return sentLast ? 0 : -1;
}

int ControllerFileTransfer::downloadFile(const QString &path)
{
    // Refusing an existing path means fail() only ever removes a file this call created.
    if (QFileInfo::exists(path)) {
        report(QStringLiteral("file already exists"));
        return -2;
    }
    QFile file(path);
    // Whatever was written goes again when the download fails: a partial
    // file would look like a whole one.
    const auto fail = [&file]() {
        if (file.isOpen()) {
            file.close();
            file.remove();
        }
        return -1;
    };
    int index = 1;
    int total = 0;
    char value[IOManager::TextSize];
    unsigned char bytes[IOManager::TextSize];
    for (;;) {
        if (m_io->getString(value, "system download %d", index) != 0)
            return fail();
        int count = 0;
        QByteArray text;
        if (!parseChunkReply(value, &count, &text)) {
            report(QStringLiteral("invalid return: %1").arg(QString::fromLatin1(value)));
            return fail();
        }
        // The total comes from the first reply only; the counts in later replies are parsed but
        // ignored.
        if (total == 0)
            total = count;
        // Checked on every pass, but only the first reply sets total, so this bounds the loop at
        // MaxChunks queries.
        if (total > MaxChunks) {
            report(QStringLiteral("invalid return: %1").arg(QString::fromLatin1(value)));
            return fail();
        }
        const int decoded = decodeTransferText(bytes, text.constData());
        if (decoded < 0) {
            report(QStringLiteral("unable to parse '%1'").arg(QString::fromLatin1(text)));
            return fail();
        }
        // The file is opened only once the first chunk has decoded, so earlier failures leave no
        // file behind. An open failure returns directly because nothing was written.
        if (!file.isOpen() && !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            report(QStringLiteral("unable to open file '%1'").arg(path));
            return -1;
        }
        if (file.write(reinterpret_cast<const char *>(bytes), decoded) != decoded) {
            report(QStringLiteral("unable to write data"));
            return fail();
        }
        // A total of 1 or less, including 0 and negative counts, ends the loop after the first
        // chunk.
        if (index >= total)
            break;
        ++index;
    }
    // Buffered writes fail at the latest here.
    const bool flushed = file.flush();
    file.close();
    // close() also flushes, so the error state is checked after it.
    if (!flushed || file.error() != QFileDevice::NoError) {
        report(QStringLiteral("unable to write data"));
        file.remove();
        return -1;
    }
    return 0;
}
