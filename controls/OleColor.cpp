/*
 * Turns a host's colour value into a QColor and back. The variant overload sorts out what kind of
 * value it was handed and passes numbers on to the quint32 overload, which splits them into
 * channels or looks a system colour up in the application palette. The palette is read at each
 * call, so a result kept across a palette change goes stale.
 */
#include "controls/OleColor.h"

#include <QApplication>
#include <QPalette>

namespace orvo::controls {

bool OleColor::isNothing(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty();
    return false;
}

QColor OleColor::toColor(const QVariant& ole) {
    if (isNothing(ole))
        return {};
    if (ole.typeId() == QMetaType::QColor)
        return ole.value<QColor>();
    // Text that holds a decimal number counts too: "255" gives red, while "red" fails the
    // conversion and gives the invalid colour.
    bool ok = false;
    const qlonglong n = ole.toLongLong(&ok);
    if (!ok)
        return {};
    // The cast wraps negative numbers, the signed form of a system colour: -2147483633 becomes
    // 0x8000000F, system colour 15.
    return toColor(static_cast<quint32>(n));
}

QColor OleColor::toColor(quint32 ole) {
    // Red is the low byte: 0x0000FF is red, 0xFF0000 blue. Bits 24 to 30 are ignored.
    if (!(ole & SystemBit))
        return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
    const QPalette pal = QApplication::palette();
    // Only the low byte chooses; 25 and above give the invalid colour.
    switch (ole & 0xFFu) {
        case 0:
            return pal.color(QPalette::Mid);  // scroll bar
        case 1:
            return pal.color(QPalette::Dark);  // desktop
        case 2:
            return pal.color(QPalette::Highlight);  // active caption
        case 3:
            return pal.color(QPalette::Mid);  // inactive caption
        case 4:
            return pal.color(QPalette::Window);  // menu
        case 5:
            return pal.color(QPalette::Base);  // window background
        case 6:
            return pal.color(QPalette::Shadow);  // window frame
        case 7:
            return pal.color(QPalette::WindowText);  // menu text
        case 8:
            return pal.color(QPalette::Text);  // window text
        case 9:
            return pal.color(QPalette::HighlightedText);  // caption text
        case 10:
        case 11:
            return pal.color(QPalette::Mid);  // borders
        case 12:
            return pal.color(QPalette::Dark);  // application workspace
        case 13:
            return pal.color(QPalette::Highlight);
        case 14:
            return pal.color(QPalette::HighlightedText);
        case 15:
            return pal.color(QPalette::Button);  // button face
        case 16:
            return pal.color(QPalette::Dark);  // button shadow
        case 17:
            return pal.color(QPalette::Disabled, QPalette::Text);  // grey text
        case 18:
            return pal.color(QPalette::ButtonText);
        case 19:
            return pal.color(QPalette::Disabled, QPalette::WindowText);
        case 20:
            return pal.color(QPalette::Light);  // button highlight
        case 21:
            return pal.color(QPalette::Shadow);  // dark shadow
        case 22:
            return pal.color(QPalette::Midlight);
        case 23:
            return pal.color(QPalette::ToolTipText);
        case 24:
            return pal.color(QPalette::ToolTipBase);
        default:
            return {};
    }
}

// Alpha is dropped, and an invalid colour gives 0, the same as black. QColor(255, 128, 0) gives
// 0x000080FF.
quint32 OleColor::fromColor(const QColor& c) {
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

}  // namespace orvo::controls
