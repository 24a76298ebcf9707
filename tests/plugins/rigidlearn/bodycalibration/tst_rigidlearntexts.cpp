/*
 * Table-driven checks of the text helpers of the body calibration, called directly with literal
 * input and no controller or dialog. They cover how the controller's target name answers are
 * split, the words and count parameter per body type, the labels of body entries and pictures, and
 * which target types a body may get. They also cover the marker quality index, the similarity
 * verdict, the operator's messages, and the order of table rows and group list entries. Each data
 * row pairs one input with the result expected from it.
 */
#include "controllerreads.h"
#include "rigidlearntexts.h"
#include "testmain.h"

// How the body calibration takes the controller's answers apart and builds
// the operator's texts.
class TestRigidlearnTexts : public QObject
{
    Q_OBJECT

private slots:
    void targetNames_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("longName");
        // The short name is the first word with every apostrophe removed; the long name is the
        // quoted rest with all its quotes removed, which is why the quotes inside it vanish in the
        // last row.
        QTest::newRow("plain") << "tree4 \"Tree with 4 markers\"" << "tree4" << "Tree with 4 markers";
        QTest::newRow("apostrophes") << "'ha'nd' \"Hand\"" << "hand" << "Hand";
        // Without a quoted part the long name is empty, and an empty answer gives two empty names.
        QTest::newRow("no long name") << "wand3" << "wand3" << "";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("quotes inside") << "x \"a \"b\" c\"" << "x" << "a b c";
    }
    void targetNames()
    {
        QFETCH(QString, answer);
        QTEST(RigidlearnText::targetShortName(answer), "shortName");
        QTEST(RigidlearnText::targetLongName(answer), "longName");
    }

    void bodyTypeWords_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("description");
        // The count parameter depends on the type alone; a type outside the listed ones, vrpn
        // here, falls back to number_of_bodies.
        QTest::addColumn<QString>("countParameter");
        QTest::addColumn<QString>("plural");
        // The plural strips the outer quotes and turns each lower-case word body into bodies, so
        // "body body" yields two plurals, while "Body" and "hand" come back unchanged.
        QTest::newRow("standard") << "standard" << "\"6DOF standard body\"" << "number_of_bodies" << "6DOF standard bodies";
        QTest::newRow("hovrik") << "hovrik" << "\"hand-held device body\"" << "number_of_devices" << "hand-held device bodies";
        QTest::newRow("digisense") << "digisense" << "\"hand\"" << "number_of_hands" << "hand";
        QTest::newRow("probekit") << "probekit" << "\"Body\"" << "number_of_tools" << "Body";
        QTest::newRow("probekit_reference") << "probekit_reference" << "\"reference body\"" << "number_of_references"
                                            << "reference bodies";
        QTest::newRow("any other") << "vrpn" << "\"body body\"" << "number_of_bodies" << "bodies bodies";
    }
    void bodyTypeWords()
    {
        QFETCH(QString, type);
        QFETCH(QString, description);
        QTEST(RigidlearnText::countParameter(type), "countParameter");
        QTEST(RigidlearnText::pluralDescription(description), "plural");
    }

    void bodyEntryText_data()
    {
        QTest::addColumn<QString>("typeDescription");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("bodyDesc");
        QTest::addColumn<QString>("text");
        // The number is padded to two digits; a non-empty description goes first with type and
        // number in brackets, while an empty or null one leaves only type and number.
        QTest::newRow("described") << "\"Standard\"" << 2 << "\"Head\"" << "Head (Standard 02)";
        QTest::newRow("empty description") << "\"Standard\"" << 12 << "\"\"" << "Standard 12";
        QTest::newRow("unreadable description") << "\"Standard\"" << 1 << QString() << "Standard 01";
    }
    void bodyEntryText()
    {
        QFETCH(QString, typeDescription);
        QFETCH(int, number);
        QFETCH(QString, bodyDesc);
        QTEST(RigidlearnText::bodyEntryText(typeDescription, number, bodyDesc), "text");
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("targetType");
        QTest::addColumn<QString>("coordinateType");
        QTest::addColumn<QString>("picture");
        // For tt_std the picture is named after the coordinate type alone; other types join target
        // type and coordinate type with an underscore, so an empty target type leaves a leading
        // underscore.
        QTest::newRow("tt_std") << "tt_std" << "due_to_room_cog" << ":/images/due_to_room_cog.png";
        QTest::newRow("5dof") << "tt_5dof" << "cootype_x" << ":/images/tt_5dof_cootype_x.png";
        QTest::newRow("two cylinders") << "tt_2x5dof_cyl" << "cootype_zy" << ":/images/tt_2x5dof_cyl_cootype_zy.png";
        QTest::newRow("no type yet") << "" << "due_to_body" << ":/images/_due_to_body.png";
    }
    void pictures()
    {
        QFETCH(QString, targetType);
        QFETCH(QString, coordinateType);
        QTEST(RigidlearnText::pictureFor(targetType, coordinateType), "picture");
    }

    void fiveDofTypesNeverForHandHeldBodies_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("offered");
        // Each of the three five-DOF types is refused for the hovrik and digisense bodies and
        // offered for the standard body.
        for (const char *type : {"tt_5dof", "tt_5dof_cyl", "tt_2x5dof_cyl"}) {
            QTest::addRow("hovrik %s", type) << "hovrik b01" << type << false;
            QTest::addRow("digisense %s", type) << "digisense b02" << type << false;
            QTest::addRow("standard %s", type) << "standard b01" << type << true;
        }
        QTest::newRow("hovrik tt_std") << "hovrik b01" << "tt_std" << true;
        // The body word is compared case-sensitively, so Hovrik does not match and the five-DOF
        // type is offered.
        QTest::newRow("case-sensitive") << "Hovrik b01" << "tt_5dof" << true;
    }
    void fiveDofTypesNeverForHandHeldBodies()
    {
        QFETCH(QString, body);
        QFETCH(QString, type);
        QTEST(RigidlearnText::targetTypeOfferedFor(body, type), "offered");
    }

    void markerQuality_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("index");
        QTest::newRow("0.5 normal") << 0.5 << 1;
        QTest::newRow("0.3 normal exactly") << 0.3 << 1;
        QTest::newRow("0.7 high") << 0.7 << 2;
        QTest::newRow("0.005 below every entry") << 0.005 << 0;
        QTest::newRow("0.2 any") << 0.2 << 0;
    }
    void markerQuality()
    {
        QFETCH(double, value);
        // The result is the index of the last threshold not above the value: 0.5 passes 0.01 and
        // 0.3, giving 1; 0.3 equals its entry, giving 1; 0.2 passes only 0.01, giving 0; and
        // 0.005, below every threshold, also gives 0.
        QTEST(RigidlearnText::markerQualityIndex({0.01, 0.3, 0.7}, value), "index");
    }

    void similarity_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("bad");
        // Only an answer of exactly three blank-separated words whose third is a number can be
        // bad; 1.2 and 1.5 are bad and 1.0 is not, extra blanks are ignored, and two or four words
        // or a non-number give false.
        QTest::newRow("1.2") << "yes 1 1.2" << true;
        QTest::newRow("1.0") << "yes 1 1.0" << false;
        QTest::newRow("blanks between") << "  yes   1   1.5 " << true;
        QTest::newRow("two words") << "yes 1.5" << false;
        QTest::newRow("four words") << "yes 1 1.5 x" << false;
        QTest::newRow("not a number") << "yes 1 high" << false;
    }
    void similarity()
    {
        QFETCH(QString, answer);
        QTEST(RigidlearnText::similarityIsBad(answer), "bad");
    }

    void operatorTexts()
    {
        // The four arguments fill, in order, new targets in the current group, new targets in
        // total, accepted targets, and targets already calibrated.
        QCOMPARE(RigidlearnText::targetCountsLine(2, 3, 1, 5),
                 QString("found new targets: 2 in current group, 3 total, 1 accepted; already calibrated: 5 total"));
        // Zero, one and several targets take three different wordings, and only the last writes
        // the count as a digit and uses plural words.
        QCOMPARE(RigidlearnText::identificationResult(0), QString("No targets could be identified in library"));
        QCOMPARE(RigidlearnText::identificationResult(1),
                 QString("One target could be identified in library.\n\nPlease accept wanted target."));
        QCOMPARE(RigidlearnText::identificationResult(4),
                 QString("4 targets could be identified in library.\n\nPlease accept wanted targets."));
        // The quotes and the blanks just inside them are dropped and the number padded to two
        // digits; an empty description leaves only the word body and the number.
        QCOMPARE(RigidlearnText::unusedBodyLabel("\" old head \"", 4), QString("old head (body 04)"));
        QCOMPARE(RigidlearnText::unusedBodyLabel("\"\"", 12), QString("body 12"));
        QCOMPARE(RigidlearnText::detectedMarkersHtml(7),
                 QString("<html><body>detected markers of new body:<p><center><b><font size=\"20\">7</font></b>"
                         "</center></p></body></html>"));
    }

    void tableAndGroupOrder()
    {
        // t01 is a member of the first two groups, the name b group appears twice, and the found
        // targets group is the last, at index 3.
        const QList<TargetGroup> groups = {{"b group", {"t03", "t01"}},
                                           {"A group", {"t01", "t02"}},
                                           {"b group", {"t04"}},
                                           {FoundTargetsGroup, {"t09"}}};
        // One row per distinct member, in the walk's order; the found
        // targets group has no rows of its own.
        QCOMPARE(tableTargetIds(groups), QStringList({"t03", "t01", "t02", "t04"}));
        // Sorted by character code; a repeated name points at its first group.
        QList<QPair<QString, int>> expected = {{FoundTargetsGroup, 3}, {"A group", 1}, {"b group", 0}, {"b group", 0}};
        // The found targets group sorts ahead of the others and keeps its index 3, and upper-case
        // A comes before lower-case b.
        QCOMPARE(groupListEntries(groups), expected);
    }
};

MILVOR2_TEST_MAIN(TestRigidlearnTexts)
#include "tst_rigidlearntexts.moc"
