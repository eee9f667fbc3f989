/*
 * Turns the answers of an exam into scored rows, totals, a grade and a lasting history.
 * scoreExamRows compares the chosen option with the correct one, totals counts a range of
 * positions, decide says whether those counts may be graded, and writeGrade and recordAnswers
 * store the outcome. Each of the three database steps has two routes: server procedures when
 * connectionSettings.shared() holds, direct statements otherwise. scoreExamRows, writeGrade and
 * recordAnswers don't commit, so a caller can keep them in one transaction.
 */
#include "Grading.h"

#include "QuestionLoader.h"
#include "core/data/Connection.h"
#include "core/data/ConnectionSettings.h"
#include "core/data/StudentKeys.h"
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

// The order of the checks picks the notice. With a threshold of 10, 0 answers give
// NothingAnswered, 9 give TooFew, and 10 answers without a correct one give NoCorrect.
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
    // An exam without questions grades as 0 instead of dividing by zero.
    if (questionCount <= 0)
        return 0;
    // The factor 1000 is the top grade 10 times 100 hundredths. 18 of 25 gives 720; 2 of 3 gives
    // 666.67, rounded to 667.
    return static_cast<int>(std::lround(correct * 1000.0 / questionCount));
}

QString gradeText(int correct, int questionCount)
{
    const int h = gradeHundredths(correct, questionCount);
    // The remainder is padded to two digits, so 705 reads "7.05" and not "7.5".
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
    if (connectionSettings.shared()) {
        // On a lab's server the answers are written by the server's procedure, which hands back each
        // row's outcome; one letter per row, in position order.
        QString letters;
        // Entry 0 belongs to no position and is skipped. An entry that is not a usable letter
        // becomes '0' instead of being dropped, because each later letter would otherwise move to
        // the wrong position.
        for (int p = 1; p < answers.size(); ++p) {
            const QString& letter = answers[p];
            letters += letter.size() == 1 && slotOf(letter.at(0)) >= 0 ? letter.at(0) : QLatin1Char('0');
        }
        const ResultSet rows
            = db.query(QStringLiteral("SELECT POSICION, REACTIVO, ELEGIDA, CORRECTA FROM OSKA_RESPONDER(:k, :e, :r)"),
                { { "k", student_keys::ofExam(examId) }, { "e", examId }, { "r", letters } });
        for (int r = 0; r < rows.count(); ++r) {
            // An option id of 0 or less means nothing was chosen; the row then counts as
            // unanswered and its chosenId is 0.
            const int chosen = rows.integer(r, QStringLiteral("ELEGIDA"));
            out.push_back({ rows.integer(r, QStringLiteral("POSICION")), chosen > 0,
                rows.integer(r, QStringLiteral("CORRECTA")) == 1, rows.integer(r, QStringLiteral("REACTIVO")),
                chosen > 0 ? chosen : 0 });
        }
        return out;
    }
    const ResultSet rows = db.query(QStringLiteral(
        "Select DEX_ID, DEX_RC, DEX_REACTIVO, DEX_OPCA_ID, DEX_OPCB_ID, DEX_OPCC_ID, DEX_OPCD_ID, DEX_OPCE_ID "
        "from ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1 ORDER BY DEX_ID")
                                        .arg(examId));
    // One statement, prepared once, writes every row.
    std::vector<Values> written;
    written.reserve(static_cast<std::size_t>(rows.count()));
    for (int r = 0; r < rows.count(); ++r) {
        // The r-th row answers to position r + 1, since DEX_ID runs 1..n.
        const QString letter = answers.value(r + 1, QStringLiteral("0"));
        const int slot = letter.size() == 1 ? slotOf(letter.at(0)) : -1;
        // The slot's letter completes the column name, so slot letter B reads DEX_OPCB_ID. Without
        // a valid slot the chosen id is -1.
        const int chosen = slot >= 0 ? rows.integer(r, QStringLiteral("DEX_OPC%1_ID").arg(slotLetter(slot))) : -1;
        const int correctId = rows.integer(r, QStringLiteral("DEX_RC"));
        const int position = rows.integer(r, QStringLiteral("DEX_ID"));
        const QString stored = slot >= 0 ? QString(slotLetter(slot)) : QStringLiteral("0");
        // The difference is 0 exactly when the chosen option is the correct one: correct id 412
        // with chosen 410 stores 2, and an unanswered row (-1) stores 413.
        written.push_back({ { "respuesta", stored }, { "rcu", chosen }, { "dif", correctId - chosen },
            { "examen", examId }, { "id", position } });
        // A valid letter whose option id is not positive is still stored as the answer, yet the
        // row counts as unanswered. The chosen > 0 test also keeps a row from being correct when
        // both ids are equal but not positive.
        out.push_back({ position, chosen > 0, chosen > 0 && chosen == correctId,
            rows.integer(r, QStringLiteral("DEX_REACTIVO")), chosen > 0 ? chosen : 0 });
    }
    // An exam without work rows has nothing to write and returns an empty list.
    if (!written.empty())
        db.executeEach(
            QStringLiteral("UPDATE ADM_EXAMENESDETALLE SET DEX_RESPUESTAUSUARIO = :respuesta, DEX_RCU = :rcu, "
                           "DEX_DIF = :dif WHERE DEX_EXAMEN = :examen AND DEX_ID = :id"),
            written);
    return out;
}

// Both bounds are included and rows outside them are skipped, so the order of the rows doesn't
// matter. generalScore calls this once for the whole exam and once per block.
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
    // subjectCode and gradeColumns are not sent on this route; the server gets the exam, the
    // question count and the date.
    if (connectionSettings.shared()) {
        // On a lab's server the server computes the grade from the answers stored in the work rows, by the
        // rules of the exam's type, and stores it; the figures must be the program's own.
        const ResultSet g = db.query(QStringLiteral("SELECT ACIERTOS, CONTESTADAS FROM OSKA_CALIFICAR(:k, :e, :n, :f)"),
            { { "k", student_keys::ofExam(examId) }, { "e", examId }, { "n", questionCount },
                { "f", QDateTime::currentDateTime() } });
        // Different counts mean that the stored answers and the program's rows disagree. The throw
        // leaves the transaction uncommitted, and the rollback is up to the caller.
        if (g.integer(0, QStringLiteral("ACIERTOS")) != t.correct
            || g.integer(0, QStringLiteral("CONTESTADAS")) != t.answered)
            throw DbError(QStringLiteral("Ocurrió un error al calificar el examen. La operación se canceló."),
                QStringLiteral("the server graded exam %1 with other figures").arg(examId));
        return;
    }
    (void)subjectCode;
    (void)gradeColumns;
    // The grade goes in as whole hundredths, so no binary fraction can round it down.
    QString sets = QStringLiteral(
        "EXA_FECHAALTA = :fecha, EXA_CALIF = CAST(:g AS NUMERIC(9,2)) / 100, EXA_ACIERTOS = :aciertos, "
        "EXA_ERRORES = :errores, EXA_SINCONTESTAR = :sin, EXA_MATERIA = :materia");
    static const QStringList known { QStringLiteral("EXA_CALIF_MAT"), QStringLiteral("EXA_CALIF_RM"),
        QStringLiteral("EXA_CALIF_ESP"), QStringLiteral("EXA_CALIF_RV"), QStringLiteral("EXA_CALIF_EGS"),
        QStringLiteral("EXA_CALIF_GLOBAL") };
    // Column names can't be bound as parameters and are put into the SQL text, so only names from
    // the fixed list get in. The empty name gradeColumn returns for an unknown subject drops out
    // here as well.
    for (const QString& column : gradeColumns)
        if (known.contains(column))
            sets += QStringLiteral(", %1 = CAST(:g AS NUMERIC(9,2)) / 100").arg(column);
    // For 18 correct of 20 answered in 25 questions this binds g = 720, stored as 7.20, with 18
    // correct, 2 wrong and 5 unanswered.
    db.execute(QStringLiteral("UPDATE ADM_EXAMENES SET %1 WHERE EXA_ID = :id").arg(sets),
        { { "fecha", QDateTime::currentDateTime() }, { "g", gradeHundredths(t.correct, questionCount) },
            { "aciertos", t.correct }, { "errores", t.answered - t.correct }, { "sin", questionCount - t.answered },
            { "materia", subjectCode }, { "id", examId } });
}

// An exam must be recorded only once, since the direct route adds to the student's running sums.
// Its steps depend on their order: the rows go into ADM_RESPUESTAS first, and the block at the end
// reads them back to update each question's sums, inserting a sums row where the update touched
// none. The last outcome changes only if this exam's id is at least the stored last one, so
// recording an older exam late does not overwrite a newer result.
void recordAnswers(
    Connection& db, int examId, const std::vector<RowScore>& rows, const std::vector<std::int64_t>& shownMs)
{
    // The time goes in as whole milliseconds, so the seconds of an exam add up exactly.
    if (connectionSettings.shared()) {
        // On a lab's server the history and the sums are written by the server's procedure from the
        // graded exam's work rows; the times go as "ms,ms,…", entry p for position p.
        int last = 0;
        for (const RowScore& r : rows)
            last = std::max(last, r.position);
        QStringList times;
        // Each position up to the highest one gets an entry, 0 when its time is missing or
        // negative, so the list stays aligned. With last = 3 and shownMs {0, 1500, -20} the text
        // is "1500,0,0".
        for (int p = 1; p <= last; ++p)
            times << QString::number(static_cast<std::size_t>(p) < shownMs.size()
                    ? qlonglong(std::max<std::int64_t>(shownMs[static_cast<std::size_t>(p)], 0))
                    : 0LL);
        db.query(QStringLiteral("SELECT N FROM OSKA_HISTORIAL(:k, :e, :t)"),
            { { "k", student_keys::ofExam(examId) }, { "e", examId }, { "t", times.join(QLatin1Char(',')) } });
        return;
    }
    // One statement, prepared once, writes every row.
    std::vector<Values> written;
    for (const RowScore& r : rows) {
        const std::size_t p = static_cast<std::size_t>(r.position);
        const std::int64_t ms = p < shownMs.size() ? std::max<std::int64_t>(shownMs[p], 0) : 0;
        // An unanswered row stores a NULL option rather than 0, and the sums below count a row as
        // answered by that NULL test.
        written.push_back({ { "exa", examId }, { "pos", r.position }, { "rea", r.questionId },
            { "opc", r.answered ? QVariant(r.chosenId) : QVariant(QMetaType(QMetaType::Int)) },
            { "ok", r.correct ? 1 : 0 }, { "ms", qlonglong(ms) } });
    }
    // The division happens in the database on a decimal value, so 1500 ms is stored as 1.500
    // seconds.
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
