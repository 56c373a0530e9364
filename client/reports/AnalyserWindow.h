#pragma once
// AnalyserWindow: a child window of the main window holding the pivot analyser `analyse1` above the
// status bar `StatusBar1`, as the design window and the statistics windows' pivot windows do. It
// registers under its form name and deletes itself when it closes. Resizing never counts as a
// change of the design; closing a changed design asks "文件的内容已改变,希望保存文件吗?"
// (analyse::confirmClose) and stays open when the user cancels or the save fails, unless the window
// was told to discard a changed design without a question. Closing while a query runs cancels the
// query and keeps the window.
#include <QWidget>

class QStatusBar;

namespace orvo::client {

class analyse;

class AnalyserWindow : public QWidget {
    Q_OBJECT
public:
    ~AnalyserWindow() override;

    analyse* analyser() const { return analyse1; }
    QStatusBar* statusBar() const { return StatusBar1; }

protected:
    AnalyserWindow(const QString& formName, QWidget* parent);

    // false: closing discards a changed design without a question.
    void setAskBeforeClose(bool ask) { m_askBeforeClose = ask; }

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    analyse* analyse1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

private:
    bool m_askBeforeClose = true;
};

}  // namespace orvo::client
