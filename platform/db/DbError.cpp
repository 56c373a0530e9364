#include "platform/db/DbError.h"

#include <utility>

namespace orvo::db {

DbError::DbError(int number_, QString source_, QString description_)
    : number(number_), source(std::move(source_)), description(std::move(description_)) {}

const char* DbError::what() const noexcept {
    try {
        m_what = QStringLiteral("%1 (%2): %3").arg(source).arg(number).arg(description).toUtf8();
        return m_what.constData();
    } catch (...) {
        return "database error";
    }
}

}  // namespace orvo::db
