#pragma once
// What a PDF file shows, read back for tests: its number of pages as its page objects count them,
// and the words printed on its pages with their boxes, as a PDF reader extracts them (poppler's
// pdftotext, installed by scripts/deps.sh).
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

namespace testsupport {

// The number of pages; -1 when the file cannot be read.
inline int pdfPages(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

// A word as a reader finds it: its page (0-based), its text and its box in twips from the
// paper's top-left corner (the box runs over the font's full height, not only the ink).
struct PdfWord {
    int page = 0;
    QString text;
    QRectF box;
};

// Every word of every page; `error` tells why there are none when the file could not be read.
inline QList<PdfWord> pdfWords(const QString& file, QString* error = nullptr) {
    QList<PdfWord> words;
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                             QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("pdftotext (poppler-utils, scripts/deps.sh) could not read %1: %2")
                         .arg(file, tool.errorString() + QString::fromUtf8(tool.readAllStandardError()));
        return words;
    }
    QXmlStreamReader xml(tool.readAllStandardOutput());
    int page = -1;
    constexpr double kTwipsPerPoint = 20;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            PdfWord w;
            w.page = page;
            w.box = QRectF(QPointF(a.value("xMin").toDouble(), a.value("yMin").toDouble()) * kTwipsPerPoint,
                           QPointF(a.value("xMax").toDouble(), a.value("yMax").toDouble()) * kTwipsPerPoint);
            w.text = xml.readElementText();
            words.append(w);
        }
    }
    return words;
}

}  // namespace testsupport
