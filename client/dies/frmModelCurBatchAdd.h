#pragma once
// Batch die registration "批量模具登记": a number pattern in which every "*" takes the same number
// (7001-*-30), a range of numbers (0..100, either way round) and the least number of digits; the
// window previews the numbers and registers, in one short transaction, every one that no live die
// bears yet, each with the ten shared fields (the earlier throughput stays Null).
//
// The save checks every number before it writes anything (a check that fails stops the save),
// names the numbers already live in one message, then writes the others and reports how many
// were added. Nothing to add: no notice, the pattern stays.
#include "client/forms/RecordForm.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;

namespace orvo::controls {
class UpDownText;
}

namespace orvo::client {

class frmModelCurBatchAdd : public RecordForm {
    Q_OBJECT
public:
    explicit frmModelCurBatchAdd(QWidget* parent = nullptr);

    // Opening: caption, the pattern panel over the field list, the shared fields reset, the
    // user's deny-list. Call once after construction.
    void load();
    bool doSave();
    void saveAndNew();

    // The numbers a pattern gives: every "*" replaced by each number from low to high (either way
    // round), padded with zeros to `width` digits; none for a pattern without "*".
    static QStringList previewNumbers(const QString& pattern, int begin, int end, int width);

    QLineEdit* patternBox() const { return token; }
    controls::UpDownText* beginBox() const { return tokenBegin; }
    controls::UpDownText* endBox() const { return tokenEnd; }
    controls::UpDownText* widthBox() const { return curLength; }
    QListWidget* preview() const { return tokenList; }
    QLabel* sample() const { return labSample; }
    QStringList previewed() const;

protected:
    void onTool(bar::Tool* tool) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showPreview();
    // The numbers of the preview that no live die bears, after the message naming the others;
    // nullopt when a check failed.
    std::optional<QStringList> newNumbers(const QStringList& numbers);

    QWidget* Picture1 = nullptr;
    QLineEdit* token = nullptr;
    QLabel* labSample = nullptr;
    controls::UpDownText* tokenBegin = nullptr;
    controls::UpDownText* tokenEnd = nullptr;
    controls::UpDownText* curLength = nullptr;
    QListWidget* tokenList = nullptr;
};

}  // namespace orvo::client
