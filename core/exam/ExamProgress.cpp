/*
 * Saves a running exam one position at a time, finds an exam left ungraded, and reads its rows
 * back into per-position lists or deletes them. Each database function opens the connection, works
 * and closes it again, so a caller can't count on the connection still being open afterwards. Both
 * writers go through server procedures when connectionSettings.shared() holds; the two readers run
 * the same queries either way. findUnfinishedExam also hands the exam and its user to
 * student_keys, which the server route asks for a key by exam id alone.
 */
#include "ExamProgress.h"

#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/StudentKeys.h"

namespace exam {

// The position's row and the exam's time left change in one transaction, so a reader can't find an
// answer stored with the time of an earlier write. An answer of "0" is stored as NULL.
void writeProgress(Connection& db, const ProgressWrite& w)
{
    db.connect();
    // connect() stays outside the try: if it fails there is no transaction to roll back.
    try {
        if (connectionSettings.shared()) {
            // On a lab's server the student's own work row and time left are written by the server's
            // procedure.
            db.query(QStringLiteral("SELECT N FROM OSKA_PROGRESO(:k, :e, :p, :r, :m, :ms, :t)"),
                { { "k", student_keys::ofExam(w.examId) }, { "e", w.examId }, { "p", w.position },
                    { "r",
                        w.answer == QLatin1String("0") ? QVariant(QMetaType(QMetaType::QString)) : QVariant(w.answer) },
                    { "m", w.flagged ? 1 : 0 }, { "ms", static_cast<qlonglong>(w.shownMs) },
                    { "t", static_cast<qlonglong>(std::max<std::int64_t>(w.remainingMs, 0)) } });
            // The statement above is a SELECT in form only; the procedure behind it writes, so the
            // commit is needed here too.
            db.commit();
            db.disconnect();
            return;
        }
        db.execute(QStringLiteral("UPDATE ADM_EXAMENESDETALLE SET DEX_RESPUESTAUSUARIO = :respuesta, DEX_MARCA = "
                                  ":marca, DEX_MS = :ms WHERE DEX_EXAMEN = :examen AND DEX_ID = :posicion"),
            { { "respuesta", w.answer == QLatin1String("0") ? QVariant() : QVariant(w.answer) },
                { "marca", w.flagged ? 1 : 0 }, { "ms", static_cast<qlonglong>(w.shownMs) }, { "examen", w.examId },
                { "posicion", w.position } });
        // Time left is clamped at 0. findUnfinishedExam asks for EXA_RESTANTE > 0, so an exam
        // whose time has run out is not offered again.
        db.execute(QStringLiteral("UPDATE ADM_EXAMENES SET EXA_RESTANTE = :restante WHERE EXA_ID = :examen"),
            { { "restante", static_cast<qlonglong>(std::max<std::int64_t>(w.remainingMs, 0)) },
                { "examen", w.examId } });
        db.commit();
    } catch (...) {
        // Undoes the first update when the second one fails, then closes the connection before the
        // caller sees the error.
        db.rollback();
        db.disconnect();
        throw;
    }
    db.disconnect();
}

// Newest means the highest EXA_ID. The count of answered positions leaves out both NULL and '0',
// because writeProgress stores a missing answer as NULL while scoreExamRows stores it as '0'.
std::optional<UnfinishedExam> findUnfinishedExam(Connection& db, int userId)
{
    db.connect();
    // The exams with work rows are few (the last one of each student, or none): the search starts from
    // the work rows and reaches each of their exams by its key, so that it reads nothing in proportion
    // to the exams a student has taken (a condition on the exams' table alone makes the engine read all
    // of them).
    const ResultSet rows = db.query(
        QStringLiteral("SELECT FIRST 1 E.EXA_ID, E.EXA_TIPO, E.EXA_TITULO, E.EXA_RESTANTE, "
                       "(SELECT COUNT(*) FROM ADM_EXAMENESDETALLE D WHERE D.DEX_EXAMEN = E.EXA_ID) AS POSICIONES, "
                       "(SELECT COUNT(*) FROM ADM_EXAMENESDETALLE D WHERE D.DEX_EXAMEN = E.EXA_ID "
                       "AND D.DEX_RESPUESTAUSUARIO IS NOT NULL AND D.DEX_RESPUESTAUSUARIO <> '0') AS CONTESTADAS "
                       "FROM (SELECT DISTINCT DEX_EXAMEN FROM ADM_EXAMENESDETALLE) W "
                       "JOIN ADM_EXAMENES E ON E.EXA_ID = W.DEX_EXAMEN "
                       "WHERE E.EXA_USUA_ID = :usuario AND E.EXA_CALIF IS NULL AND E.EXA_RESTANTE > 0 "
                       "ORDER BY E.EXA_ID DESC"),
        { { "usuario", userId } });
    // The rows are read after this point, so the ResultSet has to hold them without the
    // connection.
    db.disconnect();
    if (rows.isEmpty())
        return std::nullopt;
    UnfinishedExam e;
    e.examId = rows.integer(0, QStringLiteral("EXA_ID"));
    // The exam and its user are known together here; writeProgress and dropUnfinishedExam have
    // only the exam id when they ask for the key.
    student_keys::rememberExam(e.examId, userId);
    e.type = rows.integer(0, QStringLiteral("EXA_TIPO"));
    e.subjectCode = rows.integer(0, QStringLiteral("EXA_TITULO"));
    e.remainingMs = rows.value(0, QStringLiteral("EXA_RESTANTE")).toLongLong();
    e.positions = rows.integer(0, QStringLiteral("POSICIONES"));
    e.answered = rows.integer(0, QStringLiteral("CONTESTADAS"));
    return e;
}

SavedProgress readProgress(Connection& db, int examId)
{
    db.connect();
    const ResultSet rows = db.query(QStringLiteral("SELECT DEX_ID, DEX_RESPUESTAUSUARIO, DEX_MARCA, DEX_MS FROM "
                                                   "ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = :examen ORDER BY DEX_ID"),
        { { "examen", examId } });
    const ResultSet exam = db.query(
        QStringLiteral("SELECT EXA_RESTANTE FROM ADM_EXAMENES WHERE EXA_ID = :examen"), { { "examen", examId } });
    db.disconnect();
    SavedProgress s;
    // The lists are sized by the highest DEX_ID, not by the number of rows, so a gap keeps its
    // defaults: rows 1, 2 and 4 give positions = 4, five entries, and "0" at entry 3. Without rows
    // each list still has its unused entry 0.
    for (int r = 0; r < rows.count(); ++r)
        s.positions = std::max(s.positions, rows.integer(r, QStringLiteral("DEX_ID")));
    s.answers = QStringList(s.positions + 1, QStringLiteral("0"));
    s.flags = QList<bool>(s.positions + 1, false);
    s.shownMs.assign(static_cast<std::size_t>(s.positions) + 1, 0);
    for (int r = 0; r < rows.count(); ++r) {
        const int p = rows.integer(r, QStringLiteral("DEX_ID"));
        // Entry 0 stands for no position, and a negative DEX_ID would index outside the lists.
        if (p < 1)
            continue;
        const QString answer = rows.text(r, QStringLiteral("DEX_RESPUESTAUSUARIO")).trimmed();
        // Only a single character other than "0" counts as an answer; anything else leaves the
        // default "0" in place.
        if (answer.size() == 1 && answer != QLatin1String("0"))
            s.answers[p] = answer;
        s.flags[p] = rows.integer(r, QStringLiteral("DEX_MARCA")) == 1;
        s.shownMs[static_cast<std::size_t>(p)] = rows.value(r, QStringLiteral("DEX_MS")).toLongLong();
    }
    if (!exam.isEmpty())
        s.remainingMs = exam.value(0, QStringLiteral("EXA_RESTANTE")).toLongLong();
    return s;
}

void dropUnfinishedExam(Connection& db, int examId)
{
    db.connect();
    if (connectionSettings.shared()) {
        // On a lab's server the student's own work rows go through the server's procedure.
        db.query(QStringLiteral("SELECT N FROM OSKA_VACIAR(:k, :e)"),
            { { "k", student_keys::ofExam(examId) }, { "e", examId } });
        db.commit();
        db.disconnect();
        return;
    }
    // findUnfinishedExam starts from the work rows, so once these are gone the exam is no longer
    // offered. Both deletes are committed together.
    db.execute(QStringLiteral("DELETE FROM ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = :examen"), { { "examen", examId } });
    db.execute(QStringLiteral("DELETE FROM ADM_CADENA WHERE CAD_EXAMEN = :examen"), { { "examen", examId } });
    db.commit();
    db.disconnect();
}

QString remainingText(std::int64_t remainingMs)
{
    // Part seconds are cut off and negative times count as 0, so 59999 ms reads "0:59".
    const std::int64_t s = std::max<std::int64_t>(remainingMs, 0) / 1000;
    // From one hour on the minutes are padded too: 3909000 ms is 3909 s, giving 1, 65 % 60 = 5 and
    // 9, hence "1:05:09". Below that, 680000 ms gives "11:20".
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString unfinishedExamQuestion(const UnfinishedExam& e, const QString& title)
{
    return QStringLiteral("Tienes un examen sin terminar (%1, %2 de %3 contestadas, %4 restantes). ¿Continuarlo?")
        .arg(title)
        .arg(e.answered)
        .arg(e.positions)
        .arg(remainingText(e.remainingMs));
}

}
