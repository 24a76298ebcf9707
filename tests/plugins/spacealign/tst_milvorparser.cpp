// The data-line parser: each line kind's grammar and growth rules, the
// automatic number base, the bounds on ids and counts, and the line text
// left as it was whatever the outcome.

#include "milvorparser.h"
#include "testmain.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include "testmain.h"

#include <functional>

namespace tst_milvorparser {

// One table row: lines fed to a single parser, the result expected from the last line, and checks
// on the parser's state afterwards.
struct ParserCase
{
    const char *name;
    QList<QByteArray> lines;   // fed in order; the result is the last line's
    bool result;
    std::function<void(const MilvorParser &)> check;
};

// The identity rotation, pasted wherever a test line says ROT.
const char Rot[] = "[1 0 0 0 1 0 0 0 1]";

// Works on a copy, since replace changes the array it is called on.
QByteArray L(const QByteArray &a)
{
    return QByteArray(a).replace("ROT", Rot);
}

// Ten body entries under the count 010. An octal reading takes only eight of them, and the line
// still parses.
QByteArray tenBodies()
{
    QByteArray line = "6d 010";
    for (int i = 0; i < 10; ++i)
        line += " [" + QByteArray::number(i) + " 1.0][1 2 3]" + Rot;
    return line;
}

QList<ParserCase> cases()
{
    return {
        {"6d ids 3 then 0", {L("6d 2 [3 1.0][1 2 3 10 20 30]ROT [0 0.5][4 5 6]ROT")}, true,
         [](const MilvorParser &p) {
             // The table grows to the highest id plus one, so id 3 gives four entries. Ids 1 and 2
             // never appear and keep their index as id and a quality of -1.
             QCOMPARE(p.bodyCount, 4);
             QCOMPARE(p.bodies[1].id, 1);
             QCOMPARE(p.bodies[1].quality, -1.0);
             QCOMPARE(p.bodies[2].id, 2);
             QCOMPARE(p.bodies[2].quality, -1.0);
             QCOMPARE(p.bodies[3].quality, 1.0);
             QCOMPARE(p.bodies[3].position[0], 1.0);
             QCOMPARE(p.bodies[3].position[2], 3.0);
             QCOMPARE(p.bodies[3].rotation[4], 1.0);
             QCOMPARE(p.bodies[0].quality, 0.5);
             QCOMPARE(p.bodies[0].position[1], 5.0);
         }},
        {"6d count 0 resets", {L("6d 2 [3 1.0][1 2 3]ROT [0 0.5][4 5 6]ROT"), "6d 0"}, true,
         [](const MilvorParser &p) {
             // A count of 0 keeps the four entries but resets each one to its index, a quality of
             // -1 and a zero position.
             QCOMPARE(p.bodyCount, 4);
             for (int i = 0; i < 4; ++i) {
                 QCOMPARE(p.bodies[size_t(i)].quality, -1.0);
                 QCOMPARE(p.bodies[size_t(i)].id, i);
                 QCOMPARE(p.bodies[size_t(i)].position[0], 0.0);
             }
         }},
        // Ten entries follow, the octal count reads eight of them.
        {"6d count 010 is octal", {tenBodies()}, true,
         [](const MilvorParser &p) {
             // 010 read as octal is 8, so the eighth entry, index 7, is filled.
             QCOMPARE(p.bodyCount, 8);
             QCOMPARE(p.bodies[7].quality, 1.0);
         }},
        {"6d id 4096 refused", {L("6d 1 [4096 1.0][1 2 3]ROT")}, false,
         [](const MilvorParser &p) {
             // 4096 is refused before anything grows, so the table stays empty.
             QCOMPARE(p.bodyCount, 0);
             QVERIFY(p.bodies.empty());
         }},
        {"6d negative id", {L("6d 1 [-1 1.0][1 2 3]ROT")}, false,
         [](const MilvorParser &p) { QCOMPARE(p.bodyCount, 0); }},
        {"6d negative count", {"6d -2"}, false, [](const MilvorParser &) {}},
        {"6df buttons 161", {L("6df 1 [0 1.0 161][1 2 3]ROT")}, true,
         [](const MilvorParser &p) {
             // 161 = 128 + 32 + 1 sets bits 0, 5 and 7 of eight buttons. The old format line also
             // counts one Hovrik.
             QCOMPARE(p.getNumHovriks(), 1);
             QCOMPARE(p.oldFormatHovrikCount, 1);
             const HovrikRecord *h = p.getHovrik(0);
             QVERIFY(h);
             QCOMPARE(h->buttonCount, 8);
             const int expected[8] = {1, 0, 0, 0, 0, 1, 0, 1};
             for (int k = 0; k < 8; ++k)
                 QCOMPARE(h->buttons[k], expected[k]);
             QCOMPARE(h->joystickCount, 2);
             QCOMPARE(h->joystick[0], -1.0);
             QCOMPARE(h->joystick[1], 0.0);
         }},
        {"6df2 16 buttons and joystick", {L("6df2 2 1 [0 1.0 16 2][1 2 3]ROT [0x8001 0.5 -0.5]")}, true,
         [](const MilvorParser &p) {
             // 0x8001 sets bits 0 and 15 of sixteen buttons. The second Hovrik, counted by the
             // header but not sent, stays at quality 0 with no buttons.
             QCOMPARE(p.getNumHovriks(), 2);
             const HovrikRecord *h = p.getHovrik(0);
             for (int b = 0; b < 16; ++b)
                 QCOMPARE(h->buttons[b], b == 0 || b == 15 ? 1 : 0);
             QCOMPARE(h->joystickCount, 2);
             QCOMPARE(h->joystick[0], 0.5);
             QCOMPARE(h->joystick[1], -0.5);
             const HovrikRecord *untouched = p.getHovrik(1);
             QCOMPARE(untouched->quality, 0.0);
             QCOMPARE(untouched->buttonCount, 0);
         }},
        {"6df2 20 buttons", {L("6df2 2 1 [0 1.0 20 2][1 2 3]ROT [524289 0.5 -0.5]")}, false,
         [](const MilvorParser &p) { QCOMPARE(p.getHovrik(0)->quality, 1.0); }},
        {"6df2 17 buttons", {L("6df2 2 1 [0 1.0 17 2][1 2 3]ROT [1 0.5 -0.5]")}, false,
         [](const MilvorParser &) {}},
        {"6df2 9 joystick values", {L("6df2 2 1 [0 1.0 8 9][1 2 3]ROT [1 1 2 3 4 5 6 7 8 9]")}, false,
         [](const MilvorParser &) {}},
        {"6df2 second entry beyond ncal",
         {L("6df2 1 2 [0 1.0 8 0][1 2 3]ROT [1] [1 1.0 8 0][1 2 3]ROT [1]")}, false,
         [](const MilvorParser &p) {
             // The header allows one entry and the line brings two, so the result is false. The
             // first entry is kept.
             QCOMPARE(p.getNumHovriks(), 1);
             QCOMPARE(p.getHovrik(0)->buttons[0], 1);
         }},
        {"6df2 resets the old count", {L("6df 1 [0 1.0 0][1 2 3]ROT"), L("6df2 1 0")}, true,
         [](const MilvorParser &p) { QCOMPARE(p.oldFormatHovrikCount, 0); }},
        {"6dmt2 20 buttons", {L("6dmt2 1 1 [0 1.0 20 2.5][1 2 3]ROT [3][1 2 3 4 5 6]")}, true,
         [](const MilvorParser &p) {
             // Twenty buttons are declared, sixteen are kept, and the value 3 sets the first two.
             QCOMPARE(p.getNumTools(), 1);
             const ToolRecord *t = p.getTool(0);
             QCOMPARE(t->buttonCount, 16);
             for (int b = 0; b < 16; ++b)
                 QCOMPARE(t->buttons[b], b < 2 ? 1 : 0);
             QCOMPARE(t->tipRadius, 2.5);
             QCOMPARE(t->covariance[5], 6.0);
         }},
        {"6dmt2 five covariances", {L("6dmt2 1 1 [0 1.0 2 2.5][1 2 3]ROT [3][1 2 3 4 5]")}, false,
         [](const MilvorParser &) {}},
        {"6dmt2 no buttons needs the group", {L("6dmt2 1 1 [0 1.0 0 2.5][1 2 3]ROT [][1 2 3 4 5 6]")}, true,
         [](const MilvorParser &p) { QCOMPARE(p.getTool(0)->buttonCount, 0); }},
        {"6dmt first id 1", {L("6dmt 1 [1 1.0 0][1 2 3]ROT")}, false, [](const MilvorParser &) {}},
        {"6dmt buttons", {L("6dmt 1 [0 1.0 0x1f][7 8 9]ROT")}, true,
         [](const MilvorParser &p) {
             // 0x1f sets five bits, yet only four buttons are kept.
             const ToolRecord *t = p.getTool(0);
             QCOMPARE(t->buttonCount, 4);
             for (int b = 0; b < 16; ++b)
                 QCOMPARE(t->buttons[b], b < 4 ? 1 : 0);
             QCOMPARE(p.oldFormatToolCount, 1);
             QCOMPARE(t->position[2], 9.0);
         }},
        {"6dmtr id 5", {L("6dmtr 2 1 [5 1.0][1 2 3]ROT")}, false,
         [](const MilvorParser &p) {
             // The count of 2 gives two entries left at quality -1. Entry 1 keeps 1 as its id.
             QCOMPARE(p.getNumToolReferences(), 2);
             QCOMPARE(p.getToolReference(0)->quality, -1.0);
             QCOMPARE(p.getToolReference(1)->quality, -1.0);
             QCOMPARE(p.getToolReference(1)->id, 1);
         }},
        {"gl 6 fingers", {L("gl 1 [2 0.9 1 6][1 2 3]ROT")}, false,
         [](const MilvorParser &p) {
             // Six fingers are refused, but the table has already grown to id 2 plus one, with
             // that hand's header fields stored.
             QCOMPARE(p.handCount, 3);
             QCOMPARE(p.hands[2].id, 2);
             QCOMPARE(p.hands[2].leftRight, 1);
             QCOMPARE(p.hands[2].quality, 0.9);
         }},
        {"gl one finger", {L("gl 1 [0 1 0 1][1 2 3]ROT [4 5 6]ROT [9 1 2 3 4 5]")}, true,
         [](const MilvorParser &p) {
             // The finger group is read as the tip radius followed by alternating lengths and
             // angles: 9, then 1, 2, 3, 4, 5.
             const FingerRecord &f = p.hands[0].fingers[0];
             QCOMPARE(f.position[0], 4.0);
             QCOMPARE(f.tipRadius, 9.0);
             QCOMPARE(f.phalanxLengths[0], 1.0);
             QCOMPARE(f.phalanxLengths[1], 3.0);
             QCOMPARE(f.phalanxLengths[2], 5.0);
             QCOMPARE(f.phalanxAngles[0], 2.0);
             QCOMPARE(f.phalanxAngles[1], 4.0);
         }},
        {"6dj one joint", {L("6dj 2 1 [1 1][3 0.7][1 2 3 4 5 6]ROT")}, true,
         [](const MilvorParser &p) {
             // The header gives two humans. Human 1 carries one joint with id 3.
             QCOMPARE(p.humanCount, 2);
             QCOMPARE(p.humans[1].jointCount, 1);
             QCOMPARE(p.humans[1].joints[0].id, 3);
             QCOMPARE(p.humans[1].joints[0].angles[2], 6.0);
         }},
        {"6dj 21 joints", {"6dj 1 1 [0 21]"}, false, [](const MilvorParser &) {}},
        {"6di grows", {L("6di 1 [2 2 0.05][1 2 3]ROT")}, true,
         [](const MilvorParser &p) {
             // Inertial id 2 grows the table to three entries.
             QCOMPARE(p.inertialBodyCount, 3);
             QCOMPARE(p.inertialBodies[2].state, 2);
             QCOMPARE(p.inertialBodies[2].error, 0.05);
         }},
        {"3d markers", {"3d 2 [7 1.0][1 2 3] [8 0.5][4 5 6]"}, true,
         [](const MilvorParser &p) {
             QCOMPARE(p.markerCount, 2);
             QCOMPARE(p.markers[1].id, 8);
             QCOMPARE(p.markers[1].position[2], 6.0);
         }},
        {"3d count 5000", {"3d 5000"}, false,
         [](const MilvorParser &p) {
             // A count of 5000 is refused and leaves the markers empty.
             QCOMPARE(p.markerCount, 0);
             QVERIFY(p.markers.empty());
         }},
        {"fr 0x10", {"fr 0x10"}, true, [](const MilvorParser &p) { QCOMPARE(p.frameCounter, 16u); }},
        {"fr unreadable", {"fr 5", "fr x"}, false, [](const MilvorParser &p) { QCOMPARE(p.frameCounter, 0u); }},
        {"ts unreadable", {"ts 3.5", "ts abc"}, false,
         [](const MilvorParser &p) { QCOMPARE(p.getTimestamp(), -1.0); }},
        {"ts", {"ts 1234.25"}, true, [](const MilvorParser &p) { QCOMPARE(p.getTimestamp(), 1234.25); }},
        {"6dcal and endFrame", {"6dcal 3", L("6dmt 1 [0 1 0][1 2 3]ROT")}, true,
         [](const MilvorParser &p) {
             // endFrame is called on a copy because the check receives a const parser.
             MilvorParser copy = p;
             copy.endFrame();
             QCOMPARE(copy.bodyCount, 2);
             QCOMPARE(copy.bodies[1].quality, -1.0);
         }},
        {"6dcal above the bound", {"6dcal 99999"}, false,
         [](const MilvorParser &p) { QCOMPARE(p.calibratedBodyCount, -1); }},
        {"unknown kind", {"2dmon 1 [1 2]"}, true, [](const MilvorParser &p) { QCOMPARE(p.bodyCount, 0); }},
        {"no blank after the kind", {"6d"}, true, [](const MilvorParser &p) { QCOMPARE(p.bodyCount, 0); }},
    };
}

}

class TestMilvorParser : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<int>("index");
        // Only each case's index goes into the data table; lines() rebuilds the case from cases().
        const QList<tst_milvorparser::ParserCase> all = tst_milvorparser::cases();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all.at(i).name) << i;
    }

    void lines()
    {
        QFETCH(int, index);
        const tst_milvorparser::ParserCase c = tst_milvorparser::cases().at(index);
        MilvorParser parser;
        bool result = false;
        for (const QByteArray &line : c.lines) {
            // Each line gets its own writable copy, because the parser writes into the text while
            // it works.
            QByteArray text = line;
            const QByteArray before = text;
            char *cursor = text.data();
            result = parser.parseLine(&cursor);
            QCOMPARE(text, before); // every "]" is back
        }
        // Only the last line's result is compared. Earlier lines only build up the parser's state.
        QCOMPARE(result, c.result);
        c.check(parser);
    }

    void nullCursor()
    {
        MilvorParser parser;
        // A null cursor pointer and a pointer to a null cursor are both refused.
        QVERIFY(!parser.parseLine(nullptr));
        char *null = nullptr;
        QVERIFY(!parser.parseLine(&null));
    }

    void cursorAdvances()
    {
        MilvorParser parser;
        QByteArray text = "ts 12.5 rest";
        char *cursor = text.data();
        QVERIFY(parser.parseLine(&cursor));
        // "ts 12.5" is seven characters, so the cursor stops just after the number, before "
        // rest".
        QCOMPARE(cursor, text.data() + 7);
    }

    void bracketGroups_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("ok");
        // Four values against three letters are accepted; two values against three letters are
        // not.
        QTest::newRow("four values for ddd") << QByteArray("x [1 2 3 4] y") << QByteArray("ddd") << true;
        QTest::newRow("two values for ddd") << QByteArray("[1 2] [3]") << QByteArray("ddd") << false;
        QTest::newRow("unknown letter") << QByteArray("[1 2]") << QByteArray("dq") << false;
        QTest::newRow("no closing bracket") << QByteArray("[1 2") << QByteArray("d") << false;
        QTest::newRow("empty format") << QByteArray("[]") << QByteArray("") << true;
        // Each letter fills its own array in turn: 010 read as octal gives 8, 0x1f gives 31, and
        // the end pointer lands on the line's end.
        QTest::newRow("mixed") << QByteArray("[010 2.5 0x1f 7]") << QByteArray("ifid") << true;
    }

    void bracketGroups()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, format);
        QFETCH(bool, ok);
        const QByteArray before = text;
        int ints[4] = {};
        float floats[4] = {};
        double doubles[4] = {};
        // ints, floats and doubles start at zero, so any value not written shows as 0.
        char *end = parseBracketValues(text.data(), format.constData(), ints, floats, doubles);
        QCOMPARE(end != nullptr, ok);
        QCOMPARE(text, before);
        if (format == "ifid") {
            QCOMPARE(ints[0], 8);
            QCOMPARE(floats[0], 2.5f);
            QCOMPARE(ints[1], 31);
            QCOMPARE(doubles[0], 7.0);
            QCOMPARE(end, text.data() + text.size());
        }
    }

    void numberReaders()
    {
        QByteArray text = "  -0x10 rest";
        int i = 1;
        // Leading blanks are skipped, and -0x10 reads as -16 with the cursor just after it.
        QCOMPARE(readInt(text.data(), &i), text.data() + 7);
        QCOMPARE(i, -16);
        QByteArray huge = "99999999999";
        // A number above the int range still counts as read and is clamped to INT_MAX.
        QVERIFY(readInt(huge.data(), &i));
        QCOMPARE(i, INT_MAX);
        QByteArray none = "x";
        double d = 5;
        // A failed read returns null and sets the output to 0.
        QVERIFY(!readDouble(none.data(), &d));
        QCOMPARE(d, 0.0);
        uint32_t u = 5;
        QVERIFY(!readUnsigned(none.data(), &u));
        QCOMPARE(u, 0u);
    }

    // Mutated lines: no crash (the sanitizer build watches the memory) and
    // the text unchanged afterwards.
    void mutatedLines()
    {
        const QList<QByteArray> seeds = {
            L("6d 2 [3 1.0][1 2 3]ROT [0 0.5][4 5 6]ROT"), L("6df2 2 1 [0 1.0 16 2][1 2 3]ROT [0x8001 0.5 -0.5]"),
            L("6dmt2 1 1 [0 1.0 20 2.5][1 2 3]ROT [3][1 2 3 4 5 6]"), L("gl 1 [0 1 0 1][1 2 3]ROT [4 5 6]ROT [9 1 2 3 4 5]"),
            L("6dj 2 1 [1 1][3 0.7][1 2 3 4 5 6]ROT"), L("6dmtr 2 1 [1 1.0][1 2 3]ROT"), "3d 2 [7 1.0][1 2 3] [8 0.5][4 5 6]"};
        const char alphabet[] = "[] 0123456789-x.e";
        // The fixed seed makes every run mutate the lines the same way.
        QRandomGenerator random(4711);
        // One parser is kept across all rounds, so state left by one broken line meets the next.
        MilvorParser parser;
        for (int round = 0; round < 20000; ++round) {
            QByteArray text = seeds.at(int(random.bounded(seeds.size())));
            // Each round makes one to four edits: replacing a byte, removing one to three bytes,
            // or inserting a byte.
            const int edits = 1 + int(random.bounded(4));
            for (int e = 0; e < edits; ++e) {
                const int at = int(random.bounded(text.size()));
                switch (random.bounded(3)) {
                case 0:
                    // sizeof alphabet - 1 leaves out the closing NUL, so only the listed
                    // characters are drawn.
                    text[at] = alphabet[random.bounded(int(sizeof alphabet) - 1)];
                    break;
                case 1:
                    text.remove(at, 1 + int(random.bounded(3)));
                    break;
                default:
                    text.insert(at, alphabet[random.bounded(int(sizeof alphabet) - 1)]);
                }
            }
            const QByteArray before = text;
            char *cursor = text.data();
            parser.parseLine(&cursor);
            QCOMPARE(text, before);
            // Whatever the input, the body and marker counts stay below MaxEntries.
            QVERIFY(parser.bodyCount < MilvorParser::MaxEntries);
            QVERIFY(parser.markerCount < MilvorParser::MaxEntries);
        }
    }

private:
    // The class-level L lets the member functions call L unqualified.
    static QByteArray L(const QByteArray &a) { return tst_milvorparser::L(a); }
};

MILVOR2_TEST_MAIN(TestMilvorParser)
#include "tst_milvorparser.moc"
