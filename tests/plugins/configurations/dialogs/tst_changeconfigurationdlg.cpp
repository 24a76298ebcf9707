/*
 * Drives the configuration dialogs against the simulated controller: the list dialog and the
 * dialogs it opens to create, edit, lock and unlock a configuration. Each test builds a Fixture,
 * may override or delay simulator replies, and queues handlers on a ModalAnswerer that run in
 * order as each modal dialog or box opens. Tests then compare the commands that change state
 * (withoutReload drops the table reads), the simulator's stored configurations, the boxes shown
 * and the count of announcements. A fixed clock set before every test makes new configuration ids
 * predictable.
 */
#include "changeconfigurationdlg.h"
#include "commandlog.h"
#include "configeditdlgs.h"
#include "configurationsfixture.h"
#include "newconfigurationdlg.h"
#include "testmain.h"
#include "textfit.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace ConfigurationsTest;

namespace {

QTableWidget *tableOf(QWidget *dialog)
{
    // Every dialog under test keeps its configuration list in a child named "tableWidget".
    return dialog->findChild<QTableWidget *>("tableWidget");
}

QPushButton *button(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// Column 0 holds the description as displayed, so callers pass the text without the stored quotes.
int rowOf(QWidget *dialog, const QString &description)
{
    QTableWidget *table = tableOf(dialog);
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == description)
            return row;
    }
    // -1 when no row shows that description; selectRow turns that into a failure.
    return -1;
}

void selectRow(ChangeConfigurationDlg &dialog, const QString &description)
{
    const int row = rowOf(&dialog, description);
    // A failing check here returns from this helper only; the calling test continues.
    QVERIFY2(row >= 0, qPrintable(description));
    // Making the cell current is what moves the dialog's button states and lock text.
    tableOf(&dialog)->setCurrentCell(row, 0);
}

// The commands without the reads of the table.
QStringList withoutReload(const QStringList &commands)
{
    QStringList kept;
    for (const QString &c : commands) {
        // Each prefix is one of the reads the dialog sends when it reloads its table, so what is
        // kept are the commands that change something on the controller; a reload after an action
        // therefore does not alter the expected list.
        if (!c.startsWith("milvor2 get config number_of_configs") && !c.startsWith("milvor2 get config config ")
            && !c.startsWith("milvor2 get config owner_of_config") && !c.startsWith("milvor2 get config desc_of_config")
            && !c.startsWith("milvor2 get config config_has_password") && c != "milvor2 get config active_config")
            kept << c;
    }
    return kept;
}

}

class TestChangeConfigurationDlg : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before each test function; a new configuration made under this clock gets the id
        // config202603151011127.
        NewConfigurationDlg::setClock([] { return QDateTime(QDate(2026, 3, 15), QTime(10, 11, 12, 7)); });
    }

    void tableFollowsTheProtocol_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("lockShown");
        QTest::addColumn<bool>("backupEnabled");
        // From the rows: the lock column and button appear from protocol 1.9 on, the load and save
        // area is enabled from 1.11.0 on, and 1.8.9 shows only three columns.
        QTest::newRow("1.12") << "1.12" << 4 << true << true;
        QTest::newRow("1.11.0") << "1.11.0" << 4 << true << true;
        QTest::newRow("1.10") << "1.10.3" << 4 << true << false;
        QTest::newRow("1.9") << "1.9" << 4 << true << false;
        QTest::newRow("1.8") << "1.8.9" << 3 << false << false;
    }

    // Rows sorted by description, quotes removed, the active one bold, the
    // id column hidden; what the protocol offers.
    void tableFollowsTheProtocol()
    {
        QFETCH(QString, protocol);
        QFETCH(int, columns);
        QFETCH(bool, lockShown);
        QFETCH(bool, backupEnabled);
        Fixture f;
        QVERIFY(f.start());
        // Set after connecting but before the dialog is built, since the dialog reads the version
        // when it fills its table.
        f.c.versions.protocolVersion = VersionTriple::fromString(protocol);
        ChangeConfigurationDlg dialog(f.c.io.get(), &f.c.versions, nullptr);
        QTableWidget *table = tableOf(&dialog);
        QCOMPARE(table->columnCount(), columns);
        // Sorted by description: "Alpha", "Hall", then "Zeta default", which is stored as
        // "\"Zeta\" default" and shown without its quotes.
        QCOMPARE(table->rowCount(), 3);
        QVERIFY(table->isColumnHidden(2));
        const QStringList descriptions = {"Alpha", "Hall", "Zeta default"};
        const QStringList ids = {AlphaId, HallId, "standard"};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(table->item(row, 0)->text(), descriptions.at(row));
            QCOMPARE(table->item(row, 2)->text(), ids.at(row));
            for (int column = 0; column < columns; ++column)
                QCOMPARE(table->item(row, column)->font().weight(), row == 2 ? 75 : QFont().weight());
        }
        if (columns == 4) {
            // Column 3 is the lock column: "Alpha" has a password, "Hall" has none.
            QCOMPARE(table->item(0, 3)->text(), QString("yes"));
            QCOMPARE(table->item(1, 3)->text(), QString("no"));
        }
        QCOMPARE(button(&dialog, "pushButton_lock")->isVisibleTo(&dialog), lockShown);
        QCOMPARE(dialog.findChild<QWidget *>("widget_load_save")->isEnabled(), backupEnabled);
        // The backup dialogs get the list without quotes, locked only with
        // lock support.
        QCOMPARE(dialog.entries().size(), 3);
        QCOMPARE(dialog.entries().at(0).description, QString("Zeta default"));
        // Row 2 here is "Alpha" after sorting; it is reported locked only when the protocol
        // supports locks.
        QCOMPARE(dialog.entries().at(2).locked, lockShown);
    }

    void noContactShowsNoDialog()
    {
        Fixture f;
        QVERIFY(f.start());
        // An error reply to the first table read stands for a controller that cannot be reached.
        f.c.sim.overrideReply("milvor2 get config number_of_configs", "milvor2 err -1 \"busy\"");
        ModalAnswerer op;
        // The error box appears twice, once from the constructor's load and once from
        // update_and_exec, so two answers are queued.
        op.answer("OK");   // while the plugin is being built
        op.answer("OK");   // on the menu action
        ChangeConfigurationDlg dialog(f.c.io.get(), &f.c.versions, nullptr);
        QCOMPARE(tableOf(&dialog)->rowCount(), 0);
        // -1 means the dialog was never shown, unlike the accepted or rejected result of a shown
        // dialog.
        QCOMPARE(dialog.update_and_exec(), -1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(op.seenTitles(), QStringList({"Command Error", "Command Error"}));
        QCOMPARE(op.seenTexts(), QStringList({"no contact to Controller", "no contact to Controller"}));
    }

    void enableRules_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("deleteOn");
        QTest::addColumn<bool>("editOn");
        QTest::addColumn<bool>("applyOn");
        QTest::addColumn<bool>("lockOn");
        QTest::addColumn<QString>("lockText");
        // standard, active and unlocked: only edit and lock.
        QTest::newRow("standard active") << "standard" << "Zeta default" << false << true << false << true << "L&ock";
        QTest::newRow("other inactive") << "standard" << "Hall" << true << true << true << false << "L&ock";
        QTest::newRow("locked inactive") << "standard" << "Alpha" << false << false << true << false << "Unl&ock";
        QTest::newRow("locked active") << AlphaId << "Alpha" << false << false << false << true << "Unl&ock";
        QTest::newRow("other active") << HallId << "Hall" << true << true << false << true << "L&ock";
        QTest::newRow("standard inactive") << HallId << "Zeta default" << false << true << true << false << "L&ock";
    }

    void enableRules()
    {
        QFETCH(QString, active);
        QFETCH(QString, selected);
        QFETCH(bool, deleteOn);
        QFETCH(bool, editOn);
        QFETCH(bool, applyOn);
        QFETCH(bool, lockOn);
        QFETCH(QString, lockText);
        Fixture f;
        // Changes only which configuration is active, before connecting, so the dialog loads with
        // that state.
        f.files.setConfigurations(f.files.configurations(), active);
        QVERIFY(f.start());
        ChangeConfigurationDlg dialog(f.c.io.get(), &f.c.versions, nullptr);
        // Before any row is selected the button shows "Lo&ck", a text different from both texts
        // used after a selection.
        QCOMPARE(button(&dialog, "pushButton_lock")->text(), QString("Lo&ck"));
        for (const char *name : {"pushButton_delete", "pushButton_edit", "pushButton_apply", "pushButton_lock"})
            QVERIFY2(!button(&dialog, name)->isEnabled(), name);
        selectRow(dialog, selected);
        QCOMPARE(button(&dialog, "pushButton_delete")->isEnabled(), deleteOn);
        QCOMPARE(button(&dialog, "pushButton_edit")->isEnabled(), editOn);
        QCOMPARE(button(&dialog, "pushButton_apply")->isEnabled(), applyOn);
        QCOMPARE(button(&dialog, "pushButton_lock")->isEnabled(), lockOn);
        QCOMPARE(button(&dialog, "pushButton_lock")->text(), lockText);
    }

    // The menu action's way: the active row current, Apply on another row,
    // the new active row bold after the reload, one announcement.
    void applyActivatesTheSelectedRow()
    {
        Fixture f;
        QVERIFY(f.start());
        ChangeConfigurationDlg dialog(f.c.io.get(), &f.c.versions, nullptr);
        ModalAnswerer op;
        // This handler runs once the list dialog is open as a modal, which is when its own current
        // row is set to the active one.
        op.then([&](QWidget *modal) {
            QCOMPARE(modal, &dialog);
            QCOMPARE(tableOf(&dialog)->currentRow(), rowOf(&dialog, "Zeta default"));
            selectRow(dialog, "Hall");
            button(&dialog, "pushButton_apply")->click();
            QCOMPARE(dialog.activeId(), QString(HallId));
            QCOMPARE(tableOf(&dialog)->currentRow(), rowOf(&dialog, "Hall"));
            QCOMPARE(tableOf(&dialog)->item(rowOf(&dialog, "Hall"), 0)->font().weight(), 75);
            // The applied row is now the active one, so Apply turns off for it.
            QVERIFY(!button(&dialog, "pushButton_apply")->isEnabled());
            ModalAnswerer::pressButton(modal, "pushButton_exit");
        });
        // Leaving through the exit button gives Rejected even after a successful Apply.
        QCOMPARE(dialog.update_and_exec(), int(QDialog::Rejected));
        QCOMPARE(withoutReload(f.commands()), QStringList({QString("milvor2 set config active_config ") + HallId}));
        QCOMPARE(f.files.activeConfiguration(), QString(HallId));
        QCOMPARE(f.announcements(), 1);
    }

    // A locked row is activated by a double click, even when it is active.
    void doubleClickOnALockedRowActivates()
    {
        Fixture f;
        // Makes the locked "Alpha" the active configuration; the double click must still send the
        // activation.
        f.files.setConfigurations(f.files.configurations(), AlphaId);
        QVERIFY(f.start());
        ChangeConfigurationDlg dialog(f.c.io.get(), &f.c.versions, nullptr);
        // The slot is called by name with row and column, as the table's double-click signal would
        // pass them; column 1 is any cell other than the description.
        QMetaObject::invokeMethod(&dialog, "on_tableWidget_cellDoubleClicked", Q_ARG(int, rowOf(&dialog, "Alpha")),
                                  Q_ARG(int, 1));
        QCOMPARE(withoutReload(f.commands()), QStringList({QString("milvor2 set config active_config ") + AlphaId}));
        QCOMPARE(f.announcements(), 1);
    }

    void deleteAsksFirst()
    {
        Fixture f;
        QVERIFY(f.start());
        ChangeConfigurationDlg dialog(f.c.io.get(), &f.c.versions, nullptr);
        ModalAnswerer op;
        // The first deletion question is refused and the second accepted, in this order.
        op.then(op.box("Cancel")).then(op.box("OK"));
        selectRow(dialog, "Hall");
        button(&dialog, "pushButton_delete")->click();
        // The refused question sends nothing.
        QVERIFY(withoutReload(f.commands()).isEmpty());
        selectRow(dialog, "Hall");
        // The Delete key leads to the same question as the button.
        QTest::keyClick(&dialog, Qt::Key_Delete);
        const QString question = "Warning|You are about to delete the configuration 'Hall' owned by 'operator'.";
        QCOMPARE(op.boxes(), QStringList({question, question}));
        QCOMPARE(withoutReload(f.commands()), QStringList({QString("milvor2 config delete_config ") + HallId}));
        // Only "Hall" is gone; the table reloads to two rows and one announcement follows.
        QCOMPARE(f.files.configurationIds(), QStringList({"standard", AlphaId}));
        QCOMPARE(tableOf(&dialog)->rowCount(), 2);
        QCOMPARE(f.announcements(), 1);
        // Locked and standard rows are refused without a question.
        for (const char *description : {"Alpha", "Zeta default"}) {
            selectRow(dialog, description);
            // Calling the slot directly gets past the disabled button, to show the dialog itself
            // refuses these rows.
            QMetaObject::invokeMethod(&dialog, "on_pushButton_delete_clicked");
        }
        // Still the two earlier questions: no box was shown for the refused rows.
        QCOMPARE(op.boxes().size(), 2);
        QCOMPARE(f.files.configurationIds().size(), 2);
    }

    void newConfiguration_data()
    {
        QTest::addColumn<bool>("clone");
        QTest::addColumn<QString>("creation");
        // The clone copies the active configuration, "Alpha", set active below; the new id comes
        // from the fixed clock in init.
        QTest::newRow("clone") << true << "milvor2 config clone_config config202603151011127 " + QString(AlphaId);
        QTest::newRow("new") << false << "milvor2 config new_config config202603151011127";
    }

    // The copy of a locked configuration loses its password; owner and
    // description are set with a blank after the closing quote.
    void newConfiguration()
    {
        QFETCH(bool, clone);
        QFETCH(QString, creation);
        Fixture f;
        f.files.setConfigurations(f.files.configurations(), AlphaId);
        QVERIFY(f.start());
        ChangeConfigurationDlg dialog(f.c.io.get(), &f.c.versions, nullptr);
        ModalAnswerer op;
        op.then([&](QWidget *modal) {
            if (!clone)
                modal->findChild<QRadioButton *>("radioButton_new")->setChecked(true);
            type(modal, "lineEdit_desc", "Lab 1");
            type(modal, "lineEdit_owner", "me");
            ModalAnswerer::pressButton(modal, "pushButton_create");
        });
        button(&dialog, "pushButton_new")->click();
        // Zero pending means the queued handler really ran, so the creation dialog opened.
        QCOMPARE(op.pending(), 0);
        // After the create command come a password reset that clears the cloned password and the
        // two sets; owner and description each end with a blank after the closing quote.
        QCOMPARE(withoutReload(f.commands()), QStringList({creation, "milvor2 set config new_password none",
                                                           "milvor2 set config owner \"me\" ",
                                                           "milvor2 set config desc \"Lab 1\" "}));
        const SimConfiguration made = f.files.configuration("config202603151011127");
        QCOMPARE(made.description, QString("Lab 1"));
        QCOMPARE(made.owner, QString("me"));
        QVERIFY(made.password.isEmpty());
        // The source of the clone keeps its password.
        QCOMPARE(f.files.configuration(AlphaId).password, QString("secret"));
        QCOMPARE(f.announcements(), 1);
        // The new configuration becomes the active one.
        QCOMPARE(dialog.activeId(), QString("config202603151011127"));
    }

    // The clone may take longer than the connection's default 2 s.
    void cloneWaitsLongerThanTheDefault()
    {
        Fixture f;
        QVERIFY(f.start());
        // Delays the clone's reply by 2600 ms, beyond the 2 s default, so a command sent with only
        // the default wait would fail.
        f.c.sim.delayReply("milvor2 config clone_config", 2600);
        NewConfigurationDlg dialog(f.c.io.get(), nullptr);
        type(&dialog, "lineEdit_desc", "slow");
        ModalAnswerer op;
        // Every box is answered, so a timeout error would be recorded in seenTexts rather than
        // block the test.
        op.answerAlways("OK");
        QMetaObject::invokeMethod(&dialog, "on_pushButton_create_clicked");
        QVERIFY2(op.seenTexts().isEmpty(), qPrintable(op.seenTexts().join('|')));
        QVERIFY(f.files.configurationIds().contains("config202603151011127"));
        QCOMPARE(f.announcements(), 1);
    }

    // A refused creation sends nothing more: the sets would otherwise strip
    // the password of whatever configuration is active. The clone is quiet.
    void refusedCreationStops_data()
    {
        QTest::addColumn<bool>("clone");
        QTest::addColumn<int>("connectionBoxes");
        QTest::newRow("clone") << true << 0;
        QTest::newRow("new") << false << 1;
    }

    void refusedCreationStops()
    {
        QFETCH(bool, clone);
        QFETCH(int, connectionBoxes);
        Fixture f;
        f.files.setConfigurations(f.files.configurations(), AlphaId);
        // Both ways of creating fail: the clone is refused by the simulated files, the new
        // configuration by an error reply.
        f.files.setRefuseClone(true);
        f.c.sim.overrideReply("milvor2 config new_config", "milvor2 err -2 \"no space\"");
        QVERIFY(f.start());
        NewConfigurationDlg dialog(f.c.io.get(), nullptr);
        dialog.findChild<QRadioButton *>(clone ? "radioButton_clone" : "radioButton_new")->setChecked(true);
        type(&dialog, "lineEdit_desc", "copy");
        ModalAnswerer op;
        op.then(op.box("OK"));
        QMetaObject::invokeMethod(&dialog, "on_pushButton_create_clicked");
        QCOMPARE(op.boxes(), QStringList({"Warning|The configuration could not be created."}));
        // Only two commands go out: the read of the active configuration and the refused creation;
        // no password or owner set follows.
        QCOMPARE(f.commands().size(), 2);
        QCOMPARE(f.commands().first(), QString("milvor2 get config active_config"));
        QCOMPARE(f.files.configuration(AlphaId).password, QString("secret"));
        // Only the error reply to new_config produces a box from the connection; the refused clone
        // produces none.
        QCOMPARE(f.c.boxes.boxes().size(), connectionBoxes);
        QCOMPARE(f.announcements(), 0);
    }

    void newNeedsADescription()
    {
        Fixture f;
        QVERIFY(f.start());
        NewConfigurationDlg dialog(f.c.io.get(), nullptr);
        type(&dialog, "lineEdit_owner", "me");
        ModalAnswerer op;
        op.then(op.box("OK"));
        // An empty description stops the dialog before any command is sent.
        QMetaObject::invokeMethod(&dialog, "on_pushButton_create_clicked");
        QCOMPARE(op.boxes(), QStringList({"Warning|Please enter a configuration description."}));
        QVERIFY(f.commands().isEmpty());
        // Quotes cannot be typed; the length stops at 100.
        type(&dialog, "lineEdit_desc", "a\"b'c");
        QCOMPARE(field(&dialog, "lineEdit_desc")->text(), QString("abc"));
        // 101 characters typed, 100 kept.
        type(&dialog, "lineEdit_desc", QString(101, 'x'));
        QCOMPARE(field(&dialog, "lineEdit_desc")->text().size(), 100);
    }

    // Editing a configuration that is not active makes it active; owner and
    // description go without the trailing blank.
    void editActivatesThenSets()
    {
        Fixture f;
        // "Hall" is active, so editing "standard" must first activate it.
        f.files.setConfigurations(f.files.configurations(), HallId);
        QVERIFY(f.start());
        ChangeConfigurationDlg dialog(f.c.io.get(), &f.c.versions, nullptr);
        selectRow(dialog, "Zeta default");
        ModalAnswerer op;
        op.then([&](QWidget *modal) {
            QCOMPARE(field(modal, "lineEdit_desc")->text(), QString("Zeta default"));
            QCOMPARE(field(modal, "lineEdit_owner")->text(), QString("system"));
            QCOMPARE(field(modal, "lineEdit_configId")->text(), QString("standard"));
            type(modal, "lineEdit_desc", "Base");
            ModalAnswerer::pressButton(modal, "pushButton_ok");
        });
        button(&dialog, "pushButton_edit")->click();
        // The activation comes first; unlike creation, owner and description end at the closing
        // quote.
        QCOMPARE(withoutReload(f.commands()), QStringList({"milvor2 set config active_config standard",
                                                           "milvor2 set config owner \"system\"",
                                                           "milvor2 set config desc \"Base\""}));
        QCOMPARE(f.files.configuration("standard").description, QString("Base"));
        QCOMPARE(f.announcements(), 1);
        // The edited row, now shown under its new description, is the bold active one after the
        // reload.
        QCOMPARE(tableOf(&dialog)->item(rowOf(&dialog, "Base"), 0)->font().weight(), 75);
    }

    // Owner and description are never written into another configuration.
    void editStopsWhenTheActivationFails()
    {
        Fixture f;
        QVERIFY(f.start());
        // Every activation is refused, so the edit cannot reach its owner and description sets.
        f.c.sim.overrideReply("milvor2 set config active_config", "milvor2 err -2 \"unknown configuration\"");
        ChangeConfigurationDlg dialog(f.c.io.get(), &f.c.versions, nullptr);
        selectRow(dialog, "Hall");
        ModalAnswerer op;
        op.then([&](QWidget *modal) {
            type(modal, "lineEdit_desc", "Hall B");
            ModalAnswerer::pressButton(modal, "pushButton_ok");
            // The edit dialog stays open after the failure; the test then leaves with
            // pushButton_2.
            QVERIFY(modal->isVisible());
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        op.then(op.box("OK"));
        button(&dialog, "pushButton_edit")->click();
        QCOMPARE(op.boxes(), QStringList({"Warning|The configuration could not be activated."}));
        QCOMPARE(withoutReload(f.commands()), QStringList({QString("milvor2 set config active_config ") + HallId}));
        // The description of "standard", the configuration still active, stays as stored, quotes
        // included.
        QCOMPARE(f.files.configuration("standard").description, QString("\"Zeta\" default"));
        QCOMPARE(f.announcements(), 0);
    }

    void lockSetsThePassword()
    {
        Fixture f;
        QVERIFY(f.start());
        ChangeConfigurationDlg dialog(f.c.io.get(), &f.c.versions, nullptr);
        selectRow(dialog, "Zeta default");
        ModalAnswerer op;
        op.then([&](QWidget *modal) {
            QCOMPARE(modal->findChild<QLabel *>("label_configuration")->text(),
                     QString("set password for configuration \"\"Zeta\" default\":"));
            type(modal, "lineEdit_new_password", "pw1");
            type(modal, "lineEdit_new_password_repeat", "pw2");
            // Different repeat: this press shows the mismatch warning queued below and sends
            // nothing.
            ModalAnswerer::pressButton(modal, "pushButton_ok");   // differ: warning
            type(modal, "lineEdit_new_password_repeat", "pw1");
            ModalAnswerer::pressButton(modal, "pushButton_ok");
        });
        op.then(op.box("OK"));
        button(&dialog, "pushButton_lock")->click();
        QCOMPARE(op.boxes(), QStringList({"Warning|The entered passwords do not match."}));
        // Only the matching second try is sent, the password in single quotes.
        QCOMPARE(withoutReload(f.commands()), QStringList({"milvor2 set config new_password 'pw1'"}));
        QCOMPARE(f.files.configuration("standard").password, QString("pw1"));
        QCOMPARE(tableOf(&dialog)->item(rowOf(&dialog, "Zeta default"), 3)->text(), QString("yes"));
        // After the reload the same row stays current, so the button now offers unlocking.
        QCOMPARE(tableOf(&dialog)->currentRow(), rowOf(&dialog, "Zeta default"));
        QCOMPARE(button(&dialog, "pushButton_lock")->text(), QString("Unl&ock"));
        QCOMPARE(f.announcements(), 1);
    }

    // The lock dialog shows a long configuration name whole, over more lines.
    void lockDialogShowsItsTextWhole()
    {
        Fixture f;
        QVERIFY(f.start());
        // The reply is shaped like a real one so the dialog takes the long description from it.
        f.c.sim.overrideReply(QString("milvor2 get config desc_of_config ") + HallId,
                              QByteArray("milvor2 set config desc_of_config ") + HallId
                                  + " \"Hall A of the assembly plant, north wing\"");
        LockConfigDlg dialog(f.c.io.get(), nullptr);
        QStringList clipped;
        QString text;
        bool saved = false;
        ModalAnswerer op;
        op.then([&](QWidget *modal) {
            text = modal->findChild<QLabel *>("label_configuration")->text();
            // Any label text that does not fit its space is reported here; the list must stay
            // empty.
            clipped = clippedTexts(modal);
            saved = saveScreenshot(modal, "lockconfiguration");
            ModalAnswerer::pressButton(modal, "pushButton_cancel");
        });
        QCOMPARE(dialog.update_and_exec(HallId), int(QDialog::Rejected));
        QVERIFY(text.contains("north wing"));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QVERIFY(saved);
    }

    // The list and the dialogs for one configuration, each as it opens:
    // every text whole.
    void dialogsShowTheirTextsWhole()
    {
        Fixture f;
        f.files.setConfigurations({simConfig("standard", "\"Zeta\" default", "system"),
                                   simConfig(HallId, "Hall A of the assembly plant, north wing", "operator"),
                                   simConfig(AlphaId, "Alpha", "service", "secret")},
                                  AlphaId);
        QVERIFY(f.start());
        QStringList clipped;
        int saved = 0;
        // Collects clipped texts tagged with the dialog name and counts the screenshots saved;
        // four dialogs give four.
        const auto look = [&](QWidget *modal, const char *name) {
            for (const QString &text : clippedTexts(modal))
                clipped << QString(name) + ": " + text;
            saved += saveScreenshot(modal, name) ? 1 : 0;
        };
        ChangeConfigurationDlg list(f.c.io.get(), &f.c.versions, nullptr);
        ModalAnswerer op;
        op.then([&](QWidget *modal) {
            // The active, locked row current: "Unl&ock" on its button.
            look(modal, "configurations");
            ModalAnswerer::pressButton(modal, "pushButton_exit");
        });
        // The list opens with "Alpha" active and locked; each later dialog gets its own handler
        // queued just before it opens.
        list.update_and_exec();

        NewConfigurationDlg created(f.c.io.get(), nullptr);
        op.then([&](QWidget *modal) {
            look(modal, "newconfiguration");
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        created.update_and_exec();

        EditConfigDlg edited(f.c.io.get(), nullptr);
        op.then([&](QWidget *modal) {
            look(modal, "editconfiguration");
            ModalAnswerer::pressButton(modal, "pushButton_2");
        });
        edited.update_and_exec(HallId);

        // A long name, as the lock dialog gets one.
        f.c.sim.overrideReply(QString("milvor2 get config desc_of_config ") + AlphaId,
                              QByteArray("milvor2 set config desc_of_config ") + AlphaId
                                  + " \"Alpha cell of the assembly plant, north wing\"");
        UnlockConfigDlg unlocked(f.c.io.get(), nullptr);
        op.then([&](QWidget *modal) {
            look(modal, "unlockconfiguration");
            ModalAnswerer::pressButton(modal, "pushButton_cancel");
        });
        unlocked.update_and_exec(AlphaId);

        // Zero pending: all four handlers ran, so every dialog really opened.
        QCOMPARE(op.pending(), 0);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        QCOMPARE(saved, 4);
    }

    // A refused lock names no password anywhere and keeps the dialog open.
    void refusedLockKeepsTheDialog()
    {
        Fixture f;
        QVERIFY(f.start());
        // The error reply repeats the password, to check that it is never shown.
        f.c.sim.overrideReply("milvor2 set config new_password", "milvor2 err -2 \"invalid password pw1\"");
        LockConfigDlg dialog(f.c.io.get(), nullptr);
        ModalAnswerer op;
        op.then([&](QWidget *modal) {
            type(modal, "lineEdit_new_password", "pw1");
            type(modal, "lineEdit_new_password_repeat", "pw1");
            ModalAnswerer::pressButton(modal, "pushButton_ok");
            // The refused lock keeps the dialog open for another try; cancel then closes it.
            QVERIFY(modal->isVisible());
            ModalAnswerer::pressButton(modal, "pushButton_cancel");
        });
        op.then(op.box("OK"));
        QCOMPARE(dialog.update_and_exec("standard"), int(QDialog::Rejected));
        QCOMPARE(op.boxes(), QStringList({"Warning|The configuration could not be locked."}));
        // The raw error with the password in it reaches no box from the connection, only the
        // dialog's own warning.
        QVERIFY(f.c.boxes.boxes().isEmpty());
        QCOMPARE(f.announcements(), 0);
    }

    // The super password is taken back at the end, after the announcement.
    void unlockWithTheSuperPassword()
    {
        Fixture f;
        f.files.setConfigurations(f.files.configurations(), AlphaId);
        QVERIFY(f.start());
        int announcedAfter = -1;
        // Records how many commands had been sent when the announcement arrived, to place it among
        // them.
        f.global.onMessage = [&](const RecordingReceiver::Message &) { announcedAfter = f.commands().size(); };
        ChangeConfigurationDlg dialog(f.c.io.get(), &f.c.versions, nullptr);
        selectRow(dialog, "Alpha");
        ModalAnswerer op;
        op.then([&](QWidget *modal) {
            QCOMPARE(modal->findChild<QLabel *>("label_configuration")->text(),
                     QString("unlock configuration \"Alpha\":"));
            type(modal, "lineEdit_password", "oxa-super");
            modal->findChild<QCheckBox *>("checkBox_use_super_password")->setChecked(true);
            // Cleared inside the handler so the list starts at the unlock's own commands.
            f.c.sim.clearReceived();
            ModalAnswerer::pressButton(modal, "pushButton_ok");
        });
        button(&dialog, "pushButton_lock")->click();
        QStringList order = f.commands();
        QVERIFY(announcedAfter >= 0);
        // Inserting a marker at that index lets one comparison check the order of commands and
        // announcement.
        order.insert(announcedAfter, "announced");
        // Order: grant the super password, check that the configuration is changeable, clear its
        // password, announce, and last take the super password back with 'x'.
        QCOMPARE(withoutReload(order), QStringList({"milvor2 set config super_password 'oxa-super'",
                                                    "milvor2 get config is_changeable",
                                                    "milvor2 set config new_password none", "announced",
                                                    "milvor2 set config super_password 'x'"}));
        QVERIFY(f.files.configuration(AlphaId).password.isEmpty());
        QVERIFY(!f.files.superPasswordGranted());
        QCOMPARE(tableOf(&dialog)->item(rowOf(&dialog, "Alpha"), 3)->text(), QString("no"));
    }

    void wrongPasswordKeepsTheDialog_data()
    {
        QTest::addColumn<bool>("super");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("sent");
        // A wrong password sends it and the check; with the super password the grant is also taken
        // back with 'x'.
        QTest::newRow("password") << false << "Warning|The password is invalid."
                                  << QStringList({"milvor2 set config password 'wrong'", "milvor2 get config is_changeable"});
        QTest::newRow("super password") << true << "Warning|The super password is invalid."
                                        << QStringList({"milvor2 set config super_password 'wrong'",
                                                        "milvor2 get config is_changeable",
                                                        "milvor2 set config super_password 'x'"});
    }

    void wrongPasswordKeepsTheDialog()
    {
        QFETCH(bool, super);
        QFETCH(QString, warning);
        QFETCH(QStringList, sent);
        Fixture f;
        f.files.setConfigurations(f.files.configurations(), AlphaId);
        QVERIFY(f.start());
        UnlockConfigDlg dialog(f.c.io.get(), nullptr);
        ModalAnswerer op;
        QStringList afterFirst;
        op.then([&](QWidget *modal) {
            modal->findChild<QCheckBox *>("checkBox_use_super_password")->setChecked(super);
            type(modal, "lineEdit_password", "wrong");
            f.c.sim.clearReceived();
            ModalAnswerer::pressButton(modal, "pushButton_ok");
            // Captured here, before the second try adds its own commands.
            afterFirst = f.commands();
            QVERIFY(modal->isVisible());
            // The refused password is wiped from the field.
            QVERIFY(field(modal, "lineEdit_password")->text().isEmpty());
            // Another try, with the configuration's own password.
            modal->findChild<QCheckBox *>("checkBox_use_super_password")->setChecked(false);
            type(modal, "lineEdit_password", "secret");
            ModalAnswerer::pressButton(modal, "pushButton_ok");
        });
        op.then(op.box("OK"));
        // Only the second try succeeds and accepts the dialog; just one warning box appears in
        // all.
        QCOMPARE(dialog.update_and_exec(AlphaId), int(QDialog::Accepted));
        QCOMPARE(op.boxes(), QStringList({warning}));
        QCOMPARE(afterFirst, sent);
        QVERIFY(f.files.configuration(AlphaId).password.isEmpty());
        QCOMPARE(f.announcements(), 1);
    }

    // An unanswered check still takes the super password back.
    void failedCheckStillRevokesTheSuperPassword()
    {
        Fixture f;
        f.files.setConfigurations(f.files.configurations(), AlphaId);
        QVERIFY(f.start());
        // The changeability check gets an error, so the unlock cannot go on.
        f.c.sim.overrideReply("milvor2 get config is_changeable", "milvor2 err -1 \"busy\"");
        UnlockConfigDlg dialog(f.c.io.get(), nullptr);
        ModalAnswerer op;
        op.then([&](QWidget *modal) {
            modal->findChild<QCheckBox *>("checkBox_use_super_password")->setChecked(true);
            type(modal, "lineEdit_password", "oxa-super");
            ModalAnswerer::pressButton(modal, "pushButton_ok");
            QVERIFY(modal->isVisible());
            ModalAnswerer::pressButton(modal, "pushButton_cancel");
        });
        QCOMPARE(dialog.update_and_exec(AlphaId), int(QDialog::Rejected));
        // mid(1) skips the first command, sent before the handler runs; the revoke with 'x' still
        // follows the failed check.
        QCOMPARE(f.commands().mid(1), QStringList({"milvor2 set config super_password 'oxa-super'",
                                                   "milvor2 get config is_changeable",
                                                   "milvor2 set config super_password 'x'"}));
        // This failure is reported through the connection's events, not in a box answered by op.
        QVERIFY(f.c.events.texts().contains("configuration cannot be checked."));
        QVERIFY(!f.files.superPasswordGranted());
        QCOMPARE(f.files.configuration(AlphaId).password, QString("secret"));
        QCOMPARE(f.announcements(), 0);
    }

    // No password reaches the command log or a box, also when the
    // controller refuses every password command.
    void passwordsStayHidden()
    {
        Fixture f;
        QVERIFY(f.start());
        // Turns on the command log so the logged commands can be searched for the passwords.
        f.c.io->configureCommandLog(true, "passwords_log.txt", QString());
        // Each refusal quotes the password it got, so any text copied from a reply would reveal
        // it.
        f.c.sim.overrideReply("milvor2 set config new_password 'pw-lock'", "milvor2 err -2 \"bad 'pw-lock'\"");
        f.c.sim.overrideReply("milvor2 set config password", "milvor2 err -2 \"bad 'pw-plain'\"");
        f.c.sim.overrideReply("milvor2 set config super_password", "milvor2 err -2 \"bad 'pw-super'\"");
        ModalAnswerer op;
        // Any box is answered with OK and its text recorded.
        op.answerAlways("OK");
        LockConfigDlg lock(f.c.io.get(), nullptr);
        op.then([&](QWidget *modal) {
            type(modal, "lineEdit_new_password", "pw-lock");
            type(modal, "lineEdit_new_password_repeat", "pw-lock");
            ModalAnswerer::pressButton(modal, "pushButton_ok");
            ModalAnswerer::pressButton(modal, "pushButton_cancel");
        });
        lock.update_and_exec("standard");
        // Makes the locked "Alpha" active for the unlock part.
        f.files.setConfigurations(f.files.configurations(), AlphaId);
        UnlockConfigDlg unlock(f.c.io.get(), nullptr);
        op.then([&](QWidget *modal) {
            type(modal, "lineEdit_password", "pw-plain");
            ModalAnswerer::pressButton(modal, "pushButton_ok");
            modal->findChild<QCheckBox *>("checkBox_use_super_password")->setChecked(true);
            type(modal, "lineEdit_password", "pw-super");
            ModalAnswerer::pressButton(modal, "pushButton_ok");
            ModalAnswerer::pressButton(modal, "pushButton_cancel");
        });
        unlock.update_and_exec(AlphaId);
        QVERIFY(f.c.boxes.boxes().isEmpty());
        // Everything a user could have read: texts of answered boxes and connection events.
        const QStringList shown = op.seenTexts() + f.c.events.texts();
        // The commands as logged (the replies here quote the passwords on
        // purpose, to show that no box does).
        QFile log(CommandLog::folderPath() + "/passwords_log.txt");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QString logged;
        for (const QByteArray &line : log.readAll().split('\n')) {
            // Only lines containing " > " are kept, the commands as they were logged.
            if (line.contains(" > "))
                logged += QString::fromLatin1(line) + '\n';
        }
        for (const char *secret : {"pw-lock", "pw-plain", "pw-super"}) {
            QVERIFY2(!logged.contains(secret), secret);
            QVERIFY2(!shown.join('\n').contains(secret), secret);
        }
        // Each password command is still logged, with its argument replaced by ***.
        for (const char *masked : {"config new_password ***", "config password ***", "config super_password ***"})
            QVERIFY2(logged.contains(masked), masked);
    }
};

// The test class is declared in this .cpp, so its Q_OBJECT meta code comes from the moc file
// included after this line.
MILVOR2_TEST_MAIN(TestChangeConfigurationDlg)
#include "tst_changeconfigurationdlg.moc"
