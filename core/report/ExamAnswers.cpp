/*
 * Packs answer rows into one text row per exam on the database side and parses such a row back
 * into structs here. The insert and the parser share one format, so a change to the field order or
 * separators in one must be made in the other.
 */
#include "ExamAnswers.h"

#include "core/data/Connection.h"

namespace report {

QString examAnswersInsert(const QString& condition)
{
    return QStringLiteral(
        "INSERT INTO ADM_RESPUESTAS_EXAMEN (RXE_EXA_ID, RXE_RESPUESTAS) "
        "SELECT RES_EXA_ID, CAST(LIST(RES_POSICION || ':' || RES_REA_ID || ':' || COALESCE(RES_OPCION, '') || ':' "
        "|| RES_CORRECTA || ':' || CAST(RES_SEGUNDOS * 1000 AS INTEGER), ';') AS VARCHAR(8000) CHARACTER SET OCTETS) "
        "FROM ADM_RESPUESTAS WHERE %1 GROUP BY RES_EXA_ID")
        .arg(condition);
}

void refreshExamAnswers(Connection& db)
{
    // Without emptying the table first, exams already packed would be inserted a second time.
    db.execute(QStringLiteral("DELETE FROM ADM_RESPUESTAS_EXAMEN"));
    db.execute(examAnswersInsert(QStringLiteral("RES_EXA_ID IS NOT NULL")));
}

std::vector<PackedAnswer> unpackExamAnswers(QByteArrayView packed)
{
    std::vector<PackedAnswer> out;
    out.reserve(static_cast<std::size_t>(packed.size() / 20 + 1)); // about 25 characters an entry
    const char* p = packed.data();
    const char* end = p + packed.size();
    while (p < end) {
        // Five fields of digits (the option may be empty), ':'-separated, up to ';' or the end.
        long long fields[5] = { 0, 0, 0, 0, 0 };
        int field = 0;
        bool ok = true;
        bool negative = false;
        for (; p < end && *p != ';'; ++p) {
            const char c = *p;
            if (c == ':') {
                if (negative)
                    fields[field] = -fields[field];
                negative = false;
                // A fifth ':' spoils the entry, and the later field <= 4 tests keep writes inside
                // the array.
                if (++field > 4)
                    ok = false;
            } else if (c >= '0' && c <= '9' && field <= 4) {
                fields[field] = fields[field] * 10 + (c - '0');
            } else if (c == '-' && field <= 4) {
                negative = true;
            } else {
                ok = false;
            }
        }
        if (negative && field <= 4)
            fields[field] = -fields[field];
        if (p < end)
            ++p; // the ';'
        // Exactly four separators are required; parsing then resumes at the next entry.
        if (!ok || field != 4)
            continue;
        out.push_back({ static_cast<int>(fields[0]), static_cast<int>(fields[1]), static_cast<int>(fields[2]),
            fields[3] != 0, static_cast<int>(fields[4]) });
    }
    return out;
}

}
