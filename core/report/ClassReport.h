#pragma once

#include "ExamAnswers.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class Connection;
struct Settings;

// The class report: every student's grades and topics, the class's grades and topics, and how each
// question of the bank behaves, from the graded exams of a date range, a subject and an area. Computed
// here from plain rows (compute), so that every figure can be checked without a database; read()
// gathers the rows from the report's views.
//
// What counts where:
// - grades (last, best, distribution, trend) are those of subject exams and general exams, as the grade
//   history shows them; a practice's grade never counts, as it never reaches the history;
// - the topics (a student's weakest, the class's % right) count every graded exam, practices too, as
//   the students' own topic statistics do, so the teacher and the student read the same figure;
// - the questions (facility, discrimination, options, median time, the most missed) count subject and
//   general exams only: a practice draws the questions its student missed before, so its answers would
//   lower every facility and blur the discrimination of exactly the questions it repeats.
namespace report {

// The upper and lower groups of the discrimination index: this share of the exams a question came up
// in, rounded to whole exams (at least one).
inline constexpr double groupShare = 0.27;
// A question is flagged (and sorted first) only when it came up at least this often.
inline constexpr int flagMinimum = 5;
// The class's most missed questions shown.
inline constexpr int missedShown = 10;
// The exams the trend compares: the last ones against all before them.
inline constexpr int trendExams = 5;
// The codes of the grade columns, in the screens' order: the four subjects, then the general exam.
inline constexpr std::array<int, 5> gradeSubjects { 1252, 1251, 1254, 1253, 9998 };

struct Filter {
    std::optional<QDate> from; // first day included
    std::optional<QDate> to; // last day included
    int subject = 0; // 1251..1254, or 0 for every subject
    QString area; // the students' area code ("1".."6"), or empty for every area

    bool includes(const QDateTime& when) const;
    // "del 01/02/2026 al 28/02/2026 · Pensamiento Matemático · área Técnica", or "todo".
    QString describe() const;
};

// The rows the report is made of, decoded.
struct StudentRow {
    int id = 0;
    QString name;
    QString area;
};
struct ExamRow {
    int id = 0;
    int student = 0;
    int type = 0; // EXA_TIPO: 1 subject exam, 2 general exam, 3 practice
    int subject = 0; // EXA_MATERIA: 1251..1254 or 9998
    QDateTime date;
    int gradeHundredths = 0;
    std::vector<PackedAnswer> answers; // empty for exams graded before the answer history was kept
};
struct QuestionRow {
    int id = 0;
    int subject = 0;
    QString topic;
    QString statement; // plain text
    int key = 0; // the correct option's id
};
struct OptionRow {
    int id = 0;
    int question = 0;
    QString text; // plain text
};
struct Rows {
    std::vector<StudentRow> students;
    std::vector<ExamRow> exams;
    std::vector<QuestionRow> questions;
    std::vector<OptionRow> options;
};

// One subject's (or the general exam's) grades of one student, in hundredths.
struct GradeSummary {
    int exams = 0;
    std::optional<int> last;
    std::optional<int> best;
};

struct TopicFigure {
    int subject = 0;
    QString topic;
    int questions = 0; // times its questions came up
    int right = 0;
    std::optional<double> percentRight() const;
};

struct StudentLine {
    int id = 0;
    QString name;
    QString area;
    int exams = 0; // subject and general exams
    int practices = 0;
    std::array<GradeSummary, gradeSubjects.size()> grades;
    // Mean grade of the last trendExams exams minus that of the exams before them, in grade points;
    // none without exams before the last ones.
    std::optional<double> trend;
    qint64 milliseconds = 0; // on screen, over every exam and practice counted
    std::vector<TopicFigure> weakest; // at most 3, weakest first
};

struct GradeDistribution {
    int subject = 0; // one of gradeSubjects
    int exams = 0;
    std::array<int, 10> bins {}; // [0,1), [1,2) … [9,10]
    std::optional<double> mean;
    std::optional<double> median;
};

struct OptionFigure {
    int id = 0;
    QChar letter; // its place in the bank's order: A, B, C …
    QString text;
    int chosen = 0;
    bool key = false;
};

struct QuestionFigure {
    int id = 0;
    int subject = 0;
    QString topic;
    QString statement;
    QChar keyLetter; // null when the key is none of its options
    int cameUp = 0; // times it came up in a counted exam
    int answered = 0;
    int right = 0;
    int blank = 0;
    int otherOption = 0; // chosen options the bank no longer has
    std::vector<OptionFigure> options;
    std::optional<double> facility; // right ÷ came up, 0..1 (a blank is not right, as in the grade)
    std::optional<double> discrimination; // share right of the upper group minus that of the lower, -1..1
    std::optional<double> upperRight; // the two shares
    std::optional<double> lowerRight;
    int groupSize = 0; // exams in each group
    std::optional<double> medianSeconds; // of the answered times
    bool negativeDiscrimination = false; // flagged: came up at least flagMinimum times
    std::vector<QChar> distractorsAboveKey; // flagged: options chosen more often than the key
    bool flagged() const { return negativeDiscrimination || !distractorsAboveKey.empty(); }
    double missedShare() const { return cameUp > 0 ? double(cameUp - right) / cameUp : 0; }
};

struct ClassReport {
    Filter filter;
    QDateTime made;
    int exams = 0; // subject and general exams counted
    int practices = 0;
    int examsWithoutAnswers = 0; // graded before the answer history was kept: grades only
    std::vector<StudentLine> students; // by name
    std::vector<GradeDistribution> distributions; // one per grade subject the filter keeps
    std::vector<TopicFigure> topics; // every topic of the subjects the filter keeps, in list order
    std::vector<QuestionFigure> questions; // flagged first, then by discrimination, then by id
    std::vector<int> mostMissed; // indices into questions
};

// The report of `rows` for `filter`; `made` is the time written on it.
ClassReport compute(const Rows& rows, const Filter& filter, const QDateTime& made = QDateTime::currentDateTime());

// The discrimination index of a question from the exams it came up in: each exam's criterion (its
// share right in the question's subject) and whether the question was right there. The exams are
// ranked by criterion; the upper and lower groups take groupShare of them, rounded (at least one),
// and the exams tied at a group's edge share its remaining places equally, so that the order in which
// tied exams were read never changes the figure. None with fewer than two exams.
struct Discrimination {
    double index = 0;
    double upperRight = 0;
    double lowerRight = 0;
    int groupSize = 0;
};
struct CriterionSample {
    double criterion = 0;
    bool right = false;
};
std::optional<Discrimination> discrimination(std::vector<CriterionSample> samples);

// The rows of the report's views that the filter can use (connected): the students of the area, the
// graded exams of the date range, the bank; names, statements and options decoded with `settings`.
Rows read(Connection& db, const Filter& filter, const Settings& settings);

// The name of a grade subject ("Pensamiento Matemático", "Examen General") and of an area code
// ("Técnica"; the code itself when unknown).
QString subjectName(int code);
QString areaName(const QString& code);

}
