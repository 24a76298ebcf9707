#ifndef MILVOR2_UPDATEINVENTORY_H
#define MILVOR2_UPDATEINVENTORY_H

// What can be updated: the controllers (the master and the available slaves
// of a cascade), the update images of the program folder, the cameras and
// the update rows built from them. One object per process, shared by the
// module, the wizard and its pages; everything runs in the GUI thread.

#include "moximagefiles.h"
#include "versiontriple.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

struct BackendVersions;
class IOManager;

// "a <= b", lexicographic like the other comparisons of VersionTriple.
inline bool versionAtMost(const VersionTriple &a, const VersionTriple &b)
{
    return a < b || a == b;
}

// Whether a camera at version takes the camera image: the image starts at or
// below that version and installs a newer one, or, for a camera whose
// version word carries a suffix, the same version number. An image never
// takes a camera back to an older version, and one without a block to send
// is no update at all.
bool cameraImageFits(const CamUpdateData *image, const VersionTriple &version, bool versionHasSuffix);

// The program folder: QCoreApplication::applicationDirPath(), unless a test
// chose a fixture folder of its own.
namespace MoxProgramFolder {
QString path();
// An empty path brings the application's folder back.
void setPath(const QString &path);
}

class MoxController : public QObject
{
    Q_OBJECT

public:
    MoxController(IOManager *io, const BackendVersions *versions, const QString &name, bool isSlave);

    void readInfo();
    // Where the next update section goes: "system redirect_update <slave>"
    // or "... none" for the master (protocol 1.7 on); true when acknowledged
    // or not needed.
    bool setUpdateRedirect();
    QString hostname() const { return m_hostname; }
    bool hasVersionSuffix() const { return !m_versionSuffix.isEmpty(); }
    QString versionSuffix() const { return m_versionSuffix; }

    VersionTriple plannedControllerVersion;
    VersionTriple plannedSystemVersion;
    QString name;
    bool isSlave = false;
    QString controllerVersionText;
    QString systemVersionText;
    VersionTriple controllerVersion;
    VersionTriple systemVersion;
    bool needsUpdate = true;

private:
    IOManager *m_io;
    const BackendVersions *m_versions;
    QString m_hostname;
    QString m_versionSuffix;
};

class MoxDisplay : public QObject
{
    Q_OBJECT

public:
    enum Kind { Firmware = 1, System = 2, Nothing = 3, Camera = 4 };

    MoxDisplay(MoxController *controller, MoxData *image);

    void evaluate();
    void setCamera(int kind, int cameraIndex, const QString &model, const QString &serial);
    bool isPossible() const;
    QString typeText() const;
    QString rebootText() const;
    QString possibleText() const;
    QVector<int> sectionList() const { return sections; }

    bool selected = true;
    int kind = Nothing;
    VersionTriple fromVersion;
    VersionTriple toVersion;
    MoxController *controller;
    MoxData *image;
    QVector<int> sections;
    int cameraIndex = 0;
    bool cameraHasSuffix = false;
    QString cameraModel;
    QString cameraSerial;
    // Camera rows: the one image the row sends, listing the camera's model;
    // owned by the inventory.
    CamUpdateData *cameraImage = nullptr;
};

class UpdateInventory
{
public:
    // The first call builds the inventory; later calls return it and ignore
    // their arguments.
    static UpdateInventory *instance(IOManager *io, const QString &appDirPath, const BackendVersions *versions);
    // Destroys it; the next instance() builds a new one.
    static void release();
    static bool exists();

    ~UpdateInventory();

    void reload();
    bool isUpToDate(bool compareSuffixes) const;
    bool camerasUpToDate();
    bool lastUpdateFailed() const;
    bool cameraRowsBuilt() const { return m_cameraRowsBuilt; }
    QString newestSystemSuffix() const { return m_newestSystemSuffix; }

    const QList<MoxData *> &images() const { return m_images; }
    const QList<MoxDisplay *> &rows() const { return m_rows; }
    const QList<MoxController *> &controllers() const { return m_controllers; }
    const QList<CamUpdateData *> &cameraImages() const { return m_cameraImages; }
    VersionTriple newestControllerVersion() const { return m_newestControllerVersion; }
    VersionTriple newestSystemVersion() const { return m_newestSystemVersion; }
    QString updateFolderPath() const { return m_updateFolderPath; }

    // Image loading (update image files).
    void loadImages();
    bool findUpdateFolder();
    void loadCameraImages();

private:
    UpdateInventory(IOManager *io, const QString &appDirPath, const BackendVersions *versions);
    UpdateInventory(const UpdateInventory &) = delete;
    UpdateInventory &operator=(const UpdateInventory &) = delete;

    void loadControllers();
    void markControllers();
    void computeNewestVersions();
    void buildRows();
    void buildControllerRows();
    void buildCameraRows();
    bool hasCameraImageFor(const QString &modelId) const;
    bool needsUpdate(const MoxController *controller, bool compareSuffixes) const;
    // Camera n's model id and serial; true when some camera image lists
    // the model.
    bool cameraIdentity(int number, QString *modelId, QString *serial);
    // Camera n's version and its suffix; true when read.
    bool cameraVersion(int number, VersionTriple *version, QString *suffix);
    // The camera images a camera of the model at version takes, in list
    // order: each lists the model and fits the version.
    QList<CamUpdateData *> cameraImagesFor(const QString &modelId, const VersionTriple &version, bool hasSuffix) const;

    QList<MoxData *> m_images;
    QList<MoxDisplay *> m_rows;
    QList<MoxController *> m_controllers;
    QList<CamUpdateData *> m_cameraImages;
    IOManager *m_io;
    const BackendVersions *m_versions;
    QString m_appDirPath;
    QString m_updateFolderPath;
    VersionTriple m_newestControllerVersion;
    VersionTriple m_newestSystemVersion;
    QString m_newestSystemSuffix;
    bool m_cameraRowsBuilt = false;
};

#endif
