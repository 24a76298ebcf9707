/*
 * Drives the sync card dialog through IOManager text commands. update_and_exec checks the config
 * lock and whether a card is present, then loads either the numbered card table (protocol 0.13 on)
 * or the single legacy card. It fills the mode combo and, when a card is current, the source,
 * frequency, divisor and channel rows, takes a snapshot and runs exec. Three flags link the slots:
 * ready is false while widgets are being filled, so their change signals neither mark an edit nor
 * write the source; changed records an operator edit made after loading; locked keeps the editors
 * disabled. Most per-card queries and writes name card d01.
 */
#include "pulseboxdialog.h"

#include "controllercount.h"
#include "backendversions.h"
#include "busnames.h"
#include "iomanager.h"
#include "pulseboxreplies.h"
#include "ui_pulseboxdialog.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstring>

// The lock picture lives in this static library; the plugin that links it
// registers it here.
static void initPulseboxPictures()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in a file-scope function that
    // the constructor calls.
    Q_INIT_RESOURCE(pulseboxpictures);
}

namespace {

// Serves as both the text and the data of the extra mode item, so it is compared against
// currentText() as well as currentData(). It is never passed through tr(), which keeps those text
// comparisons valid.
const char DirectSettings[] = "direct settings";

// Source keys in the order the combo box offers them, with their texts.
struct SourceEntry
{
    const char *key;
    const char *text;
    // sinceMajor and sinceMinor give the lowest protocol at which readSources asks the card about
    // this source. For example, "ttlboth" is only queried from protocol 1.15 on.
    int sinceMajor;
    int sinceMinor;
};
// The texts are marked for translation in the PulseboxDialog context, so tr(source.text) in
// readSources finds them. The key becomes the combo item's data, which is matched against the
// card's reply and written back to the card.
const SourceEntry Sources[] = {
    {"internal", QT_TRANSLATE_NOOP("PulseboxDialog", "internal generated signal"), 0, 0},
    {"video", QT_TRANSLATE_NOOP("PulseboxDialog", "external video signal"), 0, 0},
    {"ttl", QT_TRANSLATE_NOOP("PulseboxDialog", "external TTL signal"), 0, 0},
    {"ttlinv", QT_TRANSLATE_NOOP("PulseboxDialog", "external inverted TTL signal"), 0, 0},
    {"ttlboth", QT_TRANSLATE_NOOP("PulseboxDialog", "external TTL signal both edges"), 1, 15},
};

// Channels whose idle behaviour the card fixes.
const char FixedIdleModel[] = "0x0301";

// ChannelMaxDelay has the same value, 3, as DoubleSpinboxDelegate::MaxDelayColumn, so the delay
// editor finds each row's bound there.
enum ChannelColumn { ChannelNumber = 0, ChannelDelay = 1, ChannelIdle = 2, ChannelMaxDelay = 3 };

// Takes its column count from the header list. Rows are 20 pixels high, the last column stretches,
// and header clicks and selection are off, so the current row alone marks the chosen card.
void setUpTable(QTableWidget *table, const QStringList &headers)
{
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionsClickable(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
}

}

// m_mainWindow is a QPointer, so it becomes null if the main window is destroyed, and
// update_and_exec then falls back to an empty icon.
PulseboxDialog::PulseboxDialog(IOManager *commandManager, QWidget *parent, const BackendVersions *backendVersions)
    : QDialog(parent), ui(new Ui::PulseboxDialog), m_io(commandManager), m_versions(backendVersions),
      m_mainWindow(parent), m_pollTimer(new QTimer)
{
    initPulseboxPictures();
    lockIcon = QIcon(QStringLiteral(":/images/lock.png"));
    ui->setupUi(this);
    // Polls once per second while the dialog is open; the load functions start the timer and
    // clearEdited stops it.
    m_pollTimer->setInterval(1000);
    connect(m_pollTimer, &QTimer::timeout, this, &PulseboxDialog::poll_input_frequency);

    setUpTable(ui->tableWidget_pulseboxes, {tr("Model"), tr("Serial")});
    ui->tableWidget_pulseboxes->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableWidget_pulseboxes->setEditTriggers(QAbstractItemView::NoEditTriggers);

    setUpTable(ui->tableWidget_channels, {tr("Channel"), tr("Delay [us]"), tr("Active during idle"), tr("Max delay")});
    // The hidden column still holds each row's maximum delay text, written by readChannels, for
    // the delay editor.
    ui->tableWidget_channels->setColumnHidden(ChannelMaxDelay, true);
    ui->tableWidget_channels->setItemDelegateForColumn(ChannelDelay, &delayDelegate);

    // The direct-settings widgets start hidden; on_comboBox_modes_currentIndexChanged shows them
    // only while "direct settings" is the chosen mode.
    for (QWidget *w : {static_cast<QWidget *>(ui->label_source), static_cast<QWidget *>(ui->comboBox_source),
                       static_cast<QWidget *>(ui->label_frequency), static_cast<QWidget *>(ui->doubleSpinBox_frequency),
                       static_cast<QWidget *>(ui->label_externalDivisor),
                       static_cast<QWidget *>(ui->spinBox_externalDivisor),
                       static_cast<QWidget *>(ui->tableWidget_channels)})
        w->hide();
}

PulseboxDialog::~PulseboxDialog()
{
    // The timer has no Qt parent, so it is deleted here; ui is released by its unique_ptr.
    delete m_pollTimer;
}

bool PulseboxDialog::protocolAtLeast(int major, int minor) const
{
    // Without version data every check is false, so isPulseboxAvailable then reports no card.
    return m_versions && m_versions->protocolVersion >= VersionTriple(major, minor, -1);
}

void PulseboxDialog::report(const QString &text)
{
    // The text is converted to Latin-1, so characters outside Latin-1 do not reach the bus as
    // written.
    m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, 1, text.toLatin1().constData());
}

bool PulseboxDialog::isConfigLocked()
{
    // Controllers before protocol 1.9 are never asked about the lock and count as unlocked.
    if (!protocolAtLeast(1, 9))
        return false;
    char reply[IOManager::TextSize] = {0};
    // Only a successful query answering exactly "no" locks the dialog; a failed query counts as
    // unlocked.
    return m_io->getString(reply, "config is_changeable") == 0 && std::strcmp(reply, "no") == 0;
}

bool PulseboxDialog::isPulseboxAvailable()
{
    if (!protocolAtLeast(0, 8))
        return false;
    char reply[IOManager::TextSize] = {0};
    if (m_io->getString(reply, "pulsebox available") != 0) {
        report(QStringLiteral("Error: Unable to get Pulsebox availability"));
        return false;
    }
    // Any answer other than exactly "yes" means no card.
    return std::strcmp(reply, "yes") == 0;
}

int PulseboxDialog::update_and_exec()
{
    // The lock is read anew on each open. The widgets disabled below are not re-enabled in the
    // else branch; setNoPulseboxState re-enables them when the dialog is not locked.
    locked = isConfigLocked();
    if (locked) {
        setWindowIcon(lockIcon);
        for (QWidget *w : {static_cast<QWidget *>(ui->comboBox_modes), static_cast<QWidget *>(ui->comboBox_source),
                           static_cast<QWidget *>(ui->doubleSpinBox_frequency),
                           static_cast<QWidget *>(ui->spinBox_externalDivisor),
                           static_cast<QWidget *>(ui->tableWidget_channels), static_cast<QWidget *>(ui->pushButton_Ok)})
            w->setEnabled(false);
    } else {
        setWindowIcon(m_mainWindow ? m_mainWindow->windowIcon() : QIcon());
    }

    // Without a card the dialog still opens, showing the error label with its controls disabled,
    // and the result of exec is returned.
    if (!isPulseboxAvailable()) {
        setNoPulseboxState(true);
        return exec();
    }
    changed = false;
    setNoPulseboxState(false);
    // Returns the result of exec, or -1 when a load query fails, in which case the dialog is never
    // shown.
    return protocolAtLeast(0, 13) ? loadPulseboxes() : loadLegacy();
}

void PulseboxDialog::setNoPulseboxState(bool on)
{
    if (on) {
        ui->label_error->setText(tr("<b><font color=red>No Pulsebox available!</font></b>"));
        ui->label_error->show();
    } else {
        ui->label_error->clear();
        ui->label_error->hide();
    }
    for (QWidget *w : {static_cast<QWidget *>(ui->tableWidget_pulseboxes), static_cast<QWidget *>(ui->label_syncInput),
                       static_cast<QWidget *>(ui->label_inputSource1), static_cast<QWidget *>(ui->label_inputSource),
                       static_cast<QWidget *>(ui->label_inputFrequency1),
                       static_cast<QWidget *>(ui->label_inputFrequency),
                       static_cast<QWidget *>(ui->label_supportedPulseboxModes),
                       static_cast<QWidget *>(ui->label_source), static_cast<QWidget *>(ui->label_frequency),
                       static_cast<QWidget *>(ui->label_externalDivisor)})
        w->setEnabled(!on);
    // While locked, the editors stay disabled as update_and_exec left them, whatever the value of
    // on.
    if (!locked) {
        for (QWidget *w : {static_cast<QWidget *>(ui->comboBox_modes), static_cast<QWidget *>(ui->pushButton_Ok),
                           static_cast<QWidget *>(ui->comboBox_source),
                           static_cast<QWidget *>(ui->doubleSpinBox_frequency),
                           static_cast<QWidget *>(ui->spinBox_externalDivisor),
                           static_cast<QWidget *>(ui->tableWidget_channels)})
            w->setEnabled(!on);
    }
}

int PulseboxDialog::loadPulseboxes()
{
    int cards = 0;
    // A failed count aborts the open with -1 before the table is touched.
    if (getCount(m_io, &cards, CountLimit::Numbered, "pulsebox number_of_pulseboxes") != 0) {
        report(QStringLiteral("Error: Unable to get number of Pulseboxes"));
        return -1;
    }
    QTableWidget *table = ui->tableWidget_pulseboxes;
    table->clearContents();
    table->setRowCount(0);
    // Cards are numbered from 1 on the wire, padded to two digits: k = 1 asks for "d01" and k = 12
    // for "d12".
    for (int k = 1; k <= cards; ++k) {
        char reply[IOManager::TextSize] = {0};
        if (m_io->getString(reply, "pulsebox pulsebox d%02d", k) != 0) {
            report(QStringLiteral("Error: Unable to get Pulsebox device info"));
            return -1;
        }
        const QString info = QString::fromLatin1(reply);
        // The first word of the device reply is the model key used for the description query; the
        // second is the serial.
        const QString model = Pulsebox::word(info, 0);
        const QString serial = Pulsebox::word(info, 1);
        const QByteArray modelText = model.toLatin1();
        char description[IOManager::TextSize] = {0};
        if (m_io->getString(description, "pulsebox model_desc %s", modelText.constData()) != 0) {
            report(QStringLiteral("Error: Unable to get Pulsebox model description"));
            return -1;
        }
        int serialNumber = 0;
        const QString serialText = Pulsebox::serialCellText(serial, &serialNumber);
        auto modelItem = new QTableWidgetItem(Pulsebox::withoutQuotes(QString::fromLatin1(description)));
        // The model key stays in UserRole for currentCardModel while the cell shows the unquoted
        // description; the serial cell likewise keeps its number in UserRole beside its text.
        modelItem->setData(Qt::UserRole, model);
        auto serialItem = new QTableWidgetItem(serialText);
        serialItem->setData(Qt::UserRole, serialNumber);
        serialItem->setTextAlignment(Qt::AlignCenter);
        // The card read last stands first.
        table->insertRow(0);
        table->setItem(0, 0, modelItem);
        table->setItem(0, 1, serialItem);
    }
    // hasCurrentCard tests for a current row. With zero cards none is set, and every read function
    // below, as well as takeSnapshot, returns early.
    if (table->rowCount() > 0)
        table->setCurrentCell(0, 0);
    table->setColumnWidth(0, 165);
    // Filling the combos and the table below fires their change slots; with ready false, those
    // slots neither set changed nor send a source.
    ready = false;

    // The "direct settings" item is offered from protocol 1.2 on; a failed mode read ends the open
    // with -1 and exec is never called.
    const int modes = readModes(protocolAtLeast(1, 2));
    if (modes != 0)
        return modes;
    // The order matters. readSources sets the source combo that the frequency and divisor reads
    // branch on, and takeSnapshot runs last so it records the values just read from the card.
    readSources();
    readInternalFrequency();
    readExternalDivisor();
    readChannels();
    takeSnapshot();

    ready = true;
    // Loading ran with ready false; clearing changed again guarantees that the open starts
    // unedited, and the poll starts only after all load queries.
    changed = false;
    m_pollTimer->start();
    setMinimumWidths();
    return exec();
}

// Older controllers describe one card in a single reply. Its row carries no UserRole data, and the
// input-source and input-frequency labels are hidden, although the poll still updates them.
int PulseboxDialog::loadLegacy()
{
    QTableWidget *table = ui->tableWidget_pulseboxes;
    table->clearContents();
    table->setRowCount(0);
    for (QWidget *w : {static_cast<QWidget *>(ui->label_syncInput), static_cast<QWidget *>(ui->label_inputSource1),
                       static_cast<QWidget *>(ui->label_inputSource), static_cast<QWidget *>(ui->label_inputFrequency1),
                       static_cast<QWidget *>(ui->label_inputFrequency)})
        w->hide();
    char reply[IOManager::TextSize] = {0};
    if (m_io->sendCommand(reply, "milvor2 get pulsebox pulsebox") != 0 || !Pulsebox::isValueReply(reply)) {
        report(QStringLiteral("Error: Unable to get Pulsebox device info"));
        return -1;
    }
    const Pulsebox::LegacyCard card = Pulsebox::parseLegacyCard(QString::fromLatin1(reply));
    table->setRowCount(1);
    table->setItem(0, 0, new QTableWidgetItem(card.model));
    auto serialItem = new QTableWidgetItem(card.serial);
    serialItem->setTextAlignment(Qt::AlignCenter);
    table->setItem(0, 1, serialItem);
    // No current row is set, so hasCurrentCard is false and only the named modes, offered by
    // readModes(false), can be chosen; collectDirectSettings collects nothing.
    table->setCurrentCell(-1, -1);
    ready = false;

    const int modes = readModes(false);
    if (modes != 0)
        return modes;
    ready = true;
    m_pollTimer->start();
    setMinimumWidths();
    return exec();
}

// directSettings: the "direct settings" item is offered and an active mode
// "none" selects it (protocol 1.2 and later, not with the old card form).
int PulseboxDialog::readModes(bool directSettings)
{
    // Clearing fires currentIndexChanged with empty text; ready is false in both callers, so only
    // the direct-settings widgets are hidden.
    ui->comboBox_modes->clear();
    int modes = 0;
    if (getCount(m_io, &modes, CountLimit::Numbered, "pulsebox number_of_modes") != 0) {
        report(QStringLiteral("Error: Unable to get Pulsebox number of modes"));
        return -1;
    }
    // A mode whose key or description cannot be read is reported and skipped, so the combo may
    // hold fewer entries than the count.
    for (int k = 1; k <= modes; ++k) {
        char key[IOManager::TextSize] = {0};
        if (m_io->getString(key, "pulsebox mode t%02d", k) != 0) {
            report(QStringLiteral("Error: Unable to get Pulsebox mode"));
            continue;
        }
        char reply[IOManager::TextSize] = {0};
        if (m_io->sendCommand(reply, "milvor2 get pulsebox mode_desc %s", key) != 0
            || !Pulsebox::isValueReply(reply)) {
            report(QStringLiteral("Error: Unable to get Pulsebox mode description"));
            continue;
        }
        // The item text is the quoted part of the description reply; the item data is the mode key
        // that accept sends as active_mode.
        ui->comboBox_modes->addItem(Pulsebox::quotedText(QString::fromLatin1(reply)), QString::fromLatin1(key));
    }
    if (directSettings)
        ui->comboBox_modes->addItem(QLatin1String(DirectSettings), QLatin1String(DirectSettings));

    char reply[IOManager::TextSize] = {0};
    if (m_io->sendCommand(reply, "milvor2 get pulsebox active_mode") != 0 || !Pulsebox::isValueReply(reply)) {
        report(QStringLiteral("Error: Unable to get Pulsebox active mode"));
        return -1;
    }
    // The active mode key is the fifth word (index 4) of the reply.
    QString active = Pulsebox::word(QString::fromLatin1(reply), 4);
    // "none" means no named mode is active; it selects the direct-settings item only when that
    // item was added.
    if (directSettings && active == QLatin1String("none"))
        active = QLatin1String(DirectSettings);
    int index = -1;
    for (int i = 0; i < ui->comboBox_modes->count(); ++i) {
        if (ui->comboBox_modes->itemData(i).toString() == active) {
            index = i;
            break;
        }
    }
    // If no item carries the active key, the index is -1, the combo shows nothing, and accept
    // writes no mode. Setting the index also shows or hides the direct-settings widgets through
    // the mode slot.
    ui->comboBox_modes->setCurrentIndex(index);
    return 0;
}

bool PulseboxDialog::hasCurrentCard() const
{
    return ui->tableWidget_pulseboxes->currentRow() >= 0;
}

QString PulseboxDialog::currentSource() const
{
    return ui->comboBox_source->currentData().toString();
}

QString PulseboxDialog::currentCardModel() const
{
    const QTableWidgetItem *item = ui->tableWidget_pulseboxes->item(ui->tableWidget_pulseboxes->currentRow(), 0);
    // With no current row, item() returns null and the model is empty, which does not match
    // FixedIdleModel.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void PulseboxDialog::readSources()
{
    ui->comboBox_source->clear();
    if (!hasCurrentCard())
        return;
    // A source is offered only if the protocol is new enough and the card answers exactly "yes"; a
    // failed query just leaves it out.
    for (const SourceEntry &source : Sources) {
        if (!protocolAtLeast(source.sinceMajor, source.sinceMinor))
            continue;
        char reply[IOManager::TextSize] = {0};
        if (m_io->getString(reply, "pulsebox has_source d01 %s", source.key) != 0) {
            report(QStringLiteral("Error: Unable to get info pulsebox 1 has source %2").arg(QLatin1String(source.key)));
            continue;
        }
        if (std::strcmp(reply, "yes") == 0)
            ui->comboBox_source->addItem(tr(source.text), QLatin1String(source.key));
    }
    char reply[IOManager::TextSize] = {0};
    // The card number is the current row plus one, so row 0 gives "d01".
    if (m_io->getString(reply, "pulsebox source d%2.2d", ui->tableWidget_pulseboxes->currentRow() + 1) != 0) {
        report(QStringLiteral("Error: Unable to get Pulsebox source"));
        return;
    }
    // The first addItem into the cleared combo already made index 0 current, so a reply matching
    // no key leaves the first offered source selected.
    const int index = ui->comboBox_source->findData(QString::fromLatin1(reply));
    if (index >= 0)
        ui->comboBox_source->setCurrentIndex(index);
}

void PulseboxDialog::readInternalFrequency()
{
    if (!hasCurrentCard())
        return;
    // 60 is the fallback for both the maximum and the value. Before protocol 1.5 no maximum is
    // queried and the 60 stays.
    double maximum = 60.0;
    double value = 60.0;
    if (currentSource() == QLatin1String("internal")) {
        if (protocolAtLeast(1, 5) && m_io->getDouble(&maximum, "pulsebox max_internal_frequency d01") != 0) {
            report(QStringLiteral("Error: Unable to get maximum internal frequency from pulsebox 1"));
            maximum = 60.0;
        }
        if (m_io->getDouble(&value, "pulsebox internal_frequency d01") != 0) {
            report(QStringLiteral("Error: Unable to get internal frequency from pulsebox 1"));
            value = 60.0;
        }
        ui->label_frequency->setEnabled(true);
        ui->doubleSpinBox_frequency->setEnabled(!locked);
        // The range holds what the card runs at: a clamped value would be
        // sent with the next edit of anything else.
        ui->doubleSpinBox_frequency->setRange(std::min(10.0, value), std::max(maximum, value));
        // For example, a card at 75 with a maximum of 60 gives a range of 10 to 75; a card at 5
        // gives 5 to 60.
        ui->doubleSpinBox_frequency->setValue(value);
    } else {
        ui->label_frequency->setEnabled(false);
        ui->doubleSpinBox_frequency->setEnabled(false);
        // External sources show 0, which takeSnapshot and collectDirectSettings then record as the
        // frequency.
        ui->doubleSpinBox_frequency->setRange(0.0, 60.0);
        ui->doubleSpinBox_frequency->setValue(0.0);
    }
}

void PulseboxDialog::readExternalDivisor()
{
    if (!hasCurrentCard())
        return;
    // These are the fallbacks: value 1 and minimum 1; the maximum of 100 is replaced by 1 if its
    // query fails.
    int value = 1;
    int maximum = 100;
    int minimum = 1;
    const QString source = currentSource();
    // The internal source does not use the divisor, so the spin box is reset to 1 and disabled
    // without asking the card.
    if (source == QLatin1String("internal")) {
        ui->label_externalDivisor->setEnabled(false);
        ui->spinBox_externalDivisor->setEnabled(false);
        ui->spinBox_externalDivisor->setRange(0, 100);
        ui->spinBox_externalDivisor->setValue(1);
        return;
    }
    // Protocols 1.9 and 1.10 with the one model named here get a fixed divisor of 2 and no query;
    // minimum and maximum are then equal, which disables the controls below.
    const bool fixedDivisor = protocolAtLeast(1, 9) && !protocolAtLeast(1, 11);
    if (fixedDivisor && m_versions && m_versions->model == QLatin1String("ZENTIQ")) {
        minimum = maximum = value = 2;
    } else {
        if (m_io->getInt(&value, "pulsebox external_divisor d01") != 0) {
            report(QStringLiteral("Error: Unable to get external divisor from pulsebox 1"));
            value = 1;
        }
        const QByteArray key = source.toLatin1();
        if (m_io->getInt(&maximum, "pulsebox max_external_divisor d01 %s", key.constData()) != 0) {
            report(QStringLiteral("Error: Unable to get maximum external divisor from pulsebox 1 with %2").arg(source));
            maximum = 1;
        }
        ui->label_externalDivisor->setEnabled(true);
        ui->spinBox_externalDivisor->setEnabled(!locked);
    }
    // The range always includes the card's value, and equal bounds disable both controls. For
    // example, value 4 with a failed maximum query (maximum 1, minimum 1) gives a range of 1 to 4,
    // shown disabled.
    ui->spinBox_externalDivisor->setRange(std::min(minimum, value), std::max(maximum, value));
    ui->spinBox_externalDivisor->setValue(value);
    if (maximum == minimum) {
        ui->label_externalDivisor->setEnabled(false);
        ui->spinBox_externalDivisor->setEnabled(false);
    }
}

// Rows are appended in channel order, so row r holds channel r + 1, the numbering
// applyDirectSettings relies on. The table is cleared before the card check, so it stays empty
// without a card.
void PulseboxDialog::readChannels()
{
    QTableWidget *table = ui->tableWidget_channels;
    table->clearContents();
    table->setRowCount(0);
    if (!hasCurrentCard())
        return;
    int channels = 0;
    // A failed count leaves the table empty; a failed maximum-delay query puts 300 into every
    // row's hidden column.
    if (getCount(m_io, &channels, CountLimit::Numbered, "pulsebox number_of_channels d01") != 0) {
        report(QStringLiteral("Error: Unable to get number of channels from pulsebox 1"));
        channels = 0;
    }
    double maxDelay = 300.0;
    if (m_io->getDouble(&maxDelay, "pulsebox max_output_delay d01") != 0) {
        report(QStringLiteral("Error: Unable to get max output delay from pulsebox 1"));
        maxDelay = 300.0;
    }
    // Cards of model FixedIdleModel show their idle state, but the checkbox lacks ItemIsEnabled
    // and cannot be toggled.
    const bool idleFixed = currentCardModel() == QLatin1String(FixedIdleModel);
    for (int c = 1; c <= channels; ++c) {
        double delay = 0.0;
        if (m_io->getDouble(&delay, "pulsebox output_delay d01 ch%2.2d", c) != 0) {
            report(QStringLiteral("Error: Unable to get output delay from pulsebox 1 channel ch0%2").arg(c));
            delay = 0.0;
        }
        char idle[IOManager::TextSize] = {0};
        if (m_io->getString(idle, "pulsebox output_during_idle d01 ch%2.2d", c) != 0) {
            report(QStringLiteral("Error: Unable to get infomation output during idle from pulsebox 1 channel ch0%2")
                       .arg(c));
            std::strcpy(idle, "no");
        }
        const int row = table->rowCount();
        table->insertRow(row);
        auto number = new QTableWidgetItem(QString::number(c));
        number->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, ChannelNumber, number);
        // The delay cell keeps its default flags, so it is edited through delayDelegate; its text
        // is read back with delayFromCell.
        auto delayItem = new QTableWidgetItem(Pulsebox::delayCellText(delay));
        delayItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, ChannelDelay, delayItem);
        auto idleItem = new QTableWidgetItem;
        idleItem->setFlags(idleFixed ? Qt::ItemIsUserCheckable : (Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
        // Any answer other than exactly "yes", including the "no" written on failure, leaves the
        // box unchecked.
        idleItem->setCheckState(std::strcmp(idle, "yes") == 0 ? Qt::Checked : Qt::Unchecked);
        table->setItem(row, ChannelIdle, idleItem);
        table->setItem(row, ChannelMaxDelay, new QTableWidgetItem(Pulsebox::maxDelayCellText(maxDelay)));
    }
    table->setColumnWidth(ChannelNumber, 110);
    table->setColumnWidth(ChannelDelay, 110);
}

// settingsAtOpen holds at most one entry, reused across opens; only mode, source, frequency and
// divisor are recorded, which are the values reject compares.
void PulseboxDialog::takeSnapshot()
{
    if (!hasCurrentCard())
        return;
    if (settingsAtOpen.isEmpty())
        settingsAtOpen.append(PulseboxSettings());
    PulseboxSettings &open = settingsAtOpen.first();
    open.mode = ui->comboBox_modes->currentData().toString();
    open.source = currentSource();
    open.frequency = ui->doubleSpinBox_frequency->value();
    open.divisor = ui->spinBox_externalDivisor->value();
}

void PulseboxDialog::setMinimumWidths()
{
    // Runs just before exec, after the source combo has been filled.
    const int width = ui->comboBox_source->width();
    ui->doubleSpinBox_frequency->setMinimumWidth(width);
    ui->spinBox_externalDivisor->setMinimumWidth(width);
}

// setupUi connects this slot by name to the text overload of currentIndexChanged. The direct mode
// is recognised by its item text, and an empty text from a cleared combo counts as not direct.
void PulseboxDialog::on_comboBox_modes_currentIndexChanged(const QString &text)
{
    const bool direct = text == QLatin1String(DirectSettings);
    for (QWidget *w : {static_cast<QWidget *>(ui->label_source), static_cast<QWidget *>(ui->comboBox_source),
                       static_cast<QWidget *>(ui->label_frequency), static_cast<QWidget *>(ui->doubleSpinBox_frequency),
                       static_cast<QWidget *>(ui->label_externalDivisor),
                       static_cast<QWidget *>(ui->spinBox_externalDivisor),
                       static_cast<QWidget *>(ui->tableWidget_channels)})
        w->setVisible(direct);
    if (ready)
        changed = true;
}

void PulseboxDialog::on_comboBox_source_currentIndexChanged(int index)
{
    // Fires while readSources fills the combo; ready is false then, so those fills are not written
    // to the card.
    if (!ready)
        return;
    const QString source = ui->comboBox_source->itemData(index).toString();
    // Empty data, such as index -1 after clear(), is ignored.
    if (source.isEmpty())
        return;
    setSource(source);
    changed = true;
}

void PulseboxDialog::setSource(const QString &source)
{
    const QByteArray key = source.toLatin1();
    if (m_io->setParameter("pulsebox source d01 %s", key.constData()) != 0) {
        report(QStringLiteral("Error: Unable to set Pulsebox source"));
        return;
    }
    // The re-reads run with ready true, so their setValue calls can mark changed as well; after a
    // failed write, nothing is re-read.
    readInternalFrequency();
    readExternalDivisor();
}

void PulseboxDialog::on_doubleSpinBox_frequency_valueChanged(double)
{
    if (ready)
        changed = true;
}

void PulseboxDialog::on_spinBox_externalDivisor_valueChanged(int)
{
    if (ready)
        changed = true;
}

// Any cell edit, whether delay text or idle checkbox, only marks changed; the table is read back
// by collectDirectSettings at OK or Cancel.
void PulseboxDialog::on_tableWidget_channels_cellChanged(int, int)
{
    if (ready)
        changed = true;
}

void PulseboxDialog::poll_input_frequency()
{
    // A poll never queues behind another command.
    if (m_io->isBusy())
        return;
    // One buffer serves both queries; the first reply is compared before the second overwrites it.
    char reply[IOManager::TextSize] = {0};
    if (m_io->getString(reply, "pulsebox has_input_frequency") != 0) {
        report(QStringLiteral("Error: Unable to get Pulsebox has input frequency"));
        return;
    }
    if (std::strcmp(reply, "yes") != 0) {
        ui->label_inputSource->setText(tr("automatic input detection not supported"));
        ui->label_inputFrequency->clear();
        return;
    }
    if (m_io->getString(reply, "pulsebox input_frequency") != 0) {
        report(QStringLiteral("Error: Unable to get Pulsebox input frequency"));
        ui->label_inputSource->clear();
        ui->label_inputFrequency->clear();
        return;
    }
    // The parsed source and frequency texts are shown as they are.
    const Pulsebox::InputFrequency input = Pulsebox::parseInputFrequency(QString::fromLatin1(reply));
    ui->label_inputSource->setText(input.source);
    ui->label_inputFrequency->setText(input.frequency);
}

void PulseboxDialog::collectDirectSettings()
{
    QTableWidget *table = ui->tableWidget_channels;
    // Nothing is collected unless direct settings is the chosen mode, a card is current and the
    // table has rows; callers empty editedSettings first, and settings.card keeps its default.
    if (ui->comboBox_modes->currentText() != QLatin1String(DirectSettings) || !hasCurrentCard()
        || table->rowCount() == 0)
        return;
    PulseboxSettings settings;
    settings.mode = QLatin1String(DirectSettings);
    settings.source = currentSource();
    settings.frequency = ui->doubleSpinBox_frequency->value();
    settings.divisor = ui->spinBox_externalDivisor->value();
    // Row order gives channel order; a missing delay cell counts as 0 and a missing idle cell as
    // unchecked.
    for (int row = 0; row < table->rowCount(); ++row) {
        PulseboxChannel channel;
        const QTableWidgetItem *delay = table->item(row, ChannelDelay);
        channel.delay = delay ? Pulsebox::delayFromCell(delay->text()) : 0.0;
        const QTableWidgetItem *idle = table->item(row, ChannelIdle);
        channel.activeDuringIdle = idle && idle->checkState() == Qt::Checked;
        settings.channels.append(channel);
    }
    editedSettings.append(settings);
}

// Writes in a fixed order: active_mode none, a check that the card still offers the source, the
// source, then frequency or divisor, then each channel. Any failure before the channels returns
// its ApplyResult; channel failures are reported and the result stays Applied.
int PulseboxDialog::applyDirectSettings()
{
    collectDirectSettings();
    // Nothing collected (not in direct mode, no card, or no rows) counts as Applied without
    // sending any command.
    if (editedSettings.isEmpty())
        return Applied;
    const PulseboxSettings &settings = editedSettings.first();
    // Card numbers on the wire start at 1, so card 0 becomes "d01".
    const int d = settings.card + 1;
    const QByteArray source = settings.source.toLatin1();

    // Mode "none" comes first; readModes reads it back as direct settings.
    if (m_io->setParameter("pulsebox active_mode none") != 0) {
        report(QStringLiteral("Error: Unable to set Pulsebox direct settings"));
        return ModeNotSet;
    }
    char reply[IOManager::TextSize] = {0};
    if (m_io->getString(reply, "pulsebox has_source d%2.2d %s", d, source.constData()) != 0) {
        report(QStringLiteral("Error: Unable to get Pulsebox source"));
        return SourceNotRead;
    }
    // A source the card no longer offers returns SourceNotOffered without a report.
    if (std::strcmp(reply, "yes") != 0)
        return SourceNotOffered;
    if (m_io->setParameter("pulsebox source d%2.2d %s", d, source.constData()) != 0) {
        report(QStringLiteral("Error: Unable to set Pulsebox source"));
        return SourceNotSet;
    }
    if (settings.source == QLatin1String("internal")) {
        if (m_io->setParameter("pulsebox internal_frequency d%2.2d %s", d,
                               Pulsebox::wireNumber(settings.frequency).constData())
            != 0) {
            report(QStringLiteral("Error: Unable to set Pulsebox internal frequency"));
            return FrequencyNotSet;
        }
    } else if (!(protocolAtLeast(1, 9) && !protocolAtLeast(1, 11))) {
        // Controllers of protocol 1.9 and 1.10 fix the divisor themselves.
        if (m_io->setParameter("pulsebox external_divisor d%2.2d %d", d, settings.divisor) != 0) {
            report(QStringLiteral("Error: Unable to set Pulsebox external divisor"));
            return DivisorNotSet;
        }
    }
    // c starts at 1, so entry 0 goes to "ch01", matching the row numbering of readChannels.
    for (int c = 1; c <= settings.channels.size(); ++c) {
        const PulseboxChannel &channel = settings.channels.at(c - 1);
        if (m_io->setParameter("pulsebox output_delay d%2.2d ch%2.2d %s", d, c,
                               Pulsebox::wireNumber(channel.delay).constData())
            != 0)
            report(QStringLiteral("Error: Unable to set Pulsebox d0%1 channel ch0%2 delay %3")
                       .arg(d)
                       .arg(c)
                       .arg(QString::number(channel.delay)));
        const char *idle = channel.activeDuringIdle ? "yes" : "no";
        if (m_io->setParameter("pulsebox output_during_idle d%2.2d ch%2.2d %s", d, c, idle) != 0)
            report(QStringLiteral("Error: Unable to set Pulsebox d0%1 channel ch0%2 active during idle %3")
                       .arg(d)
                       .arg(c)
                       .arg(QLatin1String(idle)));
    }
    return Applied;
}

void PulseboxDialog::showApplyError()
{
    QMessageBox::critical(this, tr("Warning"), tr("Error occured while performing the change"), QMessageBox::Ok);
}

void PulseboxDialog::clearEdited()
{
    // Runs first in accept and reject. The poll stops, editedSettings is emptied for a fresh
    // collection, and ready false makes the change slots inert.
    m_pollTimer->stop();
    editedSettings.clear();
    ready = false;
}

void PulseboxDialog::accept()
{
    clearEdited();
    // Nothing is written unless an edit followed loading and a mode is selected; pressing OK
    // straight after opening sends no command.
    if (changed && ui->comboBox_modes->currentIndex() >= 0) {
        if (ui->comboBox_modes->currentText() != QLatin1String(DirectSettings)) {
            const QByteArray key = ui->comboBox_modes->currentData().toString().toLatin1();
            if (m_io->setParameter("pulsebox active_mode %s", key.constData()) != 0) {
                report(QStringLiteral("Error: Unable to set Pulsebox active mode"));
                showApplyError();
            }
        } else if (applyDirectSettings() != Applied) {
            showApplyError();
        }
    }
    // The dialog closes as accepted even after an error.
    QDialog::accept();
}

void PulseboxDialog::reject()
{
    clearEdited();
    // Collecting after clearEdited leaves only the current widget values in editedSettings. The
    // block runs only if the dialog opened in direct settings and is still in it.
    collectDirectSettings();
    if (!editedSettings.isEmpty() && !settingsAtOpen.isEmpty()
        && settingsAtOpen.first().mode == QLatin1String(DirectSettings)) {
        const PulseboxSettings &now = editedSettings.first();
        const PulseboxSettings &open = settingsAtOpen.first();
        const QByteArray source = open.source.toLatin1();
        bool goOn = true;
        // Example: opened in direct mode on "internal" at 50, the operator picks "ttl", which
        // writes that source and re-reads the frequency as 0. On Cancel, "internal" is checked and
        // written back, and since 0 differs from 50, 50 is written too.
        if (now.source != open.source) {
            char reply[IOManager::TextSize] = {0};
            if (m_io->getString(reply, "pulsebox has_source d01 %s", source.constData()) != 0) {
                report(QStringLiteral("Error: Unable to get Pulsebox source"));
                goOn = false;
            } else if (std::strcmp(reply, "yes") != 0) {
                // If the opening source is not offered or cannot be queried, frequency and divisor
                // are left alone; a failed source write is reported, but goOn stays true.
                goOn = false;
            } else if (m_io->setParameter("pulsebox source d01 %s", source.constData()) != 0) {
                report(QStringLiteral("Error: Unable to set Pulsebox source"));
            }
        }
        if (goOn) {
            // Only the value belonging to the opening source is compared and written back, always
            // to card d01; channel settings are not touched.
            if (open.source == QLatin1String("internal")) {
                if (now.frequency != open.frequency
                    && m_io->setParameter("pulsebox internal_frequency d01 %s",
                                          Pulsebox::wireNumber(open.frequency).constData())
                           != 0)
                    report(QStringLiteral("Error: Unable to set Pulsebox internal frequency"));
            } else if (now.divisor != open.divisor
                       && m_io->setParameter("pulsebox external_divisor d01 %d", open.divisor) != 0) {
                report(QStringLiteral("Error: Unable to set Pulsebox external divisor"));
            }
        }
    }
    // Closes as rejected whether or not the writes succeeded.
    QDialog::reject();
}

#include "moc_pulseboxdialog.cpp"
