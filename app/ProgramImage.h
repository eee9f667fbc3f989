#pragma once

#include <QStringList>

namespace program_image {

// Replaces this process with `program` run with `arguments` (argv[0] first), keeping the environment.
// Returns only when the program could not be started.
void replaceWith(const QString& program, const QStringList& arguments);

}
