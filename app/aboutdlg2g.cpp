/*
 * Builds and shows a dialog that reports the front end's compiled-in version, the controller's
 * firmware identity, the loaded modules and, when the controller has cascaded slaves, one row per
 * slave. The constructor prepares the open-source link label and the module table and hides the
 * details tabs. On every opening, update_and_exec re-reads each controller value through the IO
 * manager, refills the module table from the list given to setModules and rebuilds the cascade
 * tab, then runs the dialog modally. Link clicks go through processLink and the replaceable
 * openUrl hook. F1 and the details button toggle the same details view.
 */
#include "aboutdlg2g.h"

#include "controllercount.h"
#include "backendversions.h"
#include "frontendversion.h"
#include "iomanager.h"
#include "moduleinterface.h"
#include "ui_aboutdlg2g.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cstring>

namespace {

// Shown when the controller gives no notice text of its own.
const char *const BuiltInNotice = "Copyright (C) OXA Motion. All rights reserved.";

// Shared look of the module and cascade tables: fixed 20-pixel rows without row numbers, a
// stretched last column, headers that react to no clicks, and no selection or editing. The column
// count follows the header list, and firstColumnWidth always applies to column 0.
void setUpTable(QTableWidget *table, const QStringList &headers, int firstColumnWidth)
{
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setMinimumSectionSize(20);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setColumnWidth(0, firstColumnWidth);
}

// The new item is owned by the table that receives it through setItem.
QTableWidgetItem *centredItem(const QString &text)
{
    QTableWidgetItem *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return item;
}

}

// The default hands the URL to the desktop's handler and returns its success. Whatever is assigned
// here serves every dialog, because the hook is static.
std::function<bool(const QUrl &)> AboutDlg2g::openUrl = [](const QUrl &url) {
    return QDesktopServices::openUrl(url);
};

AboutDlg2g::AboutDlg2g(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ui(new Ui::AboutDlg2gClass), m_io(io), m_versions(versions)
{
    ui->setupUi(this);

    // The link points into the folder of the running executable, so the document is found wherever
    // the program is installed.
    ui->label_osd->setText(openSourceLinkText(QCoreApplication::applicationDirPath()));
    // With external opening off, a click only emits linkActivated, so processLink can report a
    // failure.
    ui->label_osd->setOpenExternalLinks(false);
    connect(ui->label_osd, &QLabel::linkActivated, this, &AboutDlg2g::processLink);

    // 220 pixels go to module names, and the version column takes the rest because the last
    // section stretches.
    setUpTable(ui->tableWidget_plugins, {QStringLiteral("Module"), QStringLiteral("Version")}, 220);
    ui->tabWidget_details->hide();
}

AboutDlg2g::~AboutDlg2g() = default;

void AboutDlg2g::setModules(const QList<ModuleInterface *> &modules)
{
    m_modules = modules;
}

QString AboutDlg2g::frontendVersionText(int major, int minor, int patch, const QString &suffix,
                                        const QString &buildDate)
{
    // Example: (2, 14, 1, "", "2018-07-24") gives "v2.14.1 2018-07-24"; with suffix "rc1" the
    // second form gives "v2.14.1-rc1 2018-07-24". With an empty suffix, %4 leaves nothing between
    // the patch and the blank.
    const QString form = suffix.isEmpty() ? QStringLiteral("v%1.%2.%3%4 %5") : QStringLiteral("v%1.%2.%3-%4 %5");
    // The multi-argument arg fills all five markers in one pass, so a '%' inside the suffix or
    // date is never read as another marker.
    return form.arg(QString::number(major), QString::number(minor), QString::number(patch), suffix, buildDate);
}

QString AboutDlg2g::openSourceLinkText(const QString &programFolder)
{
    // A URL made from the path, not pasted together: folders with blanks,
    // '#' or '%' must still name the document.
    const QUrl url = QUrl::fromLocalFile(programFolder + QStringLiteral("/license/OXA_OSD.pdf"));
    // The encoded URL is then HTML-escaped because it sits inside an href attribute of rich text,
    // where a leftover '&' or quote would break the markup.
    return QStringLiteral("This product uses third-party <a href=\"%1\">Open-Source software</a>")
        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped());
}

int AboutDlg2g::update_and_exec()
{
    // This line comes from compile-time constants, so it is identical on every opening.
    ui->label_milvor2->setText(tr("Milvor2 frontend (on this PC):\n")
                               + frontendVersionText(FrontendVersion::Major, FrontendVersion::Minor,
                                                     FrontendVersion::Patch,
                                                     QString::fromLatin1(FrontendVersion::Suffix),
                                                     QString::fromLatin1(FrontendVersion::BuildDate)));

    // Each failed query copies a fallback in, so every buffer holds a terminated string before it
    // is read. Each fallback must fit into IOManager::TextSize bytes.
    char version[IOManager::TextSize];
    char hostname[IOManager::TextSize];
    char serial[IOManager::TextSize];
    char notice[IOManager::TextSize];
    if (m_io->getString(version, "system version") != 0)
        std::strcpy(version, "unknown");
    if (m_io->getString(hostname, "system hostname") != 0)
        std::strcpy(hostname, "unknown");
    if (m_io->getString(serial, "system controller_serial") != 0)
        std::strcpy(serial, "-1");
    if (m_io->getString(notice, "system version_copyright") != 0)
        std::strcpy(notice, BuiltInNotice);
    // Every double quote is removed wherever it appears, not only at the ends.
    const QString noticeText = QString::fromLatin1(notice).remove(QLatin1Char('"'));

    // Example: hostname "ctrl1", serial "1234" and version "v1.2.3" give the heading, then "ctrl1
    // serial 1234", then "v1.2.3". When all queries fail, it reads "unknown serial -1" and
    // "unknown".
    ui->label_controller->setText(tr("Firmware release (Controller):\n")
                                  + tr("%1 serial %2\n").arg(QString::fromLatin1(hostname), QString::fromLatin1(serial))
                                  + tr("%1").arg(QString::fromLatin1(version)));
    ui->label_oxa->setText(tr("%1\n").arg(noticeText)
                           + tr("For support please contact OXA Motion or your local distributor."));

    // Both tables are rebuilt on each opening, so changes to modules or slaves since the last
    // opening appear.
    fillModuleTable();
    rebuildCascadeTab();

    // Focus is moved to OK on each opening, so the keyboard acts on OK first.
    ui->pushButton_ok->setFocus();
    return exec();
}

// Clearing the row count deletes the previous items. Inserting at row 0 reverses the module list,
// but the closing sort by name column makes the shown order independent of the list's order.
void AboutDlg2g::fillModuleTable()
{
    QTableWidget *table = ui->tableWidget_plugins;
    table->setRowCount(0);
    for (ModuleInterface *module : qAsConst(m_modules)) {
        table->insertRow(0);
        table->setItem(0, 0, new QTableWidgetItem(module->moduleName()));
        table->setItem(0, 1, centredItem(module->moduleVersion()));
    }
    table->sortItems(0, Qt::AscendingOrder);
}

void AboutDlg2g::rebuildCascadeTab()
{
    // Tab 0 is the form's fixed page; a tab at index 1 can only be the cascade page of an earlier
    // opening. removeTab does not delete the page, so it is deleted here, together with its table.
    if (ui->tabWidget_details->count() > 1) {
        QWidget *previous = ui->tabWidget_details->widget(1);
        ui->tabWidget_details->removeTab(1);
        delete previous;
    }

    int slaves = 0;
    // The tab is built only when the protocol version reaches the 1.7 triple, the slave count can
    // be read and at least one slave is connected. Otherwise the dialog has no cascade tab at all.
    if (!(m_versions->protocolVersion >= VersionTriple(1, 7, -1))
        || getCount(m_io, &slaves, CountLimit::Numbered, "cascade number_of_connected_slaves") != 0 || slaves < 1)
        return;

    // The page has no parent until addTab reparents it into the tab widget.
    QWidget *page = new QWidget;
    QVBoxLayout *layout = new QVBoxLayout(page);
    QTableWidget *table = new QTableWidget(page);
    table->setObjectName(QStringLiteral("tableWidget_cascade"));
    layout->addWidget(table);
    setUpTable(table, {QStringLiteral("Cascaded System slave"), QStringLiteral("Serial"), QStringLiteral("Version")},
               170);

    // Slaves are counted from 1, and the index is formatted with two digits, so 3 becomes "d03".
    // The reply names the slave for the next three queries. A slave whose name cannot be read gets
    // no row, while any other failing query only leaves its cell empty.
    for (int i = 1; i <= slaves; ++i) {
        char id[IOManager::TextSize];
        if (m_io->getString(id, "cascade connected_slave d%02d", i) != 0)
            continue;
        char value[IOManager::TextSize];
        QString serial;
        if (m_io->getString(value, "cascade connected_slave_controller %s", id) == 0)
            serial = QString::fromLatin1(value).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(1);
        QString hostname;
        if (m_io->getString(value, "system hostname_slave %s", id) == 0)
            hostname = QString::fromLatin1(value);
        QString version;
        if (m_io->getString(value, "system version_slave %s", id) == 0)
            version = QString::fromLatin1(value);

        // Rows are again inserted at the top; the sort below orders them by host name.
        table->insertRow(0);
        table->setItem(0, 0, new QTableWidgetItem(hostname));
        table->setItem(0, 1, centredItem(serial));
        table->setItem(0, 2, new QTableWidgetItem(version));
    }

    table->show();
    table->sortItems(0, Qt::AscendingOrder);
    // The '&' makes Alt+C select the tab.
    ui->tabWidget_details->addTab(page, QStringLiteral("&Cascade"));
}

void AboutDlg2g::on_pushButton_ok_clicked()
{
    accept();
}

void AboutDlg2g::on_pushButton_details_clicked()
{
    // The state is read from the button's text, not from the tab widget's visibility. Hiding
    // therefore works only when the text equals the translated "Hide &details" exactly.
    if (ui->pushButton_details->text() == tr("Hide &details")) {
        ui->pushButton_details->setText(tr("Show &details"));
        ui->tabWidget_details->hide();
    } else {
        ui->pushButton_details->setText(tr("Hide &details"));
        ui->tabWidget_details->show();
    }
    // Focus goes back to OK after each toggle, including a toggle made with F1.
    ui->pushButton_ok->setFocus();
}

void AboutDlg2g::processLink(QString link)
{
    // On failure, the warning names the link and suggests a PDF reader, because the only link the
    // label carries is the open-source document.
    if (openUrl(QUrl(link)))
        return;
    QMessageBox::warning(this, QStringLiteral("Error"),
                         QStringLiteral("Failed to open ") + link + QStringLiteral(" Do you have a PDF reader installed?"));
}

void AboutDlg2g::keyPressEvent(QKeyEvent *event)
{
    // F1 toggles the details and never reaches the base class; every other key, Escape included,
    // gets QDialog's handling.
    if (event->key() == Qt::Key_F1) {
        on_pushButton_details_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

#include "moc_aboutdlg2g.cpp"
