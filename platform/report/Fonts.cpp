#include "platform/report/Fonts.h"

#include <QStringList>

namespace orvo::report {
namespace {
// A Ming (Song) face whose character map gives every glyph back as the ideograph it draws: a PDF
// names a glyph by the lowest character that maps to it, and faces that share the ideographs'
// glyphs with the Kangxi radicals had 入, 门 or 日 read back as radicals, not found by a search.
const QString kCjkSerif = QStringLiteral("AR PL UMing CN");
}  // namespace

QString installedFamily(const QString& requested) {
    const QString r = requested.trimmed();
    if (r.isEmpty() || r == QStringLiteral("宋体") ||
        r.compare(QLatin1String("SimSun"), Qt::CaseInsensitive) == 0 || r == QStringLiteral("新宋体") ||
        r.compare(QLatin1String("NSimSun"), Qt::CaseInsensitive) == 0)
        return kCjkSerif;
    if (r.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (r.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    return r;
}

QFont twipsFont(const FontDef& setup) {
    QFont f;
    f.setFamilies({installedFamily(setup.family), kCjkSerif});
    f.setPixelSize(qMax(1, qRound(setup.pointSize * TwipsPerPoint)));
    f.setBold(setup.bold);
    f.setItalic(setup.italic);
    f.setUnderline(setup.underline);
    // Layout in twips must not depend on the resolution of the device.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Characters print as the font's own glyphs for them: shaped Latin runs take alternate digit
    // glyphs that a PDF does not map back to text, so "MC-5001" could not be found or copied.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

}  // namespace orvo::report
