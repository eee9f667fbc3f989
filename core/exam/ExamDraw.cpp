#include "ExamDraw.h"

#include "ExamRandom.h"
#include "core/data/Connection.h"

#include <algorithm>

namespace exam {

void emptyWorkTables(Connection& db)
{
    db.execute(QStringLiteral("DELETE from ADM_EXAMENESDETALLE"));
    db.execute(QStringLiteral("DELETE from ADM_CADENA"));
    db.execute(QStringLiteral("DELETE from ADM_CADENA2"));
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
    db.executeEach(QStringLiteral("SELECT NALEAT2(1000) FROM RDB$DATABASE"), std::vector<Values>(std::max(count, 0)));
    db.commit();
}

int storeDrawnQuestions(Connection& db, int subjectCode, int limit, int examId, int lastPosition)
{
    const ResultSet drawn
        = db.query(QStringLiteral("Select FIRST %1 * from FAMILIAPLANREA_DS(%2) ORDER BY NALEAT2(1000)")
                       .arg(limit)
                       .arg(subjectCode));
    int position = lastPosition;
    std::vector<Values> rows;
    rows.reserve(static_cast<std::size_t>(drawn.count()));
    for (int i = 0; i < drawn.count(); ++i)
        rows.push_back({ { "id", ++position }, { "reactivo", drawn.text(i, "CADENA").toInt() }, { "examen", examId },
            { "orden", drawn.integer(i, "ORDEN") } });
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
