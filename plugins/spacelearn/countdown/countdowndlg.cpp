/*
 * Counts down by one on each tick of a timer that startCountdown starts, shows the remaining
 * count, and ends the dialog with result 1 at zero. done stops the timer however the dialog ends.
 */
#include "countdowndlg.h"

#include "ui_countdowndlg.h"

namespace {
// Shared by every dialog and read only when a countdown starts.
int s_tickIntervalMs = 1000;
}

CountdownDlg::CountdownDlg(QWidget *parent) : QDialog(parent), ui(new Ui::CountdownDialog)
{
    ui->setupUi(this);
    connect(&m_timer, &QTimer::timeout, this, &CountdownDlg::updateCountdown);
}

CountdownDlg::~CountdownDlg()
{
    delete ui;
}

void CountdownDlg::setTickIntervalMs(int ms)
{
    s_tickIntervalMs = ms;
}

int CountdownDlg::tickIntervalMs()
{
    return s_tickIntervalMs;
}

void CountdownDlg::startCountdown(QString text, int seconds)
{
    ui->msg->setText(text);
    m_remaining = seconds;
    ui->lcdNumber->display(m_remaining);
    m_timer.start(s_tickIntervalMs);
}

void CountdownDlg::updateCountdown()
{
    --m_remaining;
    ui->lcdNumber->display(m_remaining);
    if (m_remaining <= 0)
        done(1);
}

void CountdownDlg::done(int result)
{
    // No tick may end a countdown that has already ended.
    m_timer.stop();
    QDialog::done(result);
}

#include "moc_countdowndlg.cpp"
