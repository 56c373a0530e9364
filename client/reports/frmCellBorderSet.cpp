/*
 * Builds the border dialog and keeps the user's choice as a preset, a colour, a weight and six
 * line states. A click on a preset, weight or colour stores that value and calls setPre, which
 * rewrites the lines of the current preset and leaves the others as they were, so several clicks
 * can build up a mixed border. The preview paints straight from the same line states. onOk copies
 * them into the public pairs, which callers read after the dialog has closed.
 */
#include "client/reports/frmCellBorderSet.h"

#include "platform/sheet/Style.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo::client {

using orvo::sheet::toColor;
using orvo::sheet::toRgb;

namespace {

using BorderLine = frmCellBorderSet::Line;

// The lines of each preset; preset 5 hides all six.
const QList<BorderLine>& presetLines(int preset) {
    static const QList<BorderLine> all = {BorderLine::lTop,   BorderLine::lBottom,  BorderLine::lLeft,
                                          BorderLine::lRight, BorderLine::lMiddleH, BorderLine::lMiddleV};
    // The index is the button number, 0 to 9, and is not checked. Preset 5 lists all six lines
    // like preset 0, because setPre must visit a line to hide it.
    static const QList<QList<BorderLine>> presets = {
        all,
        {BorderLine::lTop},
        {BorderLine::lBottom},
        {BorderLine::lLeft},
        {BorderLine::lRight},
        all,
        {BorderLine::lTop, BorderLine::lBottom, BorderLine::lLeft, BorderLine::lRight},
        {BorderLine::lMiddleH},
        {BorderLine::lMiddleV},
        {BorderLine::lMiddleH, BorderLine::lMiddleV},
    };
    return presets[preset];
}

// Where the six lines lie in the preview, in twips: (x1, y1, x2, y2).
constexpr int kLineTwips[6][4] = {
    {105, 210, 1575, 210},   {105, 1470, 1575, 1470}, {105, 210, 105, 1470},
    {1575, 210, 1575, 1470}, {105, 840, 1575, 840},   {840, 210, 840, 1470},
};

struct PaletteColour {
    const char16_t* name;
    // Red is the low byte and blue the high one: 255 is red, 65280 green, 16711680 blue. The value
    // -1 marks the entry that opens the colour dialog.
    int value;
};

const PaletteColour kPalette[] = {
    {u"白色", 16777215}, {u"黑色", 0},       {u"灰色", 8421504},  {u"黄色", 65535},
    {u"红色", 255},      {u"绿色", 65280},   {u"蓝色", 16711680}, {u"藏青", 8388608},
    {u"品红", 16711935}, {u"紫色", 8388736}, {u"自定义", -1},
};

// The white box with the six lines as they stand.
class Preview : public QWidget {
public:
    explicit Preview(const std::array<frmCellBorderSet::PreviewLine, 6>& lines, QWidget* parent)
        : QWidget(parent), m_lines(lines) {
        setObjectName(QStringLiteral("previewBox"));
        setFixedSize(orvo::ui::px(1680), orvo::ui::px(1680));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        for (int i = 0; i < 6; ++i) {
            // The Line value indexes both m_lines and kLineTwips, so the enum and the table must
            // keep one order: 4 is lMiddleH, drawn from (105, 840) to (1575, 840).
            const auto& l = m_lines[size_t(i)];
            if (!l.visible)
                continue;
            QPen pen(toColor(l.color), l.width);
            // Ends each line exactly at its end points; the default square cap would push it out
            // by half the pen width.
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(orvo::ui::px(kLineTwips[i][0]), orvo::ui::px(kLineTwips[i][1]),
                       orvo::ui::px(kLineTwips[i][2]), orvo::ui::px(kLineTwips[i][3]));
        }
    }

private:
    // Refers to the dialog's own array, so update() is enough to show a change; the array must be
    // alive whenever this widget paints.
    const std::array<frmCellBorderSet::PreviewLine, 6>& m_lines;
};

QIcon presetIcon(int preset) {
    QPixmap pm(24, 24);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DotLine));
    p.drawRect(3, 3, 17, 17);
    p.drawLine(12, 3, 12, 20);
    p.drawLine(3, 12, 20, 12);
    // Preset 5 keeps just the dotted guide lines, although its list names all six.
    if (preset != 5) {
        p.setPen(QPen(Qt::black, 2));
        // Rows follow the order of the Line enum, as in kLineTwips, but in icon pixels.
        static const int lines[6][4] = {{3, 3, 20, 3},   {3, 20, 20, 20}, {3, 3, 3, 20},
                                        {20, 3, 20, 20}, {3, 12, 20, 12}, {12, 3, 12, 20}};
        for (BorderLine l : presetLines(preset))
            p.drawLine(lines[l][0], lines[l][1], lines[l][2], lines[l][3]);
    }
    return QIcon(pm);
}

QIcon weightIcon(int weight) {
    QPixmap pm(40, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // A pen of width 0 would still draw a one-pixel line, so weight 0 has to skip the drawing.
    if (weight > 0) {
        p.setPen(QPen(Qt::black, weight, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(2, 7, 38, 7);
    }
    return QIcon(pm);
}

QIcon borderSwatch(int value) {
    QPixmap pm(14, 14);
    pm.fill(value < 0 ? QColor(Qt::lightGray) : toColor(value));
    QPainter p(&pm);
    p.setPen(Qt::gray);
    // The outline covers one pixel more than the size given, so 13 fills the 14-pixel icon to its
    // edge.
    p.drawRect(0, 0, 13, 13);
    return QIcon(pm);
}

}  // namespace

frmCellBorderSet::frmCellBorderSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCellBorderSet"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("表格样式"));
    auto* pageLayout = new QHBoxLayout(page);

    auto* left = new QVBoxLayout;
    auto* frame = new QGroupBox(QStringLiteral("边框"), page);
    auto* grid = new QGridLayout(frame);
    for (int i = 0; i < 10; ++i) {
        auto* b = new QToolButton(frame);
        b->setObjectName(QStringLiteral("btnBoard%1").arg(i));
        b->setIcon(presetIcon(i));
        b->setIconSize(QSize(24, 24));
        b->setFixedSize(orvo::ui::px(420), orvo::ui::px(420));
        connect(b, &QToolButton::clicked, this, [this, i] { choosePreset(i); });
        // Fills the left column from top to bottom, then the right one: button 6 goes to row 1,
        // column 1.
        grid->addWidget(b, i % 5, i / 5);
        m_presets[size_t(i)] = b;
    }
    left->addWidget(frame);
    pageLayout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* weightLabel = new QLabel(QStringLiteral("线宽(&L)"), page);
    right->addWidget(weightLabel);
    auto* weights = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(page);
        b->setObjectName(QStringLiteral("lineWeight%1").arg(i));
        if (i == 0)
            b->setText(QStringLiteral("无"));
        else
            b->setIcon(weightIcon(i));
        b->setIconSize(QSize(40, 14));
        connect(b, &QToolButton::clicked, this, [this, i] { chooseWeight(i); });
        weights->addWidget(b);
        m_weights[size_t(i)] = b;
    }
    // The label's mnemonic L needs a buddy to pass the focus to.
    weightLabel->setBuddy(m_weights[0]);
    right->addLayout(weights);
    right->addWidget(new QLabel(QStringLiteral("颜色"), page));
    m_palette = new QToolBar(page);
    m_palette->setObjectName(QStringLiteral("palette"));
    m_palette->setIconSize(QSize(14, 14));
    for (const PaletteColour& c : kPalette) {
        QAction* a = m_palette->addAction(borderSwatch(c.value), QString::fromUtf16(c.name));
        // paletteTool finds the action again by this value, so the values in the palette must
        // differ.
        a->setData(c.value);
        connect(a, &QAction::triggered, this, [this, value = c.value] { chooseColour(value); });
    }
    right->addWidget(m_palette);

    auto* previewFrame = new QGroupBox(QStringLiteral("预览"), page);
    auto* previewLayout = new QVBoxLayout(previewFrame);
    previewLayout->addWidget(new QLabel(QStringLiteral("表格样式变化"), previewFrame));
    m_preview = new Preview(m_lines, previewFrame);
    previewLayout->addWidget(m_preview, 0, Qt::AlignCenter);
    right->addWidget(previewFrame);
    pageLayout->addLayout(right);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_ok, &QPushButton::clicked, this, &frmCellBorderSet::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // Takes the larger of the two sizes in each direction; it comes last because the size hint
    // depends on the finished layout.
    setFixedSize(sizeHint().expandedTo(QSize(orvo::ui::px(5925), orvo::ui::px(4335))));

    // Load: preset 0 in black with no weight, then weight 1 for the next choice; every line hidden.
    m_preset = 0;
    m_colour = 0;
    m_weight = 0;
    setWindowTitle(QStringLiteral("表格"));
    // Needs m_preview, so it runs after the controls are built. Raising the weight only afterwards
    // leaves the preview empty, yet a first click on preset 1 shows a black top line of width 1,
    // and OK then gives tBorder {1, 0}.
    setPre();
    m_weight = 1;
    Cancel = true;
    for (PreviewLine& l : m_lines)
        l.visible = false;
}

frmCellBorderSet::~frmCellBorderSet() = default;

QAction* frmCellBorderSet::paletteTool(int colour) const {
    // A colour outside the palette, such as one picked in the colour dialog, has no action and
    // gives null.
    for (QAction* a : m_palette->actions())
        if (a->data().toInt() == colour)
            return a;
    return nullptr;
}

void frmCellBorderSet::setPre() {
    // Preset 5 hides its lines without changing m_weight, so the next preset draws with the weight
    // chosen before.
    const int weight = m_preset == 5 ? 0 : m_weight;
    // Lines outside the preset keep their state: preset 1, weight 3, preset 2, weight 1 leaves the
    // top line at 3 and the bottom line at 1.
    for (BorderLine l : presetLines(m_preset)) {
        PreviewLine& line = m_lines[size_t(l)];
        line.color = m_colour;
        line.visible = weight > 0;
        // A hidden line keeps its last width, which stays at least 1; visible alone says whether
        // it counts.
        if (weight > 0)
            line.width = weight;
    }
    m_preview->update();
}

void frmCellBorderSet::choosePreset(int preset) {
    m_preset = preset;
    setPre();
}

void frmCellBorderSet::chooseWeight(int weight) {
    // Takes effect at once on the lines of the current preset, as a colour does, and stays set for
    // later presets.
    m_weight = weight;
    setPre();
}

void frmCellBorderSet::chooseColour(int colour) {
    if (colour == -1) {
        const QColor chosen = orvo::ui::Messages::colour(toColor(m_colour), this);
        // Leaving the colour dialog without a choice changes neither the colour nor the lines.
        if (!chosen.isValid())
            return;
        // Replaces the marker -1, so that m_colour holds a real colour and can serve as the
        // dialog's next starting value.
        colour = toRgb(chosen);
    }
    m_colour = colour;
    setPre();
}

void frmCellBorderSet::onOk() {
    Cancel = false;
    // The weight is 0 for a hidden line whatever its width, while the colour is passed on: hidden,
    // width 3, colour 255 gives {0, 255}.
    auto pair = [this](BorderLine l) {
        const PreviewLine& line = m_lines[size_t(l)];
        return std::array<int, 2>{line.visible ? line.width : 0, line.color};
    };
    lBorder = pair(BorderLine::lLeft);
    rBorder = pair(BorderLine::lRight);
    tBorder = pair(BorderLine::lTop);
    bBorder = pair(BorderLine::lBottom);
    vBorder = pair(BorderLine::lMiddleV);
    hBorder = pair(BorderLine::lMiddleH);
    // Comes after the pairs are filled, because accept() reports the result to whoever waits for
    // the dialog.
    accept();
}

}  // namespace orvo::client
