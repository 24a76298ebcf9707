/*
 * Implements the update assistant. The constructor sets up three pages, reads the preferences and
 * hardware constraints, and registers a bus receiver whose direct-connected signals set the
 * start-up check and pass the front end's version on. The module's start-up timers call onTimer or
 * on_timer_show_new_feature. Entering page 1 through onNextOrBackClicked runs the checks that gate
 * updatePage->startUpdate. finishShown, set on page 2 and reset on page 0 and at each opening,
 * steers both that logic and the reminder in onCloseWizard. The destructor writes the preferences
 * back and drops the bus registration.
 */
#include "moxupdatewizard.h"

#include "backendversions.h"
#include "busnames.h"
#include "controllercount.h"
#include "iomanager.h"
#include "moxupdatemessagereceiver.h"
#include "moxupdatetexts.h"
#include "newfeaturedialog.h"
#include "preferencefile.h"
#include "safefilewriter.h"
#include "updateinventory.h"
#include "updatepages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

namespace {

// Backends whose protocolVersion compares below this are not asked for their hardware, so the
// check passes for them.
const VersionTriple HardwareQueryProtocol(0, 17, -1);

// How often the start-up opening looks again while another modal box is
// open: seldom enough to cost nothing while a box stays open for long.
const int ModalBoxPollMs = 250;

QPushButton *wizardButton(const QString &text, const QString &help, bool autoDefault)
{
    QPushButton *button = new QPushButton(text);
    button->setWhatsThis(help);
    button->setAutoDefault(autoDefault);
    return button;
}

}

MoxUpdateWizard::MoxUpdateWizard(IOManager *io, QWidget *parent, BackendVersions *versions,
                                 const QString &moduleVersion, NewFeatureDialog *dialog)
    : QWizard(parent), ioManager(io), backendVersions(versions), newFeatureDialog(dialog)
{
    // The module version is part of the path, so each plugin version keeps its own preferences
    // file.
    configDir = QDir::homePath() + QStringLiteral("/.OXA/Milvor2/modules/moxupdate/") + moduleVersion
        + QStringLiteral("/config");
    // A title bar without close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);

    const QString program = MoxProgramFolder::path();
    constraintsFile = program + QStringLiteral("/config/update-constrains.xml");
    hardwareInfoFile = program + QStringLiteral("/hardware_info.txt");

    // The ids 0, 1 and 2 set below are the ones that onNextOrBackClicked and keyPressEvent test.
    introPage = new IntroPage(io, this, program, versions);
    updatePage = new UpdatePage(io, this, program, versions);
    finishPage = new FinishPage(io, this, program, versions);
    setPage(0, introPage);
    setPage(1, updatePage);
    setPage(2, finishPage);
    setWindowTitle(QStringLiteral("Update Assistant"));

    setButton(QWizard::BackButton, wizardButton(tr("< Back"), tr("Go back to the last update page"), false));
    setButton(QWizard::NextButton, wizardButton(tr("Next >"), tr("Go to the next update page"), false));
    setButton(QWizard::CancelButton, wizardButton(tr("Cancel"), tr("Close dialog"), true));

    // Both ways of closing run onCloseWizard, which may remind the user how to reopen the
    // assistant.
    connect(this, &QDialog::rejected, this, &MoxUpdateWizard::onCloseWizard);
    connect(this, &QDialog::accepted, this, &MoxUpdateWizard::onCloseWizard);
    connect(updatePage, &MoxWizardPage::closeTheApplication, this, &MoxUpdateWizard::onCloseApplication);
    // When the update page asks for it, the wizard advances to the finish page.
    connect(updatePage, &MoxWizardPage::go_to_finish_page, this, &QWizard::next);
    connect(updatePage, &UpdatePage::sendShowFeature, this, &MoxUpdateWizard::onSendShowFeature);
    connect(this, &QWizard::currentIdChanged, this, &MoxUpdateWizard::onNextOrBackClicked);

    // These are the built-in values: readPreferences may replace showWhatsNewAtStart, and bus
    // messages may replace checkForOldFrontendOrBackend.
    showWhatsNewAtStart = false;
    readPreferences();
    readConstraints();
    checkForOldFrontendOrBackend = true;

    messageReceiver = new MoxUpdateMessageReceiver(this);
    // registered is true only when there is an io manager and registration returned 0; otherwise
    // unregisterFromBus does nothing.
    registered = ioManager && ioManager->registerReceiver(BusTarget::UpdateModule, messageReceiver) == 0;
    // Direct connections run the slots inside receiveMessage, so a message takes effect before the
    // sender's call returns.
    connect(messageReceiver, &MoxUpdateMessageReceiver::sendCheckForOldFrontendOrBackend, this,
            &MoxUpdateWizard::onSendCheckForOldFrontendOrBackend, Qt::DirectConnection);
    connect(messageReceiver, &MoxUpdateMessageReceiver::sendModuleParentVersion, finishPage,
            &FinishPage::onSendModulParentVersion, Qt::DirectConnection);
    if (newFeatureDialog)
        connect(messageReceiver, &MoxUpdateMessageReceiver::sendModuleParentVersion, newFeatureDialog,
                &NewFeatureDialog::onSendFEVersion, Qt::DirectConnection);

    setOption(QWizard::NoBackButtonOnLastPage, true);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setSizeGripEnabled(true);
}

MoxUpdateWizard::~MoxUpdateWizard()
{
    // Persists showWhatsNewAtStart. on_timer_show_new_feature clears it after showing the dialog
    // and onSendShowFeature sets it, so the dialog opens at the next start only when asked for
    // again.
    writePreferences();
    // Normally done by the module's shutdown, while the connection works.
    unregisterFromBus();
}

void MoxUpdateWizard::unregisterFromBus()
{
    if (registered && ioManager)
        ioManager->unregisterReceiver(BusTarget::UpdateModule, messageReceiver);
    // Cleared unconditionally, so a second call, such as the destructor's after the module's
    // shutdown, does nothing.
    registered = false;
}

void MoxUpdateWizard::report(const QString &text)
{
    // toLatin1 turns characters outside Latin-1 into question marks.
    if (ioManager)
        ioManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

int MoxUpdateWizard::update_and_exec()
{
    // Resetting finishShown makes page 1 and the closing reminder behave as on a first run;
    // restart returns to the start page before the modal loop begins.
    finishShown = false;
    restart();
    return exec();
}

void MoxUpdateWizard::onCloseWizard()
{
    // After the finish page has been shown, no reminder appears.
    if (finishShown)
        return;
    UpdateInventory *inventory = UpdateInventory::instance(ioManager, MoxProgramFolder::path(), backendVersions);
    if (inventory->isUpToDate(true))
        return;
    // The menu path named in the reminder depends on the controller model.
    const QString menu = backendVersions && backendVersions->model == QLatin1String("ZENTIQ")
        ? QStringLiteral("About -> Controller Update") : QStringLiteral("Tools -> Controller Update");
    QMessageBox::information(this, tr("Milvor2"),
                             QStringLiteral("To start the update process later,\nopen the assistant again using the menu\n") + menu,
                             QMessageBox::Ok);
}

void MoxUpdateWizard::onCloseApplication()
{
    QCoreApplication::quit();
}

void MoxUpdateWizard::onNextOrBackClicked(int id)
{
    button(QWizard::BackButton)->show();
    if (id == 0) {
        button(QWizard::CancelButton)->show();
        finishShown = false;
        return;
    }
    if (id == 2) {
        // Reaching page 2 marks the run as finished, and Cancel is hidden there.
        finishShown = true;
        button(QWizard::CancelButton)->hide();
        return;
    }
    button(QWizard::CancelButton)->show();
    if (id != 1)
        return;
    // Coming to page 1 after the finish page starts over at the intro page instead of updating
    // again.
    if (finishShown) {
        restart();
        return;
    }
    // With no selected rows there is nothing to install, so the wizard moves straight on to the
    // finish page.
    if (selectedRowCount() == 0) {
        next();
        return;
    }
    // Incompatible hardware also leads to the finish page, after the warning; by then
    // isHardwareCompatible has written the hardware info file.
    if (!isHardwareCompatible()) {
        QMessageBox::warning(this, tr("Milvor2"),
                             tr("Controller Update to the next version is not possible due to incompatible hardware.\n\n"
                                "The hardware information is saved to: \"%1.\"").arg(hardwareInfoFile),
                             QMessageBox::Ok);
        next();
        return;
    }
    QMessageBox question(QMessageBox::Warning, tr("Milvor2"), tr("This action will install the new software."),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setInformativeText(tr("Do you really want to update?"));
    // No is the default, so Enter does not start the install; any answer other than Yes returns to
    // the intro page.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) {
        restart();
        return;
    }
    char status[IOManager::TextSize] = {0};
    // A running measurement, status "mea", must be stopped first; if the status cannot be read,
    // the update goes ahead.
    if (ioManager->getString(status, "status active") == 0 && qstrcmp(status, "mea") == 0) {
        char reply[IOManager::TextSize] = {0};
        // A failed send, or any reply other than "milvor2 ok", is reported and leaves the wizard
        // on page 1 without starting the update.
        if (ioManager->sendCommand(reply, "milvor2 tracking stop") != 0 || qstrcmp(reply, "milvor2 ok") != 0) {
            report(QStringLiteral("measurement stop unsuccessful"));
            return;
        }
    }
    updatePage->startUpdate();
}

void MoxUpdateWizard::onTimer()
{
    // Does nothing when a bus message turned the start-up check off or the assistant is already
    // open.
    if (!checkForOldFrontendOrBackend || isVisible())
        return;
    // A box of the program that is open now (a start-up warning) would lose
    // its input to the assistant's modal loop until the assistant closes:
    // the assistant opens only once no modal box is left, so that each is
    // answered in turn.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(ModalBoxPollMs, this, &MoxUpdateWizard::onTimer);
        return;
    }
    // Starts a fresh run at the intro page; exec blocks until the assistant is closed.
    setStartId(0);
    finishShown = false;
    restart();
    exec();
}

void MoxUpdateWizard::on_timer_show_new_feature()
{
    if (!showWhatsNewAtStart)
        return;
    if (newFeatureDialog) {
        // Startup mode is set only around this one run, so openings from the menu run without it.
        newFeatureDialog->setStartupMode(true);
        newFeatureDialog->update_and_exec();
        newFeatureDialog->setStartupMode(false);
    }
    // Cleared so the destructor writes false, and the dialog stays closed at the next start unless
    // an update asks for it again.
    showWhatsNewAtStart = false;
}

void MoxUpdateWizard::keyPressEvent(QKeyEvent *event)
{
    // QDialog rejects on Escape; swallowing the key on the update page keeps Escape from closing
    // the assistant there, while other pages keep the default behaviour.
    if (event->key() == Qt::Key_Escape && currentId() == 1) {
        event->accept();
        return;
    }
    QWizard::keyPressEvent(event);
}

void MoxUpdateWizard::onSendCheckForOldFrontendOrBackend(bool check)
{
    checkForOldFrontendOrBackend = check;
}

void MoxUpdateWizard::onSendShowFeature()
{
    showWhatsNewAtStart = true;
}

void MoxUpdateWizard::onDisplayMsgNoValidIp()
{
    QMessageBox::warning(this, tr("Warning"),
                         QStringLiteral("The LUMACAM Controller's network is set to 'DHCP';\n"
                                        "as it currently is using the fallback IP address,\n"
                                        "there might have been no DHCP server present during booting.\n"
                                        "\n"
                                        "Caution: Possibly the LUMACAM Controller cannot be connected after the update!\n"
                                        "\n"
                                        "Please set a valid IP address before updating the LUMACAM Controller.\n"
                                        "(Settings -> Controller -> IP address and subnet mask)\n"),
                         QMessageBox::Ok);
}

int MoxUpdateWizard::selectedRowCount() const
{
    const UpdateInventory *inventory = UpdateInventory::instance(ioManager, MoxProgramFolder::path(), backendVersions);
    int count = 0;
    // Counts the rows of the shared inventory whose selected flag is set.
    for (const MoxDisplay *row : inventory->rows())
        count += row->selected ? 1 : 0;
    return count;
}

// ---- preferences

void MoxUpdateWizard::readPreferences()
{
    const QString path = preferencesFile();
    // A missing file, as on the first start with this module version, makes the what's new dialog
    // open.
    if (!QFile::exists(path)) {
        showWhatsNewAtStart = true;
        return;
    }
    // A refused file is kept aside before the next write could replace it
    // with built-in values; the message says where.
    const auto refuse = [this, &path](const QString &message) {
        // keepRefused's text, appended to the message, says where the file went; through the
        // pointer it may also set keepPreferencesFile, which stops writePreferences from replacing
        // the file.
        report(message + PreferenceFile::keepRefused(path, &keepPreferencesFile));
    };
    bool opened = false;
    const QByteArray content = PreferenceFile::readContent(path, &opened);
    if (!opened) {
        refuse(QStringLiteral("Error: Loading MOXupdate preferences. File %1 cannot be opened for reading. Using built-in values").arg(path));
        return;
    }
    MoxUpdateTexts::XmlError error;
    bool show = false;
    // On every refusal, showWhatsNewAtStart keeps the built-in false set in the constructor.
    switch (MoxUpdateTexts::parsePreferences(content, &show, &error)) {
    case MoxUpdateTexts::Malformed:
        refuse(QStringLiteral("Error: Loading MOXupdate preferences while parsing %1 (Line %2, Column %3) :\n%4. Using built-in values")
                   .arg(path).arg(error.line).arg(error.column).arg(error.message));
        break;
    case MoxUpdateTexts::TooLarge:
        // Refused before parsing: there is no place in it to name.
        refuse(QStringLiteral("Error: Loading MOXupdate preferences while parsing %1 :\n%2. Using built-in values")
                   .arg(path, error.message));
        break;
    case MoxUpdateTexts::WrongRoot:
        refuse(QStringLiteral("Error: Loading MOXupdate preferences while parsing %1 : The file doesn't look like a valid preferences file. Using built-in values")
                   .arg(path));
        break;
    case MoxUpdateTexts::Read:
        showWhatsNewAtStart = show;
        break;
    }
}

// Through a temporary file, keeping the old one as ".bak": a failed write
// never loses the preferences.
void MoxUpdateWizard::writePreferences()
{
    if (keepPreferencesFile)
        return;
    const QByteArray content = MoxUpdateTexts::preferencesDocument(showWhatsNewAtStart);
    // The directory is created on demand, since its path depends on the module version.
    if (!QDir(configDir).exists() && !QDir().mkpath(configDir)) {
        report(QStringLiteral("Error: Writing MOXupdate preferences. Directory %1 doesn't exist and cannot be created").arg(configDir));
        return;
    }
    QString reason;
    if (SafeFileWriter::write(preferencesFile(), content, &reason) != SafeFileWriter::Written)
        report(QStringLiteral("Error: Writing MOXupdate preferences. File %1 cannot be opened for writing").arg(preferencesFile()));
}

// ---- hardware constraints

void MoxUpdateWizard::readConstraints()
{
    constraints.clear();
    // Without a constraints file the list stays empty, which lets any hardware pass.
    if (!QFile::exists(constraintsFile))
        return;
    QFile file(constraintsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        report(QStringLiteral("Error: Reading MOXupdate constrain. File %1 cannot be opened for reading.").arg(constraintsFile));
        return;
    }
    MoxUpdateTexts::XmlError error;
    QStringList entries;
    // Only a full read replaces the list; after any error it stays cleared.
    switch (MoxUpdateTexts::parseConstraints(file.readAll(), &entries, &error)) {
    case MoxUpdateTexts::Malformed:
    case MoxUpdateTexts::TooLarge:
        report(QStringLiteral("Error: Loading MOXupdate constrain while parsing %1 (Line %2, Column %3) :\n%4.")
                   .arg(constraintsFile).arg(error.line).arg(error.column).arg(error.message));
        break;
    case MoxUpdateTexts::WrongRoot:
        report(QStringLiteral("Error: Loading MOXupdate constrain while parsing %1 : The file doesn't look like a valid constrain file.")
                   .arg(constraintsFile));
        break;
    case MoxUpdateTexts::Read:
        constraints = entries;
        break;
    }
}

bool MoxUpdateWizard::isHardwareCompatible()
{
    // Empty constraints or an older backend skip the hardware query entirely.
    if (constraints.isEmpty())
        return true;
    if (!backendVersions || backendVersions->protocolVersion < HardwareQueryProtocol)
        return true;
    int count = 0;
    getCount(ioManager, &count, CountLimit::Ids, "system extra number_of_hardware");
    QStringList incompatible;
    // Lines h1 to hcount are read, stopping at the first failed read.
    for (int i = 1; i <= count; ++i) {
        char line[IOManager::TextSize] = {0};
        if (ioManager->getString(line, "system extra hardware h%d", i) != 0)
            break;
        const QString cleaned = MoxUpdateTexts::cleanHardwareLine(QString::fromLatin1(line));
        for (const QString &entry : qAsConst(constraints)) {
            // A controller line that equals an entry, ignoring case, marks that entry
            // incompatible: 'cpu_cores "4"' cleans to "cpu_cores 4" and matches the entry
            // "cpu_cores 4". Each line adds at most one entry.
            if (entry.compare(cleaned, Qt::CaseInsensitive) == 0) {
                incompatible.append(entry);
                break;
            }
        }
    }
    if (incompatible.isEmpty())
        return true;
    // The info file is written only when something matched.
    writeHardwareInfo(incompatible);
    return false;
}

void MoxUpdateWizard::writeHardwareInfo(const QStringList &incompatible)
{
    QFile file(hardwareInfoFile);
    // Truncate replaces any earlier report; if opening fails, a warning with no parent is shown
    // and nothing is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QMessageBox::warning(nullptr, tr("Milvor2"),
                             tr("You don't have the rights to write to the location: %1\n").arg(hardwareInfoFile),
                             QMessageBox::Ok);
        return;
    }
    QTextStream out(&file);
    out << "[Hardware info]\n";
    int count = 0;
    const int result = getCount(ioManager, &count, CountLimit::Ids, "system extra number_of_hardware");
    // The hardware count is read again; if that fails, the file holds only the header and the
    // error code.
    if (result != 0) {
        out << "Number of hardware: Error " << result << "\n\n";
        return;
    }
    // Padded to 30 like hardwareInfoLine's labels, so the bars line up under "| Info:".
    out << QStringLiteral("Hardware:").leftJustified(30, QLatin1Char(' ')) << "| Info:\n";
    out << QString(70, QLatin1Char('-')) << '\n';
    for (int i = 1; i <= count; ++i) {
        char line[IOManager::TextSize] = {0};
        const int read = ioManager->getString(line, "system extra hardware h%d", i);
        // A line that cannot be read leaves its error code in the table instead of stopping the
        // loop.
        if (read != 0)
            out << "Error " << read << '\n';
        else
            out << MoxUpdateTexts::hardwareInfoLine(MoxUpdateTexts::cleanHardwareLine(QString::fromLatin1(line))) << '\n';
    }
    out << '\n' << "The incompatible hardware:\n";
    for (const QString &entry : incompatible)
        out << entry << '\n';
}

#include "moc_moxupdatewizard.cpp"
