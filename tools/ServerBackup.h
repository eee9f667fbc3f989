#pragma once

#include <QString>
#include <functional>

// The backup of a lab's two databases that the server itself writes (gbak through its services
// manager), before an upgrade changes anything: each backup is restored beside it, through the server,
// and the restored copy's rows are counted against the live database's before it is dropped again.
// Throws BuildError when a step fails, naming it; nothing of the databases is changed.
namespace server_backup {

// Backs up the main and the careers databases of the settings' server into `folderOnServer` (a folder
// of the server machine that the server's own account can write), as the owner (the settings' user)
// with `ownerPassword`. Returns the main database's backup file, as the server names it.
QString backUp(
    const QString& folderOnServer, const QString& ownerPassword, const std::function<void(const QString&)>& log);

// The services manager of the settings' server, as gbak's -se takes it ("HOST/PORT:service_mgr").
QString serviceManager();

}
