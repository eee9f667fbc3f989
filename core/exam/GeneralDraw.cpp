/*
 * Composes the general exam from a fixed table of four subject blocks and later splits its scores
 * by the same table. drawGeneralExam first checks that every subject has enough questions, then
 * opens the exam, stores each block's questions in table order and commits once. Since a
 * question's subject follows from its number alone, the table's order and ranges must agree with
 * generalBlockSize.
 */
#include "GeneralDraw.h"

#include "ExamDraw.h"
#include "ExamRandom.h"
#include "core/data/Connection.h"

namespace exam {

const std::array<GeneralBlock, generalBlockCount>& generalBlocks()
{
    static const std::array<GeneralBlock, generalBlockCount> blocks { {
        { 1252, "Pensamiento Analítico", 1, 25, "Analítico" },
        { 1251, "Pensamiento Matemático", 26, 50, "Matemático" },
        { 1254, "CCE: Comprensión Lectora", 51, 75, "Comprensión Lectora" },
        { 1253, "CCE: Estructura de la Lengua", 76, 100, "Estructura de la Lengua" },
    } };
    return blocks;
}

int generalBlockOf(int question)
{
    if (question < 1 || question > generalExamQuestions)
        return -1;
    // Question 25 gives 24 / 25 = 0 and question 26 gives 25 / 25 = 1, matching the first and last
    // columns of the table.
    return (question - 1) / generalBlockSize;
}

QString generalSubjectTitle(int question)
{
    const int block = generalBlockOf(question);
    return block < 0 ? QString() : QString::fromUtf8(generalBlocks()[static_cast<std::size_t>(block)].title);
}

QList<int> shortGeneralSubjects(Connection& db)
{
    QList<int> missing;
    for (const GeneralBlock& b : generalBlocks()) {
        const int available
            = db.query(QStringLiteral("Select COUNT(*) AS N from FAMILIAPLANREA_DS(%1)").arg(b.subjectCode))
                  .integer(0, QStringLiteral("N"));
        if (available < generalBlockSize)
            missing << b.subjectCode;
    }
    return missing;
}

QString shortSubjectsText(const QList<int>& subjectCodes)
{
    QStringList names;
    // Walks the table rather than subjectCodes, so the names come out in block order and an
    // unknown code is left out.
    for (const GeneralBlock& b : generalBlocks())
        if (subjectCodes.contains(b.subjectCode))
            names << QString::fromUtf8(b.title).toUpper();
    return QStringLiteral("NO HAY PREGUNTAS SUFICIENTES DE %1,\r\nNO SE PUEDE INICIAR EL EXAMEN GENERAL")
        .arg(names.join(QStringLiteral(", ")));
}

GeneralDraw drawGeneralExam(Connection& db, int userId, const QString& areaCode, ExamRandom& random)
{
    GeneralDraw draw;
    db.connect();
    // Every block must be full: a short one would move the later questions into the wrong subject.
    draw.shortSubjects = shortGeneralSubjects(db);
    if (!draw.started()) {
        db.disconnect();
        return draw;
    }
    draw.examId = openExam(db, userId, generalExamCode, 2, areaCode, 0);
    for (const GeneralBlock& b : generalBlocks()) {
        warmUp(db, random.range(1, 10));
        // The row count so far goes in and the new one comes back, which carries the count from
        // block to block.
        draw.rows = storeDrawnQuestions(db, b.subjectCode, generalBlockSize, draw.examId, draw.rows);
    }
    clearLeftoversBeside(db, userId, draw.examId);
    // The exam and its hundred rows in one commit.
    db.commit();
    db.disconnect();
    return draw;
}

GeneralScore generalScore(const std::vector<RowScore>& rows)
{
    GeneralScore s;
    s.overall = totals(rows, 1, generalExamQuestions);
    for (int b = 0; b < generalBlockCount; ++b) {
        const GeneralBlock& block = generalBlocks()[static_cast<std::size_t>(b)];
        s.subjects[static_cast<std::size_t>(b)] = totals(rows, block.first, block.last);
    }
    return s;
}

QStringList subjectResultTexts(const Totals& t)
{
    // With 20 answered and 18 correct the texts are "18", "2", "5" and "7.20"; the grade is over
    // all 25 questions, not just the answered ones.
    return { QString::number(t.correct), QString::number(t.answered - t.correct),
        QString::number(generalBlockSize - t.answered), gradeText(t.correct, generalBlockSize) };
}

}
