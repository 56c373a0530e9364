#pragma once
// The installation launcher's window: a frameless picture with five label buttons (server setup,
// client setup, help, the maker's web site, exit), a hint beside them, dragged by its background.
// The setup programs are "Server/setup" and "Client/setup" beside the launcher; its help is
// "help/orvo.html".
#include <QWidget>

#include <array>

class QLabel;

namespace orvo::launcher {

class frmSetup : public QWidget {
    Q_OBJECT
public:
    static inline const QString kHelpFile = QStringLiteral("orvo.html");

    explicit frmSetup(QWidget* parent = nullptr);

    enum Button { DataSetup, ServerSetup, ReadHelp, Websit, Exit };
    QLabel* button(Button which) const { return m_labels.at(which); }
    QWidget* shape(Button which) const { return m_shapes.at(which); }
    QLabel* labInof() const { return m_labInof; }
    QLabel* image() const { return m_image; }
    // Whether the window found its help file at start.
    bool hasHelp() const { return !m_helpFile.isEmpty(); }

    void click(Button which);
    void openHelp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void highlight(int which);  // -1: none lit
    void startSetup(const QString& subFolder);

    QLabel* m_image = nullptr;
    QLabel* m_labInof = nullptr;
    std::array<QLabel*, 5> m_labels{};
    std::array<QWidget*, 5> m_shapes{};
    QString m_helpFile;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

}  // namespace orvo::launcher
