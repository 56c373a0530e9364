#pragma once
// OLE colours as the hosts give them: 0x00BBGGRR for a plain colour, 0x80000000 + n for
// system colour n, which we take from the application palette.
#include "controls/ListExport.h"

#include <QColor>
#include <QVariant>

namespace orvo::controls {

class LIST_EXPORT OleColor {
public:
    static constexpr quint32 SystemBit = 0x80000000u;

    // An invalid QColor when the value holds nothing (empty, null or empty text) or names no colour.
    static QColor toColor(const QVariant& ole);
    static QColor toColor(quint32 ole);
    // 0x00BBGGRR of a plain colour.
    static quint32 fromColor(const QColor& c);
    // True when the variant holds no colour at all: invalid, null or the empty text.
    static bool isNothing(const QVariant& v);
};

}  // namespace orvo::controls
