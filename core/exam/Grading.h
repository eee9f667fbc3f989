#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class Connection;

// Grading of an exam from its answers: every work row gets the answer, the chosen option id and its
// difference to the correct one; the grade is correct ÷ questions × 10 with two decimals.
namespace exam {

enum class Refusal { None, NothingAnswered, TooFew, NoCorrect };

// The notice for a refusal ("" for None).
QString refusalText(Refusal r);
// The decision for `answered` and `correct` with the minimum of answers `threshold` (10 or 25).
Refusal decide(int answered, int correct, int threshold);

// The grade in hundredths and as text ("7.20", "10.00"), whatever the locale.
int gradeHundredths(int correct, int questionCount);
QString gradeText(int correct, int questionCount);

struct RowScore {
    int position = 0; // DEX_ID
    bool answered = false; // the chosen slot holds an option
    bool correct = false;
    int questionId = 0; // DEX_REACTIVO
    int chosenId = 0; // the chosen option's id (DEX_RCU) when answered
};

// Writes DEX_RESPUESTAUSUARIO, DEX_RCU and DEX_DIF of every work row from `answers` (entry p is the
// letter of position p, "0" for none), commits, and returns each row's outcome in DEX_ID order.
std::vector<RowScore> scoreWorkRows(Connection& db, const QStringList& answers);
// The same for the work rows of exam `examId`, without committing: the caller's transaction holds the
// answers until the grade is stored with them.
std::vector<RowScore> scoreExamRows(Connection& db, int examId, const QStringList& answers);

struct Totals {
    int answered = 0;
    int correct = 0;
};
Totals totals(const std::vector<RowScore>& rows, int firstPosition = 1, int lastPosition = 1 << 30);

// The grade column of a subject in ADM_EXAMENES (EXA_CALIF_MAT for 1251 …); empty for another code.
QString gradeColumn(int subjectCode);

// Stores a graded exam in its ADM_EXAMENES row: date, grade, counts, subject, and the grade again in
// each of `gradeColumns` (connected; the transaction is left for the caller to commit).
void storeGrade(
    Connection& db, int examId, int subjectCode, const Totals& t, int questionCount, const QStringList& gradeColumns);
// storeGrade without the commit.
void writeGrade(
    Connection& db, int examId, int subjectCode, const Totals& t, int questionCount, const QStringList& gradeColumns);

// Writes the answer history of the graded exam `examId`: one ADM_RESPUESTAS row per entry of `rows`,
// with the milliseconds its position was on screen (`shownMs` entry p for position p, 0 when missing)
// stored as seconds, adds them to the student's sums per question (ADM_REACTIVOS_ALUMNO) and writes
// the exam's row of ADM_RESPUESTAS_EXAMEN (core/report/ExamAnswers). Connected; the transaction is left
// for the caller to commit.
void recordAnswers(
    Connection& db, int examId, const std::vector<RowScore>& rows, const std::vector<std::int64_t>& shownMs);

}
