#include "client/core/Administrator.h"

#include "client/core/var.h"
#include "platform/core/Text.h"

#include <iterator>

namespace orvo::client::administrator {

namespace {

// A literal, not a static object: other libraries' statics are made from these functions.
constexpr char16_t kAccount[] = u"admin";
constexpr qsizetype kAccountSize = std::size(kAccount) - 1;

}  // namespace

bool isAccount(const QString& account) {
    const QString trimmed = core::trimBlanks(account);
    if (trimmed.size() != kAccountSize)
        return false;
    // Letter by letter, as lower() maps each one on both engines.
    for (qsizetype i = 0; i < kAccountSize; ++i)
        if (QChar::toLower(trimmed.at(i).unicode()) != kAccount[i])
            return false;
    return true;
}

bool isUser() {
    return isAccount(var::userAccount);
}

QString notAdministrator(const QString& column) {
    return QStringLiteral("lower(trim(%1)) <> 'admin'").arg(column);
}

}  // namespace orvo::client::administrator
