#pragma once

#include "Grading.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class Connection;
class ExamRandom;

// The general exam: 100 questions in four fixed blocks of 25, one block per subject. The block of a
// question number decides the subject shown with it and the subject its answer counts for.
namespace exam {

inline constexpr int generalExamCode = 9998;
inline constexpr int generalBlockSize = 25;
inline constexpr int generalBlockCount = 4;
inline constexpr int generalExamQuestions = generalBlockSize * generalBlockCount;
inline constexpr int generalThreshold = 25; // fewer answers are not graded

struct GeneralBlock {
    int subjectCode;
    const char* title; // as the exam screen shows it (UTF-8)
    int first; // question numbers first..last
    int last;
    const char* shortTitle; // over its block of the answer sheet (UTF-8)
};

// The blocks in drawing order: 1252, 1251, 1254, 1253.
const std::array<GeneralBlock, generalBlockCount>& generalBlocks();
// The block (0..3) of question number n (1..100); -1 outside the exam.
int generalBlockOf(int question);
// The subject title shown with question number n ("" outside the exam).
QString generalSubjectTitle(int question);

struct GeneralDraw {
    int examId = 0;
    int rows = 0; // work rows stored: 100
    QList<int> shortSubjects; // subjects with fewer than 25 questions; then nothing was written
    bool started() const { return shortSubjects.isEmpty(); }
};

// Subjects of the general exam whose bank yields fewer than 25 questions (connected).
QList<int> shortGeneralSubjects(Connection& db);
// The whole composition; connects and disconnects. When a subject is short it writes nothing (no exam
// row, no work rows, the work tables untouched) and names the short subjects.
GeneralDraw drawGeneralExam(Connection& db, int userId, const QString& areaCode, ExamRandom& random);
// The notice that refuses to start an exam with short subjects.
QString shortSubjectsText(const QList<int>& subjectCodes);

struct GeneralScore {
    Totals overall;
    std::array<Totals, generalBlockCount> subjects {}; // by block
};

// Counts the scored work rows overall and per block, by question number alone.
GeneralScore generalScore(const std::vector<RowScore>& rows);
// The four texts of a block for the result screen: correct, wrong, unanswered, grade.
QStringList subjectResultTexts(const Totals& block);

}
