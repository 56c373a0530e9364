#pragma once
// A print job: the calling window fills in a title, the preview's caption, header items and
// optionally its grid, then calls ShowReport. The job hands everything to the shared report
// rptAutoReport; a new job closes the preview that is showing and discards its contents.
//
//   AutoReport job;
//   job.DBGrid = TDBGrid1;          // its visible columns and rows print; unset: header items only
//   job.title = "型材入库单";
//   job.formCaption = "打印预览";
//   job.ColCount = 2;               // header items side by side (0 counts as 1)
//   job.AddHeadItem("单据编号", token);
//   job.ShowReport();
#include <QString>
#include <QStringList>

namespace orvo::grid {
class DataGrid;
}

namespace orvo::client {

class AutoReport {
public:
    grid::DataGrid* DBGrid = nullptr;
    qint16 ColCount = 0;
    QString title;
    QString formCaption;
    qint16 sKeyWidth = 0;  // label cell width in twips; 0 counts as 1200
    // Grid columns that show texts with their pinyin initial and print them without it.
    QStringList noPinyinColumns;

    void ShowReport();
    void AddHeadItem(const QString& vbKey, const QString& vbValue);

    // The preview "打印预览" of a grid's visible columns and rows under `title`.
    static void printGrid(grid::DataGrid* grid, const QString& title);
};

}  // namespace orvo::client
