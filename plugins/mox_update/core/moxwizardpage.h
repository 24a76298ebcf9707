#ifndef MILVOR2_MOXWIZARDPAGE_H
#define MILVOR2_MOXWIZARDPAGE_H

// The common base of the update wizard's pages: the transfer of update
// images to the controller, block by block, with a progress value and an
// estimated remaining time that it reports through showProgress and
// showStep (empty in the base; the update page shows them).
//
// Wire format, one command per block, N the block count of the section and
// n the block's number from 1, TEXT the block as transfer text:
//   system sections:  "milvor2 set system update N n TEXT" (kind 1) or
//                     "milvor2 set system ctupdt N n TEXT" (kind 2),
//                     answered "milvor2 ok"; the last block is sent
//                     asynchronous and waited for 20 s (kind 1) or 120 s;
//   camera sections:  "milvor2 set camera update cNN N n TEXT", any reply
//                     but "milvor2 err ..."; the last block waits 45 s.
// From protocol 1.7 "system redirect_update <slave>|none" precedes every
// system section.
//
// GUI thread only. Pending events are processed once per 1000 system blocks,
// once per camera block and while the last system block is answered (user
// input and socket notifiers excluded).

#include <QString>
#include <QWizardPage>

#include <cstdio>

struct BackendVersions;
class IOManager;
class MoxData;
class MoxDisplay;
class QTimer;

class MoxWizardPage : public QWizardPage
{
    Q_OBJECT

public:
    enum : int {
        SystemLastBlockKind1Ms = 20000,
        SystemLastBlockKind2Ms = 120000,
        CameraLastBlockMs = 45000,
        EncodedBlockSize = 1024
    };

    MoxWizardPage(IOManager *io, QWidget *parent, const QString &appDirPath, BackendVersions *versions);
    ~MoxWizardPage() override;

    int updateController(MoxDisplay *row);
    int updateCamera(MoxDisplay *row);

    int transferSection(MoxData *image, int sectionIndex, int runIndex);
    // blocksSent, when given, counts up for every block the controller
    // acknowledged.
    int transferCameraImage(int cameraIndex, const QString &filePath, quint64 *blocksSent = nullptr);
    int transferCameraSection(std::FILE *file, int cameraIndex, quint64 *blocksSent = nullptr);

    // "Estimated remaining time: [M min ]S s", empty for 0 and below.
    static QString remainingTimeText(int seconds);

    int totalSections = 0;
    int sectionsDone = 0;
    // Camera images sent whole, with at least one block, and acknowledged in
    // the run; updateCamera counts it up.
    int cameraImagesDone = 0;
    int remainingSeconds = 0;
    int progressPercent = 0;

    virtual void showProgress(QString text, int percent, QString mode);
    virtual void showStep(QString text, QString mode);

public slots:
    virtual int update_and_exec();
    void stepRemainingTime();

signals:
    void closeTheApplication();
    void go_to_finish_page();

protected:
    void showRemainingTime();

    IOManager *io;
    BackendVersions *backendVersions;
    QTimer *remainingTimer;

private:
    int endSection(std::FILE *file, int code, const QString &text);
};

#endif
