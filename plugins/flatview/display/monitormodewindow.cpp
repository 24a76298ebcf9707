/*
 * Builds a camera monitor window inside a dock widget and lets that dock switch between its dock
 * area and full screen. The dock saves its docked height before going full screen and restores it
 * when it docks again. Whenever the dock becomes visible it hands focus to the window's view. The
 * window's bar holds a cameras-per-tab slider: a user change leaves as slider_value_changed with
 * the window id, changes from other windows arrive in receive_set_slider_value, and values pushed
 * by the master are set with signals blocked so they are not sent back. Keys go to the master or
 * toggle full screen, and showing window 0 asks the master to send the current tab.
 */
#include "monitormodewindow.h"

#include "cameranode.h"
#include "monitormodemaster.h"
#include "monitormodewidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QWindow>

// --- MonitorModeDockWidget --------------------------------------------------

MonitorModeDockWidget::MonitorModeDockWidget(const QString &title, QWidget *parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags), m_dockedHeight(height())
{
    // Runs the docked path once, so a new dock starts non-floating, with plain window flags and
    // the height read in the initializer.
    showDocked();
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QDockWidget::visibilityChanged, this, &MonitorModeDockWidget::on_visibilityChanged);
}

void MonitorModeDockWidget::enterFullScreen()
{
    // Returns early so a second call cannot overwrite the saved docked height with the full-screen
    // height.
    if (isFullScreenShown())
        return;
    m_dockedHeight = height();
    QScreen *screen = nullptr;
    // The screen comes from the top-level window's native handle, with the primary screen as
    // fallback when there is no handle yet. The geometry is set before showFullScreen so the dock
    // opens on that screen.
    if (QWidget *top = window()) {
        if (QWindow *handle = top->windowHandle())
            screen = handle->screen();
    }
    if (!screen)
        screen = QApplication::primaryScreen();
    setFloating(true);
    // Changing the flags hides the widget in Qt; showFullScreen below shows it again.
    setWindowFlags(Qt::Window);
    if (screen)
        setGeometry(screen->geometry());
    showFullScreen();
}

void MonitorModeDockWidget::showDocked()
{
    // Leaves the full-screen state before docking, then restores the height saved by
    // enterFullScreen and clears the Qt::Window flag that enterFullScreen set.
    showNormal();
    setFloating(false);
    raise();
    focusView();
    resize(width(), m_dockedHeight);
    setWindowFlags(Qt::WindowFlags());
}

void MonitorModeDockWidget::focusView()
{
    // Does nothing when the dock's widget is not a MonitorModeWindow.
    if (auto window = qobject_cast<MonitorModeWindow *>(widget()))
        window->view()->setFocus();
}

void MonitorModeDockWidget::closeEvent(QCloseEvent *event)
{
    // Closing a floating or full-screen dock only docks it again; the close reaches QDockWidget
    // only when the dock is already docked.
    if (isFloating()) {
        showDocked();
        event->ignore();
        return;
    }
    QDockWidget::closeEvent(event);
}

void MonitorModeDockWidget::on_visibilityChanged(bool visible)
{
    // Focus goes to the view so that key presses start there when the dock appears.
    if (visible)
        focusView();
}

// --- MonitorModeWindow ------------------------------------------------------

MonitorModeWindow::MonitorModeWindow(IOManager *ioManager, MonitorModeDockWidget *dock, BackendVersions *,
                                     int windowId, MonitorModeMaster *master, int maxCamerasPerTab,
                                     bool openGlMonitorMode, QTimeLine *timeLine)
    : QWidget(dock), m_windowId(windowId), m_master(master), m_maxCamerasPerTab(maxCamerasPerTab)
{
    setObjectName(QStringLiteral("MonitorModeWindowClass"));
    setWindowTitle(QStringLiteral("MonitorModeWindow"));
    resize(528, 92);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setContentsMargins(11, 9, 11, 11);

    m_tabControl = new QWidget(this);
    m_tabControl->setObjectName(QStringLiteral("widget_tab_control"));
    m_tabControl->setMinimumHeight(20);
    auto bar = new QHBoxLayout(m_tabControl);
    bar->setObjectName(QStringLiteral("horizontalLayout"));
    bar->setContentsMargins(0, 0, 0, 0);
    m_info = new QLabel(m_tabControl);
    m_info->setObjectName(QStringLiteral("label_info"));
    m_info->setFixedHeight(20); // a text appearing must not resize the view
    bar->addWidget(m_info);
    bar->addStretch();
    auto perTab = new QLabel(tr("cameras per tab:"), m_tabControl);
    perTab->setObjectName(QStringLiteral("label_num_cam_per_tab"));
    bar->addWidget(perTab);
    m_num = new QLabel(m_tabControl);
    m_num->setObjectName(QStringLiteral("label_num"));
    m_num->setMinimumSize(32, 20);
    m_num->setWhatsThis(tr("The current number of cameras displaying in each Monitor 2DOF window."));
    bar->addWidget(m_num);
    m_numMin = new QLabel(m_tabControl);
    m_numMin->setObjectName(QStringLiteral("label_num_min"));
    bar->addWidget(m_numMin);
    m_slider = new QSlider(Qt::Horizontal, m_tabControl);
    // This object name, and the toggle button's below, must match the on_<name>_<signal> slots
    // that connectSlotsByName wires up; renaming either breaks those connections.
    m_slider->setObjectName(QStringLiteral("horizontalSlider_num_cam"));
    m_slider->setFixedSize(200, 20);
    m_slider->setPageStep(1);
    // Without tracking, valueChanged fires only when the handle is released; the sliderMoved slot
    // keeps the number label current while dragging.
    m_slider->setTracking(false);
    m_slider->setTickPosition(QSlider::NoTicks);
    m_slider->setWhatsThis(tr("<html><body><p>Change the number of cameras displaying in each Monitor 2DOF "
                              "window.</p></body></html>"));
    bar->addWidget(m_slider);
    m_numMax = new QLabel(m_tabControl);
    m_numMax->setObjectName(QStringLiteral("label_num_max"));
    bar->addWidget(m_numMax);
    m_layout->addWidget(m_tabControl);

    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("btn_toggle_tab_control"));
    m_toggle->setFlat(true);
    m_toggle->setFixedHeight(9);
    QFont small = m_toggle->font();
    small.setPointSize(4);
    m_toggle->setFont(small);
    m_toggle->setIconSize(QSize(9, 9));
    m_toggle->setCursor(Qt::SplitVCursor);
    m_toggle->setFocusPolicy(Qt::NoFocus);
    m_layout->addWidget(m_toggle);

    m_space = new QWidget(this);
    m_space->setObjectName(QStringLiteral("widget_space"));
    m_space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addWidget(m_space);

    m_view = new MonitorModeWidget(ioManager, this, master, windowId, openGlMonitorMode, timeLine);
    m_view->setWhatsThis(tr("This window shows visible markers for each camera."));
    m_layout->addWidget(m_view);
    m_space->hide();

    QMetaObject::connectSlotsByName(this);
    // Set before and after the range so the final value is the master's number clamped into
    // 2..maxCamerasPerTab, or 2 without a master. For example, master 6 and maximum 4 give 6, then
    // 4 after setRange, then 4 again.
    setSliderQuietly(master ? master->camerasPerTab() : 2);
    m_slider->setRange(2, maxCamerasPerTab);
    setSliderQuietly(master ? master->camerasPerTab() : 2);
    m_numMin->setText(QStringLiteral("2"));
    m_numMax->setText(QString::number(maxCamerasPerTab));
    m_num->setText(QString::number(m_slider->value()));
}

void MonitorModeWindow::setSliderQuietly(int value)
{
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(value);
}

bool MonitorModeWindow::isShowingOneCamera() const
{
    return m_view->isShowingOneCamera();
}

void MonitorModeWindow::showOnlyCamera(CameraNode *node)
{
    if (!node)
        return;
    // The view toggles, so the text follows its new state: camera index 2 shows "showing only
    // camera c03", and leaving single-camera mode clears the text.
    m_view->toggleOneCamera(node);
    if (m_view->isShowingOneCamera())
        m_info->setText(QStringLiteral("showing only camera c%1").arg(node->cameraIndex() + 1, 2, 10, QLatin1Char('0')));
    else
        m_info->clear();
}

QString MonitorModeWindow::infoText() const
{
    return m_info->text();
}

void MonitorModeWindow::setMaxCamerasPerTab(int max)
{
    m_maxCamerasPerTab = max;
    {
        // The blocker covers the range change as well as the new value, so a clamp done by
        // setRange also stays silent.
        const QSignalBlocker blocker(m_slider);
        m_slider->setRange(2, max);
        m_slider->setValue(m_master ? m_master->camerasPerTab() : 2);
    }
    m_numMax->setText(QString::number(max));
    m_num->setText(QString::number(m_slider->value()));
}

void MonitorModeWindow::setCamerasPerTab(QVector<int> *order, int value)
{
    // The view gets the order before the slider moves. The slider is set quietly so this value,
    // which came from outside, is not emitted again.
    m_view->setCameraOrder(order, value);
    setSliderQuietly(value);
    m_num->setText(QString::number(value));
}

void MonitorModeWindow::setEditMode(bool on)
{
    m_view->setEditMode(on);
}

void MonitorModeWindow::stopView()
{
    m_view->detach();
}

void MonitorModeWindow::addCameraNode(CameraNode *node)
{
    m_view->addNode(node);
}

void MonitorModeWindow::removeAllNodes()
{
    m_view->clearNodes();
}

MonitorModeDockWidget *MonitorModeWindow::dock() const
{
    // Null when the window's parent is not a MonitorModeDockWidget; the callers below check for
    // that.
    return qobject_cast<MonitorModeDockWidget *>(parentWidget());
}

bool MonitorModeWindow::isDockFullScreen() const
{
    return dock() && dock()->isFullScreenShown();
}

void MonitorModeWindow::toggleFullScreen()
{
    MonitorModeDockWidget *d = dock();
    if (!d)
        return;
    if (d->isFullScreenShown())
        d->showDocked();
    else
        d->enterFullScreen();
}

void MonitorModeWindow::on_horizontalSlider_num_cam_valueChanged(int value)
{
    // Reached once the handle is released, never through setSliderQuietly. The window id lets
    // receivers skip their own value, and any single-camera text is cleared.
    emit slider_value_changed(m_windowId, value);
    m_num->setText(QString::number(value));
    m_info->clear();
}

void MonitorModeWindow::on_horizontalSlider_num_cam_sliderMoved(int value)
{
    m_num->setText(QString::number(value));
    m_info->clear();
}

void MonitorModeWindow::on_btn_toggle_tab_control_clicked()
{
    // Only flips the flag and reports it; the bar itself changes when
    // receive_set_tab_control_visibility is called.
    m_tabControlVisible = !m_tabControlVisible;
    emit tab_control_visibility_changed(m_tabControlVisible);
}

void MonitorModeWindow::receive_set_slider_value(int window_id, int value)
{
    // Skips the value this window sent itself and any value it already shows. The setValue below
    // is not blocked, so it emits slider_value_changed with this window's id; a window that
    // already holds the value returns here, which stops the exchange.
    if (window_id == m_windowId || m_slider->value() == value)
        return;
    m_slider->setValue(value);
    m_num->setText(QString::number(value));
}

void MonitorModeWindow::receive_set_tab_control_visibility(bool visible)
{
    // With a maximum of 2 the range 2..2 offers no choice, so the bar and toggle are hidden and
    // the margins stay 9. Otherwise the margins are 9 while the bar shows and 0 while it is
    // hidden.
    if (m_maxCamerasPerTab > 2) {
        m_tabControl->setVisible(visible);
        const int m = visible ? 9 : 0;
        m_layout->setContentsMargins(m, m, m, m);
        m_toggle->show();
        m_tabControlVisible = visible;
        return;
    }
    m_tabControl->hide();
    m_toggle->hide();
    m_layout->setContentsMargins(9, 9, 9, 9);
    m_tabControlVisible = false;
}

void MonitorModeWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys act only with a master. The event is always passed on to QWidget, which ignores it so
    // parent widgets see every key as well.
    if (m_master) {
        switch (event->key()) {
        case Qt::Key_C:
            m_master->change_cross();
            break;
        case Qt::Key_E:
            m_master->enterEditModeIfPossible();
            break;
        case Qt::Key_F:
            toggleFullScreen();
            break;
        case Qt::Key_G:
            m_master->change_grid();
            break;
        case Qt::Key_Escape:
            if (isDockFullScreen())
                dock()->showDocked();
            break;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void MonitorModeWindow::showEvent(QShowEvent *event)
{
    m_view->show();
    // Only window 0 asks the master to send the tab, so the other windows do not repeat the
    // request.
    if (m_windowId == 0 && m_master)
        m_master->sendTabChanged();
    QWidget::showEvent(event);
}

void MonitorModeWindow::hideEvent(QHideEvent *event)
{
    // The view is hidden and shown together with the window.
    m_view->hide();
    QWidget::hideEvent(event);
}

#include "moc_monitormodewindow.cpp"
