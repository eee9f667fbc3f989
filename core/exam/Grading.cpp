#include "Grading.h"

#include "QuestionLoader.h"
#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/report/ExamAnswers.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace exam {

QString refusalText(Refusal r)
{
    switch (r) {
    case Refusal::NothingAnswered:
        return QStringLiteral("NO CONTESTASTE NADA");
    case Refusal::TooFew:
        return QStringLiteral("MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR");
    case Refusal::NoCorrect:
        return QStringLiteral("NO TIENES ACIERTOS,\r\nNO SE TE PUEDE CALIFICAR");
    case Refusal::None:
        break;
    }
    return {};
}

Refusal decide(int answered, int correct, int threshold)
{
    if (answered == 0)
        return Refusal::NothingAnswered;
    if (answered < threshold)
        return Refusal::TooFew;
    if (correct == 0)
        return Refusal::NoCorrect;
    return Refusal::None;
}

int gradeHundredths(int correct, int questionCount)
{
    if (questionCount <= 0)
        return 0;
    return static_cast<int>(std::lround(correct * 1000.0 / questionCount));
}

QString gradeText(int correct, int questionCount)
{
    const int h = gradeHundredths(correct, questionCount);
    return QStringLiteral("%1.%2").arg(h / 100).arg(h % 100, 2, 10, QLatin1Char('0'));
}

std::vector<RowScore> scoreWorkRows(Connection& db, const QStringList& answers)
{
    std::vector<RowScore> out = scoreExamRows(db, newestWorkExam(db, examRows), answers);
    db.commit();
    return out;
}

std::vector<RowScore> scoreExamRows(Connection& db, int examId, const QStringList& answers)
{
    std::vector<RowScore> out;
    const ResultSet rows = db.query(QStringLiteral(
        "Select DEX_ID, DEX_RC, DEX_REACTIVO, DEX_OPCA_ID, DEX_OPCB_ID, DEX_OPCC_ID, DEX_OPCD_ID, DEX_OPCE_ID "
        "from ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1 ORDER BY DEX_ID")
                                        .arg(examId));
    // On a server the rows are written in one round trip; on the program's own database one
    // statement, prepared once, writes every row.
    const bool batched = connectionSettings.shared();
    QStringList block;
    std::vector<Values> written;
    written.reserve(static_cast<std::size_t>(rows.count()));
    for (int r = 0; r < rows.count(); ++r) {
        // The r-th row answers to position r + 1, since DEX_ID runs 1..n.
        const QString letter = answers.value(r + 1, QStringLiteral("0"));
        const int slot = letter.size() == 1 ? slotOf(letter.at(0)) : -1;
        const int chosen = slot >= 0 ? rows.integer(r, QStringLiteral("DEX_OPC%1_ID").arg(slotLetter(slot))) : -1;
        const int correctId = rows.integer(r, QStringLiteral("DEX_RC"));
        const int position = rows.integer(r, QStringLiteral("DEX_ID"));
        const QString stored = slot >= 0 ? QString(slotLetter(slot)) : QStringLiteral("0");
        if (batched)
            // Only integers and a letter of A to E or "0", all made here.
            block << QStringLiteral("UPDATE ADM_EXAMENESDETALLE SET DEX_RESPUESTAUSUARIO = '%1', DEX_RCU = %2, "
                                    "DEX_DIF = %3 WHERE DEX_EXAMEN = %4 AND DEX_ID = %5;")
                         .arg(stored)
                         .arg(chosen)
                         .arg(correctId - chosen)
                         .arg(examId)
                         .arg(position);
        else
            written.push_back({ { "respuesta", stored }, { "rcu", chosen }, { "dif", correctId - chosen },
                { "examen", examId }, { "id", position } });
        out.push_back({ position, chosen > 0, chosen > 0 && chosen == correctId,
            rows.integer(r, QStringLiteral("DEX_REACTIVO")), chosen > 0 ? chosen : 0 });
    }
    if (batched && !block.isEmpty())
        db.execute(QStringLiteral("EXECUTE BLOCK AS BEGIN ") + block.join(' ') + QStringLiteral(" END"));
    if (!written.empty())
        db.executeEach(
            QStringLiteral("UPDATE ADM_EXAMENESDETALLE SET DEX_RESPUESTAUSUARIO = :respuesta, DEX_RCU = :rcu, "
                           "DEX_DIF = :dif WHERE DEX_EXAMEN = :examen AND DEX_ID = :id"),
            written);
    return out;
}

Totals totals(const std::vector<RowScore>& rows, int first, int last)
{
    Totals t;
    for (const RowScore& r : rows) {
        if (r.position < first || r.position > last)
            continue;
        t.answered += r.answered ? 1 : 0;
        t.correct += r.correct ? 1 : 0;
    }
    return t;
}

QString gradeColumn(int subjectCode)
{
    switch (subjectCode) {
    case 1251:
        return QStringLiteral("EXA_CALIF_MAT");
    case 1252:
        return QStringLiteral("EXA_CALIF_RM");
    case 1253:
        return QStringLiteral("EXA_CALIF_ESP");
    case 1254:
        return QStringLiteral("EXA_CALIF_RV");
    default:
        return {};
    }
}

void storeGrade(
    Connection& db, int examId, int subjectCode, const Totals& t, int questionCount, const QStringList& gradeColumns)
{
    writeGrade(db, examId, subjectCode, t, questionCount, gradeColumns);
    db.commit();
}

void writeGrade(
    Connection& db, int examId, int subjectCode, const Totals& t, int questionCount, const QStringList& gradeColumns)
{
    // The grade goes in as whole hundredths, so no binary fraction can round it down.
    QString sets = QStringLiteral(
        "EXA_FECHAALTA = :fecha, EXA_CALIF = CAST(:g AS NUMERIC(9,2)) / 100, EXA_ACIERTOS = :aciertos, "
        "EXA_ERRORES = :errores, EXA_SINCONTESTAR = :sin, EXA_MATERIA = :materia");
    static const QStringList known { QStringLiteral("EXA_CALIF_MAT"), QStringLiteral("EXA_CALIF_RM"),
        QStringLiteral("EXA_CALIF_ESP"), QStringLiteral("EXA_CALIF_RV"), QStringLiteral("EXA_CALIF_EGS"),
        QStringLiteral("EXA_CALIF_GLOBAL") };
    for (const QString& column : gradeColumns)
        if (known.contains(column))
            sets += QStringLiteral(", %1 = CAST(:g AS NUMERIC(9,2)) / 100").arg(column);
    db.execute(QStringLiteral("UPDATE ADM_EXAMENES SET %1 WHERE EXA_ID = :id").arg(sets),
        { { "fecha", QDateTime::currentDateTime() }, { "g", gradeHundredths(t.correct, questionCount) },
            { "aciertos", t.correct }, { "errores", t.answered - t.correct }, { "sin", questionCount - t.answered },
            { "materia", subjectCode }, { "id", examId } });
}

void recordAnswers(
    Connection& db, int examId, const std::vector<RowScore>& rows, const std::vector<std::int64_t>& shownMs)
{
    // The time goes in as whole milliseconds, so the seconds of an exam add up exactly. On a server the
    // rows go in one round trip (every value an integer made here); on the program's own database one
    // statement, prepared once, writes every row.
    const bool batched = connectionSettings.shared();
    QStringList block;
    std::vector<Values> written;
    for (const RowScore& r : rows) {
        const std::size_t p = static_cast<std::size_t>(r.position);
        const std::int64_t ms = p < shownMs.size() ? std::max<std::int64_t>(shownMs[p], 0) : 0;
        if (batched)
            block << QStringLiteral("INSERT INTO ADM_RESPUESTAS (RES_EXA_ID, RES_POSICION, RES_REA_ID, RES_OPCION, "
                                    "RES_CORRECTA, RES_SEGUNDOS) VALUES (%1, %2, %3, %4, %5, CAST(%6 AS "
                                    "NUMERIC(12,3)) / 1000);")
                         .arg(examId)
                         .arg(r.position)
                         .arg(r.questionId)
                         .arg(r.answered ? QString::number(r.chosenId) : QStringLiteral("NULL"))
                         .arg(r.correct ? 1 : 0)
                         .arg(qlonglong(ms));
        else
            written.push_back({ { "exa", examId }, { "pos", r.position }, { "rea", r.questionId },
                { "opc", r.answered ? QVariant(r.chosenId) : QVariant(QMetaType(QMetaType::Int)) },
                { "ok", r.correct ? 1 : 0 }, { "ms", qlonglong(ms) } });
    }
    if (!block.isEmpty())
        db.execute(QStringLiteral("EXECUTE BLOCK AS BEGIN ") + block.join(' ') + QStringLiteral(" END"));
    db.executeEach(
        QStringLiteral("INSERT INTO ADM_RESPUESTAS (RES_EXA_ID, RES_POSICION, RES_REA_ID, RES_OPCION, RES_CORRECTA, "
                       "RES_SEGUNDOS) VALUES (:exa, :pos, :rea, :opc, :ok, CAST(:ms AS NUMERIC(12,3)) / 1000)"),
        written);
    // The sums per student and question, and the exam's answers in one row for the class report, follow
    // in the same transaction, in one statement; the exam id is an integer made here.
    db.execute(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE U INTEGER; DECLARE Q INTEGER; DECLARE A SMALLINT; DECLARE C SMALLINT; BEGIN "
        "SELECT EXA_USUA_ID FROM ADM_EXAMENES WHERE EXA_ID = %1 INTO :U; "
        "FOR SELECT RES_REA_ID, IIF(RES_OPCION IS NULL, 0, 1), RES_CORRECTA FROM ADM_RESPUESTAS "
        "WHERE RES_EXA_ID = %1 INTO :Q, :A, :C DO BEGIN "
        "  UPDATE ADM_REACTIVOS_ALUMNO SET RAL_VECES = RAL_VECES + 1, RAL_CONTESTADAS = RAL_CONTESTADAS + :A, "
        "    RAL_ACIERTOS = RAL_ACIERTOS + :C, "
        "    RAL_ULTIMA_CORRECTA = IIF(%1 >= RAL_ULTIMO_EXA, :C, RAL_ULTIMA_CORRECTA), "
        "    RAL_ULTIMO_EXA = MAXVALUE(RAL_ULTIMO_EXA, %1) "
        "  WHERE RAL_USUA_ID = :U AND RAL_REA_ID = :Q; "
        "  IF (ROW_COUNT = 0) THEN "
        "    INSERT INTO ADM_REACTIVOS_ALUMNO (RAL_USUA_ID, RAL_REA_ID, RAL_VECES, RAL_CONTESTADAS, RAL_ACIERTOS, "
        "      RAL_ULTIMO_EXA, RAL_ULTIMA_CORRECTA) VALUES (:U, :Q, 1, :A, :C, %1, :C); "
        "END %2; END")
                   .arg(examId)
                   .arg(report::examAnswersInsert(QStringLiteral("RES_EXA_ID = %1").arg(examId))));
}

}
