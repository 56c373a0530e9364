#pragma once
// The message a workstation sends for the connection string of the reading login (the database
// login the pivot analyser's queries run under), and the start of the server's answer: that
// prefix, then the string (empty when the server has no reading login). A workstation asks after
// it received the main connection string; one that never asks never receives it. The answer holds
// the word "password" too, so a workstation tells it apart by its prefix first.
#include <QString>

namespace orvo::net {

inline const QString kReadConnectionRequest = QStringLiteral("ReadConnectionString");
inline const QString kReadConnectionReply = QStringLiteral("ReadConnectionString:");

}  // namespace orvo::net
