#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;

// The steps that bring a main database of an earlier version forward, in order. Each one creates what
// its version added and gives existing rows what the new columns need; students' accounts, exams and
// answers are never changed. The supplied data (the bank) is refreshed after the steps, on the same
// copy of the database, which replaces the original only when it is whole.
namespace migrations {

// What a step has to tell the school (accounts it had to change, say), one line each.
using Report = std::function<void(const QString&)>;

struct Step {
    int version; // the version a database has once the step is done
    QString name;
    std::function<void(Connection&, const Report&)> apply;
};

const QList<Step>& mainSteps();

// Creates the unique key on USUA_LOGIN where missing; false (and nothing changed) when the accounts
// already hold a key twice.
bool ensureUniqueLogin(Connection& db);
// Accounts that share a login (made when two copies registered one key at once): the oldest (lowest
// USUA_ID) keeps it; every later one keeps its rows, exams and grades under a login that no key gives,
// and is reported with its id and name. Returns the report's lines.
QStringList separateDuplicateLogins(Connection& db);
const QList<Step>& careersSteps();

// Applies the steps above version `found`, committing each and recording it in ADM_VERSIONES;
// returns the names of the steps applied. What a step reports goes to `report`.
QStringList bringForward(Connection& db, int found, const QList<Step>& steps, const Report& report = {});

// Creates the id generators of the main database where they are missing, and (re)writes their triggers.
void ensureSequences(Connection& db);

// Records every step as done, for a database made with the newest tables.
void recordAll(Connection& db, const QList<Step>& steps);

}
