#include "ExamDraw.h"

#include "ExamRandom.h"
#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/StudentKeys.h"

#include <algorithm>
#include <array>
#include <utility>

namespace exam {

namespace {

    // The work tables and the column that names each row's exam. The shuffle's scratch ADM_CADENA2
    // is not among them: a temporary table of its transaction, empty whenever one starts.
    constexpr std::array<std::pair<const char*, const char*>, 2> workTables { { { "ADM_EXAMENESDETALLE", "DEX_EXAMEN" },
        { "ADM_CADENA", "CAD_EXAMEN" } } };

    // Deletes the work rows W that match `condition`, in which {exam} stands for the row's exam column;
    // every text here is made by the program.
    void deleteWorkRows(Connection& db, const QString& condition)
    {
        for (const auto& [table, column] : workTables) {
            QString where = condition;
            where.replace(QStringLiteral("{exam}"), QStringLiteral("W.") + QLatin1String(column));
            db.execute(QStringLiteral("DELETE FROM %1 W WHERE %2").arg(QLatin1String(table), where));
        }
    }

    // The row belongs to an exam that may still be taken up again: ungraded, with time left recorded
    // (looked up by the exam's key), and, with a student id, of another student.
    QString ofResumableExam(int otherThan = 0)
    {
        return QStringLiteral("EXISTS (SELECT 1 FROM ADM_EXAMENES E WHERE E.EXA_ID = {exam} AND E.EXA_CALIF IS NULL "
                              "AND E.EXA_RESTANTE > 0%1)")
            .arg(otherThan > 0 ? QStringLiteral(" AND E.EXA_USUA_ID <> %1").arg(otherThan) : QString());
    }

}

void clearLeftoversBeside(Connection& db, int userId, int examId)
{
    if (connectionSettings.shared())
        return; // the server's procedure cleared them when it opened the exam
    deleteWorkRows(db, QStringLiteral("{exam} <> %1 AND NOT ").arg(examId) + ofResumableExam(userId));
}

int openExam(Connection& db, int userId, int title, int type, const QString& areaCode, int warmUps)
{
    if (!connectionSettings.shared()) {
        // The leftovers of earlier exams are cleared after the new rows are stored
        // (clearLeftoversBeside), in the same transaction.
        const int examId = nextExamId(db);
        db.execute(QStringLiteral("INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA) "
                                  "Values (:id,:titulo,:tipo,:usuario,:area)"),
            { { "id", examId }, { "titulo", title }, { "tipo", type }, { "usuario", userId },
                { "area", areaCode.toInt() } });
        if (warmUps > 0)
            warmUp(db, warmUps);
        return examId;
    }
    // On a lab's server the same steps are one procedure of the server, which clears the student's own
    // earlier exams only and opens the new one for the student of the key. The warm-up writes nothing.
    const ResultSet opened = db.query(QStringLiteral("SELECT ID, USUARIO FROM OSKA_EXAMEN_NUEVO(:k, :t, :y, :a, :w)"),
        { { "k", student_keys::ofStudent(userId) }, { "t", title }, { "y", type }, { "a", areaCode.toInt() },
            { "w", std::max(warmUps, 0) } });
    const int examId = opened.integer(0, QStringLiteral("ID"));
    student_keys::rememberExam(examId, opened.integer(0, QStringLiteral("USUARIO")));
    return examId;
}

void emptyWorkTables(Connection& db, int examId)
{
    if (!connectionSettings.shared()) {
        // This exam's rows, and whatever else was left but another student's unfinished exam.
        deleteWorkRows(db, QStringLiteral("{exam} = %1 OR NOT ").arg(examId) + ofResumableExam());
        return;
    }
    db.query(QStringLiteral("SELECT N FROM OSKA_VACIAR(:k, :e)"),
        { { "k", student_keys::ofExam(examId) }, { "e", examId } });
}

int nextExamId(Connection& db)
{
    // The generator stands at the highest EXA_ID (0 on an empty table) and moves on outside any
    // transaction, so no exam is read and no two programs get the same id.
    return db.query(QStringLiteral("SELECT NEXT VALUE FOR GEN_EXAMENES AS EXA1 FROM RDB$DATABASE"))
        .integer(0, QStringLiteral("EXA1"));
}

void warmUp(Connection& db, int count)
{
    if (connectionSettings.shared() && count > 0) {
        // The same calls on the server in one round trip.
        db.execute(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE X INTEGER; BEGIN "
                                  "WHILE (I < %1) DO BEGIN X = NALEAT2(1000); I = I + 1; END END")
                       .arg(count));
        return;
    }
    db.executeEach(QStringLiteral("SELECT NALEAT2(1000) FROM RDB$DATABASE"), std::vector<Values>(std::max(count, 0)));
}

int storeDrawnQuestions(Connection& db, int subjectCode, int limit, int examId, int lastPosition)
{
    const QString draw = QStringLiteral("Select FIRST %1 * from FAMILIAPLANREA_DS(%2) ORDER BY NALEAT2(1000)")
                             .arg(limit)
                             .arg(subjectCode);
    if (connectionSettings.shared()) {
        // On a lab's server the draw and its rows are one procedure of the server.
        return db
            .query(QStringLiteral("SELECT N FROM OSKA_SORTEO(:k, :e, :m, :c, :u)"),
                { { "k", student_keys::ofExam(examId) }, { "e", examId }, { "m", subjectCode }, { "c", limit },
                    { "u", lastPosition } })
            .integer(0, QStringLiteral("N"));
    }
    const ResultSet drawn = db.query(draw);
    std::vector<DrawnQuestion> questions;
    questions.reserve(static_cast<std::size_t>(drawn.count()));
    for (int i = 0; i < drawn.count(); ++i)
        questions.push_back({ drawn.text(i, "CADENA").toInt(), drawn.integer(i, "ORDEN") });
    return storeQuestions(db, questions, examId, lastPosition);
}

int storeQuestions(Connection& db, const std::vector<DrawnQuestion>& questions, int examId, int lastPosition)
{
    int position = lastPosition;
    if (connectionSettings.shared()) {
        // On a lab's server the rows are written by the server's procedure, handed as "id,order;…".
        if (questions.empty())
            return position;
        QStringList list;
        for (const DrawnQuestion& q : questions)
            list << QStringLiteral("%1,%2").arg(q.questionId).arg(q.order);
        return db
            .query(QStringLiteral("SELECT N FROM OSKA_PONER_PREGUNTAS(:k, :e, :u, :l)"),
                { { "k", student_keys::ofExam(examId) }, { "e", examId }, { "u", lastPosition },
                    { "l", list.join(QLatin1Char(';')) } })
            .integer(0, QStringLiteral("N"));
    }
    std::vector<Values> rows;
    rows.reserve(questions.size());
    for (const DrawnQuestion& q : questions)
        rows.push_back(
            { { "id", ++position }, { "reactivo", q.questionId }, { "examen", examId }, { "orden", q.order } });
    db.executeEach(
        QStringLiteral(
            "INSERT INTO ADM_EXAMENESDETALLE (DEX_ID,DEX_REACTIVO,DEX_EXAMEN,DEX_ORDEN,DEX_NOPC,DEX_RCU,DEX_DIF) "
            "Values (:id,:reactivo,:examen,:orden,0,0,1)"),
        rows);
    return position;
}

Draw drawSubjectExam(Connection& db, int subjectCode, int userId, const QString& areaCode, ExamRandom& random)
{
    Draw draw;
    db.connect();
    draw.examId = openExam(db, userId, subjectCode, 1, areaCode, random.range(1, 50));
    draw.rows = storeDrawnQuestions(db, subjectCode, subjectExamQuestions, draw.examId, 0);
    clearLeftoversBeside(db, userId, draw.examId);
    db.commit();
    db.disconnect();
    return draw;
}

}
