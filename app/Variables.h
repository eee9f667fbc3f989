#pragma once

#include "core/data/ConnectionSettings.h"

#include <QString>
#include <QStringList>
#include <array>

// Process-wide session state shared by the screens. Strings start empty, numbers at 0; nothing here
// is ever written to disk.
namespace Variables {

// The program folder, always ending with '/': the folder the connections attach in.
inline QString& AppFolder = connectionSettings.folder;
inline int UserId = 0;
inline QString UserName;
inline QString AreaCode;

inline QString NoticeText;
inline QString ConfirmText;
inline int ConfirmAnswer = 0;

inline int SubjectCode = 0;
inline QString SubjectTitle;
inline QString ExamMinutes;

inline int ExamId = 0;
// EXA_TIPO of the subject exam on screen (or last on screen): 1 an exam, 3 a practice on weak topics;
// 0 before any and for the general exam.
inline int ExamType = 0;
// The practice on screen was started from the study plan (it goes back there), not from the topics.
inline bool PlanPractice = false;
inline int QuestionCount = 0;
inline int SheetMode = 0;
inline int QuestionReady = 0;
inline int AnsweredCount = 0;
inline int CorrectCount = 0;
inline int ExamGraded = 0;

inline QString ResultCorrect;
inline QString ResultWrong;
inline QString ResultUnanswered;
inline QString ResultGrade;
inline QString ResultPace; // the results' line on the questions that took more than twice the pace
inline bool ResultTimeOver = false; // the exam on the result was graded because its time ran out

// Per-subject blocks of the general exam: correct, wrong, unanswered, grade.
inline std::array<QStringList, 4> SubjectResult;

inline int ReviewCount = 0;

inline QString GradeColumn;
inline QString CareerGradeColumn;
inline QString HistoryTitle;
inline QString RegionId;

}
