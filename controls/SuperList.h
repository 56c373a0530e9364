#pragma once
// SuperList: a vertical, scrollable list of captioned fields ("elements") used by the entry,
// edit and detail windows for their header fields and by the lists for their query panels.
// Hosts add elements with append in display order and then read and write the values by key
// or by caption; values travel as text.
//
// Lengths are twips (1/1440 inch); on screen a twip is 1/15 pixel (96 dpi). The layout numbers
// are kept in twips and can be read back (getElementTop, getEditorWidth, editorGeometry ...).
// Colours are OLE colours (OleColor.h).
//
// Errors: append, the value readers and writers, the layout and showing steps and the colour,
// lock and margin setters never throw. setComboKeyByKey, setFocusByKey, RtfToText,
// getActiveHeight, Clear and the setters of CaptionAlign, Scroll and rtfHeight pass their errors
// to the host as ControlError. A key or caption that no element has is never an error.
//
// Member ids of the programmatic interface, kept for reference: CaptionWidth &H40030000,
// CaptionColor &H40030001, EditEventEnabled &H40030002, blankHeight &H40030003, append
// &H6003001D, BackColor &H68030008, Appearance &H68030007, AddListItem &H60030026,
// getValueByKey &H60030029, getComboKeyByKey &H6003002A, setComboKeyByKey &H6003002B,
// setValueByKey &H6003002C, getValueByCaption &H6003002D, setValueByCaption &H6003002E,
// ElementBackColor &H68030006, ForeColor &H68030005, CaptionAlign &H68030004, Scroll &H68030003,
// Locked &H68030002, RtfToText &H60030032, Clear &H60030033, Margin &H68030001,
// getActiveHeight &H60030034, rtfHeight &H68030000, setFocusByKey &H60030036.
// Events: Change (1), Edit (2), MouseUp (3), MouseDown (4).
#include "controls/ControlError.h"
#include "controls/Editors.h"
#include "controls/ListExport.h"

#include <QDate>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;

namespace orvo::controls {

class LIST_EXPORT SuperList : public QWidget {
    Q_OBJECT
public:
    enum ControlType { kelText = 0, kelcombotext = 1, kelcombo = 2, kelDate = 3, kelRtf = 4 };
    Q_ENUM(ControlType)
    enum ImageIndex { Folder_Close = 1, Folder_Open = 2, Folder_Share = 3 };
    Q_ENUM(ImageIndex)

    static constexpr int TwipsPerPixel = 15;
    // Heights of the editors (twips); every element but a rich-text one counts as RowHeight.
    static constexpr int RowHeight = 276;
    static constexpr int TextHeight = 276;
    static constexpr int ComboHeight = 315;
    static constexpr int DateHeight = 330;
    static constexpr int ScrollBarAllowance = 200;
    static constexpr quint32 LockedBackColor = 0xE0E0E0;  // editors of element-locked elements

    explicit SuperList(QWidget* parent = nullptr);
    ~SuperList() override;

    // --- Public variables
    int CaptionWidth() const { return m_captionWidth; }
    void setCaptionWidth(int twips) { m_captionWidth = twips; }
    QVariant CaptionColor() const { return m_captionColor; }  // kept for the host, unused here
    void setCaptionColor(const QVariant& c) { m_captionColor = c; }
    // While true every change an editor reports raises Edit right after Change.
    // Switched off each time the control is shown.
    bool EditEventEnabled() const { return m_editEventEnabled; }
    void setEditEventEnabled(bool on) { m_editEventEnabled = on; }
    int blankHeight() const { return m_blankHeight; }
    void setBlankHeight(int twips) { m_blankHeight = twips; }

    // --- Elements
    void append(const QString& sCaption, const QString& sKey = QString(), int sType = kelText,
                const QString& sDefault = QString(), qint16 sMaxLength = 0, bool vbLocked = false,
                bool vbComboImage = false, int ImageIndex = Folder_Close, bool bPassword = false,
                bool AllowDateEmpty = false);

    // Reading takes the scroll area's current colour (the stored one while that is what it shows).
    quint32 BackColor();
    void setBackColor(quint32 colour);
    int Appearance() const { return m_appearance; }
    void setAppearance(int value);

    // --- Values
    void AddListItem(const QString& ListKey, const QString& Key = QString(), const QString& sText = QString(),
                     qint16 Indentation = 0, bool IsDefault = false, int ImageIndex = Folder_Close);
    QString getValueByKey(const QString& vbKey);
    // The host key of the chosen item as text; an invalid QVariant (Empty) when nothing is chosen.
    QVariant getComboKeyByKey(const QString& ListKey);
    void setComboKeyByKey(const QString& ListKey, const QVariant& keyValue);
    void setValueByKey(const QString& vbKey, const QVariant& vbValue);
    // Text for most kinds; a QDate for a date, Null (a null QVariant of type std::nullptr_t) for an
    // empty date; the empty text when no element has the caption; Empty when there are no elements.
    QVariant getValueByCaption(const QString& vbCaption);
    void setValueByCaption(const QString& vbCaption, const QVariant& vbValue);

    // --- Appearance and locking
    QVariant ElementBackColor() const { return m_elementBackColor; }
    void setElementBackColor(const QVariant& colour);
    QVariant ForeColor() const { return m_foreColor; }
    void setForeColor(const QVariant& colour);
    int CaptionAlign() const { return m_captionAlign; }
    void setCaptionAlign(int align);  // 0 left, 1 right, 2 centre
    bool Scroll() const { return m_scroll; }
    void setScroll(bool on);
    bool Locked() const { return m_locked; }
    void setLocked(bool on);

    QString RtfToText(const QString& strRtf);
    void Clear();
    int Margin() const { return m_margin; }
    void setMargin(int m);
    int getActiveHeight();
    // The size that shows every element without scrolling: getActiveHeight() high, the caption
    // column and the widest editor's natural width wide, in pixels.
    QSize sizeHint() const override;
    int rtfHeight() const { return m_rtfHeight; }
    void setRtfHeight(int twips);
    void setFocusByKey(const QString& vbKey);

    // --- Stored settings: "BackColor", "Appearance", "ElementBackColor", "ForeColor",
    // "CaptionAlign", "Scroll", "Locked". Read values reach the editors when the control is shown.
    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    // --- The system's short date format for date values (a format the database layer accepts).
    static QString shortDateFormat();
    static void setShortDateFormat(const QString& format);
    // The date a text reads as (short date format, ISO and the usual numeric forms); invalid when none.
    static QDate textToDate(const QString& text);

    // --- Layout numbers, in twips
    int widthTwips() const { return width() * TwipsPerPixel; }
    int heightTwips() const { return height() * TwipsPerPixel; }
    int getElementTop(int n) const;
    int getEditorWidth() const;
    int contentHeight() const { return m_contentHeight; }
    QRect scrollAreaGeometry() const { return m_scrollRect; }  // within the control
    QRect editorGeometry(int position) const;                  // within the scroll area's content
    QRect labelGeometry(int position) const;
    // The scroll area's state that append switches on at its start and off at its end.
    bool scrollAreaBusy() const { return m_scrollBusy; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    static int toPixels(int twips);

    // --- The element model
    int elementCount() const { return m_elementCount; }
    QStringList captionList() const { return m_captionList; }
    QStringList keyList() const { return m_keyList; }
    QStringList editorNameList() const { return m_editorNameList; }
    QList<int> editorIndexList() const { return m_editorIndexList; }  // -1: no editor
    QList<bool> lockedList() const { return m_lockedList; }
    int textCount() const { return m_textCount; }
    int comboTextCount() const { return m_comboTextCount; }
    int comboCount() const { return m_comboCount; }
    int dateCount() const { return m_dateCount; }
    int rtfCount() const { return m_rtfCount; }
    // Editor and label arrays (member 0 is the hidden first member); nullptr out of range.
    QLineEdit* sText(int index) const { return m_sText.value(index); }
    ImageCombo* sComboText(int index) const { return m_sComboText.value(index); }
    ImageCombo* sCombo(int index) const { return m_sCombo.value(index); }
    DateEditor* sDate(int index) const { return m_sDate.value(index); }
    RtfEdit* sRtf(int index) const { return m_sRtf.value(index); }
    QLabel* sLabel(int index) const { return m_sLabel.value(index); }
    int sTextSize() const { return int(m_sText.size()); }
    int sLabelSize() const { return int(m_sLabel.size()); }
    QWidget* editorAt(int position) const;
    QLabel* labelAt(int position) const {
        return position < m_elementCount ? m_sLabel.value(position) : nullptr;
    }
    RtfEdit* richTextBox1() const { return m_richTextBox1; }
    // The maximum length an editable combo keeps in its tool tip; 0 for none.
    static int getComboMaxLength(const ImageCombo* combo);

signals:
    void Change();
    void Edit();
    void MouseUp(int Button, int Shift, float X, float Y);
    void MouseDown(int Button, int Shift, float X, float Y);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum Role { RoleText = 1, RoleComboText, RoleCombo, RoleDate, RoleRtf, RoleLabel, RoleSurface };

    QLineEdit* newText();
    ImageCombo* newComboText();
    ImageCombo* newCombo();
    DateEditor* newDate();
    RtfEdit* newRtf();
    QLabel* newLabel();
    void watch(QWidget* w, Role role);

    int find(const QString& key) const;
    int findCaption(const QString& caption) const;
    void raiseChange();
    void relayout();
    void placeScrollArea();
    void applyBorder();
    void applyBackColor();
    void setTwips(QWidget* w, const QRect& twips);
    QRect twips(const QWidget* w) const;
    void paintEditorBack(QWidget* editor, const QVariant& colour);
    void paintEditorFore(QWidget* editor, const QVariant& colour);
    void setEditorLocked(int position, bool locked);
    Qt::Alignment labelAlignment() const;
    void comboTextChanged(ImageCombo* combo, const QString& text);
    // A paste, drop or input-method text about to go into a text or editable-combo element: text
    // holding control characters, or text that would pass the element's limit (which the box would
    // cut), is refused whole with a message. True when refused.
    bool refuseInsert(QLineEdit* edit, const QString& inserted);
    bool guardInsert(QObject* watched, QEvent* e);
    void comboIndexChanged(ImageCombo* combo, int index);
    void lockedKeySelect(ImageCombo* combo, int key);
    void emitMouse(bool down, QMouseEvent* e);
    void writeValue(int position, const QVariant& value, bool chooseItems);
    void resetFirstMembers();

    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_content = nullptr;
    RtfEdit* m_richTextBox1 = nullptr;
    QList<QLineEdit*> m_sText;
    QList<ImageCombo*> m_sComboText;
    QList<ImageCombo*> m_sCombo;
    QList<DateEditor*> m_sDate;
    QList<RtfEdit*> m_sRtf;
    QList<QLabel*> m_sLabel;

    QStringList m_captionList;
    QStringList m_keyList;
    QStringList m_editorNameList;
    QList<int> m_editorIndexList;
    QList<bool> m_lockedList;
    int m_elementCount = 0;
    bool m_focusVisit = false;  // setFocusByKey is moving the focus: a visit of the field
    int m_textCount = 0, m_comboTextCount = 0, m_comboCount = 0, m_dateCount = 0, m_rtfCount = 0;

    int m_captionWidth = 800;
    QVariant m_captionColor;
    bool m_editEventEnabled = false;
    int m_blankHeight = 0;
    int m_margin = 20;
    // A control that no host has saved starts with its stored settings at nothing: no colours, no
    // border, no scrolling, not locked. append gives ElementBackColor its default when it is empty.
    QVariant m_backColor;
    int m_appearance = 0;
    QVariant m_elementBackColor;
    QVariant m_foreColor;
    int m_captionAlign = 0;
    bool m_scroll = false;
    bool m_locked = false;
    int m_rtfHeight = 900;

    QRect m_scrollRect;
    int m_scrollHeightOverride = -1;
    int m_contentHeight = 0;
    bool m_scrollBusy = false;
    QWidget* m_lastTabEditor = nullptr;
};

}  // namespace orvo::controls
