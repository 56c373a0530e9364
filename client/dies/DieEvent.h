#pragma once
// The die event records (use, trial, repair, scrap): one shape of record about one die, written by
// an entry window, changed by an edit window, shown read-only by a detail window and listed by a
// list window. A kind (DieEventKind) gives its table, its fields as data, the die pick list of its
// entry window and its printed sheet; the windows below are built from a kind, and an area's
// window is a short class that hands its kind over.
//
// Keyed drop-downs (the die, the press team) store the chosen item's id. An edit window offers the
// die and the team its record holds also when they are no longer live (their names looked up
// without a test of `visible`), so that saving a record unchanged keeps them.
#include "client/dies/DieRecord.h"
#include "client/forms/DetailForm.h"
#include "client/forms/EditForm.h"
#include "client/forms/EntryForm.h"

namespace orvo::client {

struct DieEventField {
    enum class Kind {
        Text,       // typed text
        Earlier,    // typed, or picked from `pick` (the earlier values)
        Die,        // the die: item key modelIn.id, text its number
        DieShown,   // the die's number, locked; never written (the scrap record's edit window)
        Team,       // the press team: item key team.id, text its name
        Date,       // a day, always one (a new record: the server's date)
        DayOrNone,  // a day or none (stored Null); a new record: the server's date
        Rich,       // rich text; its plain text goes to <key>Txt
        Recorder,   // locked, the user; a save writes var::userName
    };
    enum class Check {
        None,
        Number,         // a number, required
        NumberOrBlank,  // a number, or blank (stored Null)
        Required,       // not blank
    };
    QString caption{};
    QString key{};  // the column
    Kind kind = Kind::Text;
    Check check = Check::None;
    QString message{};       // of the check
    QString proposal{};      // the value of a new record ("0")
    QString pick{};          // Earlier: the statement of its pick list (the first column, blanks skipped)
    bool printed = true;     // on the sheet (rich text prints as its plain text)
    bool plainTwin = false;  // its plain text is written to <key>Txt as well
    bool entryOnly = false;  // the check is the entry window's only
};

struct DieEventKind {
    QString table;    // "modelUse"
    QString listKey;  // the command key of its list ("modelUse")
    QList<DieEventField> fields;
    QString dieMessage;  // "请选择模具!"
    dierecord::DiePick entryPick = dierecord::DiePick::NotScrapped;
    QString sheetTitle;        // "模具使用单"
    QStringList sheetOrder;    // the printed fields' keys in print order; empty: field order
    int sheetKeyWidth = 1800;  // of the sheet's caption cells (twips)
    QString captionKey = QStringLiteral("formNo");  // what follows "<caption>-" in a record's caption
    int captionWidth = 800;
    // At most one live record per die (scrapping): checked inside the save's transaction, with
    // the die's row locked, so that two workstations never store two; refused with this message.
    QString oneLivePerDie;
    // The edit window shows the record's die as locked text and never moves the record to
    // another die (the die field becomes DieShown there).
    bool editKeepsDie = false;
    // The fields' keys in the order the edit and detail windows show them; empty: the entry's.
    QStringList reviewOrder;
    // The edit window's caption of a shown record is its caption alone (nothing after a dash).
    bool editCaptionBare = false;
    // The edit window's print first offers to save unsaved changes (No prints them unsaved).
    bool editAsksBeforePrint = false;
    // What the edit and the detail window show for a record voided meanwhile: every field empty,
    // or what a new record is proposed (the server's date, "0" in the numbers, the user as
    // recorder).
    enum class Missing { Empty, Proposed };
    Missing editMissing = Missing::Proposed;
    Missing detailMissing = Missing::Empty;
};

namespace dieevent {
// A kind over `table`, whose list has the same command key, with its sheet's title and what the
// entry says when no die is chosen.
DieEventKind eventKind(const QString& table, const QString& sheetTitle,
                       const QString& dieMessage = QStringLiteral("请选择模具!"));
// The fields most kinds share: the form number "单据编号", the die "模具编号", the remark "备    注"
// (rich text, not printed) and the recorder "记 录 人".
DieEventField numberField();
DieEventField dieField();
DieEventField remarkField();
DieEventField recorderField();
// A field typed or picked from the first column of `pick`, with no check.
DieEventField earlierField(const QString& caption, const QString& key, const QString& pick);

// The fields of a kind into a field list (pick lists included); the die list `pick`.
void setDateStru(controls::SuperList* list, const DieEventKind& kind, dierecord::DiePick pick);
void resetFields(controls::SuperList* list, const DieEventKind& kind);
// Every field empty (nothing chosen, no date).
void emptyFields(controls::SuperList* list, const DieEventKind& kind);
bool checkData(controls::SuperList* list, const DieEventKind& kind, bool entry);
// The columns a save writes; `recordId` is the record being saved (0: a new one).
ColumnValues values(controls::SuperList* list, const DieEventKind& kind, qint32 recordId);
// The live row `id` into the fields; false when there is none.
bool loadFields(controls::SuperList* list, const DieEventKind& kind, qint32 id, QString* captionText);
void printSheet(controls::SuperList* list, const DieEventKind& kind);
}  // namespace dieevent

class DieEventAdd : public EntryForm {
    Q_OBJECT
protected:
    DieEventAdd(const DieEventKind& kind, const QString& formName, const QString& caption, QWidget* parent);
    void buildFields() override;
    bool checkData() override;
    ColumnValues headerValues() override;
    void clearData() override;
    void printRecord() override;

    const DieEventKind& m_kind;
};

class DieEventEdit : public EditForm {
    Q_OBJECT
protected:
    DieEventEdit(const DieEventKind& kind, const QString& formName, const QString& caption, QWidget* parent);
    void buildFields() override;
    bool loadRecord(qint32 recordId, QString* captionText) override;
    void showMissing() override;
    bool checkData() override;
    ColumnValues headerValues() override;
    void printRecord() override;

    const DieEventKind m_kind;  // the kind as its edit window has it
};

class DieEventDetail : public DetailForm {
    Q_OBJECT
public:
    bool doPrint() override;

protected:
    DieEventDetail(const DieEventKind& kind, const QString& formName, const QString& caption,
                   QWidget* parent);
    void buildFields() override;
    bool loadRecord(qint32 recordId, QString* captionText) override;
    void showMissing() override;

    const DieEventKind m_kind;  // the kind as its detail window has it
};

}  // namespace orvo::client
