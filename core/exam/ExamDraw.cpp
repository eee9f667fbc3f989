#include "ExamDraw.h"

#include "ExamRandom.h"
#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"

#include <algorithm>

namespace exam {

void clearLeftovers(Connection& db, int userId)
{
    if (!connectionSettings.shared()) {
        // The program works alone on its own database: whatever an earlier exam left goes.
        db.execute(QStringLiteral("DELETE from ADM_EXAMENESDETALLE"));
        db.execute(QStringLiteral("DELETE from ADM_CADENA"));
        db.execute(QStringLiteral("DELETE from ADM_CADENA2"));
        return;
    }
    // On a shared database only this student's earlier exams are cleared; other students' exams go on.
    const QString earlier = QStringLiteral("(SELECT EXA_ID FROM ADM_EXAMENES WHERE EXA_USUA_ID = :u)");
    const Values student { { "u", userId } };
    db.execute(QStringLiteral("DELETE from ADM_EXAMENESDETALLE WHERE DEX_EXAMEN IN %1").arg(earlier), student);
    db.execute(QStringLiteral("DELETE from ADM_EXAMENESDETALLE2 WHERE DEX_EXAMEN IN %1").arg(earlier), student);
    db.execute(QStringLiteral("DELETE from ADM_CADENA WHERE CAD_EXAMEN IN %1").arg(earlier), student);
    db.execute(QStringLiteral("DELETE from ADM_CADENA2 WHERE CAD2_EXAMEN IN %1").arg(earlier), student);
}

void emptyWorkTables(Connection& db, int examId)
{
    if (!connectionSettings.shared()) {
        clearLeftovers(db, 0);
        return;
    }
    db.execute(QStringLiteral("DELETE from ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1").arg(examId));
    db.execute(QStringLiteral("DELETE from ADM_CADENA WHERE CAD_EXAMEN = %1").arg(examId));
    db.execute(QStringLiteral("DELETE from ADM_CADENA2 WHERE CAD2_EXAMEN = %1").arg(examId));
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
        db.commit();
        return;
    }
    db.executeEach(QStringLiteral("SELECT NALEAT2(1000) FROM RDB$DATABASE"), std::vector<Values>(std::max(count, 0)));
    db.commit();
}

int storeDrawnQuestions(Connection& db, int subjectCode, int limit, int examId, int lastPosition)
{
    const ResultSet drawn
        = db.query(QStringLiteral("Select FIRST %1 * from FAMILIAPLANREA_DS(%2) ORDER BY NALEAT2(1000)")
                       .arg(limit)
                       .arg(subjectCode));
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
        // On a server the rows go in one round trip; every value is an integer made here.
        QStringList block;
        for (const DrawnQuestion& q : questions)
            block << QStringLiteral(
                "INSERT INTO ADM_EXAMENESDETALLE (DEX_ID,DEX_REACTIVO,DEX_EXAMEN,DEX_ORDEN,DEX_NOPC,"
                "DEX_RCU,DEX_DIF) Values (%1,%2,%3,%4,0,0,1);")
                         .arg(++position)
                         .arg(q.questionId)
                         .arg(examId)
                         .arg(q.order);
        if (!block.isEmpty())
            db.execute(QStringLiteral("EXECUTE BLOCK AS BEGIN ") + block.join(' ') + QStringLiteral(" END"));
        return position;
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
    clearLeftovers(db, userId);
    draw.examId = nextExamId(db);
    db.execute(QStringLiteral("INSERT INTO ADM_EXAMENES (EXA_ID,EXA_TITULO,EXA_TIPO,EXA_USUA_ID,EXA_AREA) "
                              "Values (:id,:titulo,1,:usuario,:area)"),
        { { "id", draw.examId }, { "titulo", subjectCode }, { "usuario", userId }, { "area", areaCode.toInt() } });
    db.commit();
    warmUp(db, random.range(1, 50));
    draw.rows = storeDrawnQuestions(db, subjectCode, subjectExamQuestions, draw.examId, 0);
    db.commit();
    db.disconnect();
    return draw;
}

}
