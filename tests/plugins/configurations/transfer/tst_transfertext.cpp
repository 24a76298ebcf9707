/*
 * Checks the controller's transfer text in isolation: bytes are packed six bits per character,
 * starting from bit 0 of each byte. The encoded and decoded helpers wrap the raw
 * ControllerFileTransfer encoder and decoder. Their buffers are arranged so that a missing
 * terminator or a negative result shows up in the comparison. The slots run them over fixed
 * examples, round trips of every length up to 300, and characters outside the alphabet. An
 * optional slot compares the encoder with a Python reference script, and the last pair checks how
 * count-and-quoted-text chunk replies are parsed.
 */
#include "controllerfiletransfer.h"
#include "testmain.h"

#include <QProcess>
#include <QRandomGenerator>

#include <cstring>

// The transfer text on its own: the examples, round trips, agreement with a
// reference written from the bit-order definition, and the chunk reply.
class TestTransferText : public QObject
{
    Q_OBJECT

    static QByteArray encoded(const QByteArray &bytes)
    {
        // A text needs (size*8+5)/6 characters plus a terminator, and size*8/6+3 always covers
        // that; for example, 1 byte needs 3 and gets 4. The encoder never writes NUL as a text
        // character, so with the 'X' fill strlen equals n only if the terminator landed exactly at
        // n.
        QByteArray out(bytes.size() * 8 / 6 + 3, 'X');
        const int n = ControllerFileTransfer::encodeTransferText(out.data(), bytes.constData(), bytes.size());
        // A mismatch comes back as a text that cannot equal any expected value, and the comparison
        // failure then shows the returned count.
        if (std::strlen(out.constData()) != size_t(n))
            return QByteArray("<count ") + QByteArray::number(n) + " does not match the text>";
        return out.left(n);
    }
    static QByteArray decoded(const QByteArray &text, int *result)
    {
        // Decoding n characters yields at most 6n/8 bytes, so text.size()+8 is ample; the 0x55
        // fill stands out wherever the decoder wrote nothing.
        QByteArray out(text.size() + 8, '\x55');
        *result = ControllerFileTransfer::decodeTransferText(reinterpret_cast<unsigned char *>(out.data()),
                                                             text.constData());
        // A negative result is an error code, so it is clamped to zero and yields an empty array.
        return out.left(qMax(0, *result));
    }
    static QByteArray randomBytes(QRandomGenerator &random, int size)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char(random.bounded(256));
        return bytes;
    }

private slots:
    void examplesBothWays_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        // 'a' is 0x61; its bits 0–5 give 33 for the first character, and its bits 6–7 start the
        // second.
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("hJ2Y");
        QTest::newRow("a") << QByteArray("a") << QByteArray("hB");
        QTest::newRow("ab") << QByteArray("ab") << QByteArray("hJG");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // Bit 0 first: 0x01 sets the lowest bit of the first character,
        // 0x80 the second character's bit 1.
        QTest::newRow("0x01") << QByteArray("\x01", 1) << QByteArray("BA");
        // 0x80 leaves bits 0–5 clear, giving A (0). Its bit 7 becomes bit 1 of the second
        // character, value 2, giving C.
        QTest::newRow("0x80") << QByteArray("\x80", 1) << QByteArray("AC");
        QTest::newRow("all ones") << QByteArray("\xff\xff\xff", 3) << QByteArray("////");
    }
    void examplesBothWays()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QCOMPARE(encoded(bytes), text);
        int result = 0;
        // Each row is checked in both directions, and the decoder's return value must equal the
        // byte count.
        QCOMPARE(decoded(text, &result), bytes);
        QCOMPARE(result, bytes.size());
    }

    void countOfZeroOrLessWritesEmptyText()
    {
        char out[4] = {'x', 'x', 'x', 'x'};
        // A zero or negative count still writes the terminator into out[0] and returns 0.
        QCOMPARE(ControllerFileTransfer::encodeTransferText(out, "abc", 0), 0);
        QCOMPARE(out[0], '\0');
        out[0] = 'x';
        QCOMPARE(ControllerFileTransfer::encodeTransferText(out, "abc", -5), 0);
        QCOMPARE(out[0], '\0');
    }

    void hundredBytesFitTheChunkBuffer()
    {
        char out[ControllerFileTransfer::EncodedChunkSize + 1];
        out[ControllerFileTransfer::EncodedChunkSize] = '#';
        const QByteArray bytes(100, '\xa5');
        // 100 bytes need (800+5)/6 = 134 characters plus a terminator; the '#' in the extra
        // element at index EncodedChunkSize must survive all of them.
        QCOMPARE(ControllerFileTransfer::encodeTransferText(out, bytes.constData(), 100), 134);
        QCOMPARE(out[ControllerFileTransfer::EncodedChunkSize], '#');
    }

    void roundTripsOfAnyLength()
    {
        // The fixed seed makes the inputs the same on every run.
        QRandomGenerator random(20260111);
        for (int size = 0; size <= 300; ++size) {
            const QByteArray bytes = randomBytes(random, size);
            const QByteArray text = encoded(bytes);
            // Lengths 0 to 300 cover every remainder modulo 3. The text length is 8 bits per byte,
            // rounded up to whole 6-bit characters.
            QCOMPARE(text.size(), (size * 8 + 5) / 6);
            int result = 0;
            QCOMPARE(decoded(text, &result), bytes);
        }
    }

    void decodeDropsBitsBeyondTheLastByte()
    {
        // "hB" holds 12 bits, of which one byte is kept; high bits set in the
        // last character are dropped, not carried into a byte of their own.
        int result = 0;
        // 'h' is 33 and fills bits 0–5. '/' is 63, but only its two low bits fit, as bits 6 and 7:
        // 0x21|0xC0 = 0xE1.
        QCOMPARE(decoded("h/", &result), QByteArray("\xe1", 1));
        QCOMPARE(result, 1);
        // One character is six bits, short of a byte, so nothing is written and the result is 0.
        QCOMPARE(decoded("h", &result), QByteArray());
        QCOMPARE(result, 0);
    }

    void charactersOutsideTheAlphabet_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("fill character") << QByteArray("hJ2Y=") << QByteArray("abc");
        // Only the prefix named in 'before' is compared, so an empty 'before' checks nothing about
        // what was written.
        QTest::newRow("standard padding") << QByteArray("YQ==") << QByteArray();
        QTest::newRow("blank") << QByteArray("hJ2Y hB") << QByteArray("abc");
        QTest::newRow("first") << QByteArray("=hB") << QByteArray();
        // 'hJ' gives 12 bits, which is one whole byte, 'a', before the '-' stops decoding.
        QTest::newRow("url-safe minus") << QByteArray("hJ-Y") << QByteArray("a");
        QTest::newRow("eight-bit") << QByteArray("hJ2Y\xc3\xa4") << QByteArray("abc");
    }
    void charactersOutsideTheAlphabet()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, before);
        QByteArray out(text.size(), '\x55');
        // Any character outside the alphabet makes the decoder return NotInAlphabet instead of a
        // count.
        QCOMPARE(ControllerFileTransfer::decodeTransferText(reinterpret_cast<unsigned char *>(out.data()),
                                                            text.constData()),
                 int(ControllerFileTransfer::NotInAlphabet));
        // The bytes of the characters before the bad one are written.
        QCOMPARE(out.left(before.size()), before);
    }

    void agreesWithTheReferenceAndDiffersFromBase64()
    {
#ifndef MILVOR2_PYTHON
        QSKIP("no Python interpreter");
#else
        QRandomGenerator random(7);
        QList<QByteArray> inputs = {QByteArray("abc"), QByteArray("a"), QByteArray("ab")};
        // Sixty random inputs of 0 to 300 bytes are added to the three examples.
        for (int i = 0; i < 60; ++i)
            inputs << randomBytes(random, random.bounded(301));
        QByteArray stdinText;
        for (const QByteArray &bytes : inputs)
            stdinText += bytes.toHex() + '\n';
        QProcess python;
        python.start(QStringLiteral(MILVOR2_PYTHON),
                     {QStringLiteral(TRANSFER_TESTDATA "/reference_transfertext.py")});
        QVERIFY(python.waitForStarted());
        python.write(stdinText);
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
        // The output's final newline gives split a trailing empty entry, hence >= rather than ==.
        QVERIFY(lines.size() >= inputs.size());
        for (int i = 0; i < inputs.size(); ++i) {
            const QList<QByteArray> columns = lines.at(i).split(' ');
            QCOMPARE(columns.size(), 2);
            // Column 0 must equal this encoder's output. Column 1, cut to the same length, must
            // differ from it for every non-empty input.
            QCOMPARE(encoded(inputs.at(i)), columns.at(0));
            if (!inputs.at(i).isEmpty())
                QVERIFY2(columns.at(0) != columns.at(1).left(columns.at(0).size()), columns.at(1).constData());
        }
#endif
    }

    void chunkReplies_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("text");
        // The count may be surrounded by blanks, and the quoted text is taken verbatim, blanks and
        // fill characters included.
        QTest::newRow("plain") << QByteArray("3 'hJ2Y'") << true << 3 << QByteArray("hJ2Y");
        QTest::newRow("blanks") << QByteArray("  12   'hB'  ") << true << 12 << QByteArray("hB");
        QTest::newRow("no blank before the quote") << QByteArray("2'hB'") << true << 2 << QByteArray("hB");
        QTest::newRow("text with blank and fill") << QByteArray("1 'h B='") << true << 1 << QByteArray("h B=");
        // A missing closing quote is accepted; the text then runs to the end of the reply.
        QTest::newRow("closing quote missing") << QByteArray("1 'hB") << true << 1 << QByteArray("hB");
        QTest::newRow("count zero") << QByteArray("0 'hB'") << true << 0 << QByteArray("hB");
        QTest::newRow("negative count") << QByteArray("-4 'hB'") << true << -4 << QByteArray("hB");
        // A count that overflows int is clamped to 2147483647 instead of being rejected.
        QTest::newRow("huge count") << QByteArray("99999999999999999999 'hB'") << true << 2147483647
                                    << QByteArray("hB");
        QTest::newRow("no quoted text") << QByteArray("3 hJ2Y") << false << 0 << QByteArray();
        // Empty quotes fail the parse, and so does a reply without a leading number.
        QTest::newRow("empty quotes") << QByteArray("3 ''") << false << 0 << QByteArray();
        QTest::newRow("no count") << QByteArray("'hB'") << false << 0 << QByteArray();
        QTest::newRow("word for count") << QByteArray("two 'hB'") << false << 0 << QByteArray();
        QTest::newRow("empty") << QByteArray() << false << 0 << QByteArray();
    }
    void chunkReplies()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, parsed);
        QFETCH(int, count);
        QFETCH(QByteArray, text);
        int gotCount = 0;
        QByteArray gotText;
        QCOMPARE(ControllerFileTransfer::parseChunkReply(value.constData(), &gotCount, &gotText), parsed);
        // Count and text are only compared on success; failing rows check the return value alone.
        if (parsed) {
            QCOMPARE(gotCount, count);
            QCOMPARE(gotText, text);
        }
    }
};

MILVOR2_TEST_MAIN(TestTransferText)
#include "tst_transfertext.moc"
