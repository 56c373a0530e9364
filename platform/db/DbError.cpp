/*
 * Builds the database layer's error and renders it as "source (number): description".
 */
#include "platform/db/DbError.h"

#include <utility>

namespace orvo::db {

DbError::DbError(int errorNumber, QString errorSource, QString errorDescription, Kind errorKind)
    : number(errorNumber),
      source(std::move(errorSource)),
      description(std::move(errorDescription)),
      kind(errorKind) {}

// m_what owns the bytes, so the pointer lasts until the next call or the object's end. An
// exception must not leave a noexcept function, hence the fixed text.
const char* DbError::what() const noexcept {
    try {
        m_what = QStringLiteral("%1 (%2): %3").arg(source).arg(number).arg(description).toUtf8();
        return m_what.constData();
    } catch (...) {
        return "database error";
    }
}

}  // namespace orvo::db
