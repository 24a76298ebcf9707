/*
 * Decides whether to ask about modulated flash and carries out the answer. checkAndExec reads the
 * camera count and each camera's modulated_flash setting, stopping with 0 at the first failed read
 * or at the first camera already set to yes. Only then does fillCameraList fill the combo box, and
 * an empty list also gives 0 without showing the dialog. Each item shows the model description and
 * the second word of the camera record, and holds the camera number that the Yes button uses.
 */
#include "checkmodulatedflashdlg.h"

#include "controllercount.h"
#include "hovrikdevices.h"
#include "hovrikreport.h"
#include "iomanager.h"
#include "ui_checkmodulatedflashdlg.h"

#include <cstring>

static void initFlashDialogPictures()
{
    Q_INIT_RESOURCE(hovrikpictures);
}

CheckModulatedFlashDlg::CheckModulatedFlashDlg(QWidget *parent, IOManager *io)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint), ui(new Ui::CheckModulatedFlashDlgClass), connection(io)
{
    initFlashDialogPictures();
    ui->setupUi(this);
}

CheckModulatedFlashDlg::~CheckModulatedFlashDlg()
{
    delete ui;
}

int CheckModulatedFlashDlg::checkAndExec()
{
    int cameras = 0;
    if (getCount(connection, &cameras, CountLimit::Cameras, "camera number_of_cameras") != 0 || cameras < 1)
        return 0;
    char reply[IOManager::TextSize];
    for (int c = 1; c <= cameras; ++c) {
        // Cameras are addressed from 1 with two digits, e.g. camera 3 as c03.
        if (connection->getString(reply, "camera modulated_flash c%02d", c) != 0)
            return 0;
        if (std::strcmp(reply, "yes") == 0)
            return 0;
    }
    fillCameraList(cameras);
    if (ui->comboBox->count() == 0)
        return 0;
    return exec();
}

void CheckModulatedFlashDlg::fillCameraList(int cameras)
{
    ui->comboBox->clear();
    char reply[IOManager::TextSize];
    for (int c = 1; c <= cameras; ++c) {
        if (connection->getString(reply, "camera has_modulated_flash c%02d", c) != 0 || std::strcmp(reply, "yes") != 0)
            continue;
        if (connection->getString(reply, "camera camera c%02d", c) != 0)
            continue;
        const QStringList words = HovrikDevices::replyWords(reply);
        const QByteArray type = words.value(0).toLatin1();
        if (connection->getString(reply, "camera model_desc %s", type.constData()) != 0)
            continue;
        ui->comboBox->addItem(HovrikDevices::withoutQuotes(reply) + QLatin1Char(' ') + words.value(1), c);
    }
}

void CheckModulatedFlashDlg::on_pushButton_yes_clicked()
{
    const int camera = ui->comboBox->currentData().toInt();
    if (connection->setParameter("camera modulated_flash c%02d yes", camera) != 0)
        hovrikReport(connection, tr("Error: Unable to activate modulated flash"));
    // The dialog is accepted even when activation failed, so exec returns 1 after Yes either way.
    accept();
}

void CheckModulatedFlashDlg::on_pushButton_no_clicked()
{
    reject();
}

#include "moc_checkmodulatedflashdlg.cpp"
