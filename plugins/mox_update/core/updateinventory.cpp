/*
 * Builds the list of updates the wizard offers from the master controller and its available
 * slaves, the update images found in the update folder and the camera images. The list holds one
 * row per controller and image pair with applicable sections, or one per camera image that fits.
 * UpdateInventory is a single process-wide instance, created by instance() and deleted by
 * release(), and its constructor loads controllers, images and camera images and then builds rows.
 * Rows hold raw pointers to controllers and images that the inventory owns, so rows are deleted
 * before the controllers they point to. Camera rows are built only when no controller row exists.
 */
#include "updateinventory.h"

#include "backendversions.h"
#include "busnames.h"
#include "controllercount.h"
#include "iomanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// This is the single inventory: only instance() creates it and only release() deletes it.
UpdateInventory *theInventory = nullptr;
// When this is empty, the application directory is used.
QString programFolderOverride;

// From protocol 1.7, slaves are listed and update redirects are sent.
const VersionTriple RedirectProtocol(1, 7, -1);

QString firstWord(const QString &text)
{
    // "v2.8.1 build" gives "v2.8.1", and text without a blank is returned whole.
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

QString queryString(IOManager *io, const QString &fallback, const char *format, const QByteArray &argument)
{
    char value[IOManager::TextSize] = {0};
    // Any failed query yields the fallback instead of a partial reply.
    if (io->getString(value, format, argument.constData()) != 0)
        return fallback;
    return QString::fromLatin1(value);
}

}

bool cameraImageFits(const CamUpdateData *image, const VersionTriple &version, bool versionHasSuffix)
{
    // A missing image, an image without blocks, or a camera older than the image's starting
    // version never fits.
    if (!image || !image->carriesBlocks() || version < image->fromVersion())
        return false;
    // Example: an image installing 1.4.0 fits a camera at 1.3.9. A camera at 1.4.0 fits only when
    // its version carries a suffix, and a newer camera never fits.
    return version < image->installedVersion() || (versionHasSuffix && version == image->installedVersion());
}

QString MoxProgramFolder::path()
{
    return programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : programFolderOverride;
}

void MoxProgramFolder::setPath(const QString &path)
{
    programFolderOverride = path;
}

// ---- MoxController

MoxController::MoxController(IOManager *io, const BackendVersions *versions, const QString &slaveName, bool slave)
    : name(slaveName), isSlave(slave), m_io(io), m_versions(versions)
{
    readInfo();
}

void MoxController::readInfo()
{
    // Slaves are queried by appending "_slave NAME" to each command, as in "system hostname_slave
    // NAME", while the master uses the plain commands.
    const QByteArray suffix = isSlave ? QStringLiteral("_slave %1").arg(name).toLatin1() : QByteArray();
    m_hostname = queryString(m_io, QString(), "system hostname%s", suffix);
    // A failed query falls back to "v0.0.0", and only the first word of the reply counts.
    controllerVersionText = firstWord(queryString(m_io, QStringLiteral("v0.0.0"), "system controller_version%s", suffix));
    controllerVersion = VersionTriple::fromString(controllerVersionText);
    const QString word = firstWord(queryString(m_io, QStringLiteral("v0.0.0"), "system version%s", suffix));
    systemVersion = VersionTriple::fromString(word);
    systemVersionText = versionText(systemVersion);
    // The suffix is whatever remains of the version word after the rendering of the parsed version
    // is removed.
    m_versionSuffix = word;
    if (!systemVersionText.isEmpty())
        m_versionSuffix.remove(systemVersionText);
}

bool MoxController::setUpdateRedirect()
{
    // Without protocol data, or below 1.7, nothing is sent and the section may proceed.
    if (!m_versions || m_versions->protocolVersion < RedirectProtocol)
        return true;
    // A slave redirects to its own name, and the master sends "none".
    const QByteArray target = isSlave ? name.toLatin1() : QByteArray("none");
    return m_io->setParameter("system redirect_update %s", target.constData()) == 0;
}

// ---- MoxDisplay

MoxDisplay::MoxDisplay(MoxController *rowController, MoxData *rowImage) : controller(rowController), image(rowImage)
{
    // Camera rows are created without a controller and set up later by setCamera.
    if (controller)
        evaluate();
}

void MoxDisplay::evaluate()
{
    if (!controller || !image)
        return;
    // These are references into the controller, so the planned versions advance as sections are
    // taken, and rows built later for the same controller start where this image leaves it.
    VersionTriple &s = controller->plannedSystemVersion;
    VersionTriple &c = controller->plannedControllerVersion;
    bool tookSystemSection = false;
    for (int i = 0; i < image->sections.size(); ++i) {
        const ImageSection &section = image->sections.at(i);
        if (section.kind == 1) {
            // A firmware section applies when its from version is at most the planned system
            // version and its to version is above it.
            const bool inWindow = versionAtMost(section.fromVersion, s) && s < section.toVersion;
            // A controller whose version word carries a suffix gets the
            // section that ends at its own version number.
            const bool bySuffix = controller->hasVersionSuffix() && s == section.toVersion
                && s == controller->systemVersion;
            if (inWindow || bySuffix) {
                fromVersion = s;
                sections.append(i);
                // After a firmware section the plan moves to the image's system version, so later
                // sections of the image are checked against that.
                s = image->systemVersion;
                toVersion = image->systemVersion;
                kind = Firmware;
            }
        } else if (section.kind == 2) {
            // A system section applies when the planned controller version lies within its
            // inclusive range.
            if (versionAtMost(section.fromVersion, c) && versionAtMost(c, section.toVersion)) {
                sections.append(i);
                tookSystemSection = true;
                // A system section sets the row kind only when nothing else did, while a firmware
                // section always takes over the kind.
                if (kind == Nothing)
                    kind = System;
            }
        }
    }
    if (tookSystemSection) {
        // A system-only row shows controller versions. A firmware row keeps its system versions
        // but still advances the planned controller version.
        if (kind == System) {
            fromVersion = c;
            c = image->controllerVersion;
            toVersion = image->controllerVersion;
        } else if (kind == Firmware) {
            c = image->controllerVersion;
        }
    }
}

void MoxDisplay::setCamera(int rowKind, int index, const QString &model, const QString &serial)
{
    kind = rowKind;
    cameraIndex = index;
    cameraModel = model;
    cameraSerial = serial;
}

bool MoxDisplay::isPossible() const
{
    // Camera rows are always possible, since their fit was checked when they were built.
    if (kind == Camera)
        return true;
    if (sections.isEmpty() || !controller || !image)
        return false;
    // The controller must meet both minimums, and its system version must not exceed the image's
    // maximum.
    return controller->controllerVersion >= image->minControllerVersion
        && controller->systemVersion >= image->minSystemVersion
        && versionAtMost(controller->systemVersion, image->maxSystemVersion);
}

QString MoxDisplay::typeText() const
{
    switch (kind) {
    case Firmware:
        return QStringLiteral("Firmware update");
    case System:
        return QStringLiteral("System update");
    case Camera:
        // With both model and serial the text shows "(model serial)", with one of them just that
        // one, and with neither no parentheses.
        if (!cameraModel.isEmpty() && !cameraSerial.isEmpty())
            return QStringLiteral("Camera firmware update (%1 %2)").arg(cameraModel, cameraSerial);
        if (!cameraModel.isEmpty() || !cameraSerial.isEmpty())
            return QStringLiteral("Camera firmware update (%1)").arg(cameraModel.isEmpty() ? cameraSerial : cameraModel);
        return QStringLiteral("Camera firmware update");
    default:
        return QString();
    }
}

QString MoxDisplay::rebootText() const
{
    // Only system rows show "no", and firmware and camera rows show "yes".
    return kind == System ? QStringLiteral("no") : QStringLiteral("yes");
}

QString MoxDisplay::possibleText() const
{
    return isPossible() ? QStringLiteral("yes") : QStringLiteral("no");
}

// ---- UpdateInventory

UpdateInventory *UpdateInventory::instance(IOManager *io, const QString &appDirPath, const BackendVersions *versions)
{
    // The arguments count only on the first call, and later calls return the existing instance.
    if (!theInventory)
        theInventory = new UpdateInventory(io, appDirPath, versions);
    return theInventory;
}

void UpdateInventory::release()
{
    UpdateInventory *inventory = theInventory;
    // The pointer is cleared before deletion, so exists() is already false while the inventory is
    // destroyed.
    theInventory = nullptr;
    delete inventory;
}

bool UpdateInventory::exists()
{
    return theInventory != nullptr;
}

UpdateInventory::UpdateInventory(IOManager *io, const QString &appDirPath, const BackendVersions *versions)
    : m_io(io), m_versions(versions), m_appDirPath(appDirPath)
{
    loadControllers();
    loadImages();
    loadCameraImages();
    buildRows();
}

UpdateInventory::~UpdateInventory()
{
    // Rows go first because they point into controllers and images.
    qDeleteAll(m_rows);
    qDeleteAll(m_controllers);
    qDeleteAll(m_images);
    qDeleteAll(m_cameraImages);
}

void UpdateInventory::reload()
{
    // Images are kept, and only the controllers and the rows that point to them are read again.
    loadControllers();
    buildRows();
}

void UpdateInventory::loadControllers()
{
    // Rows point to controllers: they go first.
    qDeleteAll(m_rows);
    m_rows.clear();
    qDeleteAll(m_controllers);
    m_controllers.clear();
    // The master is always first and has no name.
    m_controllers.append(new MoxController(m_io, m_versions, QString(), false));
    if (m_versions && m_versions->protocolVersion >= RedirectProtocol) {
        int count = 0;
        getCount(m_io, &count, CountLimit::Numbered, "cascade number_of_connected_slaves");
        for (int n = 1; n <= count; ++n) {
            char name[IOManager::TextSize] = {0};
            // Slaves are numbered from 1 as "d01", "d02" and so on. A slave is skipped when its
            // name or availability cannot be read, or when it is not reported as "yes".
            if (m_io->getString(name, "cascade connected_slave d%2.2d", n) != 0)
                continue;
            char available[IOManager::TextSize] = {0};
            if (m_io->getString(available, "cascade connected_slave_available %s", name) != 0)
                continue;
            if (qstrcmp(available, "yes") == 0)
                m_controllers.append(new MoxController(m_io, m_versions, QString::fromLatin1(name), true));
        }
    }
    markControllers();
}

bool UpdateInventory::needsUpdate(const MoxController *controller, bool compareSuffixes) const
{
    // A system or controller version older than the newest image's version needs an update.
    if (controller->systemVersion < m_newestSystemVersion)
        return true;
    if (controller->controllerVersion < m_newestControllerVersion)
        return true;
    // With the same system version, a differing suffix also counts, but only when suffixes are
    // compared and the controller has one.
    return compareSuffixes && controller->hasVersionSuffix() && controller->systemVersion == m_newestSystemVersion
        && controller->versionSuffix() != m_newestSystemSuffix;
}

void UpdateInventory::markControllers()
{
    for (MoxController *controller : qAsConst(m_controllers))
        controller->needsUpdate = needsUpdate(controller, true);
}

bool UpdateInventory::isUpToDate(bool compareSuffixes) const
{
    for (const MoxController *controller : m_controllers) {
        if (needsUpdate(controller, compareSuffixes))
            return false;
    }
    return true;
}

bool UpdateInventory::lastUpdateFailed() const
{
    for (const MoxController *controller : m_controllers) {
        // The newest system version is reached, but the controller version is still behind.
        if (controller->systemVersion == m_newestSystemVersion && controller->controllerVersion < m_newestControllerVersion)
            return true;
    }
    return false;
}

void UpdateInventory::computeNewestVersions()
{
    m_newestControllerVersion = VersionTriple();
    m_newestSystemVersion = VersionTriple();
    m_newestSystemSuffix.clear();
    for (const MoxData *image : qAsConst(m_images)) {
        // Each maximum is taken separately, so the two may come from different images.
        if (m_newestControllerVersion < image->controllerVersion)
            m_newestControllerVersion = image->controllerVersion;
        // The comparison is strict, so on equal system versions the first image's suffix is kept.
        if (m_newestSystemVersion < image->systemVersion) {
            m_newestSystemVersion = image->systemVersion;
            m_newestSystemSuffix = image->versionSuffix;
        }
    }
}

bool UpdateInventory::findUpdateFolder()
{
    const QString found = searchFolder(m_appDirPath, QStringLiteral("controller_update"));
    if (!found.isEmpty()) {
        m_updateFolderPath = found;
        return true;
    }
    // Without a found folder the default path is still set, and the false return makes loadImages
    // skip it.
    m_updateFolderPath = m_appDirPath + QDir::separator() + QStringLiteral("controller_update");
    return false;
}

void UpdateInventory::loadImages()
{
    const VersionTriple lastCompatible(2, 7, 7);
    // On this model, at or below system 2.7.7, a message is sent and no image is loaded. The
    // newest versions are then not recomputed.
    if (m_versions && m_versions->model == QLatin1String("ZENTIQ") && versionAtMost(m_versions->systemVersion, lastCompatible)) {
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary,
                          "This version of Milvor2 is incompatible with this ZENTIQ! Please use Milvor2 in version v2.7.7.");
        return;
    }
    if (findUpdateFolder() && QFileInfo(m_updateFolderPath).isDir()) {
        const QDir folder(m_updateFolderPath);
        // Names are sorted with case ignored, and images are evaluated in that order.
        const QStringList names = filterImageFiles(folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
        for (const QString &name : names) {
            MoxData *image = new MoxData(m_updateFolderPath + QDir::separator() + name);
            // Files without sections are dropped at once.
            if (image->hasSections())
                m_images.append(image);
            else
                delete image;
        }
    }
    computeNewestVersions();
}

void UpdateInventory::loadCameraImages()
{
    qDeleteAll(m_cameraImages);
    m_cameraImages.clear();
    // Camera images are looked for in the application directory's folder, not in the folder found
    // by findUpdateFolder.
    const QString folderPath = m_appDirPath + QStringLiteral("/controller_update");
    const QDir folder(folderPath);
    if (!folder.exists())
        return;
    const QStringList names = folder.entryList(QStringList(QStringLiteral("*.MV2mximg")), QDir::Files, QDir::Name);
    for (const QString &name : names)
        m_cameraImages.append(new CamUpdateData(folderPath + QLatin1Char('/') + name));
}

void UpdateInventory::buildRows()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    m_cameraRowsBuilt = false;
    // Controller rows are built only while some controller is behind, and camera rows only when no
    // controller row was built, so cameras wait for the controllers.
    if (!isUpToDate(true))
        buildControllerRows();
    if (m_rows.isEmpty())
        buildCameraRows();
}

void UpdateInventory::buildControllerRows()
{
    for (MoxController *controller : qAsConst(m_controllers)) {
        // Plans start from the current versions, so repeated builds do not carry over earlier
        // plans.
        controller->plannedControllerVersion = controller->controllerVersion;
        controller->plannedSystemVersion = controller->systemVersion;
    }
    // Images are the outer loop and controllers the inner one, so each controller's plan advances
    // through the images in folder order.
    for (MoxData *image : qAsConst(m_images)) {
        for (MoxController *controller : qAsConst(m_controllers)) {
            if (!controller->needsUpdate)
                continue;
            MoxDisplay *row = new MoxDisplay(controller, image);
            if (row->sections.isEmpty())
                delete row;
            else
                m_rows.append(row);
        }
    }
}

bool UpdateInventory::hasCameraImageFor(const QString &modelId) const
{
    for (const CamUpdateData *image : m_cameraImages) {
        if (image->modelIds().contains(modelId))
            return true;
    }
    return false;
}

bool UpdateInventory::cameraIdentity(int number, QString *modelId, QString *serial)
{
    char identity[IOManager::TextSize] = {0};
    if (m_io->getString(identity, "camera camera c%02d", number) != 0)
        return false;
    // The reply is the model id followed by the serial, and a missing word gives an empty string.
    const QStringList words = QString::fromLatin1(identity).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    *modelId = words.value(0);
    *serial = words.value(1);
    // Cameras without any image for their model are skipped by the callers.
    return hasCameraImageFor(*modelId);
}

bool UpdateInventory::cameraVersion(int number, VersionTriple *version, QString *suffix)
{
    char reply[IOManager::TextSize] = {0};
    if (m_io->getString(reply, "camera version c%02d", number) != 0)
        return false;
    const QString text = QString::fromLatin1(reply);
    *version = VersionTriple::fromString(text);
    *suffix = text;
    // The suffix is what remains of the reply after the rendered version is removed.
    const QString shown = versionText(*version);
    if (!shown.isEmpty())
        suffix->remove(shown);
    return true;
}

QList<CamUpdateData *> UpdateInventory::cameraImagesFor(const QString &modelId, const VersionTriple &version,
                                                        bool hasSuffix) const
{
    QList<CamUpdateData *> fitting;
    for (CamUpdateData *image : m_cameraImages) {
        if (image->modelIds().contains(modelId) && cameraImageFits(image, version, hasSuffix))
            fitting.append(image);
    }
    return fitting;
}

void UpdateInventory::buildCameraRows()
{
    int count = 0;
    getCount(m_io, &count, CountLimit::Cameras, "camera number_of_cameras");
    for (int n = 1; n <= count; ++n) {
        QString modelId, serial, suffix;
        VersionTriple version;
        if (!cameraIdentity(n, &modelId, &serial))
            continue;
        QString model;
        char description[IOManager::TextSize] = {0};
        // The description's quotes are dropped, and a failed query leaves the model empty.
        if (m_io->getString(description, "camera model_desc %s", modelId.toLatin1().constData()) == 0)
            model = QString::fromLatin1(description).remove(QLatin1Char('"'));
        if (!cameraVersion(n, &version, &suffix))
            continue;
        // One row for each image of the camera's own model that fits its
        // version: another model's image, or one that would take the camera
        // back, is never offered.
        for (CamUpdateData *image : cameraImagesFor(modelId, version, !suffix.isEmpty())) {
            MoxDisplay *row = new MoxDisplay(nullptr, nullptr);
            // Cameras are stored from 0, and updateCamera adds 1 for the command.
            row->setCamera(MoxDisplay::Camera, n - 1, model, serial);
            row->fromVersion = version;
            row->toVersion = image->installedVersion();
            row->cameraHasSuffix = !suffix.isEmpty();
            row->cameraImage = image;
            m_rows.append(row);
            // This is set once at least one camera row exists.
            m_cameraRowsBuilt = true;
        }
    }
}

bool UpdateInventory::camerasUpToDate()
{
    int count = 0;
    getCount(m_io, &count, CountLimit::Cameras, "camera number_of_cameras");
    for (int n = 1; n <= count; ++n) {
        QString modelId, serial, suffix;
        VersionTriple version;
        // Cameras whose identity or version cannot be read count as up to date, and any camera
        // with a fitting image returns false.
        if (cameraIdentity(n, &modelId, &serial) && cameraVersion(n, &version, &suffix)
            && !cameraImagesFor(modelId, version, !suffix.isEmpty()).isEmpty())
            return false;
    }
    return true;
}

#include "moc_updateinventory.cpp"
