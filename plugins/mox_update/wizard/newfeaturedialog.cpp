/*
 * Builds a modal dialog that shows the HTML "what's new" pages kept in the whats_new folder under
 * the program folder. onSendFEVersion stores the front end's version. findPages lists the pages
 * named v*_*_*.html whose version parses and is not newer than that stored version. showPages
 * joins them into one HTML document in the read-only text view. update_and_exec shows only the
 * first page found, while Show more rebuilds the view from a fresh scan with every page; since
 * both filters use the stored version, onSendFEVersion has to run before the dialog is filled.
 */
#include "newfeaturedialog.h"

#include "backendversions.h"
#include "moxupdatetexts.h"
#include "updateinventory.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextStream>
#include <QVBoxLayout>

// The logo lives in a static library: its resources must be registered.
static void initMoxUpdateResources()
{
    Q_INIT_RESOURCE(moxupdate);
}

NewFeatureDialog::NewFeatureDialog(QWidget *parent, BackendVersions *versions)
    : QDialog(parent), backendVersions(versions)
{
    // Must run before the logo pixmap is loaded below; otherwise the ":/" path finds nothing and
    // the logo label stays empty.
    initMoxUpdateResources();
    setObjectName(QStringLiteral("NewFeatureDialog"));
    setWindowTitle(tr("New Features"));
    setWhatsThis(tr("New features of Milvor2"));
    setModal(true);
    setMinimumSize(470, 370);
    setMaximumSize(10000, 10000);

    QVBoxLayout *layout = new QVBoxLayout(this);
    QHBoxLayout *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    // The empty labels on each side of the fixed-size logo take up the remaining width of the top
    // row.
    QLabel *label3 = new QLabel(this);
    label3->setObjectName(QStringLiteral("label_3"));
    QLabel *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("label_logo"));
    // With scaled contents the image is stretched to exactly 182 by 68 pixels, whatever its own
    // size.
    logo->setFixedSize(182, 68);
    logo->setScaledContents(true);
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(QPixmap(QStringLiteral(":/oxa_transparent.png")));
    QLabel *label2 = new QLabel(this);
    label2->setObjectName(QStringLiteral("label_2"));
    top->addWidget(label3);
    top->addWidget(logo);
    top->addWidget(label2);
    layout->addLayout(top);

    textEdit = new QTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setReadOnly(true);
    textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textEdit->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    textEdit->setLineWidth(1);
    textEdit->setAutoFillBackground(true);
    textEdit->setMouseTracking(true);
    // The view is read-only, yet text can be selected and links in the pages followed with mouse
    // or keyboard.
    textEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                      | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    textEdit->setWhatsThis(tr("The new features of the current version and previous versions."));
    textEdit->setDocumentTitle(tr("What's new?"));
    layout->addWidget(textEdit);

    QLabel *label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    layout->addWidget(label);
    QFrame *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    pushButton_show_more = new QPushButton(tr("&Show more"), this);
    pushButton_show_more->setObjectName(QStringLiteral("pushButton_show_more"));
    pushButton_show_more->setFixedHeight(22);
    pushButton_exit = new QPushButton(tr("E&xit"), this);
    pushButton_exit->setObjectName(QStringLiteral("pushButton_exit"));
    pushButton_exit->setFixedHeight(22);
    pushButton_exit->setWhatsThis(tr("Close dialog."));
    buttons->addWidget(pushButton_show_more);
    buttons->addStretch();
    buttons->addWidget(pushButton_exit);
    layout->addLayout(buttons);

    // Both buttons are wired explicitly; nothing here calls connectSlotsByName, so the slot names
    // alone would connect nothing.
    connect(pushButton_show_more, &QPushButton::clicked, this, &NewFeatureDialog::on_pushButton_show_more_clicked);
    connect(pushButton_exit, &QPushButton::clicked, this, &NewFeatureDialog::on_pushButton_exit_clicked);
}

void NewFeatureDialog::onSendFEVersion(QString version)
{
    // Parsed once here; findPages and showPages compare page versions with this stored triple.
    m_frontEndVersion = MoxUpdateTexts::frontEndVersion(version);
}

QStringList NewFeatureDialog::findPages(const QString &baseFolder, const QString &folderName) const
{
    const QDir folder(baseFolder + QLatin1Char('/') + folderName);
    if (!folder.exists())
        return QStringList();
    // The name order is lexical, so the reversed listing puts v1_9_0 ahead of v1_10_0; the list
    // returned is the one sortNewestFirst builds from the kept names.
    const QStringList files =
        folder.entryList(QStringList(QStringLiteral("v*_*_*.html")), QDir::Files, QDir::Name | QDir::Reversed);
    QStringList kept;
    for (const QString &name : files) {
        VersionTriple version;
        // A name whose version can't be parsed is dropped.
        if (!MoxUpdateTexts::pageVersion(name, &version))
            continue;
        // A page equal to the front-end version is kept; only newer ones are left out.
        if (m_frontEndVersion >= version)
            kept.append(name);
    }
    return MoxUpdateTexts::sortNewestFirst(kept);
}

void NewFeatureDialog::showPages(const QStringList &names, bool all)
{
    const QString red = tr("<h4><font color=\"red\">%1</font></h4>");
    QString html = tr("<html><body>");
    // An empty list still yields a document, holding just the red notice.
    if (names.isEmpty())
        html += QStringLiteral("<br>") + red.arg(tr("No new feature available!"));
    const QString folder = MoxProgramFolder::path();
    for (const QString &name : names) {
        QFile file(QStringLiteral("%1/%2/%3").arg(folder, QStringLiteral("whats_new"), name));
        // An unreadable file is skipped without a note, and because the break below is not
        // reached, the first readable page becomes the one shown.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        if (!name.endsWith(QLatin1String(".html")))
            continue;
        VersionTriple version;
        MoxUpdateTexts::pageVersion(name, &version);
        // Without BackendVersions every page gets the red note; otherwise a page needs both the
        // controller's system version and the front end to be at least its version.
        const bool available = backendVersions && backendVersions->systemVersion >= version && m_frontEndVersion >= version;
        html += QStringLiteral("<h2>%1</h2>").arg(QStringLiteral("Milvor2 v") + QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.patch));
        QTextStream stream(&file);
        html += MoxUpdateTexts::pageBody(stream.readAll());
        if (!available)
            html += red.arg(tr("The features are only available when the Controller is up-to-date."));
        // With all false only the first page is shown; otherwise each page is followed by a rule.
        if (!all)
            break;
        html += QStringLiteral("<hr>");
    }
    html += tr("</body></html>");
    textEdit->setHtml(html);
}

int NewFeatureDialog::update_and_exec()
{
    const QStringList names = findPages(MoxProgramFolder::path(), QStringLiteral("whats_new"));
    // Show more stays disabled when no page qualifies.
    pushButton_show_more->setEnabled(!names.isEmpty());
    // In startup mode an empty result returns 0 (QDialog::Rejected) without showing the dialog;
    // otherwise exec blocks until it closes.
    if (startupMode && names.isEmpty())
        return 0;
    showPages(names, false);
    return exec();
}

void NewFeatureDialog::on_pushButton_show_more_clicked()
{
    // Scans the folder again, so pages added or removed since opening are reflected.
    showPages(findPages(MoxProgramFolder::path(), QStringLiteral("whats_new")), true);
}

void NewFeatureDialog::on_pushButton_exit_clicked()
{
    // Closes with Rejected, so exec in update_and_exec returns 0.
    reject();
}

#include "moc_newfeaturedialog.cpp"
