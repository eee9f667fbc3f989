#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class Connection;

// An exam in progress kept in the database as it is answered, so that a crash, a kill or a closed
// program loses nothing: each answer and each mark goes into its work row (DEX_RESPUESTAUSUARIO,
// DEX_MARCA, with the milliseconds the position has been on screen in DEX_MS) and the time left into
// the exam's row (EXA_RESTANTE, milliseconds), in one short transaction. The next login of the student
// finds it and may take it up again where it stood.
namespace exam {

// One write: position `position` of exam `examId` as it stands now.
struct ProgressWrite {
    int examId = 0;
    int position = 0;
    QString answer; // the letter, or "0" for none
    bool flagged = false;
    std::int64_t shownMs = 0; // the position's time on screen so far
    std::int64_t remainingMs = 0; // the exam's time left
};
// Writes it and commits (connects and disconnects).
void writeProgress(Connection& db, const ProgressWrite& write);

// An exam of the student that was left without grading while it ran.
struct UnfinishedExam {
    int examId = 0;
    int type = 0; // EXA_TIPO: subject exam, general exam or practice
    int subjectCode = 0; // EXA_TITULO: the subject, or the general exam's code
    int positions = 0;
    int answered = 0;
    std::int64_t remainingMs = 0;
};
// The student's newest ungraded exam whose work rows are still there and which recorded some progress
// with time left; none otherwise (connects and disconnects).
std::optional<UnfinishedExam> findUnfinishedExam(Connection& db, int userId);

// What the work rows of exam `examId` hold: entry p of each list for position p (entry 0 unused).
struct SavedProgress {
    int positions = 0;
    QStringList answers; // "0" for none
    QList<bool> flags;
    std::vector<std::int64_t> shownMs;
    std::int64_t remainingMs = 0;
};
SavedProgress readProgress(Connection& db, int examId); // connects and disconnects

// The student declined to go on: the exam's work rows go, its row stays ungraded (connects and
// disconnects).
void dropUnfinishedExam(Connection& db, int examId);

// "11:20", "1:05:09": the time left as the question about an unfinished exam says it.
QString remainingText(std::int64_t remainingMs);
// "Tienes un examen sin terminar (Pensamiento Analítico, 17 de 25 contestadas, 11:20 restantes).
// ¿Continuarlo?"; `title` names the exam.
QString unfinishedExamQuestion(const UnfinishedExam& exam, const QString& title);

}
