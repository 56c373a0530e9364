#pragma once
// The small sales table the pivot tests analyse.
#include "platform/pivot/Source.h"

#include <memory>

namespace pivottest {

//   区域   客户  季度  金额  数量
//   华东   甲    Q1    100   1
//   华东   甲    Q2    50    2
//   华东   乙    Q1    30    NULL
//   华北   丙    Q2    20    4
//   NULL   丁    Q1    5     5
//   华北   丙    Q1    NULL  6
inline std::shared_ptr<const orvo::pivot::Source> sales() {
    orvo::pivot::SourceBuilder b({{"区域", orvo::db::adVarWChar},
                                  {"客户", orvo::db::adVarWChar},
                                  {"季度", orvo::db::adVarWChar},
                                  {"金额", orvo::db::adDouble},
                                  {"数量", orvo::db::adInteger}});
    const QVariant null;
    b.addRow({"华东", "甲", "Q1", 100.0, 1});
    b.addRow({"华东", "甲", "Q2", 50.0, 2});
    b.addRow({"华东", "乙", "Q1", 30.0, null});
    b.addRow({"华北", "丙", "Q2", 20.0, 4});
    b.addRow({null, "丁", "Q1", 5.0, 5});
    b.addRow({"华北", "丙", "Q1", null, 6});
    return b.finish();
}

}  // namespace pivottest
