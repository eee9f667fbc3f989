#pragma once

#include "Table.h"

#include <QString>

#include <array>

// The program folders the benchmarks run against, made once per run: the shipped bank and careers,
// 1,000 students, and at each size of bench::levels that many earlier exams of students 2 to 1,000,
// among which student 1 has 1,000 graded exams of Pensamiento Matemático (the grade chart's 1,000
// grades). Every graded exam has its answer history (the topic statistics' 1,000 exams of student 1).
// Student 1 has an exam date, its last 56 exams on the last 56 days and its missed questions in the
// review boxes (the study plan's).
// Every folder has the same settings, so one process can work in any of them.
namespace bench {

struct StudyFolders {
    QString error; // empty when every folder was made
    std::array<QString, levelCount> folders; // for this process (each ends with '/')
    std::array<QString, levelCount> spares; // copies for other processes, never opened by this one
    double seconds = 0; // time taken to make them all
};

// The login key of student 1 and the subject of its 1,000 grades.
inline constexpr const char* studentKey = "ANA1";
inline constexpr int chartedSubject = 1251;
inline constexpr int studentCount = 1000;
inline constexpr int chartedGrades = 1000;

// Makes the folders under `root` (an existing empty folder kept by the caller).
StudyFolders makeStudyFolders(const QString& root);

// The engine of this process closes the databases of `folder`, so that another process may open them.
void releaseFolder(const QString& folder);

}
