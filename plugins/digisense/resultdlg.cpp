/*
 * A dialog that shows one finger calibration's result and, on OK, stores it on the controller
 * through m_link. The setters fill three fixed-size text fields, and exec() rebuilds the tree from
 * controller queries each time it is called. The OK slot runs a fixed sequence: make sure there is
 * an id, delete an existing geometry with that id, accept the calibration, then set the
 * description, the five-finger flag and the body assignment. All dialogs share one clock pointer,
 * which setClock swaps, for the time-based id.
 */
#include "resultdlg.h"

#include "digisensetexts.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>
#include <sys/time.h>

namespace {

// Wall-clock time from gettimeofday, split into whole seconds and the microseconds within that
// second; this is the default of g_clock.
void systemClock(quint64 *seconds, quint64 *microseconds)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    *seconds = quint64(tv.tv_sec);
    *microseconds = quint64(tv.tv_usec);
}

// One pointer for all dialogs; setClock replaces it, and a null argument puts systemClock back.
void (*g_clock)(quint64 *, quint64 *) = systemClock;

// The whole length is measured before anything is written, so a text that is too long leaves the
// field byte for byte unchanged. One place is kept for the NUL, so a field of TextFieldSize bytes
// holds at most TextFieldSize - 1 characters.
bool copyText(char *field, const char *text)
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length >= DigisenseText::TextFieldSize)
        return false;
    // A null text copies zero bytes and stores an empty string.
    std::memcpy(field, text ? text : "", length);
    field[length] = '\0';
    return true;
}

// Indexed by finger number minus one, in the order f1..f5 used by the queries in exec().
const char *const ResultFingerNames[5] = {"thumb", "index finger", "middle finger", "ring finger", "small finger"};
const char *const PhalanxNames[3] = {"inner phalanx", "middle phalanx", "outer phalanx"};

// Fixed notation with one decimal, e.g. 85.04 gives "85.0" and 16.55 gives "16.5" or "16.6"
// depending on how the double rounds.
QString oneDecimal(double v)
{
    return QString::number(v, 'f', 1);
}

}

void ResultDlg::setClock(void (*clock)(quint64 *, quint64 *))
{
    g_clock = clock ? clock : systemClock;
}

ResultDlg::ResultDlg(IOManager *io, QWidget *parent, int numberOfHands)
    : QDialog(parent), m_link(io), m_numberOfHands(numberOfHands)
{
    // All three fields start empty, so OK without setGeometryId creates a time-based id.
    m_geometryId[0] = m_description[0] = m_thimbleSetId[0] = '\0';
    setObjectName(QStringLiteral("ResultDialog"));
    setWindowTitle(tr("Digisense Calibration Result"));
    setWhatsThis(tr("Digisense calibration result"));
    resize(451, 347);
    setMinimumSize(300, 200);
    setMaximumSize(1000, 1000);
    setSizeGripEnabled(true);
    QVBoxLayout *v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("vboxLayout"));
    QHBoxLayout *top = new QHBoxLayout;
    QLabel *label_handGeoText = new QLabel(tr("hand geometry name"), this);
    label_handGeoText->setObjectName(QStringLiteral("label_handGeoText"));
    label_geo = new QLabel(tr("geometry X"), this);
    label_geo->setObjectName(QStringLiteral("label_geo"));
    top->addWidget(label_handGeoText);
    top->addSpacing(40);
    top->addWidget(label_geo);
    top->addStretch();
    v->addLayout(top);
    treeWidget = new QTreeWidget(this);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    v->addWidget(treeWidget);
    QLabel *label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    v->addWidget(label);
    QFrame *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    v->addWidget(line);
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch();
    pushButton_ok = new QPushButton(tr("OK"), this);
    pushButton_ok->setObjectName(QStringLiteral("pushButton_ok"));
    pushButton_ok->setWhatsThis(tr("Close this dialog and store the shown hand geometry. "));
    pushButton_cancel = new QPushButton(tr("Cancel"), this);
    pushButton_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    pushButton_cancel->setWhatsThis(tr("Cancel and do not store the shown hand geometry. "));
    for (QPushButton *b : {pushButton_ok, pushButton_cancel}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setMaximumHeight(22);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    // Connects the on_pushButton_ok_clicked and on_pushButton_cancel_clicked slots through the
    // object names set above; renaming a button breaks its slot.
    QMetaObject::connectSlotsByName(this);
}

bool ResultDlg::setGeometryId(const char *id)
{
    return copyText(m_geometryId, id);
}

bool ResultDlg::setGeometryDescription(const char *description)
{
    return copyText(m_description, description);
}

bool ResultDlg::setThimbleSetId(const char *id)
{
    return copyText(m_thimbleSetId, id);
}

int ResultDlg::exec()
{
    label_geo->setText(QString::fromLatin1(m_description));
    // The tree is rebuilt on every exec(), so a second call shows fresh controller values and not
    // duplicated rows.
    treeWidget->clear();
    treeWidget->setColumnCount(3);
    QTreeWidgetItem *header = new QTreeWidgetItem({tr("Finger"), tr("Length [mm]"), tr("Diameter [mm]")});
    for (int c = 0; c < 3; ++c)
        header->setTextAlignment(c, Qt::AlignCenter);
    treeWidget->setHeaderItem(header);

    // The link stores the values it could read, in order, and stops at the
    // first bad one: the fingers before it keep their counts, the rest stay 0.
    int counts[5] = {0, 0, 0, 0, 0};
    // A nonzero result is a failed read; the error is reported, but the counts read before the
    // failure are still used.
    if (m_link.getInts(counts, 5, "digisense number_of_thimble_set_marker %s", m_thimbleSetId) != 0)
        m_link.report(QStringLiteral("Error ln45: Unable to get marker of thimble set %1").arg(QString::fromLatin1(m_thimbleSetId)));
    for (int f = 1; f <= 5; ++f) {
        // A finger with no thimble marker gets no row at all.
        if (counts[f - 1] <= 0)
            continue;
        double lengths[3] = {0, 0, 0};
        if (m_link.getDoubles(lengths, 3, "digisense new_length_of_phalanges f%d", f) != 0) {
            m_link.report(QStringLiteral("Error ln56: Unable to get phalanx lenghts of finger f%1").arg(f));
            // Values from a failed read are discarded as a whole so that no partial set of lengths
            // is shown.
            lengths[0] = lengths[1] = lengths[2] = 0;
        }
        double radius = 0;
        if (!m_link.getDouble(&radius, "digisense new_collision_radius f%d", f)) {
            m_link.report(QStringLiteral("Error ln61: Unable to get diameter of finger f%1").arg(f));
            radius = 0;
        }
        // The length column is the sum of the three phalanges and the diameter is twice the
        // radius, e.g. 40 + 25 + 20 gives "85.0" and radius 8.25 gives "16.5".
        QTreeWidgetItem *finger = new QTreeWidgetItem(treeWidget, {QString::fromLatin1(ResultFingerNames[f - 1]),
                                                                   oneDecimal(lengths[0] + lengths[1] + lengths[2]),
                                                                   oneDecimal(2 * radius)});
        finger->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        finger->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        for (int k = 0; k < 3; ++k) {
            QTreeWidgetItem *phalanx = new QTreeWidgetItem(finger, {QString::fromLatin1(PhalanxNames[k]), oneDecimal(lengths[k])});
            phalanx->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Columns are sized for the current width before the dialog is shown; resizeEvent keeps them
    // sized afterwards.
    fitColumns();
    return QDialog::exec();
}

void ResultDlg::fitColumns()
{
    // Each of the first two columns gets a third of the width minus 2 px, e.g. 451 px gives 148;
    // the third column gets whatever the header leaves over.
    const int third = treeWidget->width() / 3 - 2;
    treeWidget->setColumnWidth(0, third);
    treeWidget->setColumnWidth(1, third);
}

void ResultDlg::resizeEvent(QResizeEvent *event)
{
    fitColumns();
    QDialog::resizeEvent(event);
}

void ResultDlg::on_pushButton_cancel_clicked()
{
    reject();
}

void ResultDlg::on_pushButton_ok_clicked()
{
    // Without an id one is made from the clock; copyText's result is not checked here.
    if (m_geometryId[0] == '\0') {
        quint64 seconds = 0, microseconds = 0;
        g_clock(&seconds, &microseconds);
        copyText(m_geometryId, DigisenseText::timeBasedGeometryId(seconds, microseconds).constData());
    }
    const QByteArray id(m_geometryId);
    int count = 0;
    // If the count cannot be read it is treated as 0, so there is no search and nothing is
    // deleted.
    if (!m_link.getCount(&count, CountLimit::Numbered, "digisense number_of_hand_geometries")) {
        m_link.report(QStringLiteral("Error ln141: Unable to get number of hand geometries"));
        count = 0;
    }
    bool found = false;
    // The search stops at the first slot whose text equals the id byte for byte; slots that cannot
    // be read are reported and skipped.
    for (int n = 1; n <= count && !found; ++n) {
        QString slot;
        if (!m_link.getText(&slot, "digisense hand_geometry t%02d", n)) {
            m_link.report(QStringLiteral("Error ln146: Unable to get description of hand geometry t0%1").arg(n));
            continue;
        }
        found = slot.toLatin1() == id;
    }
    // The old geometry is deleted only if one with this id was found; a failed delete closes the
    // dialog as rejected and accepts nothing.
    if (found && m_link.send(nullptr, "milvor2 digisense delete_hand_geometry %s", id.constData()) != 0) {
        m_link.report(QStringLiteral("Error ln107: Unable to delete hand geometry %1").arg(QString::fromLatin1(id)));
        reject();
        return;
    }
    // Every path below restores this cursor before it closes the dialog.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString reply;
    // A refused calibration must not be reported as stored.
    if (m_link.send(&reply, "milvor2 digisense accept_new_calibration %s", id.constData()) != 0
        || reply != QLatin1String("milvor2 ok")) {
        m_link.report(QStringLiteral("Error: Unable to accept hand geometry %1").arg(QString::fromLatin1(id)));
        QApplication::restoreOverrideCursor();
        reject();
        return;
    }
    // The description goes in as an argument without quotes or control
    // characters of its own; one that would not fit is refused, not cut.
    const QByteArray description = DigisenseText::quotableText(QString::fromLatin1(m_description));
    // A failure from here on is only reported: the calibration is already accepted, so the dialog
    // still ends with accept().
    if (!m_link.set("digisense hand_geometry_desc %s \"%s\"", id.constData(), description.constData()))
        m_link.report(QStringLiteral("Error ln118: Unable to description %1 of hand geometry %2")
                          .arg(QString::fromLatin1(m_description), QString::fromLatin1(id)));
    if (simulate5Finger && !m_link.set("digisense simulate_5finger %s yes", id.constData()))
        m_link.report(QStringLiteral("Error ln123: Unable to set property simulate 5 finger of hand geometry %1")
                          .arg(QString::fromLatin1(id)));
    // Bodies b01 upward are tried, up to m_numberOfHands and CountLimit::Numbered; only a body
    // whose reply is exactly "yes" gets the geometry.
    for (int b = 1; b <= m_numberOfHands && b <= CountLimit::Numbered; ++b) {
        QString available;
        if (!m_link.getText(&available, "digisense hand_geometry_for_body_available b%2.2d %s", b, id.constData())
            || available != QLatin1String("yes"))
            continue;
        if (!m_link.set("digisense hand_geometry_of_body b%2.2d %s", b, id.constData()))
            m_link.report(QStringLiteral("Error ln169: Unable to set assignment of body b%1 and handgeometry %2")
                              .arg(b)
                              .arg(QString::fromLatin1(id)));
        // The loop stops after the first available body, whether or not its assignment succeeded.
        break;
    }
    QApplication::restoreOverrideCursor();
    accept();
}

#include "moc_resultdlg.cpp"
