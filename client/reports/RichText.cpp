/*
 * Copies the paragraphs and runs that the RTF reader finds into the report's own types, field by
 * field, so a new format attribute prints only once it is copied here too.
 */
#include "client/reports/RichText.h"

#include "controls/Rtf.h"

namespace orvo::client {

QList<report::RichParagraph> richTextOf(const QString& rtf) {
    QList<report::RichParagraph> out;
    for (const controls::RtfParagraph& p : controls::Rtf::read(rtf)) {
        report::RichParagraph para;
        for (const controls::RtfRun& r : p.runs) {
            report::RichRun run;
            run.text = r.text;
            run.bold = r.format.bold;
            run.italic = r.format.italic;
            run.underline = r.format.underline;
            run.strike = r.format.strike;
            run.pointSize = r.format.pointSize;
            run.colour = r.format.colour;
            run.family = r.format.family;
            para.runs.append(run);
        }
        // Appended even without runs, so an empty paragraph keeps its place.
        out.append(para);
    }
    return out;
}

}  // namespace orvo::client
