#ifndef MILVOR2_COARSEADJUSTMENT_H
#define MILVOR2_COARSEADJUSTMENT_H

// The "&Coarse" tab of the room adjustment: the room turned in quarter turns
// by choosing the axes that point right and up in a picture of the room
// calibration's coordinate type; the tab writes the matching angles into the
// Fine tab. Beside it the table of camera positions.

#include "axesorientation.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>

class IOManager;
class QAbstractItemModel;
class QComboBox;
class QFrame;
class QPushButton;
class QStackedWidget;
class QTableView;
class SpacealignDlg2g;
struct BackendVersions;

class RenderArea : public QLabel
{
    Q_OBJECT
public:
    RenderArea(int size, QWidget *parent);
    void setType(int type);
    void setState(const AxesState &state);
    int type() const { return m_type; }
    AxesState state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
    QPixmap m_pixmap;
    int m_type = -1;
    AxesState m_state;
};

class CoarseAdjustment : public QWidget
{
    Q_OBJECT

public:
    CoarseAdjustment(IOManager *io, const BackendVersions *versions, SpacealignDlg2g *parent);

    void setCameraModel(QAbstractItemModel *model);
    void loadCoarse();
    void refreshFromAngles();
    AxesState currentState() const;
    int coordinateType() const { return m_coordinateType; }
    RenderArea *picture() const { return m_picture; }

    // The combo handlers write angles only while this is set.
    bool reacting = false;

signals:
    void do_btn_apply_enable(bool enable);

public slots:
    void on_comboBox_top_currentIndexChanged(int index);
    void on_comboBox_right_currentIndexChanged(int index);
    void on_pushButton_reset_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    int readCoordinateType();
    void applyState(const AxesState &state);
    void setTowardLabels(int toward);
    void afterAxisChange();

    IOManager *io;
    const BackendVersions *versions;
    SpacealignDlg2g *dialog;
    int m_coordinateType = 0;
    AxesOrientationTable table;
    RenderArea *m_picture = nullptr;

    QTableView *tableView = nullptr;
    QFrame *frame = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QComboBox *comboBox_right = nullptr;
    QComboBox *comboBox_top = nullptr;
    QLabel *label_left = nullptr;
    QLabel *label_bottom = nullptr;
    QLabel *label_bottom_left = nullptr;
    QLabel *label_top_right = nullptr;
    QPushButton *pushButton_reset = nullptr;
};

#endif
