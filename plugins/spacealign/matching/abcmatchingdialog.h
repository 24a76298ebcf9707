#ifndef MILVOR2_ABCMATCHINGDIALOG_H
#define MILVOR2_ABCMATCHINGDIALOG_H

// The room adjustment by reference points: the operator enters or loads
// points of an object, touches the same points with a tip-calibrated tool,
// and the dialog fits the rigid transformation between the room and the
// object. "OK" hands it on with applyTrafoRequest.
//
// receiveData runs in the connection's data thread: it parses with the
// dialog's own parser, gathers tip samples and hands everything else to the
// GUI thread by queued signals. The values both threads read are atomics.

#include "bsmath.h"
#include "matchingcore.h"

#include <QDialog>
#include <QList>
#include <QTimer>
#include <QVector>

#include <QMetaType>

#include <atomic>
#include <memory>

// The matched pose travels by signal.
Q_DECLARE_METATYPE(bsMatrix)

class IOManager;
class MilvorParser;
class QCheckBox;
class QComboBox;
class QLabel;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTextEdit;
struct BackendVersions;

class AbcMatchingDialog : public QDialog
{
    Q_OBJECT

public:
    AbcMatchingDialog(IOManager *io, const BackendVersions *versions, QWidget *parent);
    ~AbcMatchingDialog() override;

    // Data thread. -1 without parser, -2 for a line the parser rejects, else 0.
    int receiveData(const char *lineKind, const char *line);

    // The file parts of load and save, without the file dialogs.
    bool loadFile(const QString &path);
    bool saveFile(const QString &path);

    const bsMatrix &transformation() const { return trafo; }
    QVector<MatchPoint> referencePointList() const { return referencePoints; }
    QVector<MatchPoint> measuredPointList() const { return measuredPoints; }

    // A data line no longer than this, with its NUL, is parsed; a longer one
    // is dropped whole.
    enum { LineBufferSize = 10240 };

public slots:
    int update_and_exec();

signals:
    void applyTrafoRequest(const bsMatrix &transformation);
    void startTipMea();
    void do_updateProgressbar(double seconds);
    void do_addMeasuredPoint(double x, double y, double z);
    void do_setTrafoText(const QString &text);

private slots:
    void on_w_measureButton_clicked();
    void on_w_loadButton_clicked();
    void load();
    void on_pushButton_save_clicked();
    void on_pushButton_addRefPoint_clicked();
    void on_pushButton_removeRefPoint_clicked();
    void on_tableWidget_referencePoints_clicked(const QModelIndex &index);
    void on_tableWidget_referencePoints_itemChanged(QTableWidgetItem *item);
    void on_tableWidget_measuredPoints_itemSelectionChanged();
    void on_comboBox_meatool_currentIndexChanged(int index);
    void on_w_removeButton_clicked();
    void remove();
    void on_pushButton_clearMeaPoints_clicked();
    void on_w_orderCheckBox_toggled(bool checked);
    void onOrderToggled(bool checked);
    void on_w_applyButton_clicked();
    void apply();
    void on_w_closeButton_clicked();
    void on_pushButton_help_clicked();
    void updateProgressbar(double seconds);
    void showTrackingStatus();
    void addMeasuredPoint(double x, double y, double z);
    void setTrafoText(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void processTool(int index);
    double evaluateSamples(double *variance);
    void matchPoints();
    void readReferencePointsFromTable();
    void appendReferenceRow(const MatchPoint &point);
    void fillReferenceTable();
    void setMeasuredRow(int row, const MatchPoint &point);
    void updateMeasuredButtons();
    void updateReferenceButtons();
    void fillToolBox();
    bool readToolAvailable();
    void stopStatus();
    int selectedMeasuredRow() const;
    void message(const char *text);
    void setNotice(const QString &text);
    void forgetDurationNotice();
    void fitColumns(QTableWidget *table);

    IOManager *io;
    std::atomic<int> numberOfTools{0}; // read by the data thread
    bool toolAvailable = false;
    std::atomic<double> measurementDuration{1.0};
    std::atomic<int> selectedTool{-1};
    std::atomic<bool> toolTracked{false};
    std::atomic<double> tipTolerance{1.5};
    QTimer statusTimer;
    char lineBuffer[LineBufferSize];
    std::unique_ptr<MilvorParser> parser;
    struct Sample
    {
        double timestamp;
        bsVector tipPosition;
    };
    QVector<Sample> samples;
    bsVector measuredPoint;
    bool ready = false;
    bool durationNotice = false; // label_error tells of a refused duration
    double elapsed = 0;
    bool startButtonDown = false; // data thread only
    int toolIndex = 0;
    bsMatrix trafo;
    QVector<MatchPoint> referencePoints;
    QVector<MatchPoint> measuredPoints;
    QVector<MatchPoint> matchedPoints;

    QLabel *label_error = nullptr;
    QTableWidget *tableWidget_referencePoints = nullptr;
    QTableWidget *tableWidget_measuredPoints = nullptr;
    QCheckBox *w_orderCheckBox = nullptr;
    QCheckBox *w_replaceCheckBox = nullptr;
    QPushButton *w_loadButton = nullptr;
    QPushButton *pushButton_save = nullptr;
    QPushButton *pushButton_addRefPoint = nullptr;
    QPushButton *pushButton_removeRefPoint = nullptr;
    QPushButton *w_measureButton = nullptr;
    QPushButton *w_removeButton = nullptr;
    QPushButton *pushButton_clearMeaPoints = nullptr;
    QPushButton *pushButton_help = nullptr;
    QPushButton *w_applyButton = nullptr;
    QPushButton *w_closeButton = nullptr;
    QProgressBar *progressBar = nullptr;
    QLabel *label_meaTool = nullptr;
    QComboBox *comboBox_meatool = nullptr;
    QLabel *label_trackedIcon = nullptr;
    QTextEdit *w_trafoText = nullptr;
};

// How the matching works and the reference point file format.
class MatchingHelp : public QDialog
{
    Q_OBJECT
public:
    explicit MatchingHelp(QWidget *parent = nullptr);
};

#endif
