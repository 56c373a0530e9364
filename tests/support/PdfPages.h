#pragma once
// The number of pages of a PDF file as its page objects count them; -1 when it cannot be read.
#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace testsupport {

inline int pdfPages(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

}  // namespace testsupport
