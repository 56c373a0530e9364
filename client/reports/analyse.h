#pragma once
// The pivot analyser control `analyse`: our pivot surface under a toolbar of its own, with a pane
// of pivot templates, the handling of analysis files (*.ANS), copying, and the export of the whole
// pivot into the table editor. The design window (frmAnalysDesign) and the pivot windows of the
// statistics windows host it.
//
// A host that analyses a query:
//     analyse1->setConnectionString(var::readConnectionString);  // the reading login
//     analyse1->setCommandText(query);         // runs it read-only; throws on failure
//     analyse1->changeFlag = false;            // loading the data is no change
//     analyse1->DispFieldList(true);
// and when it closes asks confirmClose() (the question "文件的内容已改变,希望保存文件吗?").
//
// The query of a design always runs as a pivot::AnalysisRun: one SELECT statement, read-only, on a
// connection of its own under the reading login, opened for the run and closed after it, within
// the time limit; anything else is refused with a message and nothing is run.
#include "client/reports/PivotDefinition.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvo::bar {
class ActionBar;
class Tool;
}  // namespace orvo::bar
namespace orvo::core {
class Ticker;
}
namespace orvo::pivot {
class AnalysisRun;
class PivotView;
class Source;
}  // namespace orvo::pivot

namespace orvo::client {

class analyse : public QMainWindow {
    Q_OBJECT
public:
    explicit analyse(QWidget* parent = nullptr);
    ~analyse() override;

    // The most data fields a design may have: each is a column of every line of the pivot and a
    // button of its data area. A design file with more is refused with tooManyDataFieldsText.
    static constexpr int kMaxDataFields = 256;
    static QString tooManyDataFieldsText(qsizetype count);

    // The document's file; empty until it was opened from a file or saved to one.
    QString sPath;
    // Unsaved changes of the design: every change the user makes to the pivot sets it.
    bool changeFlag = false;

    // The connection string of the reading login the design's query runs on (each run opens a
    // connection of its own with it); empty: queries are refused.
    void setConnectionString(const QString& connectionString);
    QString connectionString() const { return m_connectionString; }
    // What the design's connection element shows: the kind of connection it reads through
    // ("ORVO.SQLite", "ORVO.PostgreSQL"), never a login; empty without a connection string.
    QString ConnectionString() const;

    // The query whose result the pivot analyses. Setting it runs it read-only on the connection and
    // shows its columns in the field list, keeping the design; it throws pivot::QueryRefused,
    // pivot::QueryStopped or db::DbError and then changes nothing. An empty query empties the pivot.
    QString CommandText() const { return m_commandText; }
    void setCommandText(const QString& commandText);

    // Shows (true) or hides the pivot's field list.
    void DispFieldList(bool vbDisp);
    bool DisplayFieldList() const;
    void setDisplayFieldList(bool visible) { DispFieldList(visible); }

    // The whole design as text (PivotDefinition.h). Setting it loads a design, ignoring every error
    // (a design that cannot be loaded leaves the pivot as it was).
    QString XMLData() const;
    void setXMLData(const QString& xml);

    // Saves the document (asking for a name the first time); true when it was saved.
    bool doSave();
    // Opens the analysis file at vbPath into this analyser; a file that cannot be loaded is
    // reported and leaves the path and the document as they were.
    void setXMLURL(const QString& vbPath);
    // Shows or hides the template pane and reloads its list (the name is spelt so).
    void showModelVisilbe(bool vbVisible);

    // The question a host asks before it closes: true when it may close (nothing to save, the
    // user declined to save, or the save succeeded, which clears changeFlag).
    bool confirmClose();

    // A query runs off the window's thread: meanwhile the analyser shows the progress line
    // `runText` ("正在查询，已读取 n 行...") and the button `btnCancel` "取消" in the panel `runPanel`,
    // its tools and pivot take no input, and the windows keep painting. The call that ran the
    // query returns when it has ended. cancelRun() ends it as the button does.
    bool isRunning() const { return bool(m_run); }
    void cancelRun();
    QWidget* runPanel() const { return m_runPanel; }

    // Parts, for the hosts and the tests.
    bar::ActionBar* bar() const { return ActiveBar21; }
    pivot::PivotView* pivotTable() const { return PivotTable1; }
    QTreeWidget* modelList() const { return ListView1; }
    QToolButton* helpButton() const { return Picture2; }
    // The table-editor window of this analyser's exports (null before the first one).
    QWidget* tableEditorWindow() const { return m_tableEditor.data(); }

signals:
    // The user changed the design (changeFlag has just been set).
    void viewChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Prepared;
    enum class Failure { None, Format, Refused, Database };
    struct Outcome {
        Failure failure = Failure::None;
        QString message;
        int number = 0;
        QString source;
    };

    void onToolClick(bar::Tool* tool);
    void onViewChanged();
    // The design a text holds, with its query's rows; nothing when it cannot be loaded.
    std::optional<Prepared> prepare(const QString& xml, Outcome* outcome) const;
    void apply(const Prepared& prepared);
    // The rows of a query, run as told at isRunning(). Throws what pivot::AnalysisRun::run throws.
    std::shared_ptr<const pivot::Source> runQuery(const QString& sql) const;
    void showProgress() const;
    void holdInput(bool held) const;
    // Tells the user which fields of the design the query's result lacks (they were taken out).
    void noticeDropped(const QStringList& names);
    void reportFailure(const Outcome& outcome, const QString& procName);
    void setHolderCaption(const QString& path);
    analyse* newDesignWindow();

    void editInTableEditor();
    void loadModelList();
    QString readAnalysisFile(const QString& path) const;
    bool writeAnalysisFile(const QString& path, const QString& definition);
    void openFile();
    void doSaveAs();
    // The save dialog, then the question before an existing file is replaced; empty when the
    // dialog was cancelled or the file is not to be replaced.
    QString chooseSaveName(const QString& title, const QString& filter, const QString& start);
    void openTemplate(QTreeWidgetItem* item, bool byDoubleClick);
    void openHelp();

    bar::ActionBar* ActiveBar21 = nullptr;
    pivot::PivotView* PivotTable1 = nullptr;
    QWidget* Picture3 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QToolButton* Picture2 = nullptr;
    QString m_connectionString;
    // The run in progress, and its panel.
    mutable std::shared_ptr<pivot::AnalysisRun> m_run;
    QWidget* m_runPanel = nullptr;
    QLabel* m_runText = nullptr;
    QPushButton* m_btnCancel = nullptr;
    core::Ticker* m_runTicker = nullptr;
    QString m_commandText;
    QPointer<QWidget> m_tableEditor;
};

}  // namespace orvo::client
