#include "ExamDraw.h"

#include "ExamRandom.h"
#include "core/data/Connection.h"

namespace exam {

void emptyWorkTables(Connection& db)
{
    db.execute(QStringLiteral("DELETE from ADM_EXAMENESDETALLE"));
    db.execute(QStringLiteral("DELETE from ADM_CADENA"));
    db.execute(QStringLiteral("DELETE from ADM_CADENA2"));
}

int nextExamId(Connection& db)
{
    if (db.query(QStringLiteral("Select FIRST 1 EXA_ID from ADM_EXAMENES")).isEmpty())
        return 1;
    return db.query(QStringLiteral("Select max(EXA_ID) as EXA1 from ADM_EXAMENES")).integer(0, QStringLiteral("EXA1"))
        + 1;
}

void warmUp(Connection& db, int count)
{
    for (int i = 0; i < count; ++i)
        db.query(QStringLiteral("SELECT NALEAT2(1000) FROM RDB$DATABASE"));
    db.commit();
}

int storeDrawnQuestions(Connection& db, int subjectCode, int limit, int examId, int lastPosition)
{
    const ResultSet drawn
        = db.query(QStringLiteral("Select FIRST %1 * from FAMILIAPLANREA_DS(%2) ORDER BY NALEAT2(1000)")
                       .arg(limit)
                       .arg(subjectCode));
    int position = lastPosition;
    for (int i = 0; i < drawn.count(); ++i) {
        ++position;
        db.execute(
            QStringLiteral(
                "INSERT INTO ADM_EXAMENESDETALLE (DEX_ID,DEX_REACTIVO,DEX_EXAMEN,DEX_ORDEN,DEX_NOPC,DEX_RCU,DEX_DIF) "
                "Values (:id,:reactivo,:examen,:orden,0,0,1)"),
            { { "id", position }, { "reactivo", drawn.text(i, "CADENA").toInt() }, { "examen", examId },
                { "orden", drawn.integer(i, "ORDEN") } });
    }
    return position;
}

Draw drawSubjectExam(Connection& db, int subjectCode, int userId, const QString& areaCode, ExamRandom& random)
{
    Draw draw;
    db.connect();
    emptyWorkTables(db);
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
