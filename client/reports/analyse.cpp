/*
 * Runs the query of a pivot design, shows its rows, and reads, saves and exports designs. Text
 * from a file or template goes through readAnalysisFile to prepare, which parses it and fetches
 * the rows without touching the pivot, and then to apply, which puts query text, rows and layout
 * in place. Queries go through runQuery, which works on a second thread while a nested event loop
 * keeps the window alive; m_run marks a run in progress. sPath and changeFlag decide whether an
 * opened file replaces this document or goes to a new window. The connection string must be set
 * before a query runs.
 */
#include "client/reports/analyse.h"

#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/reports/TableEditorHandOver.h"
#include "client/reports/frmAnalysDesign.h"
#include "database/Schema.h"
#include "platform/bar/ActionBar.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/core/Ticker.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/pivot/AnalysisRun.h"
#include "platform/pivot/PivotGridView.h"
#include "platform/pivot/PivotView.h"
#include "platform/pivot/ReadOnlyQuery.h"
#include "platform/pivot/Source.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <thread>

namespace orvo::client {

namespace {

using ui::Messages;

const QString kFormatMessage = QStringLiteral("数据分析文件格式不正确!");
const QString kCopyFailedMessage = QStringLiteral("数据复制出错!");
const QString kHelpFile = QStringLiteral("pivot.html");

// The hourglass while the analyser reads or writes.
struct WaitCursor {
    // Qt stacks override cursors, so each one set needs exactly one restore. Tying the pair to a
    // scope keeps them balanced on an early return or an exception too, and copying is barred
    // because a copy would restore a second time.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The limits of an analysis run: the user's settings "ORVO", section "analyse" (timeLimit in
// seconds, maxRows, maxMegabytes), each falling back to its default when unset or not a positive
// number.
pivot::RunLimits runLimits() {
    // Starts out with the defaults of RunLimits, which serve below as the fallbacks.
    pivot::RunLimits limits;
    const core::UserSettings settings;
    // An empty text, "abc", "0" and "-5" all give the fallback; " 500 " is trimmed and gives 500.
    auto number = [&](const char* key, qint64 fallback) {
        bool ok = false;
        const qint64 n =
            settings.value(QStringLiteral("ORVO"), QStringLiteral("analyse"), QString::fromLatin1(key))
                .trimmed()
                .toLongLong(&ok);
        return ok && n > 0 ? n : fallback;
    };
    limits.unreadable = database::unreadableColumns();
    // Capped at one day, 86400 seconds. The comparison is made in 64 bits before the cast, so a
    // setting of 5000000000 becomes 86400 instead of overflowing the int.
    limits.seconds = int(std::min<qint64>(number("timeLimit", limits.seconds), 24 * 3600));
    limits.maxRows = number("maxRows", limits.maxRows);
    limits.maxMegabytes = number("maxMegabytes", limits.maxMegabytes);
    return limits;
}

// Compares the last three characters in either case, so "Sales.MDL" passes. A name shorter than
// three characters is compared whole and fails.
bool endsInMdl(const QString& fileName) {
    return fileName.right(3).compare(QLatin1String("mdl"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// What prepare hands to apply: the parsed design and the rows of its query, both complete before
// anything on screen changes. The rows are shared, so giving them to another window does not copy
// them.
struct analyse::Prepared {
    PivotDefinition definition;
    std::shared_ptr<const pivot::Source> source;
};

analyse::analyse(QWidget* parent) : QMainWindow(parent) {
    // A control inside its host window, not a window of its own.
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("analyse1"));

    PivotTable1 = new pivot::PivotView(this);
    ActiveBar21 = new bar::ActionBar(this, QStringLiteral("ActiveBar21"));
    // The band and tool names set here are looked up again as plain text in onToolClick,
    // showModelVisilbe and eventFilter, so a renamed key must be changed there as well.
    ActiveBar21->build({
        bar::BandDef{
            QStringLiteral("barStandard"),
            bar::BandKind::Toolbar,
            QStringLiteral("Standard"),
            {bar::button(QStringLiteral("open"), QStringLiteral("打开(&O)"), QStringLiteral("打开")),
             bar::button(QStringLiteral("save"), QStringLiteral("保存(&S)"), QStringLiteral("保存"))
                 .opening(QStringLiteral("bandSave")),
             bar::separator(),
             bar::button(QStringLiteral("mnuCopy"), QStringLiteral("复制(&C)"), QStringLiteral("复制")),
             bar::separator(),
             bar::check(QStringLiteral("modelVisible"), QStringLiteral("模板")).tip(QStringLiteral("模板")),
             bar::separator(),
             bar::button(QStringLiteral("mnuEdit"), QStringLiteral("格式编辑(&E)"),
                         QStringLiteral("格式编辑"))},
            bar::Dock::Top},
        bar::BandDef{QStringLiteral("bandSave"),
                     bar::BandKind::SubMenu,
                     QStringLiteral("保存"),
                     {bar::button(QStringLiteral("saveAs"), QStringLiteral("另存为..."))}},
        bar::BandDef{QStringLiteral("barModel"),
                     bar::BandKind::DockedPane,
                     QStringLiteral("报表模板"),
                     {bar::widget(QStringLiteral("model"))},
                     bar::Dock::Left,
                     false},
        bar::BandDef{QStringLiteral("mnuModel"),
                     bar::BandKind::Popup,
                     QStringLiteral("模板"),
                     {bar::button(QStringLiteral("openModel"), QStringLiteral("打开模板"))}},
    });
    // What the tools do, shown in the status line while the pointer rests on them.
    const struct {
        const char* key;
        const char* text;
    } descriptions[] = {
        {"open", "打开已有的文档"}, {"save", "保存当前文档"}, {"mnuCopy", "复制所选内容并放到剪贴板上"}};
    for (const auto& d : descriptions)
        if (bar::Tool* t = ActiveBar21->tool(QStringLiteral("barStandard"), QString::fromLatin1(d.key)))
            if (t->action())
                t->action()->setStatusTip(QString::fromUtf8(d.text));
    for (bar::Band* band : ActiveBar21->bands()) {
        if (QWidget* w = band->widget()) {
            QFont f = w->font();
            f.setPointSize(9);
            w->setFont(f);
        }
    }

    // The template pane: a borderless panel filled by the list.
    Picture3 = new QWidget;
    Picture3->setObjectName(QStringLiteral("Picture3"));
    auto* paneLayout = new QVBoxLayout(Picture3);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    ListView1 = new QTreeWidget(Picture3);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(1);
    // Mouse events of an item view arrive at its viewport and not at the list itself, so the
    // filter sits there; eventFilter tests for this same object.
    ListView1->viewport()->installEventFilter(this);
    paneLayout->addWidget(ListView1);
    ActiveBar21->tool(QStringLiteral("barModel"), QStringLiteral("model"))->setWidget(Picture3);

    ActiveBar21->setClientWidget(PivotTable1);

    // The help button at the left end of the pivot's own toolbar, shown exactly while it is.
    Picture2 = new QToolButton(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setToolTip(QStringLiteral("帮助"));
    Picture2->setText(QStringLiteral("?"));
    // Integer division gives a button of 27 by 22 pixels.
    Picture2->setFixedSize(405 / 15, 330 / 15);
    QToolBar* pivotTools = PivotTable1->toolBar();
    // value(0) is null when the toolbar has no actions yet, and inserting before null appends, so
    // an empty toolbar works too.
    pivotTools->insertWidget(pivotTools->actions().value(0), Picture2);

    connect(ActiveBar21, &bar::ActionBar::toolClick, this, &analyse::onToolClick);
    // Keeps the tool in step when the pane is closed by other means. onToolClick inverts the
    // checked state, so a stale check mark would make the next click hide a pane that is already
    // gone.
    connect(ActiveBar21, &bar::ActionBar::bandClose, this, [this](bar::Band* band) {
        if (band->name().compare(QLatin1String("barModel"), Qt::CaseInsensitive) == 0)
            ActiveBar21->setChecked(QStringLiteral("modelVisible"), false);
    });
    connect(PivotTable1, &pivot::PivotView::viewChanged, this, &analyse::onViewChanged);
    connect(Picture2, &QToolButton::clicked, this, &analyse::openHelp);

    // The panel of a running query, over the pivot's centre while it runs.
    m_runPanel = new QFrame(this);
    m_runPanel->setObjectName(QStringLiteral("runPanel"));
    static_cast<QFrame*>(m_runPanel)->setFrameShape(QFrame::StyledPanel);
    m_runPanel->setAutoFillBackground(true);
    auto* runLayout = new QHBoxLayout(m_runPanel);
    m_runText = new QLabel(m_runPanel);
    m_runText->setObjectName(QStringLiteral("runText"));
    m_btnCancel = new QPushButton(QStringLiteral("取消"), m_runPanel);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    runLayout->addWidget(m_runText, 1);
    runLayout->addWidget(m_btnCancel);
    m_runPanel->hide();
    connect(m_btnCancel, &QPushButton::clicked, this, &analyse::cancelRun);
    m_runTicker = new core::Ticker(200, this);
    connect(m_runTicker, &core::Ticker::tick, this, &analyse::showProgress);

    setFocusProxy(PivotTable1);
    changeFlag = false;
}

// Asks the run to stop and does not wait for it. The runQuery call that started it returns or
// throws later, once its worker has ended.
void analyse::cancelRun() {
    if (m_run)
        m_run->cancel();
}

// Disables the bands and the pivot one by one and not the whole window, because the run panel is a
// child of the window and its cancel button would be disabled with it.
void analyse::holdInput(bool held) const {
    for (bar::Band* band : ActiveBar21->bands())
        if (QWidget* w = band->widget())
            w->setEnabled(!held);
    PivotTable1->setEnabled(!held);
}

// Called once by runQuery before the panel shows and then at each tick, on the window's thread,
// while the worker is still reading.
void analyse::showProgress() const {
    const qint64 rows = m_run ? m_run->rowsRead() : 0;
    m_runText->setText(QStringLiteral("正在查询，已读取 %1 行...").arg(rows));
}

std::shared_ptr<const pivot::Source> analyse::runQuery(const QString& sql) const {
    // A second call can arrive because the event loop below keeps handling events. It has to be
    // turned away before m_run is overwritten, or cancelRun would lose hold of the first run.
    // prepare reports it as Refused, like a cancelled query.
    if (m_run)  // one run at a time per analyser
        throw pivot::QueryStopped(pivot::QueryStopped::Why::Cancelled, pivot::cancelledMessage());
    // The run is held both by m_run, for cancelRun and showProgress, and by the worker's own copy
    // of the pointer.
    auto run = std::make_shared<pivot::AnalysisRun>(m_connectionString, sql, runLimits());
    m_run = run;
    std::shared_ptr<const pivot::Source> source;
    std::exception_ptr failure;
    QEventLoop loop;
    // The worker writes to locals of this function by reference, which holds only because the
    // thread is joined before the function returns.
    std::thread worker([&, run] {
        try {
            source = run->run();
        } catch (...) {
            // An exception that left the thread function would end the program, so it is kept here
            // and thrown again on the calling thread.
            failure = std::current_exception();
        }
        // Queued, so that quit runs on the loop's own thread. A query that ends before exec()
        // starts is covered too: the event waits in the queue and ends the loop as soon as it
        // runs, whereas a direct quit at that moment would be lost.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The tools and the pivot take no input meanwhile; the panel's button does.
    holdInput(true);
    showProgress();
    m_runPanel->adjustSize();
    // At least 320 pixels wide, so that the growing row count has room. In a window 800 wide such
    // a panel starts at (800 - 320) / 2 = 240.
    m_runPanel->resize(std::max(m_runPanel->width(), 320), m_runPanel->height());
    m_runPanel->move((width() - m_runPanel->width()) / 2, (height() - m_runPanel->height()) / 2);
    m_runPanel->show();
    m_runPanel->raise();
    m_runTicker->start();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    loop.exec();
    QApplication::restoreOverrideCursor();
    // source and failure may be read only after the join. The wait is short, since posting quit is
    // the worker's last step.
    worker.join();
    m_runTicker->stop();
    m_runPanel->hide();
    holdInput(false);
    // Cleared before a failure is thrown on, as are the hold on input and the panel; otherwise a
    // failed query would leave the analyser locked and refuse the next run.
    m_run.reset();
    if (failure)
        std::rethrow_exception(failure);
    return source;
}

analyse::~analyse() = default;

void analyse::setConnectionString(const QString& connectionString) {
    m_connectionString = connectionString;
}

QString analyse::ConnectionString() const {
    if (m_connectionString.trimmed().isEmpty())
        return {};
    return db::ConnectionString::providerName(db::ConnectionString::parse(m_connectionString).engine());
}

void analyse::setCommandText(const QString& commandText) {
    // The new rows are fetched before any member changes, so a query that throws leaves the old
    // text and pivot together. A text of blanks counts as empty and gets an empty source without a
    // run.
    std::shared_ptr<const pivot::Source> source;
    if (commandText.trimmed().isEmpty()) {
        source = std::make_shared<const pivot::Source>();
    } else {
        source = runQuery(commandText);
    }
    m_commandText = commandText;
    noticeDropped(PivotTable1->setSource(source));
}

void analyse::DispFieldList(bool vbDisp) {
    PivotTable1->setFieldListVisible(vbDisp);
}

bool analyse::DisplayFieldList() const {
    return PivotTable1->isFieldListVisible();
}

// Built anew at each call from the query text and the pivot's present layout, so it includes the
// user's latest changes.
QString analyse::XMLData() const {
    return pivotFile::toXml(PivotDefinition{m_commandText, PivotTable1->pivotLayout()}, ConnectionString());
}

void analyse::setXMLData(const QString& xml) {
    Outcome outcome;
    if (const std::optional<Prepared> prepared = prepare(xml, &outcome))
        apply(*prepared);
}

// For a design of 300 fields the text names 300 and the limit 256. Exactly 256 fields still pass;
// 257 is the first count refused.
QString analyse::tooManyDataFieldsText(qsizetype count) {
    return QStringLiteral("该分析设计有 %1 个数据字段，超过了 %2 个的上限，未能打开。")
        .arg(count)
        .arg(kMaxDataFields);
}

// Checks in order of cost: the format, the number of data fields, then the query. The first
// failure fills outcome and returns nothing. The pivot, the path and the query text are not
// touched, so a caller can still give up or pass the result to another analyser.
std::optional<analyse::Prepared> analyse::prepare(const QString& xml, Outcome* outcome) const {
    *outcome = Outcome();
    const std::optional<PivotDefinition> definition = pivotFile::fromXml(xml);
    if (!definition) {
        outcome->failure = Failure::Format;
        outcome->message = kFormatMessage;
        return std::nullopt;
    }
    // Before the query runs: the pivot's cost grows with its data fields, and a design beyond any
    // use would hold the window for minutes.
    if (definition->layout.data.size() > kMaxDataFields) {
        outcome->failure = Failure::Refused;
        outcome->message = tooManyDataFieldsText(definition->layout.data.size());
        return std::nullopt;
    }
    // A design without a query keeps this empty source and still counts as loaded.
    Prepared prepared{*definition, std::make_shared<const pivot::Source>()};
    if (definition->commandText.trimmed().isEmpty())
        return prepared;
    // A refused or stopped query brings its own text for the user, so both become Refused. A
    // database error keeps its number and source as well, which reportFailure passes on.
    // Exceptions of other kinds go through to the caller.
    try {
        prepared.source = runQuery(definition->commandText);
    } catch (const pivot::QueryRefused& refused) {
        outcome->failure = Failure::Refused;
        outcome->message = refused.text;
        return std::nullopt;
    } catch (const pivot::QueryStopped& stopped) {
        outcome->failure = Failure::Refused;
        outcome->message = stopped.text;
        return std::nullopt;
    } catch (const db::DbError& error) {
        outcome->failure = Failure::Database;
        outcome->number = error.number;
        outcome->source = error.source;
        outcome->message = error.description;
        return std::nullopt;
    }
    return prepared;
}

void analyse::apply(const Prepared& prepared) {
    // Hidden while it loads, so that the half-loaded pivot never paints.
    PivotTable1->setUpdatesEnabled(false);
    m_commandText = prepared.definition.commandText;
    const QStringList dropped = PivotTable1->setSourceAndLayout(prepared.source, prepared.definition.layout);
    PivotTable1->setUpdatesEnabled(true);
    // Told only after painting is on again, because the message waits for the user and the pivot
    // behind it would stay blank meanwhile.
    noticeDropped(dropped);
}

void analyse::noticeDropped(const QStringList& names) {
    if (names.isEmpty())
        return;
    // Names ten fields at most. With 12 dropped, the first ten are followed by "等 12 个字段", which
    // is the total and not the number left out.
    constexpr int kNamed = 10;
    QString list = QStringList(names.mid(0, kNamed)).join(QStringLiteral("、"));
    if (names.size() > kNamed)
        list += QStringLiteral(" 等 %1 个字段").arg(names.size());
    Messages::show(QStringLiteral("查询结果中没有以下字段，已从设计中去掉：\n") + list, ui::Buttons::OK,
                   ui::Icon::Information, QString(), 0, this);
}

// procName is used for database errors alone; a wrong format or a refused query is shown as plain
// information.
void analyse::reportFailure(const Outcome& outcome, const QString& procName) {
    switch (outcome.failure) {
        case Failure::None:
            return;
        case Failure::Format:
        case Failure::Refused:
            Messages::show(outcome.message, ui::Buttons::OK, ui::Icon::Information, QString(), 0, this);
            return;
        case Failure::Database:
            mainClass::showError(outcome.number, outcome.source, outcome.message, procName);
            return;
    }
}

// The control sits inside a host, so the title goes to its direct parent; without a parent the
// analyser is a window itself and takes it.
void analyse::setHolderCaption(const QString& path) {
    QWidget* holder = parentWidget() ? parentWidget() : this;
    holder->setWindowTitle(mainClass::getFileName(path));
}

// The new window gets this analyser's connection string, so that it can run queries of its own.
// The result may be null, which callers must test.
analyse* analyse::newDesignWindow() {
    frmAnalysDesign* window = frmAnalysDesign::createWindow(m_connectionString);
    return window ? window->analyser() : nullptr;
}

void analyse::onViewChanged() {
    changeFlag = true;
    emit viewChanged();
}

void analyse::onToolClick(bar::Tool* tool) {
    const QString key = tool->key();
    auto is = [&key](const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("mnuEdit")) {
        editInTableEditor();
    } else if (is("mnuCopy")) {
        try {
            PivotTable1->copySelection();
        } catch (const std::exception&) {
            // A failed copy goes unnoticed, as it always has.
        }
    } else if (is("open")) {
        openFile();
    } else if (is("save")) {
        doSave();
    } else if (is("saveAs")) {
        doSaveAs();
    } else if (is("openModel")) {
        // The popup's command works on the current item, which the right click in eventFilter has
        // just set.
        openTemplate(ListView1->currentItem(), false);
    } else if (is("modelVisible")) {
        // The tool's state is read as the one before the click, so the pane takes the opposite:
        // checked means hide. The list is read again each time the pane is shown, which picks up
        // new template files.
        const bool shown = !tool->isChecked();
        ActiveBar21->setChecked(QStringLiteral("modelVisible"), shown);
        ActiveBar21->band(QStringLiteral("barModel"))->setVisible(shown);
        if (shown)
            loadModelList();
        ActiveBar21->recalcLayout();
    }
}

void analyse::showModelVisilbe(bool vbVisible) {
    ActiveBar21->setChecked(QStringLiteral("modelVisible"), vbVisible);
    ActiveBar21->band(QStringLiteral("barModel"))->setVisible(vbVisible);
    loadModelList();
    ActiveBar21->recalcLayout();
}

// --- Files -----------------------------------------------------------------------------------------

QString analyse::readAnalysisFile(const QString& path) const {
    // Puts this analyser's kind of connection into the text, the counterpart of the stripping in
    // writeAnalysisFile. An empty text is passed on as empty, which openTemplate tests for.
    const QString text = pivotFile::readText(path);
    if (text.isEmpty())
        return {};
    return pivotFile::fillConnectionString(text, ConnectionString());
}

bool analyse::writeAnalysisFile(const QString& path, const QString& definition) {
    const QString text = pivotFile::stripConnectionString(definition);
    bool written = false;
    {
        // The inner block ends the hourglass before the error message below appears.
        WaitCursor wait;
        written = pivotFile::writeText(path, text);
    }
    if (!written)
        Messages::show(
            path + QStringLiteral("\n没有打开该文件的权限。\n请向文件所有者或管理员联系以获得相应权限。"),
            ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("另存为"), 0, this);
    return written;
}

QString analyse::chooseSaveName(const QString& title, const QString& filter, const QString& start) {
    ui::DialogRequest request;
    request.kind = ui::DialogKind::SaveFile;
    request.title = title;
    request.filter = filter;
    request.directory = start;
    request.defaultSuffix = QStringLiteral("ANS");
    // Switching this on as well would ask the user twice about the same file.
    request.confirmOverwrite = false;  // the question below is the only one
    const ui::DialogAnswer answer = Messages::dialog(request, this);
    const QString name = answer.accepted ? answer.fileName : QString();
    // One return for two cases: an empty name when the dialog was cancelled, or a new file's name,
    // which needs no question.
    if (name.isEmpty() || !QFileInfo::exists(name))
        return name;
    const int replace =
        Messages::show(QStringLiteral("文件 ") + name + QStringLiteral(" 已存在。\n要替换它吗?"),
                       ui::Buttons::YesNo, ui::Icon::Warning, title, 0, this);
    return replace == ui::AnswerYes ? name : QString();
}

bool analyse::doSave() {
    try {
        bool written = false;
        // A document that has a file is written back to it without a question; the dialog is for
        // the first save.
        if (!sPath.isEmpty()) {
            written = writeAnalysisFile(sPath, XMLData());
        } else {
            const QString name =
                chooseSaveName(QStringLiteral("保存"), QStringLiteral("数据分析文件(*.ANS)"), QString());
            if (name.isEmpty())
                return false;
            written = writeAnalysisFile(name, XMLData());
            // The path is taken over only after the write succeeded, so a failed first save leaves
            // the document without a file and the next save asks again.
            if (written) {
                sPath = name;
                setHolderCaption(name);
            }
        }
        if (!written)
            return false;
        changeFlag = false;
        return true;
    } catch (const std::exception& error) {
        mainClass::showError(error, QStringLiteral("doSave"));
        return false;
    }
}

// The present path is offered as the start. Path, caption and changeFlag change only after a
// successful write; until then the document stays tied to its old file.
void analyse::doSaveAs() {
    const QString name = chooseSaveName(QStringLiteral("另存为"), QStringLiteral("表格文件(*.ANS)"), sPath);
    if (name.isEmpty())
        return;
    if (!writeAnalysisFile(name, XMLData()))
        return;
    sPath = name;
    setHolderCaption(name);
    changeFlag = false;
}

void analyse::openFile() {
    const QString name = Messages::openFileName(
        QString(), QStringLiteral("数据分析文件(*.ANS *.ans);;所有文件(*.*)"), QString(), this);
    if (name.isEmpty())
        return;
    // The file is read and its query run before anything changes, so that a file that cannot be
    // loaded leaves every window as it was.
    Outcome outcome;
    const std::optional<Prepared> prepared = prepare(readAnalysisFile(name), &outcome);
    if (!prepared) {
        reportFailure(outcome, QStringLiteral("openFile"));
        return;
    }
    // Only a window with neither a file nor changes is reused; either one is enough to send the
    // file to a new window.
    if (!sPath.isEmpty() || changeFlag) {
        // This window keeps its document; the file opens in a new design window.
        analyse* other = newDesignWindow();
        if (!other)
            return;
        WaitCursor wait;
        other->apply(*prepared);
        other->sPath = name;
        other->setHolderCaption(name);
        other->changeFlag = true;
        return;
    }
    apply(*prepared);
    sPath = name;
    setHolderCaption(name);
    changeFlag = true;
}

// Unlike openFile, this loads into the present analyser even when it holds a file or unsaved
// changes, so a caller who wants to keep those must ask confirmClose() first.
void analyse::setXMLURL(const QString& vbPath) {
    Outcome outcome;
    const std::optional<Prepared> prepared = prepare(readAnalysisFile(vbPath), &outcome);
    if (!prepared) {
        reportFailure(outcome, QStringLiteral("setXMLURL"));
        return;
    }
    apply(*prepared);
    sPath = vbPath;
    setHolderCaption(vbPath);
}

// --- Templates -----------------------------------------------------------------------------------

void analyse::loadModelList() {
    // Cleared before the folder is looked for, so a missing folder leaves an empty list and not
    // the old entries.
    ListView1->clear();
    const QDir folder(core::Paths::reportModelDir());
    if (!folder.exists())
        return;
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        if (!endsInMdl(file.fileName()))
            continue;
        auto* item = new QTreeWidgetItem(ListView1, {file.fileName()});
        item->setIcon(0, icon);
        // The row shows just the file name; the full path is kept as its key, from which
        // openTemplate reads the file.
        mainClass::setListItemKey(item, file.absoluteFilePath());
    }
}

void analyse::openTemplate(QTreeWidgetItem* item, bool byDoubleClick) {
    // Null after a double click below the last row, or when the list has no current item.
    if (!item)
        return;
    const QString text = readAnalysisFile(mainClass::getListItemKey(item).toString());
    std::optional<Prepared> prepared;
    if (!text.isEmpty()) {
        Outcome outcome;
        prepared = prepare(text, &outcome);
        // A template that is no design loads nothing; a query that is refused or fails is told.
        if (!prepared && outcome.failure != Failure::Format) {
            reportFailure(outcome, QStringLiteral("openModel"));
            return;
        }
    }
    if (changeFlag) {
        // This window keeps its changes; the template opens in a new design window.
        WaitCursor wait;
        analyse* other = newDesignWindow();
        // Both can be missing: the window may not have been made, and a text that is no design
        // leaves the new window without one.
        if (other && prepared)
            other->apply(*prepared);
        return;
    }
    if (!prepared)
        return;
    apply(*prepared);
    // Cleared after apply, so that change signals raised while loading do not count as the user's
    // edits.
    if (byDoubleClick)
        changeFlag = false;
}

bool analyse::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::RightButton) {
                const QPointF pos = e->position();
                const bool hit = mainClass::isListItemHit(ListView1, float(pos.x()), float(pos.y()));
                // The row under the pointer is made current before the popup opens, since the
                // popup's command opens the current item. A click on empty space still shows the
                // popup, but with the command disabled.
                if (hit)
                    ListView1->setCurrentItem(ListView1->itemAt(pos.toPoint()));
                ActiveBar21->setEnabled(QStringLiteral("openModel"), hit);
                // The popup is placed in screen coordinates, while the row lookups above use those
                // of the viewport.
                ActiveBar21->showPopup(QStringLiteral("mnuModel"), e->globalPosition().toPoint());
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            auto* e = static_cast<QMouseEvent*>(event);
            openTemplate(ListView1->itemAt(e->position().toPoint()), true);
            // The double click ends here, so the list does not also act on it; the right click
            // above still goes on to the base class.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Copy, export, help ----------------------------------------------------------------------------

void analyse::editInTableEditor() {
    try {
        PivotTable1->setFocus();
        pivot::PivotGridView* grid = PivotTable1->grid();
        grid->selectAll();
        QMimeData* copy = PivotTable1->copyAll();
        // The whole table stays selected no longer than the copy needs.
        grid->setCurrentCell(QPoint(0, 1));
        // Ownership of the copy goes over with this call, so it must not be used or deleted
        // afterwards. The window pointer is passed by reference, which lets the window made now be
        // kept for later exports.
        pasteIntoTableEditor(m_tableEditor, QStringLiteral("分析数据编辑"), copy);
    } catch (const std::exception&) {
        Messages::show(kCopyFailedMessage, ui::Buttons::OK, ui::Icon::Information, QString(), 0, this);
    }
}

void analyse::openHelp() {
    ui::Launcher::openHelp(kHelpFile);
    // Gives the keyboard back to the pivot after the click on the help button.
    PivotTable1->setFocus();
}

bool analyse::confirmClose() {
    if (!changeFlag)
        return true;
    const int answer =
        Messages::show(QStringLiteral("文件的内容已改变,希望保存文件吗?"), ui::Buttons::YesNoCancel,
                       ui::Icon::Warning, QStringLiteral("数据分析器"), 0, this);
    if (answer == ui::AnswerNo)
        return true;
    // Whatever is neither yes nor no, such as cancel, keeps the host open.
    if (answer != ui::AnswerYes)
        return false;
    // doSave also fails when the user cancels its name dialog, so backing out there keeps the
    // window and its changes.
    if (!doSave())
        return false;
    changeFlag = false;
    return true;
}

}  // namespace orvo::client
