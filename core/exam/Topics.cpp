/*
 * Maps a subject code to its fixed, ordered list of topic names. The lists are built on the first
 * call and live to the end of the program, so the returned reference stays valid. Spelling,
 * accents included, and place both matter: the topic statistics look a name up by its exact text
 * and use its place as an index.
 */
#include "core/exam/Topics.h"

namespace exam {

const QStringList& subjectTopics(int subject)
{
    static const QStringList mathematics { QStringLiteral("Aritmética"), QStringLiteral("Álgebra"),
        QStringLiteral("Geometría"), QStringLiteral("Probabilidad y estadística"),
        QStringLiteral("Funciones y gráficas") };
    static const QStringList analytical { QStringLiteral("Sucesiones"), QStringLiteral("Analogías"),
        QStringLiteral("Deducción lógica"), QStringLiteral("Razonamiento espacial"),
        QStringLiteral("Análisis de datos") };
    static const QStringList language { QStringLiteral("Ortografía"), QStringLiteral("Acentuación"),
        QStringLiteral("Puntuación"), QStringLiteral("Gramática"), QStringLiteral("Sintaxis"),
        QStringLiteral("Semántica"), QStringLiteral("Uso de la lengua") };
    static const QStringList reading { QStringLiteral("Idea principal"), QStringLiteral("Información explícita"),
        QStringLiteral("Inferencia"), QStringLiteral("Propósito del autor"), QStringLiteral("Tono y actitud"),
        QStringLiteral("Vocabulario en contexto"), QStringLiteral("Estructura del texto"),
        QStringLiteral("Título adecuado") };
    // One shared empty list, so a search in an unknown subject finds nothing (indexOf gives -1).
    static const QStringList none;
    switch (subject) {
    case 1251:
        return mathematics;
    case 1252:
        return analytical;
    case 1253:
        return language;
    case 1254:
        return reading;
    default:
        return none;
    }
}

} // namespace exam
