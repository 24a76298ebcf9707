/*
 * Sends update images to the controller block by block, keeping progressPercent and
 * remainingSeconds current and passing them to showProgress and showStep, which do nothing in this
 * base page. updateController walks a row's system sections, setting the update redirect before
 * each one and calling transferSection. transferSection reads the section through
 * SystemSectionReader and sends one set command per block, and sectionsDone and totalSections
 * place each section within the whole run. updateCamera, transferCameraImage and
 * transferCameraSection do the same for camera images, with one sendCommand per block and an error
 * check on each reply. remainingTimer counts the estimate down while the last system block is
 * answered and throughout each camera section.
 */
#include "moxwizardpage.h"

#include "backendversions.h"
#include "controllerfiletransfer.h"
#include "iomanager.h"
#include "moximagefiles.h"
#include "updateinventory.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

// The progress bar leaves the ends to the results.
int boundedPercent(float value)
{
    // In floating point first: a run of 0 sections divides by zero.
    if (!(value >= 1.0f))
        return 1;
    // A NaN fails the test above and gives 1, and the infinity from dividing by zero sections
    // gives 98 here. For example, 0.4 gives 1, 45.7 gives 45 and 99.2 gives 98.
    if (value > 98.0f)
        return 98;
    return int(value);
}

}

MoxWizardPage::MoxWizardPage(IOManager *ioManager, QWidget *parent, const QString &, BackendVersions *versions)
    : QWizardPage(parent), io(ioManager), backendVersions(versions)
{
    setTitle(tr("Assistant for software updates"));
    setWhatsThis(tr("Assistant for Controller updates"));
    // The timer ticks once a second while started, so the estimate keeps moving between progress
    // updates.
    remainingTimer = new QTimer(this);
    remainingTimer->setInterval(1000);
    connect(remainingTimer, &QTimer::timeout, this, &MoxWizardPage::stepRemainingTime);
}

MoxWizardPage::~MoxWizardPage()
{
    delete remainingTimer;
}

// Both display hooks are empty here, and subclasses that show progress override them.
void MoxWizardPage::showProgress(QString, int, QString) {}

void MoxWizardPage::showStep(QString, QString) {}

int MoxWizardPage::update_and_exec()
{
    // The base page has nothing to run and reports 0.
    return 0;
}

QString MoxWizardPage::remainingTimeText(int seconds)
{
    // For example, 125 gives "Estimated remaining time: 2 min 5 s", and 45 gives the text with "45
    // s" and no minutes.
    if (seconds <= 0)
        return QString();
    QString text = QStringLiteral("Estimated remaining time: ");
    if (seconds / 60 > 0)
        text += QStringLiteral("%1 min ").arg(seconds / 60);
    text += QStringLiteral("%1 s").arg(seconds % 60);
    return text;
}

void MoxWizardPage::showRemainingTime()
{
    showProgress(remainingTimeText(remainingSeconds), progressPercent, QString());
}

void MoxWizardPage::stepRemainingTime()
{
    // The count stops at 1, so a wait that outlasts the estimate keeps showing "1 s" rather than
    // an empty text.
    if (remainingSeconds > 1)
        --remainingSeconds;
    showRemainingTime();
}

int MoxWizardPage::updateController(MoxDisplay *row)
{
    // 1 marks the start, and transferSection sets the actual percent.
    showProgress(QString(), 1, QString());
    for (const int index : row->sections) {
        const ImageSection *section = row->image->section(index);
        const int kind = section ? section->kind : 0;
        showStep(kind == 1 ? QStringLiteral("Updating firmware")
                           : kind == 2 ? QStringLiteral("Updating system") : QString(),
                 QString());
        // The redirect precedes every section so that each one goes to this row's controller. A
        // failure returns -44 without a progress message.
        if (!row->controller->setUpdateRedirect())
            return -44;
        // sectionsDone is the section's position in the whole run and carries over between rows,
        // so the bar covers all rows together.
        if (transferSection(row->image, index, sectionsDone) < 0) {
            showProgress(QStringLiteral("Update not successful"), 0, QString());
            return -33;
        }
        ++sectionsDone;
    }
    showProgress(QStringLiteral("Update successful"), 100, QString());
    return 0;
}

int MoxWizardPage::endSection(std::FILE *file, int code, const QString &text)
{
    // The section file is closed on every early return of transferSection.
    std::fclose(file);
    if (!text.isEmpty())
        showProgress(text, progressPercent, QString());
    return code;
}

int MoxWizardPage::transferSection(MoxData *image, int sectionIndex, int runIndex)
{
    std::FILE *file = image->openSection(sectionIndex);
    // -1 is returned without any message when the section cannot be opened.
    if (!file)
        return -1;
    const ImageSection *section = image->section(sectionIndex);
    const QString cannotRead = QStringLiteral("cannot read file ") + image->filePath;
    const QString notAnImage = QStringLiteral("no software update file ") + image->filePath;

    SystemSectionReader reader(file);
    const int header = reader.readHeader();
    // -3 from the reader means the file is unreadable, and any other nonzero header result means
    // it is no update image.
    if (header != 0) {
        progressPercent = 1;
        return endSection(file, header, header == -3 ? cannotRead : notAnImage);
    }
    const quint32 blocks = reader.blockCount;
    // The command word follows the section kind, and any other kind gives an empty word.
    const QByteArray word = section->kind == 1 ? QByteArray("update")
                            : section->kind == 2 ? QByteArray("ctupdt") : QByteArray();
    progressPercent = 0;

    char block[MoxImageFormat::BlockBufferSize];
    char text[EncodedBlockSize];
    for (quint32 i = 0; i < blocks; ++i) {
        const bool last = i + 1 == blocks;
        // Progress and the estimate are refreshed on the first block, on every 1000th block and on
        // the last one, so events are processed rarely.
        if (i % 1000 == 0 || last) {
            const float done = std::min(float(i + 1) / float(blocks), 1.0f);
            // Example: with totalSections 2, runIndex 1 and block 500 of 1000, (1 + 0.5) × 50
            // gives 75 percent.
            progressPercent = boundedPercent((float(runIndex) + done) * (100.0f / float(totalSections)));
            if (totalSections > 0 && !(last && totalSections == sectionIndex + 1))
                remainingSeconds = int(41LL * (totalSections - runIndex) + qint64(blocks - i) / 2750 - 29);
            showRemainingTime();
            QCoreApplication::processEvents();
        }
        int length = 0;
        const int read = reader.readBlock(block, &length);
        if (read != 0) {
            // A read failure still leaves the bar at 1 or more.
            progressPercent = std::max(progressPercent, 1);
            return endSection(file, read, read == -3 ? cannotRead : notAnImage);
        }
        ControllerFileTransfer::encodeTransferText(text, block, length);
        // The whole command, with the "milvor2 set " the connection puts in
        // front, must fit its 199 characters.
        const QByteArray parameter = "system " + word + ' ' + QByteArray::number(blocks) + ' '
            + QByteArray::number(i + 1) + ' ' + QByteArray(text);
        // sizeof counts the terminating zero, hence the −1, so the prefix adds 12 characters.
        if (parameter.size() + int(sizeof "milvor2 set ") - 1 > IOManager::TextSize - 1) {
            progressPercent = std::max(progressPercent, 1);
            return endSection(file, -4, notAnImage);
        }
        // All blocks but the last are sent synchronously, and a failure ends the section with
        // error code 1.
        if (!last) {
            if (io->setParameter("%s", parameter.constData()) != 0)
                return endSection(file, -1, QStringLiteral("Update not successful! Error code: 1"));
            continue;
        }
        // The last block is sent asynchronously with a long timeout: 120 s for kind 2 and 20 s
        // otherwise.
        const int timeoutMs = section->kind == 2 ? SystemLastBlockKind2Ms : SystemLastBlockKind1Ms;
        // The timer keeps the remaining time moving while the event loop waits for the reply.
        remainingTimer->start();
        io->prepareNextCommand(true, timeoutMs, true);
        io->setParameter("%s", parameter.constData());
        // User input and socket notifiers are excluded, so user input is not processed during the
        // wait.
        const int result = io->waitAsyncReply(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
        remainingTimer->stop();
        if (result != 0)
            return endSection(file, -1, QStringLiteral("Update not successful! Error code: 2"));
    }
    // With a block count of 0, nothing is sent and the section counts as done.
    std::fclose(file);
    return 0;
}

int MoxWizardPage::updateCamera(MoxDisplay *row)
{
    // Unselected rows are skipped and count as success.
    if (!row->selected)
        return 0;
    showStep(QStringLiteral("Updating cameras"), QString());
    // The row's own image, and only while it still fits the camera: nothing
    // of another model's image, nor an image twice.
    const CamUpdateData *image = row->cameraImage;
    if (!cameraImageFits(image, row->fromVersion, row->cameraHasSuffix))
        return 0;
    // The camera is shown numbered from 1 with two digits, so index 2 gives "c03".
    showStep(QStringLiteral("Updating camera c%1").arg(row->cameraIndex + 1, 2, 10, QLatin1Char('0')), QString());
    quint64 sent = 0;
    const int result = transferCameraImage(row->cameraIndex, image->filePath(), &sent);
    // Success with no block sent means an empty image. It is reported but not counted, and 0 is
    // returned.
    if (result == 0 && sent == 0) {
        // The file held no block when its turn came: the camera is as it was.
        showProgress(QStringLiteral("update not successful ") + image->filePath(), 1, QString());
        return 0;
    }
    if (result == 0) {
        ++cameraImagesDone;
        showProgress(QStringLiteral("Update of cameras successful"), 100, QString());
    } else if (result == -300) {
        showProgress(QStringLiteral("Update of cameras was not successful"), 100, QString());
    }
    return result;
}

int MoxWizardPage::transferCameraImage(int cameraIndex, const QString &filePath, quint64 *blocksSent)
{
    std::FILE *file = openImageFile(filePath);
    // Opening failures return -1 with a message, and header failures return the reader's code.
    if (!file) {
        showProgress(QStringLiteral("cannot read file ") + filePath, 1, QString());
        return -1;
    }
    CameraImageReader reader(file);
    const int header = reader.readHeader();
    if (header != 0) {
        std::fclose(file);
        // Here -3 is reported as no update file and the other codes as unreadable.
        showProgress((header == -3 ? QStringLiteral("no software update file ") : QStringLiteral("cannot read file "))
                         + filePath,
                     1, QString());
        return header;
    }
    // Sections are read one after another from the same file position, and the first failure stops
    // the image.
    for (quint32 s = 0; s < reader.sectionCount; ++s) {
        const int result = transferCameraSection(file, cameraIndex, blocksSent);
        if (result != 0) {
            std::fclose(file);
            showProgress(QStringLiteral("update not successful ") + filePath, 1, QString());
            return result;
        }
    }
    std::fclose(file);
    return 0;
}

int MoxWizardPage::transferCameraSection(std::FILE *file, int cameraIndex, quint64 *blocksSent)
{
    const QString cannotRead = QStringLiteral("cannot read file");
    CameraSectionReader reader(file);
    const int header = reader.readHeader();
    if (header != 0) {
        showProgress(cannotRead, 1, QString());
        return header;
    }
    const quint32 blocks = reader.blockCount;
    progressPercent = 0;
    showProgress(QString(), 0, QString());
    // The estimate is 20 s per 37970 blocks, so 75940 blocks give 40 s.
    remainingSeconds = int(double(blocks) * 20.0 / 37970.0);
    remainingTimer->start();

    // Every failure stops the countdown and leaves the bar at 1.
    const auto fail = [this](int code, const QString &text) {
        remainingTimer->stop();
        showProgress(text, 1, QString());
        return code;
    };
    char block[MoxImageFormat::BlockBufferSize];
    char text[EncodedBlockSize];
    for (quint32 i = 0; i < blocks; ++i) {
        const bool last = i + 1 == blocks;
        const double percent = double(i) / double(blocks) * 100.0;
        // The percent is computed before the block is sent, so the first block shows 1 and 98 is
        // the highest value shown. Block 2500 of 10000 gives 25.
        progressPercent = percent < 1.0 ? 1 : percent > 98.0 ? 98 : int(percent);
        showRemainingTime();
        QCoreApplication::processEvents();

        int length = 0;
        const int read = reader.readBlock(block, &length);
        if (read != 0)
            return fail(read, cannotRead);
        ControllerFileTransfer::encodeTransferText(text, block, length);
        const QByteArray command = "milvor2 set camera update c"
            + QByteArray::number(cameraIndex + 1).rightJustified(2, '0') + ' ' + QByteArray::number(blocks) + ' '
            + QByteArray::number(i + 1) + ' ' + QByteArray(text);
        // A command the connection could not carry whole is not sent.
        if (command.size() > IOManager::TextSize - 1)
            return fail(last ? -222 : -200, cannotRead);
        // Only the last block waits up to 45 s for its answer.
        if (last)
            io->prepareNextCommand(false, CameraLastBlockMs, false);
        // The buffer is zeroed so that the prefix check below sees an empty reply if nothing was
        // written.
        char reply[IOManager::TextSize] = {0};
        if (io->sendCommand(reply, "%s", command.constData()) != 0)
            return fail(last ? -222 : -200, cannotRead);
        // Quotes are stripped before matching, so a quoted error code is recognised too. -26 maps
        // to -300 and any other error to -333.
        if (std::strncmp(reply, "milvor2 err", 11) == 0) {
            const QByteArray unquoted = QByteArray(reply).replace('"', QByteArray());
            if (unquoted.startsWith("milvor2 err -26"))
                return fail(-300, QStringLiteral("camera update failed"));
            return fail(-333, QStringLiteral("update failed"));
        }
        // A block is counted only after a reply that is not an error.
        if (blocksSent)
            ++*blocksSent;
    }
    remainingTimer->stop();
    return 0;
}

#include "moc_moxwizardpage.cpp"
