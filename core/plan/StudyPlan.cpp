/*
 * Decides what a student should study today and picks the questions for one line of that list.
 * readPlanInputs gathers the history from the database, makePlan turns those inputs into lines
 * without database access, and choosePractice goes back to the database to fill one line with
 * question ids. The lines are pushed in order of priority, so moving a block of makePlan changes
 * the advice. makePlan settles the days left first, because the shares of new questions and the
 * rhythm of general exams are both worked out from them.
 */
#include "StudyPlan.h"

#include "ExamDate.h"
#include "ReviewBoxes.h"
#include "core/data/Connection.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/Grading.h"
#include "core/exam/PracticeDraw.h"
#include "core/history/TopicStatistics.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace plan {

QString subjectName(int subject)
{
    switch (subject) {
    case 1252:
        return QStringLiteral("Pensamiento Analítico");
    case 1251:
        return QStringLiteral("Pensamiento Matemático");
    case 1254:
        return QStringLiteral("Comprensión Lectora");
    case 1253:
        return QStringLiteral("Estructura de la Lengua");
    default:
        return QStringLiteral("Examen General");
    }
}

// The limits are strict: 57 days left give 14, while exactly 56 give 7, exactly 21 give 4 and
// exactly 7 give 3.
int generalRhythmDays(int daysLeft)
{
    if (daysLeft > 56)
        return 14;
    if (daysLeft > 21)
        return 7;
    if (daysLeft > 7)
        return 4;
    return 3;
}

namespace {

    QString questionsText(int n, const char* one, const char* many)
    {
        return n == 1 ? QStringLiteral("1 ") + QString::fromUtf8(one)
                      : QStringLiteral("%1 ").arg(n) + QString::fromUtf8(many);
    }

    // Rounded for display. The test for weakness in makePlan uses the exact share, so 39 right of
    // 49 (79.6 %) can be listed as weak and still read 80 %.
    long percentOf(const WeakTopic& t) { return t.questions > 0 ? std::lround(100.0 * t.right / t.questions) : 0; }

}

StudyPlan makePlan(const PlanInputs& in)
{
    StudyPlan p;
    // A missing date becomes −1, so it fails the same test as a past one; the notes below tell the
    // two apart by isValid().
    const int left = in.examDate.isValid() ? daysLeft(in.today, in.examDate) : -1;
    p.dateGiven = left >= 0;
    // The day of the exam ends here with a note and no lines. Going on would replace the true zero
    // with assumedDaysLeft below.
    if (left == 0) {
        p.note = QStringLiteral("Hoy es tu examen. Confía en lo que practicaste: ¡mucho éxito!");
        return p;
    }
    // At least 1 from here on, which the division by p.daysLeft needs.
    p.daysLeft = left > 0 ? left : assumedDaysLeft;
    if (!in.examDate.isValid())
        p.note = QStringLiteral("Aún no escribes la fecha de tu examen: el plan supone que faltan %1 días.")
                     .arg(assumedDaysLeft);
    else if (left < 0)
        p.note = QStringLiteral("La fecha de tu examen ya pasó; escribe la nueva si vas a presentarlo otra vez. "
                                "Mientras, el plan supone que faltan %1 días.")
                     .arg(assumedDaysLeft);

    // 1. The review of the missed questions due today.
    if (in.reviewDue > 0) {
        PlanLine l;
        l.activity = Activity::Review;
        l.questions = std::min(in.reviewDue, review::questionsPerReview);
        l.text = QStringLiteral("Repaso del día: ")
            + questionsText(in.reviewDue, "pregunta que fallaste", "preguntas que fallaste")
            + (in.reviewDue > review::questionsPerReview
                    ? QStringLiteral(" (de %1 en %1)").arg(review::questionsPerReview)
                    : QString());
        p.lines.push_back(l);
    }

    // 2. The weakest topics of all subjects.
    std::vector<WeakTopic> weak;
    // The share is compared without dividing: 12 right of 15 gives 1200 < 1200, so exactly 80 % is
    // not weak.
    for (const WeakTopic& t : in.weakTopics)
        if (t.questions >= history::weakMinimum && 100.0 * t.right < weakBelowPercent * t.questions)
            weak.push_back(t);
    const auto subjectPlace = [](int subject) {
        return static_cast<int>(std::find(history::topicSubjects.begin(), history::topicSubjects.end(), subject)
            - history::topicSubjects.begin());
    };
    // weakerThan receives a place besides the figures, built as subject index × 64 + topic index:
    // subject index 2, topic 3 gives 131. The numbers stay distinct while no subject has more than
    // 64 topics.
    std::sort(weak.begin(), weak.end(), [&](const WeakTopic& a, const WeakTopic& b) {
        history::TopicStats sa, sb;
        sa.questions = a.questions;
        sa.right = a.right;
        sb.questions = b.questions;
        sb.right = b.right;
        return history::weakerThan(
            sa, subjectPlace(a.subject) * 64 + a.place, sb, subjectPlace(b.subject) * 64 + b.place);
    });
    for (std::size_t i = 0; i < weak.size() && i < static_cast<std::size_t>(weakTopicsShown); ++i) {
        const WeakTopic& t = weak[i];
        PlanLine l;
        l.activity = Activity::WeakTopic;
        l.subject = t.subject;
        l.topic = t.topic;
        // The bank may hold fewer questions than a practice: 8 in the bank give 8, 40 give 15, and
        // a count of 0 still asks for 1.
        l.questions = std::min(topicPracticeQuestions, std::max(t.bankQuestions, 1));
        l.text = QStringLiteral("Practica %1 de %2 (%3, %4 % de aciertos)")
                     .arg(questionsText(l.questions, "pregunta", "preguntas"), t.topic, subjectName(t.subject))
                     .arg(percentOf(t));
        p.lines.push_back(l);
    }

    // 3. The questions never seen: today's share of each subject, the lowest recent grades first
    //    (a subject without grades counts as the lowest).
    std::vector<SubjectProgress> subjects = in.subjects;
    // The stable sort leaves subjects with equal grades, or with none, in the order they came in.
    std::stable_sort(subjects.begin(), subjects.end(), [](const SubjectProgress& a, const SubjectProgress& b) {
        return a.recentGrade.value_or(-1) < b.recentGrade.value_or(-1);
    });
    for (const SubjectProgress& s : subjects) {
        if (s.unseen <= 0)
            continue;
        // Rounded up. Adding newToday back keeps the share steady while the student works through
        // it: 296 unseen and 4 first seen today over 30 days give (300 + 29) / 30 = 10, so 6
        // remain for today.
        const int share = (s.unseen + s.newToday + p.daysLeft - 1) / p.daysLeft;
        int today = std::max(share, newQuestionsMinimum) - s.newToday;
        today = std::min({ today, s.unseen, practiceMaximum });
        // Zero or less means that today's share is done, and the subject gets no line.
        if (today <= 0)
            continue;
        PlanLine l;
        l.activity = Activity::NewQuestions;
        l.subject = s.subject;
        l.questions = today;
        QString detail = QStringLiteral("te faltan %1 por ver").arg(s.unseen);
        if (s.recentGrade)
            detail += QStringLiteral("; promedio reciente %1").arg(QString::number(*s.recentGrade, 'f', 1));
        l.text = QStringLiteral("Practica %1 de %2 (%3)")
                     .arg(questionsText(today, "pregunta nueva", "preguntas nuevas"), subjectName(s.subject), detail);
        p.lines.push_back(l);
    }

    // 4. The general exam at its rhythm, never on the day before the date.
    const int rhythm = generalRhythmDays(p.daysLeft);
    // An overdue exam falls on today, not in the past: with a rhythm of 7, one taken 5 days ago
    // gives the day after tomorrow and one taken 10 days ago gives today.
    QDate next = in.lastGeneral.isValid() ? std::max(in.today, in.lastGeneral.addDays(rhythm)) : in.today;
    // With the exam tomorrow, latest is yesterday and no general exam is offered; with two days
    // left it can still be today.
    const QDate latest = p.dateGiven ? in.examDate.addDays(-2) : in.today.addDays(assumedDaysLeft);
    if (next <= latest) {
        PlanLine l;
        l.activity = Activity::GeneralExam;
        l.when = next;
        l.text = QStringLiteral("Un examen general ") + whenText(next, in.today);
        p.lines.push_back(l);
    }
    // The note is still empty only with a date ahead, since the other cases have already written
    // theirs.
    if (p.lines.empty() && p.note.isEmpty())
        p.note = QStringLiteral("Hoy ya cumpliste tu plan. Si quieres seguir, haz un examen por materia.");
    return p;
}

// The subjects keep the order of stats.subjects, on which makePlan relies for equal grades. Fields
// without data stay at their defaults: recentGrade empty, lastGeneral invalid.
PlanInputs readPlanInputs(
    Connection& db, int userId, const QDate& today, const QDate& examDate, const history::TopicStatistics& stats)
{
    PlanInputs in;
    in.today = today;
    in.examDate = examDate;
    in.reviewDue = static_cast<int>(review::dueOn(review::readPending(db, userId), today, examDate).size());

    // The questions first seen today: those whose every appearance is in today's exams.
    QHash<int, int> newToday;
    // From midnight to the next midnight, the end excluded, so the whole of today counts whatever
    // the time stored.
    const ResultSet todays = db.query(history::studentExamsByDate(userId, QStringLiteral("EXA_ID"),
                                          QStringLiteral("EXA_FECHAALTA >= :d AND EXA_FECHAALTA < :n")),
        { { "d", QDateTime(today, QTime(0, 0)) }, { "n", QDateTime(today.addDays(1), QTime(0, 0)) } });
    // Without exams today the IN list would be empty, which is not valid SQL.
    if (!todays.isEmpty()) {
        QStringList ids;
        for (const QList<QVariant>& row : todays.rows)
            ids << QString::number(row.value(0).toInt());
        // Only integers made here.
        const ResultSet seen = db.query(
            QStringLiteral("SELECT Q.REA_MATERIA, R.RES_REA_ID, A.RAL_VECES FROM ADM_RESPUESTAS R JOIN ADM_REACTIVOS Q "
                           "ON Q.REA_ID = R.RES_REA_ID JOIN ADM_REACTIVOS_ALUMNO A ON A.RAL_USUA_ID = %1 AND "
                           "A.RAL_REA_ID = R.RES_REA_ID WHERE R.RES_EXA_ID IN (%2)")
                .arg(userId)
                .arg(ids.join(',')));
        // Counted here: grouped in the engine, the answer history would be walked in its key's order.
        QHash<int, int> timesToday;
        QHash<int, QPair<int, int>> subjectAndTimes;
        for (const QList<QVariant>& row : seen.rows) {
            ++timesToday[row.value(1).toInt()];
            subjectAndTimes.insert(row.value(1).toInt(), { row.value(0).toInt(), row.value(2).toInt() });
        }
        // RAL_VECES serves as the total to compare with today's appearances: a total of 1 with one
        // today is new, a total of 2 with one today came up before.
        for (auto it = subjectAndTimes.cbegin(); it != subjectAndTimes.cend(); ++it)
            if (timesToday.value(it.key()) >= it->second)
                ++newToday[it->first];
    }

    for (const history::SubjectTopics& s : stats.subjects) {
        SubjectProgress progress;
        progress.subject = s.subject;
        progress.newToday = newToday.value(s.subject);
        for (const history::TopicStats& t : s.topics)
            progress.unseen += t.unseen;
        const QString column = exam::gradeColumn(s.subject);
        // The column is one of the program's own.
        const ResultSet grades = db.query(QStringLiteral("SELECT FIRST 3 %1 FROM ADM_EXAMENES WHERE EXA_MATERIA = :s "
                                                         "AND EXA_USUA_ID = :u AND %1 > 0 ORDER BY EXA_ID DESC")
                                              .arg(column),
            { { "s", s.subject }, { "u", userId } });
        // Fewer than three grades are averaged over those there are: 7 and 8 give 7.5.
        if (!grades.isEmpty()) {
            double sum = 0;
            for (const QList<QVariant>& row : grades.rows)
                sum += row.value(0).toDouble();
            progress.recentGrade = sum / grades.count();
        }
        in.subjects.push_back(progress);
        for (int i : s.weakest) {
            const history::TopicStats& t = s.topics[static_cast<std::size_t>(i)];
            in.weakTopics.push_back({ s.subject, t.topic, t.questions, t.right, t.bankQuestions, i });
        }
    }
    const ResultSet general
        = db.query(QStringLiteral("SELECT FIRST 1 EXA_FECHAALTA FROM ADM_EXAMENES WHERE "
                                  "EXA_MATERIA = 9998 AND EXA_USUA_ID = :u AND EXA_CALIF_GLOBAL > 0 "
                                  "ORDER BY EXA_ID DESC"),
            { { "u", userId } });
    if (!general.isEmpty())
        in.lastGeneral = general.value(0, QStringLiteral("EXA_FECHAALTA")).toDateTime().date();
    return in;
}

// The review reads the due list again instead of using the line's count; the two practices filter
// the subject's questions and pass the wanted length to practiceOrder. A general exam line gets an
// empty result.
ChosenPractice choosePractice(
    Connection& db, int userId, const PlanLine& line, const QDate& today, const QDate& examDate, ExamRandom& random)
{
    ChosenPractice out;
    if (line.activity == Activity::Review) {
        const std::vector<review::Entry> due = review::dueOn(review::readPending(db, userId), today, examDate);
        QSet<int> subjects;
        const ResultSet bank = db.query(QStringLiteral("SELECT REA_ID, REA_MATERIA FROM ADM_REACTIVOS"));
        QHash<int, int> subjectOf;
        for (const QList<QVariant>& row : bank.rows)
            subjectOf.insert(row.value(0).toInt(), row.value(1).toInt());
        // The limit is tested against the questions kept, so one that is skipped does not use up a
        // place.
        for (const review::Entry& e : due) {
            if (static_cast<int>(out.questionIds.size()) >= review::questionsPerReview)
                break;
            // A question the bank no longer has cannot be shown again.
            if (!subjectOf.contains(e.questionId))
                continue;
            out.questionIds.push_back(e.questionId);
            subjects.insert(subjectOf.value(e.questionId));
        }
        // No question at all also gives 9998, since the set is then empty.
        out.subject = subjects.size() == 1 ? *subjects.begin() : 9998;
        out.title = QStringLiteral("REPASO DEL DÍA");
        return out;
    }
    if (line.activity != Activity::WeakTopic && line.activity != Activity::NewQuestions)
        return out;
    out.subject = line.subject;
    out.title = line.activity == Activity::WeakTopic ? QStringLiteral("PRÁCTICA DE TEMAS")
                                                     : QStringLiteral("PREGUNTAS NUEVAS");
    const QHash<int, bool> records = history::readRightLastTime(db, userId);
    const ResultSet bank
        = db.query(QStringLiteral("SELECT REA_ID, REA_TEMA FROM ADM_REACTIVOS WHERE REA_MATERIA = :m ORDER BY REA_ID"),
            { { "m", line.subject } });
    std::vector<exam::PracticeCandidate> candidates;
    for (int i = 0; i < bank.count(); ++i) {
        exam::PracticeCandidate c;
        c.questionId = bank.integer(i, QStringLiteral("REA_ID"));
        c.order = i + 1;
        const auto it = records.constFind(c.questionId);
        c.record = it == records.cend() ? exam::QuestionRecord::Unseen
            : *it                       ? exam::QuestionRecord::Right
                                        : exam::QuestionRecord::Missed;
        // A weak topic keeps all its questions, whatever their record; new questions keep only
        // those without one.
        if (line.activity == Activity::WeakTopic ? bank.text(i, QStringLiteral("REA_TEMA")) != line.topic
                                                 : c.record != exam::QuestionRecord::Unseen)
            continue;
        // Set on every candidate, so this mark makes no difference between them in practiceOrder.
        c.weakTopic = true;
        candidates.push_back(c);
    }
    for (const exam::PracticeCandidate& c : exam::practiceOrder(candidates, line.questions, random))
        out.questionIds.push_back(c.questionId);
    return out;
}

}
