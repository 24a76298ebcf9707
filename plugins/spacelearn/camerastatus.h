#ifndef MILVOR2_CAMERASTATUS_H
#define MILVOR2_CAMERASTATUS_H

#include <QGroupBox>
#include <QString>

class IOManager;
struct BackendVersions;

namespace Ui {
class CameraStatus;
}

// One camera's panel in the room calibration progress: its name, serial,
// the 2D monitor's tab that shows it, its own progress (green when done) and
// a frame while the monitor reports it most active. It polls nothing by
// itself: the progress dialog calls update_progressBar().
class CameraStatus : public QGroupBox
{
    Q_OBJECT
public:
    // index counts from 0; reads the camera's serial from the controller.
    CameraStatus(IOManager *io, QWidget *parent, BackendVersions *versions, int index);
    ~CameraStatus() override;

    void setMostActive(bool highlighted);
    int tabNumber() const { return m_tab; }
    QString serial() const { return m_serial; }

    // The bar's style sheets: running and done.
    static const char RunningStyle[];
    static const char DoneStyle[];

public slots:
    void set_progressBar(int value);
    void set_tab_number(int value);
    void update_progressBar();

private:
    Ui::CameraStatus *ui;
    IOManager *m_io;
    BackendVersions *m_versions;
    int m_index;
    QString m_serial;
    int m_tab = 0;
};

#endif
