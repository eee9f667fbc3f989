// The study plan without windows: the review boxes day by day (by their rule, and through real
// gradings with the clock stepped on), their compression before the exam date, today's plan for
// students of known histories, the study calendar's counts and the grade trend against a hand
// computation.

#include "support/Fixture.h"

#include "core/data/Connection.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamGrading.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/PracticeDraw.h"
#include "core/exam/QuestionLoader.h"
#include "core/history/GradeHistory.h"
#include "core/history/GradeTrend.h"
#include "core/history/TopicStatistics.h"
#include "core/plan/ExamDate.h"
#include "core/plan/ReviewBoxes.h"
#include "core/plan/StudyCalendar.h"
#include "core/plan/StudyClock.h"
#include "core/plan/StudyPlan.h"

#include <QTest>
#include <cmath>

namespace {

const QDate dayZero(2027, 3, 1);
constexpr int questionsPerSubject = 80;

// One answer of the history: question n of subject s (id s*1000+n), right or not, blank or not.
struct Answer {
    int subject;
    int n;
    bool right;
    bool blank = false;
};

// A graded exam of `user` on `day` at noon with its answers and grade column.
void addExam(Connection& db, int examId, int user, int subject, int type, const QDate& day,
    const QList<Answer>& answers, const QString& gradeColumn = {}, double grade = 0, double secondsEach = 30)
{
    int right = 0;
    int answered = 0;
    for (const Answer& a : answers) {
        right += a.right ? 1 : 0;
        answered += a.blank ? 0 : 1;
    }
    Values v { { "EXA_ID", examId }, { "EXA_TITULO", subject }, { "EXA_TIPO", type }, { "EXA_USUA_ID", user },
        { "EXA_AREA", 1 }, { "EXA_MATERIA", subject }, { "EXA_CALIF", grade },
        { "EXA_FECHAALTA", QDateTime(day, QTime(12, 0)) }, { "EXA_ACIERTOS", right },
        { "EXA_ERRORES", answered - right }, { "EXA_SINCONTESTAR", int(answers.size()) - answered } };
    if (!gradeColumn.isEmpty())
        v << qMakePair(gradeColumn, QVariant(grade));
    db.append("ADM_EXAMENES", v);
    int position = 0;
    for (const Answer& a : answers) {
        const int question = a.subject * 1000 + a.n;
        db.append("ADM_RESPUESTAS",
            { { "RES_EXA_ID", examId }, { "RES_POSICION", ++position }, { "RES_REA_ID", question },
                { "RES_OPCION", a.blank ? QVariant(QMetaType(QMetaType::Int)) : QVariant(question * 10 + 1) },
                { "RES_CORRECTA", a.right ? 1 : 0 }, { "RES_SEGUNDOS", secondsEach } });
    }
}

QList<Answer> questionsOf(int subject, const std::function<bool(int)>& taken, const std::function<bool(int)>& right)
{
    QList<Answer> out;
    for (int n = 1; n <= questionsPerSubject; ++n)
        if (taken(n))
            out << Answer { subject, n, right(n) };
    return out;
}

// A drawn practice of `questions` graded with `outcomes` (per position: 'o' right, 'x' wrong, '-'
// blank) through the grading of every exam.
int gradePractice(
    Connection& db, int user, const std::vector<int>& questions, const QString& outcomes, ExamRandom& random)
{
    const exam::PracticeDraw draw = exam::drawChosenPractice(db, 1251, user, "1", questions, random);
    QStringList answers { QStringLiteral("0") };
    for (int p = 1; p <= draw.rows; ++p) {
        const exam::ShownQuestion q = exam::loadQuestion(db, exam::examRows, draw.examId, p, random);
        QString wrong;
        for (int s = 0; s < std::min(q.optionCount, 4) && wrong.isEmpty(); ++s)
            if (exam::slotLetter(s) != q.correctLetter())
                wrong = QString(exam::slotLetter(s));
        const QChar o = outcomes.at(p - 1);
        answers << (o == 'o' ? QString(q.correctLetter()) : o == 'x' ? wrong : QStringLiteral("0"));
    }
    db.connect();
    const exam::Grading g = exam::gradeExam(db, draw.examId, answers, exam::practiceRules(1251, draw.rows));
    db.disconnect();
    if (!g.graded())
        return 0;
    return draw.examId;
}

QStringList pendingText(Connection& db, int user, const QDate& examDate = {})
{
    QStringList out;
    std::vector<review::Entry> pending = review::readPending(db, user);
    std::sort(pending.begin(), pending.end(),
        [](const review::Entry& a, const review::Entry& b) { return a.questionId < b.questionId; });
    for (const review::Entry& e : pending)
        out << QStringLiteral("%1 caja %2 aciertos %3 vuelve el día %4")
                   .arg(e.questionId)
                   .arg(e.box)
                   .arg(e.rightInARow)
                   .arg(dayZero.daysTo(review::dueDate(e, examDate)));
    return out;
}

}

class TestPlan : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
    ExamRandom random;

private slots:
    void initTestCase()
    {
        folder = std::make_unique<fixture::ProgramFolder>(fixture::ContentShape { questionsPerSubject, 12 });
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        random.seed(7);
    }
    void cleanup() { study_clock::restore(); }

    // --- review boxes ---

    // Each answer on its day (days after day 0); after it, the day the question comes back, or -1
    // once it is out of the review.
    void reviewBoxesStepThroughDays_data()
    {
        QTest::addColumn<QString>("outcomes"); // o right, x missed
        QTest::addColumn<QList<int>>("days");
        QTest::addColumn<QList<int>>("back");
        QTest::newRow("right the first time: never pending") << "o" << QList<int> { 0 } << QList<int> { -1 };
        QTest::newRow("missed, then right twice") << "xoo" << QList<int> { 0, 1, 4 } << QList<int> { 1, 4, -1 };
        QTest::newRow("missed again and again: 1, 3, 7, 14, 14 days")
            << "xxxxx" << QList<int> { 0, 1, 4, 11, 25 } << QList<int> { 1, 4, 11, 25, 39 };
        QTest::newRow("a miss between rights starts the count again")
            << "xoxoo" << QList<int> { 0, 1, 4, 11, 25 } << QList<int> { 1, 4, 11, 25, -1 };
        QTest::newRow("answered late: the wait counts from the answer")
            << "xo" << QList<int> { 0, 9 } << QList<int> { 1, 12 };
        QTest::newRow("retired, then missed: box 1 again")
            << "xoox" << QList<int> { 0, 1, 4, 30 } << QList<int> { 1, 4, -1, 31 };
    }
    void reviewBoxesStepThroughDays()
    {
        QFETCH(QString, outcomes);
        QFETCH(QList<int>, days);
        QFETCH(QList<int>, back);
        std::optional<review::Entry> e;
        for (qsizetype i = 0; i < outcomes.size(); ++i) {
            e = review::afterAnswer(e, 1251001, outcomes[i] == 'o', dayZero.addDays(days[i]));
            const int got = e ? int(dayZero.daysTo(review::dueDate(*e))) : -1;
            QCOMPARE(got, back[i]);
        }
    }

    // With the exam date near, a pending question comes back soon enough for the views it still
    // needs (two rights in a row, one after a right) before the date; far from it, the boxes' waits.
    void compressionNearTheDate_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("rights");
        QTest::addColumn<int>("seen");
        QTest::addColumn<int>("examDay"); // -1: no date
        QTest::addColumn<int>("back");
        QTest::newRow("no date: box 4 waits 14 days") << 4 << 0 << 0 << -1 << 14;
        QTest::newRow("date far ahead: the box's wait") << 4 << 0 << 0 << 100 << 14;
        QTest::newRow("10 days left, two rights needed: halfway to the last day") << 4 << 0 << 0 << 10 << 4;
        QTest::newRow("10 days left, one right needed: by the last day") << 4 << 1 << 0 << 10 << 9;
        QTest::newRow("the box's wait is sooner anyway") << 1 << 0 << 0 << 10 << 1;
        QTest::newRow("3 days left") << 3 << 0 << 0 << 3 << 1;
        QTest::newRow("the exam tomorrow: the next day") << 2 << 0 << 0 << 1 << 1;
        QTest::newRow("the date past: the box's wait") << 3 << 0 << 5 << 3 << 12;
    }
    void compressionNearTheDate()
    {
        QFETCH(int, box);
        QFETCH(int, rights);
        QFETCH(int, seen);
        QFETCH(int, examDay);
        QFETCH(int, back);
        const review::Entry e { 1251001, box, dayZero.addDays(seen), rights };
        const QDate date = examDay < 0 ? QDate() : dayZero.addDays(examDay);
        QCOMPARE(int(dayZero.daysTo(review::dueDate(e, date))), back);
    }

    // A question missed at least three days before the date, in any box, is seen on its days and,
    // answered right there, retired with every view before the date.
    void compressedReviewsEndBeforeTheDate()
    {
        for (int examDay = 3; examDay <= 40; ++examDay)
            for (int missedOn = 0; missedOn <= examDay - 3; ++missedOn)
                for (int box = 1; box <= int(review::boxDays.size()); ++box) {
                    const QDate exam = dayZero.addDays(examDay);
                    std::optional<review::Entry> e = review::Entry { 1, box, dayZero.addDays(missedOn), 0 };
                    int views = 0;
                    while (e) {
                        const QDate due = review::dueDate(*e, exam);
                        QVERIFY2(due < exam && due > e->seen,
                            qPrintable(
                                QStringLiteral("examen el día %1, fallada el día %2 en la caja %3: vuelve el día %4")
                                    .arg(examDay)
                                    .arg(missedOn)
                                    .arg(box)
                                    .arg(dayZero.daysTo(due))));
                        e = review::afterAnswer(e, 1, true, due);
                        ++views;
                    }
                    QCOMPARE(views, review::rightsToRetire);
                }
    }

    // Gradings move the boxes on the day the clock says: a practice's misses and blanks enter box 1,
    // the review the plan chooses on their day takes them, and two rights in a row retire them. The
    // review is a practice: its grade stays out of the grade history, its answers reach the sums.
    void reviewThroughGradingStepsWithTheClock()
    {
        constexpr int user = 11;
        Connection db(Connection::mainDatabase);
        QDate today = dayZero;
        study_clock::replace([&today] { return today; });
        std::vector<int> first;
        for (int n = 1; n <= 12; ++n)
            first.push_back(1251000 + n);
        QVERIFY(gradePractice(db, user, first, "xx--oooooooo", random));
        db.connect();
        QCOMPARE(pendingText(db, user),
            (QStringList { "1251001 caja 1 aciertos 0 vuelve el día 1", "1251002 caja 1 aciertos 0 vuelve el día 1",
                "1251003 caja 1 aciertos 0 vuelve el día 1", "1251004 caja 1 aciertos 0 vuelve el día 1" }));
        plan::PlanLine reviewLine;
        reviewLine.activity = plan::Activity::Review;
        QVERIFY(plan::choosePractice(db, user, reviewLine, today, {}, random).questionIds.empty());
        db.disconnect();

        today = dayZero.addDays(1);
        db.connect();
        plan::ChosenPractice chosen = plan::choosePractice(db, user, reviewLine, today, {}, random);
        db.disconnect();
        QCOMPARE(chosen.questionIds, (std::vector<int> { 1251001, 1251002, 1251003, 1251004 }));
        QCOMPARE(chosen.subject, 1251);
        const int reviewExam = gradePractice(db, user, chosen.questionIds, "oxox", random);
        QVERIFY(reviewExam);
        db.connect();
        QCOMPARE(pendingText(db, user),
            (QStringList { "1251001 caja 2 aciertos 1 vuelve el día 4", "1251002 caja 2 aciertos 0 vuelve el día 4",
                "1251003 caja 2 aciertos 1 vuelve el día 4", "1251004 caja 2 aciertos 0 vuelve el día 4" }));
        // Nothing is due on days 2 and 3.
        QVERIFY(plan::choosePractice(db, user, reviewLine, dayZero.addDays(3), {}, random).questionIds.empty());
        const ResultSet row
            = db.query("SELECT EXA_TIPO, EXA_CALIF_MAT FROM ADM_EXAMENES WHERE EXA_ID = :e", { { "e", reviewExam } });
        QCOMPARE(row.integer(0, "EXA_TIPO"), exam::practiceExamType);
        QVERIFY(row.isNull(0, "EXA_CALIF_MAT"));
        QVERIFY(history::gradedExams(db, 1251, user, "EXA_CALIF_MAT").empty());
        QCOMPARE(db.query("SELECT RAL_VECES FROM ADM_REACTIVOS_ALUMNO WHERE RAL_USUA_ID = :u AND RAL_REA_ID = 1251002",
                       { { "u", user } })
                     .integer(0, "RAL_VECES"),
            2);
        db.disconnect();

        today = dayZero.addDays(4);
        db.connect();
        chosen = plan::choosePractice(db, user, reviewLine, today, {}, random);
        db.disconnect();
        QCOMPARE(chosen.questionIds.size(), std::size_t(4));
        QVERIFY(gradePractice(db, user, chosen.questionIds, "oooo", random));
        db.connect();
        QCOMPARE(pendingText(db, user),
            (QStringList {
                "1251002 caja 3 aciertos 1 vuelve el día 11", "1251004 caja 3 aciertos 1 vuelve el día 11" }));
        // With the exam on day 8 the two still pending come back by the last day before it.
        QCOMPARE(pendingText(db, user, dayZero.addDays(8)),
            (QStringList { "1251002 caja 3 aciertos 1 vuelve el día 7", "1251004 caja 3 aciertos 1 vuelve el día 7" }));
        db.disconnect();

        today = dayZero.addDays(11);
        db.connect();
        chosen = plan::choosePractice(db, user, reviewLine, today, {}, random);
        db.disconnect();
        QVERIFY(gradePractice(db, user, chosen.questionIds, "oo", random));
        db.connect();
        QVERIFY(pendingText(db, user).isEmpty());
        db.disconnect();
    }

    // --- the plan ---

    // Today's plan, line by line, for students of known histories.
    void planForKnownHistories_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("examDate");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("lines");
        const QDate saturday(2027, 6, 5);
        const QString math = fixture::fixtureTopic(1251, 2);
        QTest::newRow("a new student without a date")
            << 1 << saturday << QDate() << "Aún no escribes la fecha de tu examen: el plan supone que faltan 30 días."
            << QStringList { "Practica 5 preguntas nuevas de Pensamiento Analítico (te faltan 80 por ver)",
                   "Practica 5 preguntas nuevas de Pensamiento Matemático (te faltan 80 por ver)",
                   "Practica 5 preguntas nuevas de Comprensión Lectora (te faltan 80 por ver)",
                   "Practica 5 preguntas nuevas de Estructura de la Lengua (te faltan 80 por ver)",
                   "Un examen general hoy" };
        QTest::newRow("a new student four days before the date")
            << 1 << saturday << saturday.addDays(4) << QString()
            << QStringList { "Practica 20 preguntas nuevas de Pensamiento Analítico (te faltan 80 por ver)",
                   "Practica 20 preguntas nuevas de Pensamiento Matemático (te faltan 80 por ver)",
                   "Practica 20 preguntas nuevas de Comprensión Lectora (te faltan 80 por ver)",
                   "Practica 20 preguntas nuevas de Estructura de la Lengua (te faltan 80 por ver)",
                   "Un examen general hoy" };
        QTest::newRow("a new student the day before: every question, 25 at a time, no general exam")
            << 1 << saturday << saturday.addDays(1) << QString()
            << QStringList { "Practica 25 preguntas nuevas de Pensamiento Analítico (te faltan 80 por ver)",
                   "Practica 25 preguntas nuevas de Pensamiento Matemático (te faltan 80 por ver)",
                   "Practica 25 preguntas nuevas de Comprensión Lectora (te faltan 80 por ver)",
                   "Practica 25 preguntas nuevas de Estructura de la Lengua (te faltan 80 por ver)" };
        QTest::newRow("the day of the exam")
            << 1 << saturday << saturday << "Hoy es tu examen. Confía en lo que practicaste: ¡mucho éxito!"
            << QStringList {};
        QTest::newRow("a week before the date")
            << 2 << saturday << saturday.addDays(7) << QString()
            << QStringList { "Repaso del día: 6 preguntas que fallaste",
                   QStringLiteral("Practica 15 preguntas de %1 (Pensamiento Matemático, 0 % de aciertos)").arg(math),
                   "Practica 11 preguntas nuevas de Pensamiento Analítico (te faltan 74 por ver)",
                   "Practica 12 preguntas nuevas de Comprensión Lectora (te faltan 80 por ver)",
                   "Practica 12 preguntas nuevas de Estructura de la Lengua (te faltan 80 por ver)",
                   "Practica 8 preguntas nuevas de Pensamiento Matemático (te faltan 65 por ver; promedio "
                   "reciente 6.5)",
                   "Un examen general mañana" };
        QTest::newRow("everything seen")
            << 3 << saturday << saturday.addDays(7) << QString()
            << QStringList { "Repaso del día: 27 preguntas que fallaste (de 25 en 25)",
                   QStringLiteral("Practica 15 preguntas de %1 (Pensamiento Matemático, 50 % de aciertos)").arg(math),
                   "Un examen general hoy" };
    }
    void planForKnownHistories()
    {
        QFETCH(int, user);
        QFETCH(QDate, today);
        QFETCH(QDate, examDate);
        QFETCH(QString, note);
        QFETCH(QStringList, lines);
        const QDate saturday(2027, 6, 5);
        Connection db(Connection::mainDatabase);
        db.connect();
        if (db.query("SELECT 1 FROM ADM_EXAMENES WHERE EXA_USUA_ID = 2").isEmpty()) {
            // Student 2: two exams of 1251 this week (grades 6 and 7), Álgebra (n % 3 = 1) always
            // missed; a general exam on Thursday with six questions of 1252, one missed.
            const auto algebra = [](int n) { return n % 3 != 1; };
            addExam(db, 101, 2, 1251, exam::subjectExamType, saturday.addDays(-4),
                questionsOf(
                    1251, [](int n) { return n <= 10; }, algebra),
                "EXA_CALIF_MAT", 6.0);
            addExam(db, 102, 2, 1251, exam::subjectExamType, saturday.addDays(-2),
                questionsOf(
                    1251, [](int n) { return n > 10 && n <= 13; }, algebra),
                "EXA_CALIF_MAT", 7.0);
            addExam(db, 103, 2, 9998, exam::generalExamType, saturday.addDays(-2),
                questionsOf(
                    1252, [](int n) { return n <= 6; }, [](int n) { return n != 2; }),
                "EXA_CALIF_GLOBAL", 5.5);
            // Today: two more of 1251 seen for the first time, one of them missed.
            addExam(db, 104, 2, 1251, exam::practiceExamType, saturday, { { 1251, 14, true }, { 1251, 16, false } });
            // Student 3: every question seen on Tuesday, Álgebra of 1251 missed, then right on Wednesday.
            int id = 200;
            for (int s : history::topicSubjects)
                addExam(db, ++id, 3, s, exam::subjectExamType, saturday.addDays(-4),
                    questionsOf(
                        s, [](int) { return true; }, [s](int n) { return s != 1251 || n % 3 != 1; }));
            addExam(db, ++id, 3, 1251, exam::practiceExamType, saturday.addDays(-3),
                questionsOf(
                    1251, [](int n) { return n % 3 == 1; }, [](int) { return true; }));
            history::refreshQuestionRecords(db);
            review::rebuildAll(db);
            db.commit();
        }
        const history::TopicStatistics stats = history::readTopicStatistics(db, user);
        const plan::StudyPlan p = plan::makePlan(plan::readPlanInputs(db, user, today, examDate, stats));
        db.disconnect();
        QStringList texts;
        for (const plan::PlanLine& l : p.lines)
            texts << l.text;
        QCOMPARE(texts, lines);
        QCOMPARE(p.note, note);
    }

    // The rhythm of the general exam as the date approaches, from the last one taken.
    void generalExamRhythm_data()
    {
        QTest::addColumn<int>("daysLeft");
        QTest::addColumn<int>("lastTaken"); // days ago; -1 never
        QTest::addColumn<QString>("line"); // empty: none proposed
        QTest::newRow("90 days left, taken 3 days ago: every 14 days") << 90 << 3 << "Un examen general el 13 de junio";
        QTest::newRow("40 days left, taken 3 days ago: weekly") << 40 << 3 << "Un examen general el domingo";
        QTest::newRow("15 days left, taken 3 days ago: every 4 days") << 15 << 3 << "Un examen general mañana";
        QTest::newRow("6 days left, taken today: every 3 days") << 6 << 0 << "Un examen general el sábado";
        QTest::newRow("3 days left, taken yesterday: the next would be the day before") << 3 << 1 << "";
        QTest::newRow("3 days left, taken 2 days ago: two days before the date")
            << 3 << 2 << "Un examen general mañana";
        QTest::newRow("2 days left, never taken: today still") << 2 << -1 << "Un examen general hoy";
        QTest::newRow("taken long ago: today") << 40 << 30 << "Un examen general hoy";
    }
    void generalExamRhythm()
    {
        QFETCH(int, daysLeft);
        QFETCH(int, lastTaken);
        QFETCH(QString, line);
        plan::PlanInputs in;
        in.today = QDate(2027, 6, 2); // a Wednesday
        in.examDate = in.today.addDays(daysLeft);
        if (lastTaken >= 0)
            in.lastGeneral = in.today.addDays(-lastTaken);
        const plan::StudyPlan p = plan::makePlan(in);
        QString got;
        for (const plan::PlanLine& l : p.lines)
            if (l.activity == plan::Activity::GeneralExam)
                got = l.text;
        QCOMPARE(got, line);
    }

    // The exam date is kept per student, written anew or forgotten; the menu's words for it.
    void examDateIsKeptPerStudent()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        QVERIFY(!plan::readExamDate(db, 21).isValid());
        plan::writeExamDate(db, 21, QDate(2027, 6, 12));
        plan::writeExamDate(db, 22, QDate(2027, 7, 1));
        plan::writeExamDate(db, 21, QDate(2027, 6, 19));
        QCOMPARE(plan::readExamDate(db, 21), QDate(2027, 6, 19));
        QCOMPARE(plan::readExamDate(db, 22), QDate(2027, 7, 1));
        plan::writeExamDate(db, 22, QDate());
        QVERIFY(!plan::readExamDate(db, 22).isValid());
        db.disconnect();
        const QDate today(2027, 6, 10);
        QCOMPARE(plan::daysLeftText(today, QDate(2027, 6, 19)), QStringLiteral("Faltan 9 días para tu examen"));
        QCOMPARE(plan::daysLeftText(today, QDate(2027, 6, 11)), QStringLiteral("Falta 1 día para tu examen"));
        QCOMPARE(plan::daysLeftText(today, today), QStringLiteral("Hoy es tu examen"));
        QCOMPARE(plan::daysLeftText(today, QDate(2027, 6, 9)), QString());
        QCOMPARE(plan::daysLeftText(today, QDate()), QString());
    }

    // --- the calendar ---

    // The answers and time of each day from a history of known days: blanks are not answers, the
    // streak runs up to yesterday while today has none yet, a day without answers breaks it, and
    // exams before the calendar's weeks count only for the streak.
    void calendarCounts()
    {
        constexpr int user = 31;
        const QDate today(2027, 6, 9); // a Wednesday
        Connection db(Connection::mainDatabase);
        db.connect();
        const auto answers = [](int right, int wrong, int blank) {
            QList<Answer> a;
            int n = 0;
            for (int i = 0; i < right; ++i)
                a << Answer { 1252, ++n, true };
            for (int i = 0; i < wrong; ++i)
                a << Answer { 1252, ++n, false };
            for (int i = 0; i < blank; ++i)
                a << Answer { 1252, ++n, false, true };
            return a;
        };
        // Yesterday two exams, the day before one, then a gap on the 5th, and one 60 days before.
        addExam(db, 301, user, 1252, exam::subjectExamType, today.addDays(-1), answers(10, 5, 10), {}, 4, 20);
        addExam(db, 302, user, 1252, exam::practiceExamType, today.addDays(-1), answers(3, 2, 0), {}, 6, 10);
        addExam(db, 303, user, 1252, exam::subjectExamType, today.addDays(-2), answers(20, 5, 0), {}, 8, 40);
        addExam(db, 304, user, 1252, exam::subjectExamType, today.addDays(-3), answers(1, 1, 0), {}, 5, 60);
        addExam(db, 305, user, 1252, exam::subjectExamType, today.addDays(-5), answers(6, 0, 0), {}, 10, 100);
        addExam(db, 306, user, 1252, exam::subjectExamType, today.addDays(-60), answers(10, 0, 0), {}, 10, 100);
        // An exam not graded (no grade, no counts) is no study.
        db.append("ADM_EXAMENES",
            { { "EXA_ID", 307 }, { "EXA_TIPO", 1 }, { "EXA_USUA_ID", user }, { "EXA_MATERIA", 1252 },
                { "EXA_FECHAALTA", QDateTime(today, QTime(9, 0)) } });
        db.commit();
        const plan::StudyCalendar c = plan::readCalendar(db, user, today);
        db.disconnect();
        QCOMPARE(c.first, QDate(2027, 4, 19)); // the Monday seven weeks before this week's
        QCOMPARE(int(c.days.size()), 52);
        QCOMPARE(c.days.back().date, today);
        const auto dayOf = [&c](const QDate& d) { return c.days[std::size_t(c.first.daysTo(d))]; };
        QCOMPARE(dayOf(today).answered, 0);
        QCOMPARE(dayOf(today.addDays(-1)).answered, 20); // 15 + 5; the ten blanks are not answers
        QCOMPARE(dayOf(today.addDays(-1)).seconds, 25 * 20 + 5 * 10.0);
        QCOMPARE(dayOf(today.addDays(-2)).answered, 25);
        QCOMPARE(dayOf(today.addDays(-4)).answered, 0);
        QCOMPARE(c.answered, 20 + 25 + 2 + 6);
        QCOMPARE(c.streak, 3);
        QCOMPARE(c.mostAnswered, 25);
        QCOMPARE(c.level(dayOf(today.addDays(-2))), 4);
        QCOMPARE(c.level(dayOf(today.addDays(-3))), 1);
        QCOMPARE(c.level(dayOf(today)), 0);
        QCOMPARE(c.weekSeconds, 550 + 25 * 40 + 2 * 60 + 6 * 100.0);
        QCOMPARE(plan::studyTimeText(c.weekSeconds), QStringLiteral("38\u00a0min"));
        QCOMPARE(plan::studyTimeText(7500), QStringLiteral("2\u00a0h 05\u00a0min"));

        // The streak in days, from the days with answers (days before today).
        const auto streakOf = [&today](const QList<int>& daysAgo) {
            QHash<QDate, plan::StudyDay> perDay;
            for (int d : daysAgo)
                perDay[today.addDays(-d)].answered = 1;
            return plan::makeCalendar(perDay, today).streak;
        };
        QCOMPARE(streakOf({}), 0);
        QCOMPARE(streakOf({ 0 }), 1);
        QCOMPARE(streakOf({ 0, 1, 2 }), 3);
        QCOMPARE(streakOf({ 1, 2 }), 2);
        QCOMPARE(streakOf({ 2, 3 }), 0);
        QCOMPARE(streakOf({ 0, 2 }), 1);
        QList<int> long_;
        for (int d = 0; d < 70; ++d)
            long_ << d;
        QCOMPARE(streakOf(long_), 70); // longer than the calendar
    }

    // Streaks that reach back past the calendar's weeks, read from the database: many days, a day
    // with more exams than are read at a time, and what breaks a streak there as it does inside the
    // weeks (a day of blanks only, an exam never graded, another student's exams).
    void calendarStreakBeforeItsWeeks_data()
    {
        QTest::addColumn<QList<int>>("answeredDaysAgo"); // one graded exam with answers on each
        QTest::addColumn<int>("crowdedDayAgo"); // 70 more such exams on this day (0: none)
        QTest::addColumn<int>("blankDayAgo"); // a graded exam of blanks only (0: none)
        QTest::addColumn<int>("ungradedDayAgo"); // an exam never graded (0: none)
        QTest::addColumn<int>("othersDayAgo"); // another student's exam (0: none)
        QTest::addColumn<int>("streak");
        const auto days = [](int from, int to, QList<int> skipped = {}) {
            QList<int> out;
            for (int d = from; d <= to; ++d)
                if (!skipped.contains(d))
                    out << d;
            return out;
        };
        QTest::newRow("a hundred days") << days(0, 99) << 0 << 0 << 0 << 0 << 100;
        QTest::newRow("up to yesterday") << days(1, 80) << 0 << 0 << 0 << 0 << 80;
        QTest::newRow("a crowded day") << days(0, 90, { 75 }) << 75 << 0 << 0 << 0 << 91;
        QTest::newRow("a crowded day before the gap") << days(0, 90, { 70, 71 }) << 70 << 0 << 0 << 0 << 71;
        QTest::newRow("blanks only") << days(0, 90, { 60 }) << 0 << 60 << 0 << 0 << 60;
        QTest::newRow("not graded") << days(0, 90, { 57 }) << 0 << 0 << 57 << 0 << 57;
        QTest::newRow("another student's") << days(0, 90, { 58 }) << 0 << 0 << 0 << 58 << 58;
        QTest::newRow("inside the weeks") << days(0, 90, { 30 }) << 0 << 0 << 0 << 0 << 30;
    }

    void calendarStreakBeforeItsWeeks()
    {
        QFETCH(QList<int>, answeredDaysAgo);
        QFETCH(int, crowdedDayAgo);
        QFETCH(int, blankDayAgo);
        QFETCH(int, ungradedDayAgo);
        QFETCH(int, othersDayAgo);
        QFETCH(int, streak);
        static int user = 700;
        static int examId = 70000;
        ++user;
        const QDate today(2027, 6, 9);
        Connection db(Connection::mainDatabase);
        db.connect();
        const auto exam = [&](int owner, int daysAgo, int answered, bool graded) {
            Values v { { "EXA_ID", ++examId }, { "EXA_TITULO", 1251 }, { "EXA_TIPO", 1 }, { "EXA_USUA_ID", owner },
                { "EXA_AREA", 1 }, { "EXA_MATERIA", 1251 },
                { "EXA_FECHAALTA", QDateTime(today.addDays(-daysAgo), QTime(8 + examId % 10, examId % 60)) } };
            if (graded)
                v << qMakePair(QStringLiteral("EXA_CALIF"), QVariant(5.0))
                  << qMakePair(QStringLiteral("EXA_ACIERTOS"), QVariant(answered))
                  << qMakePair(QStringLiteral("EXA_ERRORES"), QVariant(0))
                  << qMakePair(QStringLiteral("EXA_SINCONTESTAR"), QVariant(25 - answered));
            db.append("ADM_EXAMENES", v);
        };
        for (int d : answeredDaysAgo)
            exam(user, d, 10, true);
        for (int i = 0; crowdedDayAgo > 0 && i < 70; ++i)
            exam(user, crowdedDayAgo, 3, true);
        if (blankDayAgo > 0)
            exam(user, blankDayAgo, 0, true);
        if (ungradedDayAgo > 0)
            exam(user, ungradedDayAgo, 0, false);
        if (othersDayAgo > 0)
            exam(user + 1000, othersDayAgo, 10, true);
        db.commit();
        const plan::StudyCalendar c = plan::readCalendar(db, user, today);
        db.disconnect();
        QCOMPARE(c.streak, streak);
        QCOMPARE(int(c.days.size()), 52);
    }

    // --- the trend ---

    // Grades 6, 7, 7 and 8 at noon on four days in a row: by hand, mean day 1.5, mean grade 7,
    // Σ(x − x̄)² = 5, Σ(x − x̄)(y − ȳ) = 3, so the line is 6.1 + 0.6·x; residuals −0.1, 0.3, −0.3,
    // 0.1 give a spread of √(0.2 / 2) = 0.316; on day 5 the line reaches 9.1, give or take
    // 0.316·√(1 + 1/4 + 3.5²/5) = 0.608.
    void trendLineAgainstAHandComputation()
    {
        std::vector<history::GradedExam> exams;
        const double grades[] = { 6, 7, 7, 8 };
        for (int i = 0; i < 4; ++i)
            exams.push_back({ QDateTime(QDate(2027, 6, 1).addDays(i), QTime(12, 0)), grades[i] });
        const history::Trend t = history::fitTrend(history::trendPoints(exams));
        QCOMPARE(t.exams, 4);
        QVERIFY(std::abs(t.slope - 0.6) < 1e-9);
        QVERIFY(std::abs(t.intercept - 6.1) < 1e-9);
        QVERIFY(std::abs(t.spread - std::sqrt(0.1)) < 1e-9);
        const double day = history::trendDay(exams, QDate(2027, 6, 6));
        QVERIFY(std::abs(day - 5) < 1e-9);
        QVERIFY(std::abs(t.at(day) - 9.1) < 1e-9);
        QVERIFY(std::abs(t.margin(day) - std::sqrt(0.1) * std::sqrt(1.25 + 3.5 * 3.5 / 5)) < 1e-9);
        QCOMPARE(history::trendSentence(exams, QDate(2027, 6, 6), QDate(2027, 6, 5), "Medicina", 8.1),
            QStringLiteral("A este ritmo llegarías a 9.1 ± 0.6 el 6 de junio; el promedio de Medicina fue 8.1."));

        // Only the last ten exams make the line: ten more at 5 before these change nothing.
        std::vector<history::GradedExam> longer;
        for (int i = 0; i < 10; ++i)
            longer.push_back({ QDateTime(QDate(2027, 1, 1).addDays(i), QTime(9, 0)), 5 });
        for (int i = 0; i < 6; ++i)
            longer.push_back({ QDateTime(QDate(2027, 5, 26).addDays(i), QTime(12, 0)), 7 });
        longer.insert(longer.end(), exams.begin(), exams.end());
        const history::Trend last = history::fitTrend(history::trendPoints(longer));
        const history::Trend lastTen = history::fitTrend(
            history::trendPoints(std::vector<history::GradedExam>(longer.end() - history::trendWindow, longer.end())));
        QCOMPARE(last.exams, history::trendWindow);
        QCOMPARE(last.slope, lastTen.slope);
        QCOMPARE(last.spread, lastTen.spread);
        QVERIFY(last.slope > 0);
    }

    // What the sentence says when the data does not hold a projection.
    void trendSentenceCases_data()
    {
        QTest::addColumn<int>("exams");
        QTest::addColumn<QDate>("examDate");
        QTest::addColumn<QString>("career");
        QTest::addColumn<QString>("sentence");
        const QDate june(2027, 6, 12);
        QTest::newRow("none") << 0 << june << ""
                              << "Aún no tienes exámenes calificados aquí: hacen falta al menos 3 para ver hacia dónde "
                                 "va tu calificación.";
        QTest::newRow("two, with a career")
            << 2 << june << "Medicina"
            << "Con 2 exámenes: hacen falta al menos 3 para ver hacia dónde va tu calificación; el promedio de "
               "Medicina fue 8.1.";
        QTest::newRow("no date") << 3 << QDate() << ""
                                 << "Escribe la fecha de tu examen en «Mi plan de estudio» para ver a dónde llegarías "
                                    "a este ritmo.";
        QTest::newRow("the date past") << 3 << QDate(2027, 6, 2) << ""
                                       << "La fecha de tu examen ya pasó.";
        QTest::newRow("steady grades: no spread") << 3 << QDate(2027, 6, 5) << ""
                                                  << "A este ritmo llegarías a 7.0 ± 0.0 el 5 de junio.";
        QTest::newRow("the date beyond the exams' reach: as far as they reach")
            << 3 << june << "Medicina"
            << "A este ritmo llegarías a 7.0 ± 0.0 el 5 de junio; tus exámenes no alcanzan para ver hasta el 12 de "
               "junio. El promedio de Medicina fue 8.1.";
    }
    void trendSentenceCases()
    {
        QFETCH(int, exams);
        QFETCH(QDate, examDate);
        QFETCH(QString, career);
        QFETCH(QString, sentence);
        // Negative: that many exams an hour apart on one day.
        std::vector<history::GradedExam> list;
        for (int i = 0; i < std::abs(exams); ++i)
            list.push_back({ exams < 0 ? QDateTime(QDate(2027, 6, 3), QTime(9 + i, 0))
                                       : QDateTime(QDate(2027, 6, 1).addDays(i), QTime(12, 0)),
                7 });
        QCOMPARE(history::trendSentence(list, examDate, QDate(2027, 6, 5), career,
                     career.isEmpty() ? std::nullopt : std::optional<double>(8.1)),
            sentence);
    }
};

QTEST_GUILESS_MAIN(TestPlan)
#include "test_plan.moc"
