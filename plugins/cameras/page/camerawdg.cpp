/*
 * Fills a camera's settings page from synchronous controller queries, then copies every operator
 * edit into that camera's row of the table. readCameraInfo() runs under a Filling guard. It sets
 * m_row first, then queries each setting. When a query fails or the protocol is too old, it falls
 * back to a fixed default and hides or disables the matching editor. After the fill, the
 * auto-connected on_* slots turn widget changes into writeCell(), which touches the model only
 * when a row exists and no fill is running. showEvent() reloads the widgets from the row with
 * change tracking off and turns the camera's display mark on, and hideEvent() turns it off again
 * and cancels a pending display-intensity send.
 */
#include "camerawdg.h"
#include "controllercount.h"
#include "ui_camerawidget.h"

#include "backendversions.h"
#include "busnames.h"
#include "cameracolumns.h"
#include "camerareplies.h"
#include "changetrackingstandarditemmodel.h"
#include "iomanager.h"

#include <QKeyEvent>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <cstring>

// The pictures live in this static library; the plugin that links it
// registers them here.
static void initCameraPictures()
{
    // The macro is called from a function at global scope, outside the anonymous namespace below,
    // because it cannot be used inside a namespace.
    Q_INIT_RESOURCE(camerapictures);
}

namespace {

// The controller's affirmative answer. Raw replies are compared with it through strcmp, query
// texts through QLatin1String.
const char Yes[] = "yes";

}

CameraWdg::CameraWdg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions)
    : QDialog(parent), m_displayIntensityTimer(), ui(new Ui::CameraWidget),
      m_ioManager(ioManager), m_backendVersions(backendVersions)
{
    // Registers the pictures before the page is built and before readCameraInfo() loads the type
    // picture by resource path.
    initCameraPictures();
    ui->setupUi(this);
    setPalette(QPalette());
    // The marker block starts hidden and stays so until setMarkerSettingsVisible(true) is called.
    setMarkerSettingsVisible(false);
    // Escape is forwarded to reject() only when the parent is a dialog; with any other parent,
    // onEscapePressed has no receiver here.
    if (qobject_cast<QDialog *>(parent))
        connect(this, SIGNAL(onEscapePressed()), parent, SLOT(reject()));
    // Single-shot, so each start() replaces the pending timeout and a burst of slider moves leads
    // to one send.
    m_displayIntensityTimer.setSingleShot(true);
    connect(&m_displayIntensityTimer, &QTimer::timeout, this, &CameraWdg::onSendDisplayIntensityCommand);
}

CameraWdg::~CameraWdg()
{
    delete ui;
}

void CameraWdg::setModel(ChangeTrackingStandardItemModel *model)
{
    m_model = model;
}

int CameraWdg::flashStep(int maximum)
{
    return CameraReplies::flashStep(maximum);
}

int CameraWdg::flashIntensitySpinValue() const
{
    return ui->spinBox->value();
}

QString CameraWdg::hasRoomText() const
{
    return m_hasRoom ? QStringLiteral("yes") : QStringLiteral("no");
}

bool CameraWdg::atLeast(int minor) const
{
    // False without version information, so every feature gated on a minor version then counts as
    // absent. Otherwise the protocol version is compared with VersionTriple(1, minor, -1).
    return m_backendVersions && m_backendVersions->protocolVersion >= VersionTriple(1, minor, -1);
}

void CameraWdg::reportError(const char *text)
{
    // Errors go out as ordinary bus messages; the page itself shows nothing.
    m_ioManager->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text);
}

QString CameraWdg::queryValue(const char *format, const QByteArray &argument)
{
    // The reply buffer starts empty, so a failed command leaves no stale text to parse.
    char reply[IOManager::TextSize] = "";
    // A value counts only when the command succeeded and the reply starts with the 12 characters
    // of "milvor2 set ". Any other reply gives an empty string, which never equals "yes".
    if (m_ioManager->sendCommand(reply, format, argument.constData()) != 0
        || std::strncmp(reply, "milvor2 set ", 12) != 0)
        return QString();
    // The words from index 5 on are kept together, so a value containing spaces survives whole.
    return CameraReplies::wordsFrom(QString::fromLatin1(reply), 5);
}

// "milvor2 get camera <parameter> cNN"
QString CameraWdg::queryCameraValue(const char *parameter)
{
    // The camera number is m_row plus one, zero-padded to two digits: row 2 with "modulated_flash"
    // gives "modulated_flash c03".
    const QByteArray argument = QByteArray(parameter) + QByteArray(" c")
        + QByteArray::number(m_row + 1).rightJustified(2, '0');
    return queryValue("milvor2 get camera %s", argument);
}

void CameraWdg::readCameraInfo(int camera)
{
    // m_row is set first because queryCameraValue() builds its cNN from m_row, not from the
    // argument.
    m_row = camera;
    const int cNN = camera + 1;
    // The guard holds m_filling for the whole fill, so every widget signal raised below writes
    // nothing into the table.
    const Filling filling(this);
    // A query that fails leaves 0 and an empty text, never what an earlier
    // query left in a buffer.
    m_maxFlashIntensity = 0;
    if (m_ioManager->getInt(&m_maxFlashIntensity, "camera max_flash_intensity c%02d", cNN) != 0)
        m_maxFlashIntensity = 0;
    // Both steps come from the maximum read just above; an unreadable maximum gives flashStep(0).
    ui->horizontalSlider->setSingleStep(flashStep(m_maxFlashIntensity));
    ui->horizontalSlider->setPageStep(flashStep(m_maxFlashIntensity));

    m_flashIntensity = 0;
    if (m_ioManager->getInt(&m_flashIntensity, "camera flash_intensity c%02d", cNN) != 0)
        m_flashIntensity = 0;
    // An intensity above an unreadable or smaller maximum is shown as it is:
    // a clamped value would go back to the camera on OK.
    const int reach = std::max(m_maxFlashIntensity, m_flashIntensity);
    // The maxima are set before the values, otherwise setValue would clamp to the old maximum.
    // Example: an unreadable maximum (0) and an intensity of 40 give reach 40, so both editors
    // show 40.
    ui->horizontalSlider->setMaximum(reach);
    ui->spinBox->setMaximum(reach);
    ui->horizontalSlider->setValue(m_flashIntensity);
    ui->spinBox->setValue(m_flashIntensity);

    // This one reply holds the type as word 0 and the serial as word 1; it is queried once and
    // split below.
    const QString cameraText = queryCameraValue("camera");

    char text[IOManager::TextSize] = "";
    ui->label_version->setText(m_ioManager->getString(text, "camera version c%02d", cNN) == 0
                                   ? QString::fromLatin1(text) : QString());
    double focal = 0;
    // A failed query shows an empty label rather than 0 or stale text; a focal length of 8.5 is
    // shown as "8.50".
    ui->label_focal->setText(m_ioManager->getDouble(&focal, "camera focal_length c%02d", cNN) == 0
                                 ? QString::number(focal, 'f', 2) : QString());

    m_serial = CameraReplies::word(cameraText, 1);
    ui->label_serial->setText(m_serial);
    const QString typeWord = CameraReplies::word(cameraText, 0);
    const int typeCode = CameraReplies::typeCode(typeWord);

    // The description is the whole value: model texts have several words.
    m_modelText = CameraReplies::withoutQuotes(queryValue("milvor2 get camera model_desc %s", typeWord.toLatin1()));
    ui->label_model->setText(m_modelText);

    m_modulatedFlashActive = 0;
    if (queryCameraValue("modulated_flash") == QLatin1String(Yes)) {
        ui->checkBox_modulated->setChecked(true);
        m_modulatedFlashActive = 1;
    }

    m_staticReflexSkip = false;
    if (queryCameraValue("has_static_reflex_skip") == QLatin1String(Yes)) {
        m_hasStaticReflexSkip = 1;
        if (queryCameraValue("static_reflex_skip") == QLatin1String(Yes)) {
            ui->checkBox_static_reflex_skip->setChecked(true);
            m_staticReflexSkip = true;
        }
    } else {
        // A camera without the feature hides the box. With the feature, the box is left as it is
        // and is checked only when the feature is on.
        ui->checkBox_static_reflex_skip->hide();
        m_hasStaticReflexSkip = 0;
        m_staticReflexSkip = false;
    }

    m_dynamicReflexSkip = false;
    // Unlike the static box, the dynamic box is shown only while the feature is active.
    // showDynamicReflexSuppression(true) can still show it afterwards.
    if (queryCameraValue("has_dynamic_reflex_skip") == QLatin1String(Yes)) {
        m_hasDynamicReflexSkip = 1;
        if (queryCameraValue("dynamic_reflex_skip") == QLatin1String(Yes)) {
            ui->checkBox_dynamic_reflex_skip->setChecked(true);
            ui->checkBox_dynamic_reflex_skip->show();
            m_dynamicReflexSkip = true;
        } else {
            ui->checkBox_dynamic_reflex_skip->hide();
        }
    } else {
        ui->checkBox_dynamic_reflex_skip->hide();
        m_hasDynamicReflexSkip = 0;
        m_dynamicReflexSkip = false;
    }

    m_displayUpsideDown = 0;
    if (queryCameraValue("display_upside_down") == QLatin1String(Yes)) {
        ui->checkBox_camera_orientation->setChecked(true);
        m_displayUpsideDown = 1;
    } else {
        // Unchecked explicitly, so any reply other than yes, including a failed query, shows the
        // normal orientation.
        ui->checkBox_camera_orientation->setChecked(false);
    }

    ui->label_image->setPixmap(QPixmap(CameraReplies::pictureForTypeCode(typeCode)));

    // The modulated-flash box is hidden whatever was checked above; the feature reaches the row
    // only through m_hasModulatedFlash and m_modulatedFlashActive.
    ui->checkBox_modulated->hide();
    m_hasModulatedFlash = queryCameraValue("has_modulated_flash") == QLatin1String(Yes) ? 1 : 0;

    readSyncGroup(camera);
    readMarkerModes(camera);

    m_markerMaxNumber = 0;
    if (m_ioManager->getInt(&m_markerMaxNumber, "camera marker_max_number c%02d", cNN) != 0)
        m_markerMaxNumber = 0;
    // A 0, whether from a failed query or from the camera, shows 400 in the box, while
    // m_markerMaxNumber keeps 0 for the table row.
    ui->spinBox_markerMaxNumber->setValue(m_markerMaxNumber == 0 ? 400 : m_markerMaxNumber);

    // Order matters here. The chip size must be known before the limit and the maximum diameter
    // are converted to percent. The limit also sets the minimum box's maximum before that box's
    // value is set below.
    readChipSize(camera);
    readMarkerSizeLimit(camera);
    readMarkerMaxSize(camera);

    m_markerMinSize = 0;
    if (m_ioManager->getDouble(&m_markerMinSize, "camera marker_min_size c%02d", cNN) != 0)
        m_markerMinSize = 0;
    // setValue clamps to the limit set by readMarkerSizeLimit(): a 45 px minimum under a 30 px
    // limit shows 30, while m_markerMinSize stays 45.
    ui->doubleSpinBox_markerMinSize->setValue(m_markerMinSize == 0 ? 1 : m_markerMinSize);

    readCascadeRole(camera);
    readCameraModes(camera);
    readDisplayIntensity(camera);
    readDisplaySettings(camera);
    readHasRoom(camera);
}

void CameraWdg::readSyncGroup(int camera)
{
    const int cNN = camera + 1;
    m_syncGroupText.clear();
    ui->comboBox_syncGroup->clear();
    char text[IOManager::TextSize] = "";
    // The whole sync block is hidden unless the protocol is at least 1.6 and the camera answers
    // yes to has_sync_group.
    if (!atLeast(6) || m_ioManager->getString(text, "camera has_sync_group c%02d", cNN) != 0
        || std::strcmp(text, Yes) != 0) {
        ui->comboBox_syncGroup->hide();
        ui->label_syncGroup->hide();
        return;
    }
    // Cleared before each query, so a failed one is never compared with the previous reply.
    text[0] = '\0';
    // Channels are listed only when a pulsebox is available; otherwise the combo stays empty and
    // later selections find nothing.
    if (m_ioManager->getString(text, "pulsebox available") == 0 && std::strcmp(text, Yes) == 0) {
        int channels = 0;
        if (getCount(m_ioManager, &channels, CountLimit::Numbered, "pulsebox number_of_channels d01") != 0) {
            reportError("Error: Unable to get number of channels from pulsebox");
            channels = 0;
        }
        // With 3 channels, the combo gets channels 1, 2 and 3 in that order, so index 0 is channel
        // one.
        for (int n = 1; n <= channels; ++n)
            ui->comboBox_syncGroup->addItem(CameraReplies::syncChannelText(n), CameraReplies::syncChannelData(n));
    }
    text[0] = '\0';
    const QString channelOne = CameraReplies::syncChannelText(1);
    // A failed query or "none" selects the first entry and stores channel one's text, which
    // matches what index 0 shows.
    if (m_ioManager->getString(text, "camera sync_group c%02d", cNN) != 0 || std::strcmp(text, "none") == 0) {
        ui->comboBox_syncGroup->setCurrentIndex(0);
        m_syncGroupText = channelOne;
        return;
    }
    bool ok = false;
    // A parsed channel is selected by its exact text. A reply that cannot be parsed falls back to
    // channel one, as "none" does.
    const int channel = CameraReplies::syncGroupChannel(QString::fromLatin1(text), &ok);
    m_syncGroupText = CameraReplies::syncChannelText(channel);
    if (ok) {
        ui->comboBox_syncGroup->setCurrentIndex(
            ui->comboBox_syncGroup->findText(m_syncGroupText, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
        ui->comboBox_syncGroup->setCurrentIndex(0);
        m_syncGroupText = channelOne;
    }
}

void CameraWdg::readMarkerModes(int camera)
{
    const int cNN = camera + 1;
    // Both flags start false, so a failed query counts as the mode being absent.
    m_hasMarkerModeAccurate = false;
    m_hasMarkerModeFast = false;
    char text[IOManager::TextSize] = "";
    if (m_ioManager->getString(text, "camera has_marker_mode_accurate c%02d", cNN) == 0 && std::strcmp(text, Yes) == 0)
        m_hasMarkerModeAccurate = true;
    text[0] = '\0';
    if (m_ioManager->getString(text, "camera has_marker_mode_fast c%02d", cNN) == 0 && std::strcmp(text, Yes) == 0)
        m_hasMarkerModeFast = true;
    // Without either extra mode the combo could only offer default, so the label and combo are
    // hidden.
    if (!m_hasMarkerModeAccurate && !m_hasMarkerModeFast) {
        ui->label_markerMode->hide();
        ui->comboBox_markerMode->hide();
        return;
    }
    // Item data 0, 1 and 2 are the same codes as m_markerMode and the MarkerMode cell, which
    // reloadFromRow() looks up with findData.
    ui->comboBox_markerMode->addItem(QStringLiteral("default"), 0);
    if (m_hasMarkerModeAccurate)
        ui->comboBox_markerMode->addItem(QStringLiteral("accurate"), 1);
    if (m_hasMarkerModeFast)
        ui->comboBox_markerMode->addItem(QStringLiteral("fast"), 2);
    text[0] = '\0';
    const bool read = m_ioManager->getString(text, "camera marker_mode c%02d", cNN) == 0;
    const QString mode = read ? QString::fromLatin1(text) : QString();
    // Any other reply, including "default" or a failed query, selects code 0 at index 0.
    if (mode == QLatin1String("accurate") || mode == QLatin1String("fast")) {
        m_markerMode = mode == QLatin1String("accurate") ? 1 : 2;
        ui->comboBox_markerMode->setCurrentIndex(
            ui->comboBox_markerMode->findText(mode, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
        m_markerMode = 0;
        ui->comboBox_markerMode->setCurrentIndex(0);
    }
}

void CameraWdg::readChipSize(int camera)
{
    // Default sensor size, used when the protocol is older than 1.11 or a query fails. Each
    // dimension falls back on its own.
    int vertical = 498;
    int horizontal = 658;
    if (atLeast(11)) {
        int value = 0;
        if (m_ioManager->getInt(&value, "camera sensor_pixel_vertical c%02d", camera + 1) == 0)
            vertical = value;
        if (m_ioManager->getInt(&value, "camera sensor_pixel_horizontal c%02d", camera + 1) == 0)
            horizontal = value;
    }
    m_chipSize = CameraReplies::chipSize(vertical, horizontal);
}

void CameraWdg::readMarkerSizeLimit(int camera)
{
    // The limit is 30 px unless a protocol of at least 1.10 reports one.
    m_markerSizeLimitPixels = 30.0;
    if (atLeast(10)) {
        double value = 0;
        if (m_ioManager->getDouble(&value, "camera limit marker_max_size c%02d", camera + 1) == 0)
            m_markerSizeLimitPixels = value;
    }
    // With a non-positive chip size, the percent limit keeps its previous value, which is 0.15 on
    // first use. Example: 30 px over a chip size of 6 gives 5.
    if (m_chipSize > 0)
        m_markerSizeLimitPercent = m_markerSizeLimitPixels / m_chipSize;
    // setMaximum may clamp a box's value and raise valueChanged. With the coupling off, that clamp
    // cannot push the other diameter.
    m_limitsActive = false;
    ui->doubleSpinBox_markerMinSize->setMaximum(m_markerSizeLimitPixels);
    ui->doubleSpinBox_markerMaxSize->setMaximum(m_markerSizeLimitPercent);
    // From here on the coupling is active, also for the value changes the rest of the fill makes;
    // the Filling guard still suppresses the table writes.
    m_limitsActive = true;
}

void CameraWdg::readMarkerMaxSize(int camera)
{
    m_markerMaxSizePixels = 0;
    // A failed query and a reported 0 both fall back to 30 px.
    if (m_ioManager->getDouble(&m_markerMaxSizePixels, "camera marker_max_size c%02d", camera + 1) != 0
        || m_markerMaxSizePixels == 0)
        m_markerMaxSizePixels = 30;
    // With a chip size of 6, 30 px gives 5. Without a positive chip size, the box gets 0.1.
    m_markerMaxSizePercent = m_chipSize > 0 ? m_markerMaxSizePixels / m_chipSize : 0.1;
    ui->doubleSpinBox_markerMaxSize->setValue(m_markerMaxSizePercent);
}

void CameraWdg::readCascadeRole(int camera)
{
    m_cascadeRole.clear();
    int slaves = 0;
    // The cascade labels are hidden when the protocol is older than 1.7, the slave count cannot be
    // read, or no slave is connected. m_cascadeRole then stays empty.
    if (!atLeast(7) || getCount(m_ioManager, &slaves, CountLimit::Numbered, "cascade number_of_connected_slaves") != 0
        || slaves < 1) {
        ui->label_chainrig->hide();
        ui->label_chainrig_desc->hide();
        return;
    }
    char slave[IOManager::TextSize] = "";
    // The cascade_slave reply picks the role: a failure gives unknown, "none" gives master, and
    // any other text names the slave this camera belongs to.
    if (m_ioManager->getString(slave, "camera cascade_slave c%02d", camera + 1) != 0) {
        m_cascadeRole = QStringLiteral("unknown");
        ui->label_chainrig_desc->setText(tr("unknown (master/slave)"));
    } else if (std::strcmp(slave, "none") == 0) {
        m_cascadeRole = QStringLiteral("master");
        ui->label_chainrig_desc->setText(tr("master of Cascaded System"));
    } else {
        char controller[IOManager::TextSize] = "";
        // A name that cannot be read is passed on empty rather than as stale buffer contents.
        if (m_ioManager->getString(controller, "cascade connected_slave_controller %s", slave) != 0)
            controller[0] = '\0';
        char hostname[IOManager::TextSize] = "";
        if (m_ioManager->getString(hostname, "system hostname_slave %s", slave) != 0)
            hostname[0] = '\0';
        m_cascadeRole = QStringLiteral("slave");
        ui->label_chainrig_desc->setText(
            CameraReplies::cascadeSlaveText(QString::fromLatin1(hostname), QString::fromLatin1(controller)));
    }
}

void CameraWdg::readCameraModes(int camera)
{
    const int cNN = camera + 1;
    // The mode count is read only from protocol 1.15 on; a failed count reads as 0.
    if (atLeast(15)) {
        m_numberOfModes = 0;
        if (getCount(m_ioManager, &m_numberOfModes, CountLimit::Numbered, "camera number_of_modes c%02d", cNN) != 0)
            m_numberOfModes = 0;
    }
    // With one mode or none there is nothing to choose, so the editor is disabled rather than
    // hidden.
    if (!atLeast(15) || m_numberOfModes <= 1) {
        ui->label_cameraMode->setEnabled(false);
        ui->comboBox_cameraMode->setEnabled(false);
        return;
    }
    for (int i = 1; i <= m_numberOfModes; ++i) {
        char text[IOManager::TextSize] = "";
        // Modes whose description fails are skipped, so a combo index need not match the mode
        // number. Lookups go through the data instead, which is "m03" for mode 3.
        if (m_ioManager->getString(text, "camera mode_desc c%02d m%02d", cNN, i) == 0)
            ui->comboBox_cameraMode->addItem(CameraReplies::withoutQuotes(QString::fromLatin1(text)),
                                             QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    char text[IOManager::TextSize] = "";
    // A failed read leaves no mode selected and an empty id.
    if (m_ioManager->getString(text, "camera mode c%02d", cNN) != 0) {
        ui->comboBox_cameraMode->setCurrentIndex(-1);
        m_cameraModeId.clear();
        return;
    }
    // An id that matches no item selects index -1; the invalid currentData then gives an empty
    // m_cameraModeId.
    ui->comboBox_cameraMode->setCurrentIndex(ui->comboBox_cameraMode->findData(QString::fromLatin1(text)));
    m_cameraModeId = ui->comboBox_cameraMode->currentData().toString();
}

void CameraWdg::readDisplayIntensity(int camera)
{
    // Disabling leaves the widgets visible but inert; each failure path below ends here.
    const auto disable = [this] {
        ui->label_displayIntensity->setEnabled(false);
        ui->horizontalSlider_displayIntensity->setEnabled(false);
        ui->label_displayIntensityPercent->setEnabled(false);
    };
    if (!atLeast(15)) {
        disable();
        return;
    }
    char text[IOManager::TextSize] = "";
    // A failed capability query is reported, unlike a plain no.
    if (m_ioManager->getString(text, "camera has_display_intensity c%02d", camera + 1) != 0) {
        reportError("Error: Unable to get info whether camera can display intensity");
        disable();
        return;
    }
    if (std::strcmp(text, Yes) != 0) {
        m_hasDisplayIntensity = false;
        disable();
        return;
    }
    m_hasDisplayIntensity = true;
    double value = 0;
    const bool read = m_ioManager->getDouble(&value, "camera display_intensity c%02d", camera + 1) == 0;
    // Truncated to whole percent; compared first, as the conversion of a
    // value far out of range is undefined.
    const double percent = value * 100;
    // Examples: 0.375 gives 37. -0.005 gives -0.5, which is in range and truncates to 0. 1.005
    // gives 100.5 and truncates to 100. 1.2 gives 120 and is rejected.
    const bool inRange = read && percent > -1 && percent < 101;
    m_displayIntensity = inRange ? int(percent) : 0;
    if (!inRange) {
        reportError(read ? "Error: Wrong display intensity" : "Error: Unable to get info display intensity");
        disable();
        // The slider is zeroed so its label reads 0%; the caller's Filling guard keeps this out of
        // the table and away from the timer.
        ui->horizontalSlider_displayIntensity->setValue(0);
        m_displayIntensity = 0;
        return;
    }
    ui->horizontalSlider_displayIntensity->setValue(m_displayIntensity);
}

void CameraWdg::readDisplaySettings(int camera)
{
    const auto disable = [this] {
        ui->label_displayMode->setEnabled(false);
        ui->comboBox_displayMode->setEnabled(false);
        ui->comboBox_displayMode->setCurrentIndex(-1);
    };
    if (!atLeast(15)) {
        disable();
        return;
    }
    int count = 0;
    // The number of display settings is global; each setting id is then checked against this
    // camera.
    if (getCount(m_ioManager, &count, CountLimit::Numbered, "camera number_of_display_settings") != 0) {
        reportError("Error: Unable to get info number of display settings");
        disable();
        return;
    }
    int inserted = 0;
    // A failing query for one setting is reported and only that setting is skipped. Settings the
    // camera lacks are skipped without a report.
    for (int i = 1; i <= count; ++i) {
        char id[IOManager::TextSize] = "";
        if (m_ioManager->getString(id, "camera display_setting_id t%02d", i) != 0) {
            reportError("Error: Unable to get info display setting");
            continue;
        }
        char has[IOManager::TextSize] = "";
        if (m_ioManager->getString(has, "camera has_display_setting c%02d %s", camera + 1, id) != 0) {
            reportError("Error: Unable to get info display has setting");
            continue;
        }
        if (std::strcmp(has, Yes) != 0)
            continue;
        char description[IOManager::TextSize] = "";
        if (m_ioManager->getString(description, "camera display_setting_desc %s", id) != 0) {
            reportError("Error: Unable to get info display setting description");
            continue;
        }
        // The description is shown, and the id becomes the item's data, which the DisplayMode cell
        // stores.
        ui->comboBox_displayMode->addItem(CameraReplies::withoutQuotes(QString::fromLatin1(description)),
                                          QString::fromLatin1(id));
        ++inserted;
    }
    // Fewer than two usable settings leave nothing to choose, so the editor is disabled with no
    // selection.
    if (inserted <= 1) {
        disable();
        m_hasDisplayMode = false;
        return;
    }
    m_hasDisplayMode = true;
    char text[IOManager::TextSize] = "";
    if (m_ioManager->getString(text, "camera display_setting c%02d", camera + 1) != 0) {
        ui->comboBox_displayMode->setCurrentIndex(-1);
        m_displaySettingId.clear();
        return;
    }
    m_displaySettingId = QString::fromLatin1(text);
    // An id that matches no item leaves index -1, while m_displaySettingId keeps the reply.
    ui->comboBox_displayMode->setCurrentIndex(ui->comboBox_displayMode->findData(m_displaySettingId));
}

void CameraWdg::readHasRoom(int camera)
{
    // Before protocol 1.18, m_hasRoom keeps its value, which is true by default.
    if (!atLeast(18))
        return;
    m_hasRoom = true;
    char text[IOManager::TextSize] = "";
    // Only an explicit "no" clears the flag; a failed query counts as yes.
    if (m_ioManager->getString(text, "tracking has_room c%02d", camera + 1) == 0 && std::strcmp(text, "no") == 0)
        m_hasRoom = false;
}

void CameraWdg::setMarkerSettingsVisible(bool visible)
{
    // Each pointer is cast to QWidget so the braced list has a single element type.
    for (QWidget *w : {static_cast<QWidget *>(ui->label_markerMode), static_cast<QWidget *>(ui->comboBox_markerMode),
                       static_cast<QWidget *>(ui->label_markerMaxNumber), static_cast<QWidget *>(ui->spinBox_markerMaxNumber),
                       static_cast<QWidget *>(ui->label_markerMaxSize), static_cast<QWidget *>(ui->label_markerMaxSize_unit),
                       static_cast<QWidget *>(ui->doubleSpinBox_markerMaxSize), static_cast<QWidget *>(ui->label_markerMinSize),
                       static_cast<QWidget *>(ui->label_markerMinSize_unit), static_cast<QWidget *>(ui->doubleSpinBox_markerMinSize),
                       static_cast<QWidget *>(ui->line)})
        w->setVisible(visible);
}

void CameraWdg::showDynamicReflexSuppression(bool show)
{
    if (show)
        ui->checkBox_dynamic_reflex_skip->show();
}

QString CameraWdg::cameraModeDescription(int camera, const QString &modeId)
{
    // Uses the mode count from the last readCameraInfo(); with at most one mode, no query is sent.
    if (m_numberOfModes <= 1)
        return QString();
    char text[IOManager::TextSize] = "";
    // The mode id goes into the command as Latin-1 text, for example "camera mode_desc c02 m03"
    // for row 1 and mode m03.
    if (m_ioManager->getString(text, "camera mode_desc c%02d %s", camera + 1, modeId.toLatin1().constData()) != 0)
        return QString();
    return CameraReplies::withoutQuotes(QString::fromLatin1(text));
}

// --- editing -------------------------------------------------------------

bool CameraWdg::rowExists() const
{
    // A row exists only when a model is set, a camera was read (m_row is not -1) and the model has
    // that many rows.
    return m_model && m_row >= 0 && m_row < m_model->rowCount();
}

void CameraWdg::writeCell(int column, const QVariant &value)
{
    // Edits made before the row is appended, or during any fill, are dropped here.
    if (!m_filling && rowExists())
        m_model->setData(m_model->index(m_row, column), value, Qt::EditRole);
}

void CameraWdg::on_horizontalSlider_valueChanged(int value)
{
    writeCell(CameraColumn::FlashIntensity, value);
}

void CameraWdg::on_checkBox_static_reflex_skip_toggled(bool on)
{
    writeCell(CameraColumn::StaticReflexSuppr, on);
}

void CameraWdg::on_checkBox_dynamic_reflex_skip_toggled(bool on)
{
    writeCell(CameraColumn::DynReflexSuppr, on);
}

void CameraWdg::on_checkBox_camera_orientation_toggled(bool on)
{
    writeCell(CameraColumn::CameraOrientation, on);
}

void CameraWdg::on_comboBox_markerMode_currentIndexChanged(int index)
{
    const QString text = ui->comboBox_markerMode->itemText(index);
    // The code comes from the item text, not the data; the result agrees with the 0/1/2 data given
    // when the combo was filled.
    m_markerMode = text == QLatin1String("accurate") ? 1 : text == QLatin1String("fast") ? 2 : 0;
    writeCell(CameraColumn::MarkerMode, m_markerMode);
}

void CameraWdg::on_spinBox_markerMaxNumber_valueChanged(int value)
{
    writeCell(CameraColumn::MarkerMaxNumber, value);
}

// The minimum diameter (pixels) never exceeds the maximum (percent of the
// chip size) in pixels; each spin box pushes the other.
void CameraWdg::on_doubleSpinBox_markerMaxSize_valueChanged(double percent)
{
    writeCell(CameraColumn::MarkerMaxSize, percent);
    // Example: 5 percent on a chip size of 6 is 30 px, so a minimum of 35 is lowered to 30. The
    // nested minimum handler then finds 30 not above 30 and pushes nothing back.
    const double pixels = percent * m_chipSize;
    if (m_limitsActive && ui->doubleSpinBox_markerMinSize->value() > pixels) {
        ui->doubleSpinBox_markerMinSize->setValue(pixels);
        writeCell(CameraColumn::MarkerMinSize, pixels);
    }
}

void CameraWdg::on_doubleSpinBox_markerMinSize_valueChanged(double pixels)
{
    writeCell(CameraColumn::MarkerMinSize, pixels);
    // Example: 40 px against a maximum of 5 percent on a chip size of 6 (30 px) raises the maximum
    // to 40 / 6, about 6.67 percent. Both cells are written.
    if (m_limitsActive && pixels > ui->doubleSpinBox_markerMaxSize->value() * m_chipSize) {
        ui->doubleSpinBox_markerMaxSize->setValue(pixels / m_chipSize);
        writeCell(CameraColumn::MarkerMaxSize, pixels / m_chipSize);
    }
}

void CameraWdg::on_comboBox_syncGroup_currentIndexChanged(QString text)
{
    // The cell holds the visible channel text: the same text readSyncGroup() stores and
    // reloadFromRow() looks up.
    writeCell(CameraColumn::SyncGroup, text);
}

void CameraWdg::on_comboBox_cameraMode_currentIndexChanged(int index)
{
    // Before the row exists the description would be asked for nothing.
    if (m_filling || !rowExists())
        return;
    // The mode id and its description go into two cells; the description costs one more controller
    // query per change.
    const QString id = ui->comboBox_cameraMode->itemData(index).toString();
    writeCell(CameraColumn::CameraModeData, id);
    writeCell(CameraColumn::CameraModeText, cameraModeDescription(m_row, id));
}

void CameraWdg::on_horizontalSlider_displayIntensity_valueChanged(int percent)
{
    // The cell and the percent label (37 shows as "37%") follow the slider even during a fill;
    // only the send waits for an operator change.
    writeCell(CameraColumn::DisplayIntensity, percent);
    ui->label_displayIntensityPercent->setText(QStringLiteral("%1%").arg(percent));
    if (m_filling)
        return;
    // Only the last change within 500 ms goes to the camera.
    m_displayIntensityTimer.start(500);
}

void CameraWdg::on_comboBox_displayMode_currentIndexChanged(int index)
{
    writeCell(CameraColumn::DisplayMode, ui->comboBox_displayMode->itemData(index));
}

void CameraWdg::onSendDisplayIntensityCommand()
{
    // Nothing is sent while the page is disabled, below protocol 1.15, without a row, or when the
    // row says the camera has no display intensity.
    if (!isEnabled() || !atLeast(15) || !rowExists()
        || !m_model->index(m_row, CameraColumn::HasDisplayIntensity).data().toBool())
        return;
    // The slider's percent goes out as a fraction: 37 is sent as 0.37.
    m_ioManager->setParameter("camera display_intensity c%02d %f", m_row + 1,
                              ui->horizontalSlider_displayIntensity->value() / 100.0);
}

void CameraWdg::reloadFromRow()
{
    // Cells are read in display role. Combo boxes are matched by data or by exact text, and a
    // value with no match leaves that combo unselected.
    const auto cell = [this](int column) { return m_model->index(m_row, column).data(Qt::DisplayRole); };
    // A display intensity the overview changed is the operator's: the
    // slider's preview sends it, outside the quiet fill.
    const int displayIntensity = cell(CameraColumn::DisplayIntensity).toInt();
    {
        const Filling filling(this);
        ui->horizontalSlider->setValue(cell(CameraColumn::FlashIntensity).toInt());
        ui->checkBox_static_reflex_skip->setChecked(cell(CameraColumn::StaticReflexSuppr).toBool());
        ui->checkBox_dynamic_reflex_skip->setChecked(cell(CameraColumn::DynReflexSuppr).toBool());
        ui->comboBox_markerMode->setCurrentIndex(ui->comboBox_markerMode->findData(cell(CameraColumn::MarkerMode).toInt()));
        ui->spinBox_markerMaxNumber->setValue(cell(CameraColumn::MarkerMaxNumber).toInt());
        // Maximum before minimum. With the coupling switched off by showEvent(), each box takes
        // its cell's value as stored.
        ui->doubleSpinBox_markerMaxSize->setValue(cell(CameraColumn::MarkerMaxSize).toDouble());
        ui->doubleSpinBox_markerMinSize->setValue(cell(CameraColumn::MarkerMinSize).toDouble());
        ui->comboBox_syncGroup->setCurrentIndex(ui->comboBox_syncGroup->findText(
            cell(CameraColumn::SyncGroup).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        ui->comboBox_cameraMode->setCurrentIndex(ui->comboBox_cameraMode->findData(cell(CameraColumn::CameraModeData).toString()));
        ui->comboBox_displayMode->setCurrentIndex(ui->comboBox_displayMode->findData(cell(CameraColumn::DisplayMode).toString()));
    }
    // Set after the guard ends, so its handler writes the cell and starts the send timer.
    ui->horizontalSlider_displayIntensity->setValue(displayIntensity);
}

void CameraWdg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The coupling is off while the cells are copied in, so the order of assignment cannot rewrite
    // a stored pair.
    m_limitsActive = false;
    if (rowExists()) {
        // The overview may have changed these cells; taking them over is no
        // change of the operator's.
        m_model->setTrackChanges(false);
        // The display intensity set at the end of reloadFromRow() is also written while tracking
        // is off. It is stored without being recorded, and its timer still sends it.
        reloadFromRow();
        m_model->setTrackChanges(true);
    }
    // The mark is turned on for any camera that was read, even before its row exists.
    if (atLeast(15) && m_row >= 0)
        m_ioManager->setParameter("camera display_mark c%02d yes", m_row + 1);
    m_limitsActive = true;
    alignEditorWidths();
}

void CameraWdg::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (m_row < 0)
        return;
    // The mark is turned off only for a camera that was read and on a protocol of at least 1.15,
    // mirroring showEvent().
    if (atLeast(15))
        m_ioManager->setParameter("camera display_mark c%02d no", m_row + 1);
    // A change made just before leaving the page stays in the table for OK.
    m_displayIntensityTimer.stop();
}

void CameraWdg::alignEditorWidths()
{
    QWidget *const combos[] = {ui->comboBox_cameraMode, ui->comboBox_displayMode, ui->comboBox_syncGroup};
    // Example: combo widths of 120, 150 and 90 give the first and third a minimum width of 150. A
    // 40 px percent label then asks the slider for at least 104 px.
    int widest = 0;
    for (QWidget *w : combos)
        widest = std::max(widest, w->width());
    for (QWidget *w : combos)
        if (w->width() < widest)
            w->setMinimumWidth(widest);
    const int sliderWidth = widest - ui->label_displayIntensityPercent->width() - 6;
    if (ui->horizontalSlider_displayIntensity->width() < sliderWidth)
        ui->horizontalSlider_displayIntensity->setMinimumWidth(sliderWidth);
}

void CameraWdg::keyPressEvent(QKeyEvent *event)
{
    // Escape only raises the signal; whether anything closes depends on the connection made in the
    // constructor.
    if (event->key() == Qt::Key_Escape)
        emit onEscapePressed();
    // Every key ends here: Return must not reach the dialog's default button.
    event->accept();
}

#include "moc_camerawdg.cpp"
