#pragma once

#include <QString>

// The backup an upgrade writes before it changes anything: FBEMB.DLL, SYSCA.DLL and oska07.ini of a
// program folder copied into a new folder "respaldo-AAAAMMDD-HHMMSS" beside them (with "-2", "-3" …
// when that name is taken, by two upgrades in one second say). Every copy is flushed to the disk,
// then checked: each database copy passes the engine's validation and holds as many accounts, exams
// and answers as the original, and the settings are byte for byte the same. A backup that cannot be
// written whole and checked is removed and its reason returned: the upgrade does not go on without one.
namespace backup {

// The databases must be closed (the caller holds the folder's lock): a copy of a file that another
// process writes would not be whole. The settings are those of `settingsFolder` when given (an
// installed system's /etc/oska07 naming the databases' folder); the backup holds them all the same.
bool backUpFolder(const QString& folder, QString* backupFolder, QString* error, const QString& settingsFolder = {});

}
