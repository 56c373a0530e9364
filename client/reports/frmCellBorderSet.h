#pragma once
// The border dialog of the table editor ("表格"): ten presets naming which lines to draw, four
// line weights (none, 1, 2, 3), a colour palette and a preview of the six lines (the four edges
// and the two inside lines). After OK, Cancel is false and each pair holds the weight (0: no
// line) and the colour (a Windows RGB value) of its line; after cancelling in any way Cancel is
// true. The values stay readable after the dialog has closed.
#include <QDialog>

#include <array>

class QAbstractButton;
class QAction;
class QPushButton;
class QToolBar;

namespace orvo::client {

class frmCellBorderSet : public QDialog {
    Q_OBJECT
public:
    explicit frmCellBorderSet(QWidget* parent = nullptr);
    ~frmCellBorderSet() override;

    bool Cancel = true;
    std::array<int, 2> lBorder{};
    std::array<int, 2> rBorder{};
    std::array<int, 2> tBorder{};
    std::array<int, 2> bBorder{};
    std::array<int, 2> vBorder{};
    std::array<int, 2> hBorder{};

    // Applies the chosen weight and colour to the preview lines of the chosen preset.
    void setPre();

    enum Line { lTop, lBottom, lLeft, lRight, lMiddleH, lMiddleV };
    struct PreviewLine {
        bool visible = false;
        int width = 1;  // pixels
        int color = 0;
    };
    const PreviewLine& previewLine(Line line) const { return m_lines[size_t(line)]; }

    // The controls, by their index.
    QAbstractButton* btnBoard(int index) const { return m_presets[size_t(index)]; }
    QAbstractButton* lineWeight(int index) const { return m_weights[size_t(index)]; }
    // The palette tool of a colour value (-1: the tool that opens the colour dialog).
    QAction* paletteTool(int colour) const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void choosePreset(int preset);
    void chooseWeight(int weight);
    void chooseColour(int colour);
    void onOk();

    int m_preset = 0;
    int m_colour = 0;
    int m_weight = 0;
    std::array<PreviewLine, 6> m_lines{};
    std::array<QAbstractButton*, 10> m_presets{};
    std::array<QAbstractButton*, 4> m_weights{};
    QToolBar* m_palette = nullptr;
    QWidget* m_preview = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace orvo::client
