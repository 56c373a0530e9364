#pragma once
// The fonts the reports name, mapped to fonts installed with the system: "宋体" (SimSun) to
// AR PL UMing CN, "Times New Roman" to Liberation Serif (same metrics), "Arial" to Liberation
// Sans. Every mapped font falls back on AR PL UMing CN for Chinese characters, whose glyphs a PDF
// reader maps back to the ordinary characters.
#include "platform/report/ReportLayout.h"

#include <QFont>
#include <QString>

namespace orvo::report {

QString installedFamily(const QString& requested);
// A font for painting in twips: its pixel size is the point size in twips (20 per point).
QFont twipsFont(const FontDef& setup);

}  // namespace orvo::report
