#pragma once
// The editors that SuperList builds its elements from: a combo that holds items with their own
// keys, indentation and pictures and that can be locked without being disabled; a date editor
// with an optional check box for an empty date; a rich-text box that reads and writes RTF.
#include "controls/ListExport.h"

#include <QComboBox>
#include <QDate>
#include <QTextEdit>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace orvo::controls {

class LIST_EXPORT ImageCombo : public QComboBox {
    Q_OBJECT
public:
    // editable: the user may type (the editable combo); otherwise a choice from the list only.
    explicit ImageCombo(bool editable, QWidget* parent = nullptr);

    // Pictures on the items (the closed, open and shared folder, image indexes 1 to 3).
    bool hasImages() const { return m_images; }
    void setImages(bool on) { m_images = on; }
    static QIcon picture(int imageIndex);

    // A locked combo stays enabled but the user cannot change its choice or text.
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);

    // The text in the combo's box: the chosen item's text, a typed text or a text set by program.
    QString shownText() const;
    // Shows a text that is not (necessarily) an item's; no item is chosen afterwards.
    void setShownText(const QString& text);
    // Chooses the item (index from 0; -1 chooses none and leaves the box empty).
    void choose(int index);

    // Adds an item at the end; false when the item key is not empty and already taken.
    bool addKeyedItem(const QString& text, const QString& itemKey, int indentation, int imageIndex);
    QString itemKey(int index) const;
    int itemIndentation(int index) const;
    int itemImage(int index) const;  // 0: no picture

    // Back to a new combo: no items, no text, no tip, not locked.
    void reset();

    void showPopup() override;

signals:
    // The drop-down list's shown text was set without choosing an item.
    void listTextChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    // The open list: Tab takes the highlighted item (as Return does), closes the list and moves
    // on; in an editable combo what the user types goes into the field (the list closes), not
    // into a search of the list.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool m_highlightedByUser = false;  // the open list's item was moved to by the user
    int m_closingKey = 0;              // the key whose shortcut check reached the open list last
    bool m_images = false;
    bool m_locked = false;
    QString m_listText;  // shown text of a drop-down list
};

class LIST_EXPORT DateEditor : public QWidget {
    Q_OBJECT
public:
    explicit DateEditor(QWidget* parent = nullptr);

    QCheckBox* checkBox() const { return m_check; }
    QDateEdit* dateEdit() const { return m_edit; }

    // The check box lets the user leave the date empty.
    bool checkBoxShown() const { return m_checkShown; }
    void setCheckBoxShown(bool shown);
    // Empty: the check box is shown and cleared, or, without the check box, no date was handed
    // (a stored record without one) and the user has entered none since: the box shows nothing
    // and reads as no date until the user types or picks one.
    bool isEmptyDate() const;
    void setEmptyDate(bool empty);
    // Without the check box: the empty box becomes today's date, before the user's own entry.
    void enterDate();

    QDate date() const;
    // Sets the date and ticks the check box.
    void setDate(const QDate& d);
    void setDisplayFormat(const QString& format);

    void reset();

    QSize sizeHint() const override;

signals:
    void valueChanged();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void place();
    void applyEmptyState();
    void setBlank(bool blank);
    QCheckBox* m_check;
    QDateEdit* m_edit;
    bool m_checkShown = false;
    bool m_blank = false;  // no date and no check box to say so
};

class LIST_EXPORT RtfEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit RtfEdit(QWidget* parent = nullptr);
    // The content as RTF markup.
    QString rtf() const;
    // Replaces the whole content with the markup, as one change.
    void setRtf(const QString& markup);
    // The plain text, paragraphs ended by "\r\n".
    QString plainText() const;
};

}  // namespace orvo::controls
