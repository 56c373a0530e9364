#pragma once
// Making an ORVO database: the complete schema (tables, views, the administrator row) on an empty
// database of either engine, the shipped files the build produces, and the installation step that
// gives the administrator its initial password.
//
// The shipped database (SQLite file) and the PostgreSQL creation script hold the administrator row
// without a password digest: no one can log in with it until the installation sets the password,
// which is a setting of the installation and never part of the program.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

namespace orvo::database {

// True when the database already holds ORVO tables (the table person).
bool hasSchema(db::Connection& cn);

// Creates tables, indexes, views and the administrator row (no password) in one transaction.
// On SQLite the file is switched to write-ahead logging first, so readers never wait for a stock
// rebuild. Throws DbError on failure (nothing is left half created).
void createSchema(db::Connection& cn);

// Drops every view and table of the schema that exists (nothing else is touched).
void dropSchema(db::Connection& cn);

// The schema version the database holds: 0 for one an older program made (no dbVersion table),
// -1 for a database without the schema.
int schemaVersion(db::Connection& cn);
// Brings a database an older program made up to this program's schema, in one transaction, and
// does nothing to one that is up to date (or has no schema). What changes: the views and the
// indexes of the stock statements are made again; on SQLite every stored date is rewritten in the one stored
// form (a text no date form reads becomes NULL) and the tables that hold dates are rebuilt with
// the CHECK that keeps that form, their rows and key sequences unchanged; person.password is
// widened to hold the salted digest; role warrants that hold old key texts are stored with their
// keys of today (WarrantTexts.h); each die gets the tonnes of its live uses, kept from
// then on by rules on the uses, and its position's name and scrap state, kept by rules on the
// positions and scrap records. Throws DbError on failure
// (nothing is changed then). Must not run inside an open transaction.
void upgradeSchema(db::Connection& cn);

// Sums every die's live uses into modelIn.usedWeight again (what the rules on modelUse keep
// after each write): the upgrade that makes the column, and a load of many uses that set the rules
// aside meanwhile.
void sumDieUses(db::Connection& cn);
// Names every die's position and finds its scrap state and earliest live scrap date again
// (modelIn.posName, scrapped, scrapDate, what the rules keep after each write), in the same two
// cases.
void fillDieScrapsAndPositions(db::Connection& cn);

// Writes the administrator's password digest (orvo::core::passwordDigest of "admin" and the
// password); inserts the administrator row first when it is missing.
void setAdminPassword(db::Connection& cn, const QString& password);

// The reading login of a PostgreSQL database (the login the pivot analyser's queries run under):
// "<database>_read", the database name in lower case.
QString readLoginName(const QString& databaseName);
// Makes the reading login of the database `cn` is connected to, or makes an existing one so again:
// it may log in with `password` and select from every table and view of the schema (and those
// made later by the login that runs this), and nothing else: it owns nothing, creates nothing,
// may not signal or end other sessions (the functions that do are taken from every login without
// a right of its own to them), reads no server file and no large object; its sessions are
// read-only and each statement ends after `statementSeconds`. Must run as a superuser of the
// cluster (it changes rights on the system's own functions). Throws DbError.
void makeReadLogin(db::Connection& cn, const QString& name, const QString& password, int statementSeconds);

// The PostgreSQL creation script: the statements of the schema, each ended by ";" and a blank line.
QString creationScript(db::Engine engine);
// The statements of such a script, comments removed.
QStringList scriptStatements(const QString& script);
// Runs a creation script in one transaction.
void runScript(db::Connection& cn, const QString& script);

// Produces the shipped SQLite file (overwriting `path`) with the complete schema.
void writeShippedSqlite(const QString& path);

}  // namespace orvo::database
