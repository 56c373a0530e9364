#pragma once
// The client's globals: one set per running client, alive for the whole run.
// Nothing resets them at a later login or reconnect.
#include <QString>
#include <QStringList>

namespace orvo::client {

namespace var {

inline int userID = 0;       // 0 or less: nobody is logged in
inline QString userAccount;  // person.account as stored
inline QString userName;     // the operator written into documents (madeBy)
inline int userDeptID = 0;   // default department, 0 = none
inline QString userDeptName;
inline int pageSize = 0;          // list rows per page; 20 when the person row has none
inline bool queryFlag = false;    // exact rather than substring statistics filters
inline bool autoPy = false;       // pinyin initials in pick lists
inline bool isSound = false;      // key-click sounds
inline QString connectionString;  // exactly as received from the server, not trimmed
// The reading login's connection string the server hands out for the pivot analyser's queries;
// empty while the server has none.
inline QString readConnectionString;
inline QString lastServerMessage;   // the last arrival from the server, trimmed
inline QStringList warrantList;     // the deny-list entries
inline bool warrantLoaded = false;  // false until a deny-list was loaded: every permission check then fails
inline QString defaultWarrant;      // the built-in default deny-list as one line
inline int colorDepth = 0;          // the screen's bits per pixel

}  // namespace var

}  // namespace orvo::client
