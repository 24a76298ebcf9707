/*
 * Shows the live pose of each tracked hand in a tree, with one top-level row per hand body and one
 * child row per finger. The constructor builds the widgets, registers with the IOManager and loads
 * the saved coordinate choice and expanded rows. When a measurement starts,
 * set_mea_started_deferred asks the controller for each body's geometry and resets the hand table
 * before starting the 200 ms timer. receiveData parses "gl" lines into m_hands while
 * onUpdateReadout draws them, and both take m_dataMutex around that table. savePreferences ends
 * the registration and writes the coordinate choice and expanded flags back to the XML file.
 */
#include "digisensereadout.h"

#include "backendversions.h"
#include "busnames.h"
#include "controllercount.h"
#include "digisensetexts.h"
#include "iomanager.h"
#include "preferencefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMutexLocker>
#include <QRadioButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {
// Child rows are named by their position under the hand, 0 to 4; onUpdateReadout never creates
// more than five, so this index stays in range.
const char *const FingerNames[5] = {"thumb", "index", "middle", "ring", "small"};
const Qt::Alignment RightCentre = Qt::AlignRight | Qt::AlignVCenter;

// Two decimals with no padding, e.g. 12.3456 becomes "12.35" and -0.5 becomes "-0.50".
QString number(double v)
{
    return QString::asprintf("%1.2f", v);
}
}

DigisenseReadout::DigisenseReadout(IOManager *io, QWidget *parent, BackendVersions *versions,
                                   const QString &moduleVersion)
    : QWidget(parent), m_versions(versions), m_io(io)
{
    setObjectName(QStringLiteral("DigisenseReadoutClass"));
    setWindowTitle(QStringLiteral("DigisenseReadout"));
    resize(527, 133);
    setStyleSheet(QStringLiteral("QHeaderView::section {border: none; font:normal; }"));
    QVBoxLayout *v = new QVBoxLayout(this);
    v->setSpacing(6);
    v->setContentsMargins(11, 11, 11, 11);
    QHBoxLayout *h = new QHBoxLayout;
    h->setSpacing(6);
    const QString help = tr("Change finger coordinates between hand and room coordinate system");
    QLabel *label = new QLabel(tr("coordinate system"), this);
    label->setObjectName(QStringLiteral("label_coordinateSystem"));
    label->setWhatsThis(help);
    m_radioHand = new QRadioButton(tr("hand"), this);
    m_radioHand->setObjectName(QStringLiteral("radioButton_hand"));
    m_radioHand->setWhatsThis(help);
    m_radioRoom = new QRadioButton(tr("room"), this);
    m_radioRoom->setObjectName(QStringLiteral("radioButton_room"));
    m_radioRoom->setWhatsThis(help);
    h->addWidget(label);
    h->addWidget(m_radioHand);
    h->addWidget(m_radioRoom);
    h->addStretch();
    v->addLayout(h);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    m_tree->setWhatsThis(tr("All Digisense data and their tracking and calibration status"));
    QFont font(QStringLiteral("Sans Serif"), 8);
    font.setWeight(75);
    m_tree->setFont(font);
    m_tree->setContextMenuPolicy(Qt::NoContextMenu);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setFrameShadow(QFrame::Plain);
    m_tree->setLineWidth(0);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    v->addWidget(m_tree);

    // -1 means no measurement: shownHands is then negative, so the refresh loops draw nothing.
    m_numberOfHands = -1;
    m_preferencesDir = QDir::homePath() + QLatin1String("/.OXA/Milvor2/modules/digisense/") + moduleVersion
                       + QLatin1String("/config");
    // The receive buffer starts zeroed; receiveData only ever writes it under m_dataMutex.
    std::memset(m_lineBuffer, 0, sizeof m_lineBuffer);

    m_tree->setColumnCount(9);
    const QStringList headers = {tr("hand ID"), tr("hand geometry"), tr("x [mm]"), tr("y [mm]"), tr("z [mm]"),
                                 tr("rx [deg]"), tr("ry [deg]"), tr("rz [deg]"), QString()};
    QTreeWidgetItem *header = new QTreeWidgetItem(headers);
    for (int c = 0; c < 9; ++c)
        header->setTextAlignment(c, RightCentre);
    m_tree->setHeaderItem(header);
    // Each column at least as wide as its title in the header's own font:
    // the right-aligned titles would otherwise run into each other.
    m_tree->header()->ensurePolished();
    // Only the eight data columns get a width; the ninth, untitled column keeps the header
    // default.
    const int widths[8] = {100, 100, 80, 80, 80, 80, 80, 80};
    for (int c = 0; c < 8; ++c)
        m_tree->setColumnWidth(c, qMax(widths[c], m_tree->header()->sectionSizeHint(c)));

    // The slots are only connected at connectSlotsByName below, and m_radioHandlerEnabled is still
    // false, so these early checks never reach on_radioButton_hand_toggled.
    m_radioHand->setChecked(true);
    if (m_io)
        m_registered = m_io->addRequester(this) == 0;
    // The timer only runs between set_mea_started_deferred and measurementStopped.
    m_updateTimer.setInterval(200);
    connect(&m_updateTimer, &QTimer::timeout, this, &DigisenseReadout::onUpdateReadout);
    // Sets m_useHandCoordinates and the expanded flags, which the radio buttons then show.
    loadPreferences();
    m_radioHand->setChecked(m_useHandCoordinates);
    m_radioRoom->setChecked(!m_useHandCoordinates);
    // Slots are found by the on_<objectName>_<signal> pattern, so the object names
    // radioButton_hand and treeWidget set above must stay as they are.
    QMetaObject::connectSlotsByName(this);
    m_radioHandlerEnabled = true;
    m_tree->setStyleSheet(QStringLiteral("QTreeWidget::item{height: 20px;}"));
}

DigisenseReadout::~DigisenseReadout()
{
    // A display destroyed while visible must not receive lines afterwards.
    if (m_io) {
        // Both flags are cleared wherever the matching call is made, so nothing is unsubscribed or
        // removed twice, even after savePreferences or hideEvent.
        if (m_subscribed)
            m_io->unsubscribeData("gl", this);
        if (m_registered)
            m_io->removeRequester(this);
    }
    m_subscribed = m_registered = false;
}

QString DigisenseReadout::preferencesFile() const
{
    return m_preferencesDir + QLatin1String("/digisense-preferences.xml");
}

void DigisenseReadout::report(const QString &text) const
{
    // Without an IOManager, reports are dropped; otherwise the text goes on the bus as Latin-1.
    if (m_io)
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

bool DigisenseReadout::protocolAtLeast(int major, int minor) const
{
    if (!m_versions)
        return false;
    const VersionTriple &v = m_versions->protocolVersion;
    // Compares major first, then minor: with protocol 1.6, protocolAtLeast(1, 7) is false, while
    // 2.0 passes. Without version data every protocol-gated step is skipped.
    return v.major > major || (v.major == major && v.minor >= minor);
}

QVector<HandLines::HandData> DigisenseReadout::hands()
{
    // The caller gets its own copy, so it can read it without holding the lock.
    QMutexLocker lock(&m_dataMutex);
    return m_hands;
}

int DigisenseReadout::receiveData(const char *lineKind, const char *line)
{
    // If the GUI thread holds the lock, the line is skipped and 0 is returned as if it had been
    // accepted.
    if (!m_dataMutex.tryLock())
        return 0;
    int result = 0;
    // Null arguments and line kinds other than "gl" are ignored with result 0.
    if (lineKind && line && std::strcmp(lineKind, "gl") == 0) {
        const size_t length = std::strlen(line);
        // A line that does not fit the buffer with its NUL is dropped.
        if (length < sizeof m_lineBuffer) {
            // The parse works on a copy in m_lineBuffer, which the mutex guards along with
            // m_hands. Only a parse failure gives -1; an oversized line still returns 0.
            std::memcpy(m_lineBuffer, line, length + 1);
            if (!HandLines::parseHandLine(m_lineBuffer, m_hands))
                result = -1;
        }
    }
    m_dataMutex.unlock();
    return result;
}

void DigisenseReadout::measurementStarted()
{
    // Runs the controller queries a moment later, from this widget's event loop, rather than
    // inside the notification.
    QTimer::singleShot(1, this, &DigisenseReadout::set_mea_started_deferred);
}

void DigisenseReadout::measurementStopped()
{
    // Stopping the timer first keeps a refresh from running on a cleared tree. clear() deletes
    // every item, so the stored pointers are nulled; the expanded flags are kept for the next
    // measurement.
    m_updateTimer.stop();
    m_numberOfHands = -1;
    m_tree->clear();
    for (TreeItemState &s : m_treeItems)
        s.item = nullptr;
    m_measuring = false;
}

void DigisenseReadout::set_mea_started_deferred()
{
    // Set first, so that coordinate toggles made from now on refresh the finger rows.
    m_measuring = true;
    char value[IOManager::TextSize];
    // From protocol 0.17, "gl" output is switched on when Digisense is present and the output is
    // not yet active. A failure is reported, and the setup continues.
    if (protocolAtLeast(0, 17)) {
        value[0] = '\0';
        if (m_io->getString(value, "digisense available") == 0 && std::strcmp(value, "yes") == 0) {
            value[0] = '\0';
            if (m_io->getString(value, "output active chmon gl") == 0 && std::strcmp(value, "yes") != 0) {
                if (m_io->setParameter("output active chmon gl yes") != 0)
                    report(QStringLiteral("Error: Unable to activate type gl"));
            }
        }
    }
    int n = 0;
    // A failed count is treated as zero hands: m_hands ends up empty, but the timer still starts.
    if (getCount(m_io, &n, CountLimit::Numbered, "digisense number_of_hands") != 0) {
        report(QStringLiteral("Error ln267: Unable to get number of hands"));
        n = 0;
    }
    m_numberOfHands = n;
    m_geometryTexts.clear();
    // Bodies are numbered from 1 on the controller (b01, b02, …). Only the first TreeSlots bodies
    // get tree state and geometry text.
    for (int b = 1; b <= qMin(n, int(HandLines::TreeSlots)); ++b) {
        TreeItemState &s = m_treeItems[b - 1];
        // Appending an empty text keeps m_geometryTexts in step with the body index. An empty text
        // later means the row gets no finger children.
        auto none = [&]() {
            m_geometryTexts.append(QString());
            s.geometryKnown = false;
        };
        value[0] = '\0';
        // Each failed query or negative answer in this chain ends the body's setup as having no
        // geometry.
        if (m_io->getString(value, "digisense hand_geometry_of_body b%2.2d", b) != 0) {
            report(QStringLiteral("Error ln279: Unable to get hand geometry of body %1").arg(b));
            none();
            continue;
        }
        if (std::strcmp(value, "none") == 0) {
            none();
            continue;
        }
        // The name is copied because the value buffer is reused by the next queries.
        const QByteArray name(value);
        value[0] = '\0';
        if (m_io->getString(value, "digisense hand_geometry_available %s", name.constData()) != 0) {
            report(QStringLiteral("Error ln360: Unable to get availibility of hand geometry %1").arg(QString::fromLatin1(name)));
            none();
            continue;
        }
        if (std::strcmp(value, "yes") != 0) {
            none();
            continue;
        }
        value[0] = '\0';
        if (m_io->getString(value, "digisense hand_geometry_for_body_available b%2.2d %s", b, name.constData()) != 0) {
            report(QStringLiteral("Error ln496: Unable to get hand geometry %1 for body %2 available")
                       .arg(QString::fromLatin1(name))
                       .arg(b));
            none();
            continue;
        }
        if (std::strcmp(value, "yes") != 0) {
            none();
            continue;
        }
        value[0] = '\0';
        if (m_io->getString(value, "digisense hand_geometry_desc %s", name.constData()) != 0) {
            report(QStringLiteral("Error ln290: Unable to get description of geometry %1").arg(QString::fromLatin1(name)));
            // Without a description the raw geometry name is shown, but geometryKnown stays false,
            // so the row is never coloured by tracking and never shows numbers.
            m_geometryTexts.append(QString::fromLatin1(name));
            s.geometryKnown = false;
        } else {
            m_geometryTexts.append(DigisenseText::withoutQuotes(QString::fromLatin1(value)));
            s.geometryKnown = true;
        }
        // Five fingers when the geometry simulates all five; otherwise the count of fingers with
        // markers. If the marker query fails, the count stays 0 and no finger rows are made.
        s.fingerCount = 0;
        value[0] = '\0';
        if (m_io->getString(value, "digisense simulate_5finger %s", name.constData()) != 0) {
            report(QStringLiteral("Error ln367: Unable to get info simualte 5 finger of geometry %1")
                       .arg(QString::fromLatin1(name)));
            // A failed query is treated as "no".
            std::strcpy(value, "no");
        }
        if (std::strcmp(value, "yes") == 0) {
            s.fingerCount = 5;
        } else {
            int counts[5] = {0, 0, 0, 0, 0};
            if (m_io->getInts(counts, 5, "digisense number_of_finger_marker %s", name.constData()) == 0)
                s.fingerCount = DigisenseText::fingersWithMarkers(counts);
        }
    }
    {
        // Rebuilt under the lock because receiveData may be writing the old table. Ids run from 0
        // to n-1, and any earlier data is discarded.
        QMutexLocker lock(&m_dataMutex);
        m_hands = QVector<HandLines::HandData>(n);
        for (int i = 0; i < n; ++i)
            m_hands[i].id = i;
    }
    m_updateTimer.start();
}

int DigisenseReadout::shownHands() const
{
    // While stopped this is -1, so every loop bounded by it does nothing.
    return qMin(m_numberOfHands, int(HandLines::TreeSlots));
}

void DigisenseReadout::onUpdateReadout()
{
    QMutexLocker lock(&m_dataMutex);
    // From protocol 1.7, each hand with quality below 1.0 is asked whether it is tracked (body
    // i+1). A failed query counts as not tracked.
    if (protocolAtLeast(1, 7)) {
        for (int i = 0; i < m_hands.size(); ++i) {
            if (m_hands[i].quality >= 1.0)
                continue;
            bool tracked = false;
            if (m_io->getBool(&tracked, "digisense hand_tracked b%2.2d", i + 1) != 0)
                tracked = false;
            m_hands[i].tracked = tracked;
        }
    }
    const int shown = shownHands();
    // Rows are rebuilt only when the count differs. After measurementStopped clears the tree, the
    // first tick recreates them all; after that the same items persist, and so does their
    // expansion.
    if (shown > 0 && shown != m_tree->topLevelItemCount()) {
        m_tree->clear();
        for (int i = 0; i < shown; ++i) {
            TreeItemState &s = m_treeItems[i];
            const QString geometry = m_geometryTexts.value(i);
            QTreeWidgetItem *item = new QTreeWidgetItem(m_tree, {QStringLiteral("H%1").arg(i + 1), geometry});
            for (int c = 0; c < 8; ++c)
                item->setTextAlignment(c, RightCentre);
            s.item = item;
            // Finger children only for bodies with a geometry text.
            if (!geometry.isEmpty()) {
                for (int f = 0; f < s.fingerCount && f < 5; ++f) {
                    QTreeWidgetItem *finger = new QTreeWidgetItem(item, {QLatin1String(FingerNames[f])});
                    for (int c = 0; c < 8; ++c)
                        finger->setTextAlignment(c, RightCentre);
                }
            }
            // Restores the expansion remembered in m_treeItems, whether it came from preferences
            // or from the user.
            if (s.expanded)
                item->setExpanded(true);
            // "-" marks a row with no pose yet; on_radioButton_hand_toggled checks column 2 for
            // it.
            if (s.geometryKnown)
                for (int c = 2; c <= 7; ++c)
                    item->setText(c, QStringLiteral("-"));
        }
    }
    // Column 0 shows the state. It uses the base colour when the geometry is unknown, red when the
    // hand is untracked, yellow when tracked below quality 1.0, and green with full pose numbers.
    // Finger rows are only updated on the green path.
    for (int i = 0; i < shown && i < m_hands.size(); ++i) {
        TreeItemState &s = m_treeItems[i];
        if (!s.item)
            continue;
        const HandLines::HandData &h = m_hands.at(i);
        if (!s.geometryKnown) {
            s.item->setBackground(0, palette().color(QPalette::Base));
            continue;
        }
        if (h.quality < 1.0) {
            s.item->setBackground(0, h.tracked ? QColor(Qt::yellow) : QColor(Qt::red));
            continue;
        }
        s.item->setBackground(0, QColor(Qt::green));
        for (int k = 0; k < 3; ++k)
            s.item->setText(2 + k, number(h.position[k]));
        float angles[3];
        // Turns the rotation into the three angles shown in the rx, ry and rz columns.
        HandLines::handAngles(h.rotation, angles);
        for (int k = 0; k < 3; ++k)
            s.item->setText(5 + k, number(angles[k]));
        updateFingerRows(i);
    }
}

void DigisenseReadout::updateFingerRows(int i)
{
    TreeItemState &s = m_treeItems[i];
    const HandLines::HandData &h = m_hands.at(i);
    // Bounded by the geometry's finger count, by the child rows that actually exist, and by five.
    for (int k = 0; k < s.fingerCount && k < s.item->childCount() && k < 5; ++k) {
        QTreeWidgetItem *finger = s.item->child(k);
        // Hand coordinates come straight from fingerPosition; room coordinates are computed by
        // HandLines::fingerInRoom.
        if (m_useHandCoordinates) {
            for (int c = 0; c < 3; ++c)
                finger->setText(2 + c, number(h.fingerPosition[k][c]));
        } else {
            double room[3];
            HandLines::fingerInRoom(h, k, room);
            for (int c = 0; c < 3; ++c)
                finger->setText(2 + c, number(room[c]));
        }
    }
}

void DigisenseReadout::on_radioButton_hand_toggled(bool checked)
{
    // Ignores toggles until the constructor has finished.
    if (!m_radioHandlerEnabled)
        return;
    m_useHandCoordinates = checked;
    // Outside a measurement the choice is only remembered, for display and for savePreferences.
    if (!m_measuring)
        return;
    QMutexLocker lock(&m_dataMutex);
    // Only expanded rows with a known geometry and a pose already shown are redrawn now; the
    // others pick up the new system on the next timer tick.
    for (int i = 0; i < shownHands() && i < m_hands.size(); ++i) {
        TreeItemState &s = m_treeItems[i];
        if (s.item && s.item->isExpanded() && s.geometryKnown && s.item->text(2) != QLatin1String("-"))
            updateFingerRows(i);
    }
}

void DigisenseReadout::on_treeWidget_itemExpanded(QTreeWidgetItem *item)
{
    // Matched by item pointer, so only a row created during a measurement can change its slot's
    // flag.
    for (TreeItemState &s : m_treeItems)
        if (s.item == item)
            s.expanded = true;
}

void DigisenseReadout::on_treeWidget_itemCollapsed(QTreeWidgetItem *item)
{
    for (TreeItemState &s : m_treeItems)
        if (s.item == item)
            s.expanded = false;
}

void DigisenseReadout::showEvent(QShowEvent *event)
{
    if (m_io && !m_subscribed) {
        // Lines are only received while the widget is shown; hideEvent undoes this.
        m_io->subscribeData("gl", this);
        m_subscribed = true;
    }
    QWidget::showEvent(event);
}

void DigisenseReadout::hideEvent(QHideEvent *event)
{
    if (m_io && m_subscribed) {
        m_io->unsubscribeData("gl", this);
        m_subscribed = false;
    }
    QWidget::hideEvent(event);
}

void DigisenseReadout::loadPreferences()
{
    // Defaults come first, so every early return below leaves hand coordinates and all rows
    // collapsed.
    for (TreeItemState &s : m_treeItems)
        s.expanded = false;
    m_useHandCoordinates = true;
    m_preferencesFileStays = false;
    const QString path = preferencesFile();
    // The save at shutdown would write the built-in values over a refused
    // file.
    const auto refuse = [&](const QString &text) {
        // keepRefused sets m_preferencesFileStays, which decides whether savePreferences may write
        // over this file, and its returned text completes the report.
        report(text + PreferenceFile::keepRefused(path, &m_preferencesFileStays));
    };
    QByteArray content;
    const PreferenceFile::Result read = PreferenceFile::readWithinLimits(path, &content);
    int line = read.line, column = read.column;
    QString message = read.message;
    HandLines::LoadResult loaded = HandLines::NotWellFormed;
    HandLines::Preferences prefs;
    switch (read.status) {
    case PreferenceFile::Result::Missing:
        // A missing file is not reported; the defaults stay.
        return;
    case PreferenceFile::Result::Unreadable:
    case PreferenceFile::Result::TooLarge:
        refuse(QStringLiteral("Error ln367: Loading Digisense preferences. File %1 cannot be opened for reading. Using "
                              "built-in values")
                   .arg(path));
        return;
    case PreferenceFile::Result::Malformed:
        // Leaves loaded as NotWellFormed, so the next switch reports the reader's own line, column
        // and message.
        break;
    case PreferenceFile::Result::Read:
        loaded = HandLines::parsePreferences(content, &prefs, &line, &column, &message);
        break;
    }
    switch (loaded) {
    case HandLines::NotWellFormed:
        refuse(QStringLiteral("Error ln367: Loading Digisense preferences while parsing %1 (Line %2, Column %3) :\n%4. "
                              "Using built-in values")
                   .arg(path)
                   .arg(line)
                   .arg(column)
                   .arg(message));
        return;
    case HandLines::WrongRoot:
        refuse(QStringLiteral("Error ln367: Loading Digisense preferences Error while parsing %1 : The file doesn't look "
                              "like a valid preferences file. Using built-in values")
                   .arg(path));
        return;
    case HandLines::Loaded:
        break;
    }
    // The file stores the room choice, so it is inverted here.
    m_useHandCoordinates = !prefs.roomCoordinates;
    for (int i = 0; i < HandLines::TreeSlots; ++i)
        m_treeItems[i].expanded = prefs.expanded[i];
}

void DigisenseReadout::savePreferences()
{
    // Unregistering happens even when the save below is skipped.
    if (m_io && m_registered) {
        m_io->removeRequester(this);
        m_registered = false;
    }
    // A refused file that could not be kept aside is the operator's only copy.
    if (m_preferencesFileStays)
        return;
    HandLines::Preferences prefs;
    prefs.roomCoordinates = !m_useHandCoordinates;
    for (int i = 0; i < HandLines::TreeSlots; ++i)
        prefs.expanded[i] = m_treeItems[i].expanded;
    QDir dir(m_preferencesDir);
    // mkpath(".") creates the whole missing directory chain.
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        report(QStringLiteral("Error ln367: Writing Digisense preferences. Directory %1 doesn't exist and cannot be "
                              "created")
                   .arg(m_preferencesDir));
        return;
    }
    const QString path = preferencesFile();
    // Through a temporary file; the previous file stays as the ".bak".
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        report(QStringLiteral("Error ln367: Writing Digisense preferences. File %1 cannot be opened for writing").arg(path));
        return;
    }
    file.write(HandLines::preferencesText(prefs));
    // The old file is copied to ".bak" before commit replaces it. The remove is needed because
    // QFile::copy does not overwrite an existing file. Failures of either step are ignored.
    if (QFile::exists(path)) {
        QFile::remove(path + QLatin1String(".bak"));
        QFile::copy(path, path + QLatin1String(".bak"));
    }
    // commit moves the temporary file over the target; if it fails, the previous file stays as it
    // was.
    if (!file.commit())
        report(QStringLiteral("Error ln367: Writing Digisense preferences. File %1 cannot be opened for writing").arg(path));
}

#include "moc_digisensereadout.cpp"
