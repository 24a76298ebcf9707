/*
 * Dialog that shows the controller's OXA radio state: channel and PAN ID labels, a transceiver
 * table, a device table and a hidden details area for picking a channel. update_and_exec reads the
 * radio availability first, because the channel choices, the radio info and both tables check
 * radioAvailable. It then fills everything, applies the configuration lock and, only with the
 * radio available, starts a one-second poll; onTimer rereads the same three parts whenever the
 * controller reports changed devices. Both tables go through fillTable, driven by a UnitTable of
 * query formats and error texts, and each row carries a hidden sort key in column 0. Applying a
 * channel stops the poll while EndlessProgressDlg waits, and closing or Escape stop it as well.
 */
#include "airlinkdlg.h"

#include "controllercount.h"

#include "airlinkreplies.h"
#include "backendversions.h"
#include "busnames.h"
#include "endlessprogressdlg.h"
#include "iomanager.h"
#include "ui_airlinkdlg.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTimer>

#include <cstring>

// The lock picture lives in this static library; the plugin that links it
// registers it here.
static void initAirlinkPictures()
{
    // Runs before the constructor loads ":/lock.png" from this resource.
    Q_INIT_RESOURCE(airlinkpictures);
}

namespace {

// Width fractions for the visible columns 1 to 5 of the device table, since column 0 is the hidden
// sort key; they add up to 0.9 and the last section stretches over the rest.
const QList<double> DeviceWidths{0.3, 0.15, 0.17, 0.13, 0.15};
// The same for the transceiver table's four visible columns, also 0.9 in sum.
const QList<double> TransceiverWidths{0.43, 0.15, 0.17, 0.15};

// Shared set-up: rows are read-only with no selection, and header clicks are off so the operator
// cannot re-sort. Column 0 is hidden because it only carries the key that fillTable sorts by.
void setUpTable(QTableWidget *table, const QStringList &headers)
{
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(0);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setColumnHidden(0, true);
}

}

// One table's queries and error texts, handed to fillTable; the query formats take printf-style
// arguments in the order the field comments give.
struct AirlinkDlg::UnitTable
{
    QTableWidget *table;
    // True for the transceiver table, whose column widths are set before the rows are filled
    // rather than after.
    bool widthsFirst;
    const char *countQuery;
    const char *unitQuery;          // "%2.2d" of the number
    const char *descriptionQuery;   // vendor, model
    const char *versionQuery;       // vendor, model, serial
    const char *freeQuery;          // null: no such column
    const char *presentQuery;
    const char *countError;
    const char *unitError;          // %1 = number
    const char *descriptionError;   // %1 vendor, %2 model
    const char *versionError;       // %1 .. %3
    const char *freeError;
    const char *presentError;
};

// The poll timer is created here but started only in update_and_exec, and only with the radio
// available.
AirlinkDlg::AirlinkDlg(IOManager *connection, QWidget *parent, const BackendVersions *versions)
    : QDialog(parent), ui(new Ui::AirlinkDlgClass), m_io(connection), m_versions(versions), m_parentWindow(parent)
{
    initAirlinkPictures();
    ui->setupUi(this);
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    setUpTable(ui->tableWidgetDevices,
               {QStringLiteral("SortColumn"), QStringLiteral("Model"), QStringLiteral("Serial"),
                QStringLiteral("Version"), QStringLiteral("Is free"), QStringLiteral("Is present")});
    setUpTable(ui->tableWidgetTransceivers, {QStringLiteral("SortColumn"), QStringLiteral("Model"),
                                             QStringLiteral("Serial"), QStringLiteral("Version"),
                                             QStringLiteral("Is present")});
    ui->label_error->hide();
    m_pollTimer = new QTimer(this);
    connect(m_pollTimer, &QTimer::timeout, this, &AirlinkDlg::onTimer);
}

AirlinkDlg::~AirlinkDlg() = default;

// Without versions every protocol check fails, so all version-gated reads and controls stay off.
bool AirlinkDlg::protocolAtLeast(int major, int minor) const
{
    return m_versions && m_versions->protocolVersion >= VersionTriple(major, minor, -1);
}

void AirlinkDlg::report(const QString &text)
{
    // The text goes out on the bus as Latin-1.
    m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, 1, text.toLatin1().constData());
}

bool AirlinkDlg::readRadioAvailability()
{
    char reply[IOManager::TextSize] = {0};
    // A failed query counts as no radio; only the exact reply "yes" counts as available.
    if (m_io->getString(reply, "oxawpan available") != 0) {
        report(QStringLiteral("Error: Unable to get info OXA Radio availability"));
        return false;
    }
    return std::strcmp(reply, "yes") == 0;
}

bool AirlinkDlg::isConfigLocked()
{
    char reply[IOManager::TextSize] = {0};
    // The order of the tests matters: before protocol 1.9 the controller is not asked at all and
    // the configuration counts as changeable. A failed query also counts as not locked.
    return protocolAtLeast(1, 9) && m_io->getString(reply, "config is_changeable") == 0
        && std::strcmp(reply, "no") == 0;
}

int AirlinkDlg::update_and_exec()
{
    // Read first, because fillChannelChoices, showRadioInfo and fillTable all look at
    // radioAvailable.
    radioAvailable = readRadioAvailability();
    fillChannelChoices();
    // The details area starts hidden on every opening, matching the button text set next, which
    // the details toggle compares against.
    ui->label_detailsChannelno->hide();
    ui->comboBox_channelNumber->hide();
    ui->pushButton_apply->hide();
    ui->pushButton_details->setText(QStringLiteral("Show &details"));
    if (!protocolAtLeast(1, 5)) {
        ui->label_detailsChannelno->setEnabled(false);
        ui->comboBox_channelNumber->setEnabled(false);
    }
    fillTransceiverTable();
    showRadioInfo();
    fillDeviceTable();

    // With the configuration locked, the lock icon replaces the parent's icon and the details
    // button stays disabled, also in the radio branch below.
    locked = isConfigLocked();
    if (locked) {
        setWindowIcon(lockIcon);
        ui->pushButton_details->setEnabled(false);
    } else {
        setWindowIcon(m_parentWindow ? m_parentWindow->windowIcon() : QIcon());
    }
    if (radioAvailable) {
        ui->pushButton_details->setEnabled(!locked);
        ui->label_error->hide();
        // Polls once a second for changed devices; closeEvent, reject and a channel change stop
        // it.
        m_pollTimer->start(1000);
    } else {
        ui->pushButton_details->setEnabled(false);
        ui->label_error->setText(tr("<b><font color=red>OXA Radio is not available!</font></b>"));
        ui->label_error->show();
    }
    // Runs after fillChannelChoices, whose setCurrentIndex fires the slot that enables apply. Here
    // apply is enabled only when the entry with data -1 is selected; an empty combo gives data 0,
    // so apply stays off.
    ui->pushButton_apply->setEnabled(ui->comboBox_channelNumber->currentData().toInt() == -1);
    return exec();
}

void AirlinkDlg::fillChannelChoices()
{
    QComboBox *combo = ui->comboBox_channelNumber;
    combo->clear();
    if (!protocolAtLeast(1, 5) || !radioAvailable)
        return;
    // The data of "auto" is -1 from protocol 1.17 and 0 before; on_pushButton_apply_clicked sends
    // this value as the channel.
    combo->addItem(QStringLiteral("auto"), protocolAtLeast(1, 17) ? -1 : 0);
    for (int channel : Airlink::radioChannels())
        combo->addItem(QString::number(channel), channel);
    int current = -1;
    // A failed read falls back to -1, which selects "auto" where its data is -1.
    if (m_io->getInt(&current, "oxawpan radio_channel") != 0) {
        report(QStringLiteral("Error: Unable to get channel number"));
        current = -1;
    }
    // Only a listed channel selects its own entry: channel 21 gives index 4, after "auto", 13, 17
    // and 18. Any other value selects the entry with data -1. Below protocol 1.17 there is no such
    // entry, findData returns -1 and nothing is selected.
    const int byChannel = Airlink::radioChannels().contains(current) ? combo->findData(current) : -1;
    combo->setCurrentIndex(byChannel >= 0 ? byChannel : combo->findData(-1));
}

void AirlinkDlg::showRadioInfo()
{
    // Below protocol 0.5 the labels are left as they are.
    if (!protocolAtLeast(0, 5))
        return;
    // Stays empty when the radio is unavailable or the query fails, which clears both labels.
    Airlink::RadioInfo info;
    if (radioAvailable) {
        char reply[IOManager::TextSize] = {0};
        if (m_io->getString(reply, "oxawpan radio") != 0)
            report(QStringLiteral("Error: Unable to get info oxawpan radio"));
        else
            info = Airlink::parseRadio(QString::fromLatin1(reply));
    }
    ui->lbl_channelNumber_2->setText(info.channel);
    ui->lbl_panId_2->setText(info.panId);
}

void AirlinkDlg::fillTransceiverTable()
{
    // A function-local static is built once for every dialog, so the copy below replaces the table
    // it names with this dialog's own table.
    static const UnitTable transceivers = {
        ui->tableWidgetTransceivers, true, "oxawpan number_of_transceivers", "oxawpan transceiver d%2.2d",
        "oxawpan transceiver_model_desc %s %s", "oxawpan transceiver_version %s %s %s", nullptr,
        "oxawpan transceiver_present %s %s %s", "Error: Unable to get number of transceivers",
        "Error: Unable to get info of transceiver t%1", "Error: Unable to get description of transceiver %1 %2",
        "Error: Unable to get version of transceiver %1 %2 %3", nullptr,
        "Error: Unable to get info is present of transceiver %1 %2 %3"};
    UnitTable kind = transceivers;
    kind.table = ui->tableWidgetTransceivers;
    fillTable(kind);
}

void AirlinkDlg::fillDeviceTable()
{
    // Unlike the transceivers, devices have an "is free" query, which yields their sixth column.
    static const UnitTable devices = {
        nullptr, false, "oxawpan number_of_devices", "oxawpan device d%2.2d", "oxawpan device_model_desc %s %s",
        "oxawpan device_version %s %s %s", "oxawpan device_free %s %s %s", "oxawpan device_present %s %s %s",
        "Error: Unable to get number of devices", "Error: Unable to get info from device d%1",
        "Error: Unable to get description from device %1 %2", "Error: Unable to get version from device %1 %2 %3",
        "Error: Unable to get info is free from device %1 %2 %3",
        "Error: Unable to get info is present from device %1 %2 %3"};
    UnitTable kind = devices;
    kind.table = ui->tableWidgetDevices;
    fillTable(kind);
}

void AirlinkDlg::fillTable(const UnitTable &kind)
{
    QTableWidget *table = kind.table;
    // Picks the width list; the two tables are told apart only by this pointer.
    const bool transceivers = table == ui->tableWidgetTransceivers;
    table->clearContents();
    table->setRowCount(0);
    if (kind.widthsFirst)
        setColumnWidths(table, transceivers ? TransceiverWidths : DeviceWidths);
    // No rows before protocol 0.5, and none without the radio before 1.3; from 1.3 on, the tables
    // are read even when the radio is unavailable.
    if (!protocolAtLeast(0, 5) || (!radioAvailable && !protocolAtLeast(1, 3)))
        return;
    // Sorting moves rows while they are filled; it is switched on at the end.
    table->setSortingEnabled(false);
    int count = 0;
    // A failed count reads as zero rows.
    if (getCount(m_io, &count, CountLimit::Numbered, "%s", kind.countQuery) != 0) {
        report(QLatin1String(kind.countError));
        count = 0;
    }
    // qMax keeps a negative count away from setRowCount, and the loop below then runs zero times.
    table->setRowCount(qMax(0, count));
    for (int i = 1; i <= count; ++i) {
        // Query numbers start at 1, rows at 0. A failed unit query leaves its row empty but still
        // counted.
        const int row = i - 1;
        char reply[IOManager::TextSize] = {0};
        if (m_io->getString(reply, kind.unitQuery, i) != 0) {
            report(QString(QLatin1String(kind.unitError)).arg(i));
            continue;
        }
        const Airlink::RadioUnit unit = Airlink::parseUnit(QString::fromLatin1(reply));
        // These Latin-1 copies live for the whole row, since their constData pointers are passed
        // to every later query.
        const QByteArray vendor = unit.vendor.toLatin1();
        const QByteArray model = unit.model.toLatin1();
        const QByteArray serial = unit.serial.toLatin1();

        QString description;
        if (m_io->getString(reply, kind.descriptionQuery, vendor.constData(), model.constData()) != 0) {
            report(QString(QLatin1String(kind.descriptionError)).arg(unit.vendor, unit.model));
        } else {
            description = QString::fromLatin1(reply);
            description.remove(QLatin1Char('"'));
        }
        // The serial "42" shows as "00042"; the same text also goes into the sort key.
        const QString serialText = Airlink::serialText(unit.serial);

        QString version;
        if (m_io->getString(reply, kind.versionQuery, vendor.constData(), model.constData(), serial.constData()) != 0)
            report(QString(QLatin1String(kind.versionError)).arg(unit.vendor, unit.model, unit.serial));
        else
            version = Airlink::versionText(QString::fromLatin1(reply));

        // Collected in column order, "is free" then "is present". A null query, such as the
        // transceivers' free query, adds no cell; a failed query adds an empty cell, so later
        // columns keep their place.
        QStringList states;
        for (const auto &query : {std::make_pair(kind.freeQuery, kind.freeError),
                                  std::make_pair(kind.presentQuery, kind.presentError)}) {
            if (!query.first)
                continue;
            if (m_io->getString(reply, query.first, vendor.constData(), model.constData(), serial.constData()) != 0) {
                report(QString(QLatin1String(query.second)).arg(unit.vendor, unit.model, unit.serial));
                states << QString();
            } else {
                states << QString::fromLatin1(reply);
            }
        }

        // Column 0 is the hidden sort key, model plus padded serial: "M1" and "42" give "M100042".
        // Then come description, serial, version and the states: six cells for devices and five
        // for transceivers, matching the headers.
        const QStringList cells = QStringList{unit.model + serialText, description, serialText, version} + states;
        for (int c = 0; c < cells.size(); ++c) {
            auto item = new QTableWidgetItem(cells.at(c));
            if (c == 2)
                item->setTextAlignment(Qt::AlignCenter);
            table->setItem(row, c, item);
        }
        table->setRowHeight(row, 20);
    }
    // Device widths are set once the rows are in.
    if (!kind.widthsFirst)
        setColumnWidths(table, transceivers ? TransceiverWidths : DeviceWidths);
    // Rows end sorted by the hidden key string.
    table->sortItems(0, Qt::AscendingOrder);
}

void AirlinkDlg::setColumnWidths(QTableWidget *table, const QList<double> &fractions)
{
    // Column 0 is skipped, and column c takes fraction c-1: a 600-pixel device table gives column
    // 1 a width of 180. Surplus columns or fractions are ignored.
    for (int c = 1; c < table->columnCount() && c - 1 < fractions.size(); ++c)
        table->setColumnWidth(c, Airlink::columnWidth(table->width(), fractions.at(c - 1)));
}

void AirlinkDlg::resizeEvent(QResizeEvent *event)
{
    // Both tables are re-measured from their current widths on every resize.
    setColumnWidths(ui->tableWidgetDevices, DeviceWidths);
    setColumnWidths(ui->tableWidgetTransceivers, TransceiverWidths);
    QDialog::resizeEvent(event);
}

void AirlinkDlg::onTimer()
{
    // Skipped while the connection is busy, so a poll never runs in the middle of another command;
    // the next tick tries again.
    if (m_io->isBusy())
        return;
    char reply[IOManager::TextSize] = {0};
    if (m_io->getString(reply, "oxawpan changed_devices") != 0) {
        report(QStringLiteral("Error: Unable to get OXA Radio info device changed"));
        return;
    }
    // Only the exact "yes" triggers a full reread, in the same order as update_and_exec.
    if (std::strcmp(reply, "yes") == 0) {
        fillTransceiverTable();
        showRadioInfo();
        fillDeviceTable();
    }
}

void AirlinkDlg::on_btn_exit_clicked()
{
    close();
}

void AirlinkDlg::on_comboBox_channelNumber_currentIndexChanged(int)
{
    // Any index change enables apply, including changes made by fillChannelChoices;
    // update_and_exec sets the state again afterwards.
    ui->pushButton_apply->setEnabled(true);
}

void AirlinkDlg::on_pushButton_details_clicked()
{
    // The button's own text holds the state: "show &details", ignoring case, means the area is
    // hidden now.
    const bool show = ui->pushButton_details->text().toLower() == QLatin1String("show &details");
    ui->label_detailsChannelno->setVisible(show);
    ui->comboBox_channelNumber->setVisible(show);
    ui->pushButton_apply->setVisible(show);
    ui->pushButton_details->setText(show ? QStringLiteral("Hide &details") : QStringLiteral("Show &details"));
}

void AirlinkDlg::on_pushButton_apply_clicked()
{
    // Below protocol 1.5 there is no channel to set.
    if (!protocolAtLeast(1, 5))
        return;
    bool converted = false;
    const int value = ui->comboBox_channelNumber->currentData().toInt(&converted);
    int current = 0;
    // Without the present channel, nothing is sent.
    if (m_io->getInt(&current, "oxawpan radio_channel") != 0) {
        report(QStringLiteral("Error: Unable to get channel number"));
        return;
    }
    // A listed channel equal to the present one is not sent again; "auto" (-1 or 0) is always
    // sent.
    if (converted && value > 0 && value == current)
        return;
    if (m_io->setParameter("oxawpan radio_channel %d", value) != 0) {
        report(QStringLiteral("Error: Unable to set channel number"));
        return;
    }
    // The poll stops while the wait dialog runs its own event loop, so the two never query at
    // once. start() afterwards reuses the interval last set. Only the radio labels are refreshed
    // here; the tables wait for the next changed-devices poll.
    m_pollTimer->stop();
    EndlessProgressDlg wait(m_io, this);
    wait.update_and_exec();
    m_pollTimer->start();
    showRadioInfo();
}

void AirlinkDlg::closeEvent(QCloseEvent *event)
{
    // Stopping here keeps the poll from querying while the dialog is not shown.
    if (m_pollTimer->isActive())
        m_pollTimer->stop();
    event->accept();
}

void AirlinkDlg::reject()
{
    // Escape ends the dialog without a close event; the poll must end too.
    m_pollTimer->stop();
    QDialog::reject();
}

#include "moc_airlinkdlg.cpp"
