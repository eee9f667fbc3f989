#pragma once

#include <QString>

// The engine configuration folder of a program folder: engine/firebird.conf and engine/UDF/OskaDLL.so.
namespace engine {

// Copies `fromProgramFolder`/engine into `toProgramFolder` (files, not links). False on failure.
bool copyConfig(const QString& fromProgramFolder, const QString& toProgramFolder, QString* error = nullptr);

}
