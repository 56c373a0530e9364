#pragma once
// The modal error dialog "系统错误提示": the message with the support contact, and the
// details (number, source, description, procedure) behind the "详细信息" button.
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orvo::client {

struct ShownError {
    int number = 0;
    QString source;
    QString description;
    QString procName;
    QString message;  // the words for the user in place of the general one; empty: the general one
};

class frmError : public QDialog {
    Q_OBJECT
public:
    // Heights of the dialog, collapsed and expanded, in twips (15 to the pixel).
    static constexpr int CollapsedTwips = 1800;
    static constexpr int ExpandedTwips = 3200;

    explicit frmError(QWidget* owner = nullptr);
    ~frmError() override;

    // Fills the dialog for one error (caption, message, the four detail lines). A message names
    // what went wrong in the user's words in place of "您在运行中出现错误！".
    void fill(int number, const QString& source, const QString& description, const QString& procName,
              const QString& supportAddress, const QString& message = QString());

    QString infoText() const;
    QString detailText() const;
    bool isExpanded() const;
    QPushButton* detailButton() const { return m_btnDetail; }
    QPushButton* closeButton() const { return m_btnClose; }
    QPlainTextEdit* details() const { return m_ErrInfo; }

    static frmError* current();

    // Tests: errors shown so far (kept in test mode only); a handler that gets the dialog while it
    // is shown (test mode: without a handler the dialog is only recorded, never left open).
    static const QList<ShownError>& shown();
    static void setTestHandler(std::function<void(frmError&)> handler);
    static std::function<void(frmError&)>& testHandler();
    static void reset();
    static void record(const ShownError& error);

private:
    void applyDetailState();

    QLabel* m_Image1 = nullptr;
    QLabel* m_labInfo = nullptr;
    QPushButton* m_btnDetail = nullptr;
    QPushButton* m_btnClose = nullptr;
    QPlainTextEdit* m_ErrInfo = nullptr;
};

}  // namespace orvo::client
