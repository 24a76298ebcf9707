/*
 * Exercises IntDataValidator on its own and wired to a QLineEdit. In the wired tests, the edit's
 * textChanged drives validate, setValidText writes the last accepted text back into the edit, and
 * ValueChanged reports each accepted text. Further tests cover which ranges setRange accepts, the
 * value being lowered when the range narrows, the 0..0 range before setRange, checkText's two
 * results, and values set from a double.
 */
#include "datavalidator.h"
#include "testmain.h"

#include <QLineEdit>
#include <QSignalSpy>

// The integer validator as the time fields use it: the edit shows what was
// typed and gets the last accepted value back at once when it is refused.
class TestDataValidator : public QObject
{
    Q_OBJECT

private slots:
    // Keystrokes into a field wired as the time page wires it: each row
    // types one text after the other and checks what the field shows after
    // each, and the value at the end.
    void typing_data()
    {
        QTest::addColumn<QString>("max");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("valueChanges");
        QTest::addColumn<int>("value");
        // 24 is above 23, so the field goes back to 2 and no second change is reported.
        QTest::newRow("2 then 24") << "23" << QStringList{"2", "24"} << QStringList{"2", "2"} << QStringList{"2"} << 2;
        // A letter in an empty field is replaced by 0 with no ValueChanged.
        QTest::newRow("letter into empty field") << "23" << QStringList{"", "a"} << QStringList{"", "0"} << QStringList{}
                                                 << 0;
        // 05 is reported as typed, but its value is 5.
        QTest::newRow("leading zero") << "59" << QStringList{"0", "05"} << QStringList{"0", "05"} << QStringList{"05"}
                                      << 5;
        // The empty text is shown and accepted with value 0, yet emptying emits no ValueChanged.
        QTest::newRow("emptied") << "59" << QStringList{"4", "42", "4", ""} << QStringList{"4", "42", "4", ""}
                                 << QStringList{"4", "42", "4"} << 0;
        // 599 is refused, and 59 stays both shown and as the value.
        QTest::newRow("above range keeps last") << "59" << QStringList{"5", "59", "599"} << QStringList{"5", "59", "59"}
                                                << QStringList{"5", "59"} << 59;
        // The minus sign is refused and the field goes back to 7.
        QTest::newRow("negative") << "59" << QStringList{"7", "-7"} << QStringList{"7", "7"} << QStringList{"7"} << 7;
    }
    void typing()
    {
        QFETCH(QString, max);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, valueChanges);
        QFETCH(int, value);

        QLineEdit edit;
        IntDataValidator validator(&edit);
        QVERIFY(validator.setRange("0", max));
        // setText on the edit emits textChanged again when setValidText restores a text, so
        // validate runs a second pass on the restored text, and that pass reports no change.
        connect(&edit, &QLineEdit::textChanged, &validator, &DataValidator::validate);
        connect(&validator, &DataValidator::setValidText, &edit, &QLineEdit::setText);
        QSignalSpy changes(&validator, &DataValidator::ValueChanged);

        QStringList seen;
        for (const QString &text : typed) {
            edit.setText(text);
            seen << edit.text();
        }
        QCOMPARE(seen, shown);
        QStringList changed;
        for (const QList<QVariant> &args : changes)
            changed << args.at(0).toString();
        QCOMPARE(changed, valueChanges);
        QCOMPARE(validator.value(), value);
        // text gives the number itself, so a typed 05 comes back as 5 and an emptied field as 0.
        QCOMPARE(validator.text(), QString::number(value));
    }

    void ranges_data()
    {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0..59") << "0" << "59" << true;
        QTest::newRow("equal") << "5" << "5" << true;
        QTest::newRow("10 and 5") << "10" << "5" << false;
        QTest::newRow("empty min") << "" << "5" << false;
        QTest::newRow("empty max") << "0" << "" << false;
        QTest::newRow("not a number") << "0" << "ten" << false;
    }
    void ranges()
    {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(bool, accepted);
        IntDataValidator validator;
        // A known starting range of 1..3 shows that a refused setRange leaves the old bounds and
        // texts in place.
        QVERIFY(validator.setRange("1", "3"));
        QCOMPARE(validator.setRange(min, max), accepted);
        QCOMPARE(validator.minText(), accepted ? min : QStringLiteral("1"));
        QCOMPARE(validator.maxText(), accepted ? max : QStringLiteral("3"));
        QCOMPARE(validator.minimum(), accepted ? min.toInt() : 1);
        QCOMPARE(validator.maximum(), accepted ? max.toInt() : 3);
    }

    // 75 is valid under 0..100; narrowing the range to 0..59 lowers it to 59, which then counts as
    // valid.
    void narrowedRangeLowersTheValue()
    {
        IntDataValidator validator;
        QVERIFY(validator.setRange("0", "100"));
        bool changed = false;
        QVERIFY(validator.setValue(QStringLiteral("75"), &changed));
        QVERIFY(changed);
        QVERIFY(validator.setRange("0", "59"));
        QCOMPARE(validator.value(), 59);
        bool ok = false;
        QVERIFY(validator.isValueValid(&ok));
        QVERIFY(ok);
    }

    // Before setRange the range is 0..0: only 0 (or nothing) is accepted.
    void constructionRange()
    {
        IntDataValidator validator;
        bool changed = true;
        // 0 is accepted but reports no change, since the value already is 0.
        QVERIFY(validator.setValue(QStringLiteral("0"), &changed));
        QVERIFY(!changed);
        QVERIFY(!validator.setValue(QStringLiteral("1"), &changed));
        // An empty text is accepted and also leaves the value unchanged.
        QVERIFY(validator.setValue(QString(), &changed));
        QVERIFY(!changed);
    }

    void checkText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("ok");
        QTest::newRow("inside") << "23" << true << true;
        QTest::newRow("empty") << "" << true << true;
        QTest::newRow("outside") << "24" << false << true;
        QTest::newRow("letters") << "x" << false << false;
    }
    void checkText()
    {
        QFETCH(QString, text);
        QFETCH(bool, result);
        QFETCH(bool, ok);
        IntDataValidator validator;
        QVERIFY(validator.setRange("0", "23"));
        bool readable = !ok;
        // readable starts at the opposite of the expected value, so the comparison shows that
        // checkText really wrote it.
        QCOMPARE(validator.checkText(text, &readable), result);
        QCOMPARE(readable, ok);
    }

    void numbers()
    {
        IntDataValidator validator;
        QVERIFY(validator.setRange("0", "23"));
        QVERIFY(validator.setValue(12.0));
        QCOMPARE(validator.value(), 12);
        QCOMPARE(validator.valueAsDouble(), 12.0);
        // 24 is above the range and is refused, leaving 12.
        QVERIFY(!validator.setValue(24.0));
        // 7.5 is no whole number text.
        QVERIFY(!validator.setValue(7.5));
        QCOMPARE(validator.value(), 12);
    }
};

MILVOR2_TEST_MAIN(TestDataValidator)
#include "tst_datavalidator.moc"
