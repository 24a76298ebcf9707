/*
 * Shows one camera's panel in the room calibration progress. The constructor reads the camera's
 * serial once with "get camera camera cNN". Each call of update_progressBar polls "get status
 * camera_progress cNN" and switches the bar between the running style and the done style.
 * setMostActive restyles the group box with a thicker border. A failed command leaves the reply
 * empty, which the parsing helpers read as an empty serial or as 0 percent.
 */
#include "camerastatus.h"

#include "iomanager.h"
#include "spacelearnreplies.h"
#include "ui_camerastatus.h"

#include <QApplication>
#include <QPalette>

// The two sheets differ only in the gradient's first colour; update_progressBar picks DoneStyle at
// exactly 100 percent.
const char CameraStatus::RunningStyle[] =
    "QProgressBar{border: 1px solid grey;border-radius: 15px;}\nQProgressBar::chunk{background: "
    "qlineargradient(x1: 0, y1: 0.5, x2: 1, y2: 0.5, stop: 0 blue, stop: 1 white);}";
const char CameraStatus::DoneStyle[] =
    "QProgressBar{border: 1px solid grey;border-radius: 15px;}\nQProgressBar::chunk{background: "
    "qlineargradient(x1: 0, y1: 0.5, x2: 1, y2: 0.5, stop: 0 green, stop: 1 white);}";

CameraStatus::CameraStatus(IOManager *io, QWidget *parent, BackendVersions *versions, int index)
    : QGroupBox(parent), ui(new Ui::CameraStatus), m_io(io), m_versions(versions), m_index(index)
{
    ui->setupUi(this);
    // The title is the index counted from one, in two digits: index 0 gives "c01".
    setTitle(QStringLiteral("c%1").arg(index + 1, 2, 10, QLatin1Char('0')));
    setMostActive(false);
    // A failed command clears the reply, so word 6 is empty and the label shows only '#'.
    char reply[IOManager::TextSize] = "";
    if (m_io->sendCommand(reply, "milvor2 get camera camera c%02d", index + 1) != 0)
        reply[0] = '\0';
    m_serial = QString::fromLatin1(Spacelearn::word(reply, 6));
    ui->label_serial->setText(QLatin1Char('#') + m_serial);
    set_progressBar(0);
}

CameraStatus::~CameraStatus()
{
    delete ui;
}

void CameraStatus::set_progressBar(int value)
{
    ui->progressBar->setValue(value);
}

void CameraStatus::set_tab_number(int value)
{
    m_tab = value;
    ui->label_tab->setText(QStringLiteral("tab %1").arg(value + 1, 2, 10, QLatin1Char('0')));
}

void CameraStatus::update_progressBar()
{
    char reply[IOManager::TextSize] = "";
    if (m_io->sendCommand(reply, "milvor2 get status camera_progress c%02d", m_index + 1) != 0)
        reply[0] = '\0';
    // cameraProgressPercent gives 0 for a reply it cannot read and caps its result at 1000, so
    // 1200 percent arrives as 1000.
    const int percent = Spacelearn::cameraProgressPercent(reply);
    // Only exactly 100 gets the green done style; any other value, 99 or 150 included, keeps the
    // running style.
    ui->progressBar->setStyleSheet(QLatin1String(percent == 100 ? DoneStyle : RunningStyle));
    ui->progressBar->setValue(percent <= 0 ? 0 : percent);
}

void CameraStatus::setMostActive(bool highlighted)
{
    // The frame and its title both take the application palette's active Base and WindowText
    // colours, so the panel follows the palette. Highlighting only changes the frame's border from
    // 0 to 4 px.
    const QPalette palette = QApplication::palette();
    const QString base = palette.color(QPalette::Active, QPalette::Base).name();
    const QString text = palette.color(QPalette::Active, QPalette::WindowText).name();
    const QString style = highlighted
        ? QStringLiteral("QGroupBox{background-color: %1;color: %2;border: 4px solid gray;border-radius: 5px;"
                         "margin-top: 1ex;}\n QGroupBox::title {subcontrol-origin: margin;subcontrol-position: top "
                         "center;padding: 0 3px;border: 1px solid gray;border-radius: 5px;background-color: "
                         "%3;color: %4;}")
        : QStringLiteral("QGroupBox{background-color: %1;color: %2;border: 0px solid gray;border-radius: 5px;"
                         "margin-top: 1ex;}\nQGroupBox::title {subcontrol-origin: margin;subcontrol-position: top "
                         "center;padding: 0 3px;border: 1px solid gray;border-radius: 5px;background-color: "
                         "%3;color: %4;}");
    setStyleSheet(style.arg(base, text, base, text));
}

#include "moc_camerastatus.cpp"
