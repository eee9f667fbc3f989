#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Connection;
struct Settings;

// Every main database carries, for each passphrase of the settings, a check value: a fixed text
// enciphered with that passphrase by the build (table ADM_COMPROBACION, one row per passphrase). A
// settings file that does not belong to the database (another folder's, or edited) is known before
// anyone logs in, rather than by a student sent to register again or an exam graded on garbage.
namespace passphrase_check {

// The rows the build writes for `settings`: the passphrase's name in the settings file and its check
// value.
QList<QPair<QString, QString>> values(const Settings& settings);

// The names of the passphrases whose check values in the database `db` is connected to differ from
// those of `settings`; empty when they match or the database has none yet.
QStringList mismatches(Connection& db, const Settings& settings);

// The notice for those names: what is wrong and what to do.
QString notice(const QStringList& names);

// The start-up's check on the program's main database with the settings it runs with: the notice, or
// an empty text when they belong together.
QString startupProblem();

}
