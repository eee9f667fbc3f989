#pragma once

#include "Content.h"

#include <QList>
#include <QString>
#include <QStringList>

// Editorial checks of a loaded question bank, beyond what the source reader checks.
namespace content::checks {

// The text a student sees of a stored text: tags dropped (a line break or a table cell becomes a space),
// character references decoded, runs of white space made one space.
QString visibleText(const QString& stored);

// Lower case with accents and diaeresis folded (á → a, ü → u, ñ → n); one character for one character.
QString folded(const QString& text);

// The words with which an explanation refers to an option by its place ("la tercera opción", "las dos
// primeras", "opción C", "la de arriba"), or an empty string. Ordinals about the problem ("la primera
// cifra", "tercera persona", "la cara de arriba … la de abajo") and words quoted from a passage or an
// option («…», "…", <i>…</i>) are not references. The statement tells what the options are ("¿Qué
// oración…?") so that "las oraciones … la última" is recognised as pointing at an option.
QString placeReference(const QString& explanation, const QString& statement = {});

struct Report {
    QStringList problems; // each fails the check
    QStringList lines; // printed
    QStringList warnings; // printed, never fail
};
// Every check above on the loaded bank of `contentFolder`.
Report run(const Content& c, const QString& contentFolder, bool verbose);

}
