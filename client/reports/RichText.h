#pragma once
// A rich-text remark as a report prints it: the paragraphs and formatted runs of its RTF.
#include "platform/report/ReportLayout.h"

#include <QList>
#include <QString>

namespace orvo::client {

QList<report::RichParagraph> richTextOf(const QString& rtf);

}  // namespace orvo::client
