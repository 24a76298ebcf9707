#ifndef MILVOR2_CONTROLLERFILETRANSFER_H
#define MILVOR2_CONTROLLERFILETRANSFER_H

// Moving files of opaque bytes to and from the controller over the command
// link, 100 bytes per command, each chunk carried as transfer text.
//
// Transfer text: the characters of the base64 alphabet ("A"-"Z" 0-25,
// "a"-"z" 26-51, "0"-"9" 52-61, "+" 62, "/" 63), but the bytes form one bit
// stream that starts with bit 0 of byte 0, and each character carries the
// next 6 bits, the first of them as its least significant bit. n bytes give
// ceil(8n / 6) characters; missing high bits of the last character are 0.
// There is no fill character: L characters give floor(6L / 8) bytes. So
// "abc" is "hJ2Y", "a" is "hB" and "ab" is "hJG".
//
// The conversation around a transfer belongs to the caller: "system upload
// cancel" before an upload, then the import list; "system download cancel"
// and the prepare commands before a download, and "system download
// available" answering "yes".

#include <QByteArray>
#include <QString>

class IOManager;

class ControllerFileTransfer
{
public:
    enum : int {
        ChunkBytes = 100,
        // 100 bytes give 134 characters; and the NUL.
        EncodedChunkSize = 135,
        // Bytes of a chunk decoded from the longest reply value.
        DecodedChunkSize = 150,
        NotInAlphabet = -11,
        // The largest file moved either way. A controller's configurations
        // fill some tens of kB; each chunk is one blocking command of about
        // a millisecond, so this bound keeps a transfer within seconds
        // however large a file or a reply's chunk count claims to be.
        MaxFileBytes = 512 * 1024,
        MaxChunks = (MaxFileBytes + ChunkBytes - 1) / ChunkBytes
    };

    // Writes the text of count bytes and a NUL into out (ceil(8 * count / 6)
    // + 1 characters); returns the number of characters. A count of 0 or
    // less writes the empty text and returns 0.
    static int encodeTransferText(char *out, const char *in, int count);
    // Decodes text (NUL-terminated) into out; returns floor(6L / 8) for L
    // characters, or NotInAlphabet at the first character outside the
    // alphabet ("=" and blanks included), with the bytes before it written.
    static int decodeTransferText(unsigned char *out, const char *text);

    // A download reply value: optional blanks, a decimal chunk count,
    // optional blanks and the chunk text after a single quote, up to the next
    // quote (at least one character). False when either is missing.
    static bool parseChunkReply(const char *value, int *count, QByteArray *text);

    // io is not owned. Failures are reported to the event display.
    explicit ControllerFileTransfer(IOManager *io);

    // 0 when every chunk was accepted; -1 for an empty file, one above
    // MaxFileBytes, a read error or the first chunk the controller refuses
    // (the rest are not sent);
    // -2 when the file cannot be opened.
    int uploadFile(const QString &path);
    // 0 when every chunk was written; -1 for a failed query, a reply that is
    // no chunk, a chunk count above MaxChunks, a chunk that does not decode
    // or a file that cannot be written, and then nothing of the file is
    // left; -2 when the file exists already (it stays as it is).
    int downloadFile(const QString &path);

private:
    void report(const QString &text);

    IOManager *m_io;
};

#endif
