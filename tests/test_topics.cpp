// Topic statistics and the practice on weak topics against a real database: a small history of known
// answers, read back per topic; the practice draw's order; practices kept out of the grade history.

#include "support/Fixture.h"

#include "core/data/Connection.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/PracticeDraw.h"
#include "core/exam/Topics.h"
#include "core/history/GradeHistory.h"
#include "core/history/TopicStatistics.h"

#include <QSet>
#include <QTest>

namespace {

// One row of the answer history: the question's number n in its subject (id s*1000+n), the answer
// (0 = left blank, 1 = right, 2 = wrong) and the seconds on screen.
struct Answer {
    int subject;
    int n;
    int outcome;
    double seconds;
};

using Tallies = QList<QPair<int, int>>;

constexpr int student = 1;
constexpr int otherStudent = 2;

void addExam(Connection& db, int examId, int user, int subject, int type, const QList<Answer>& answers)
{
    db.append("ADM_EXAMENES",
        { { "EXA_ID", examId }, { "EXA_TITULO", subject }, { "EXA_TIPO", type }, { "EXA_USUA_ID", user },
            { "EXA_AREA", 1 }, { "EXA_MATERIA", subject }, { "EXA_CALIF", 5 },
            { "EXA_FECHAALTA", QDateTime(QDate(2016, 2, 1), QTime(9, 0)).addDays(examId) } });
    int position = 0;
    for (const Answer& a : answers) {
        const int question = a.subject * 1000 + a.n;
        db.append("ADM_RESPUESTAS",
            { { "RES_EXA_ID", examId }, { "RES_POSICION", ++position }, { "RES_REA_ID", question },
                { "RES_OPCION", a.outcome == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(question * 10 + 1) },
                { "RES_CORRECTA", a.outcome == 1 ? 1 : 0 }, { "RES_SEGUNDOS", a.seconds } });
    }
}

// Subject 1251 of the fixture: question n is of Aritmética when n % 3 = 0, Álgebra when 1, Geometría
// when 2 (ten of each). Exams 1 to 7 of the student each have one question of each topic: Aritmética
// always right (10·k s), Álgebra right in exams 1 and 2 only, Geometría right (5·k s) but blank in exam
// 6 (100 s). Exam 8 is a practice with an Álgebra question seen before, wrong again; exam 9 a general
// exam with one question of 1252; exam 10 is another student's. One answer is to a question the bank no
// longer has.
void writeHistory()
{
    Connection db(Connection::mainDatabase);
    db.connect();
    db.execute("DELETE FROM ADM_RESPUESTAS");
    db.execute("DELETE FROM ADM_EXAMENES");
    for (int k = 1; k <= 7; ++k) {
        QList<Answer> answers { { 1251, 3 * k, 1, 10.0 * k }, { 1251, 3 * k - 2, k <= 2 ? 1 : 2, 30 },
            { 1251, 3 * k - 1, k == 6 ? 0 : 1, k == 6 ? 100 : 5.0 * k } };
        if (k == 1)
            answers << Answer { 1251, 999, 2, 3 };
        addExam(db, k, student, 1251, exam::subjectExamType, answers);
    }
    addExam(db, 8, student, 1251, exam::practiceExamType, { { 1251, 1, 2, 40 } });
    addExam(db, 9, student, 9998, exam::generalExamType, { { 1252, 3, 1, 12 } });
    addExam(db, 10, otherStudent, 1251, exam::subjectExamType,
        { { 1251, 3, 2, 1 }, { 1251, 6, 2, 1 }, { 1251, 9, 2, 1 }, { 1251, 12, 2, 1 }, { 1251, 15, 2, 1 },
            { 1251, 25, 2, 1 }, { 1251, 28, 2, 1 } });
    history::refreshQuestionRecords(db);
    db.disconnect();
}

const history::TopicStats& topicOf(const history::SubjectTopics& s, const QString& topic)
{
    for (const history::TopicStats& t : s.topics)
        if (t.topic == topic)
            return t;
    qFatal("no topic %s", qPrintable(topic));
}

QStringList weakestNames(const history::SubjectTopics& s)
{
    QStringList names;
    for (int i : s.weakest)
        names << s.topics[static_cast<std::size_t>(i)].topic;
    return names;
}

int recordOf(const QList<int>& missed, const QList<int>& right, int id)
{
    return right.contains(id) ? 2 : missed.contains(id) ? 1 : 0;
}

}

class TestTopics : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
    const QString arithmetic = exam::subjectTopics(1251).at(0);
    const QString algebra = exam::subjectTopics(1251).at(1);
    const QString geometry = exam::subjectTopics(1251).at(2);

private slots:
    // The weakest of a subject from tallies alone: (questions, right) per topic of 1251 in list order.
    void weakestOrder_data()
    {
        QTest::addColumn<Tallies>("topics");
        QTest::addColumn<QList<int>>("weakest");
        QTest::newRow("lowest share first, too few left out")
            << Tallies { { 10, 5 }, { 10, 2 }, { 10, 8 }, { 10, 1 }, { 4, 0 } } << QList<int> { 3, 1, 0 };
        QTest::newRow("equal share: more questions first")
            << Tallies { { 10, 5 }, { 20, 10 }, { 6, 3 } } << QList<int> { 1, 0, 2 };
        QTest::newRow("equal share and count: list order")
            << Tallies { { 5, 1 }, { 5, 1 }, { 5, 1 }, { 5, 1 } } << QList<int> { 0, 1, 2 };
        QTest::newRow("one qualifies") << Tallies { { 5, 0 }, { 4, 0 }, { 1, 1 } } << QList<int> { 0 };
        QTest::newRow("none") << Tallies {} << QList<int> {};
    }

    void weakestOrder()
    {
        QFETCH(Tallies, topics);
        QFETCH(QList<int>, weakest);
        std::vector<history::TopicTally> tallies;
        for (int i = 0; i < topics.size(); ++i)
            tallies.push_back(
                { 1251, exam::subjectTopics(1251).at(i), topics[i].first, topics[i].first, topics[i].second, 0, 0 });
        const history::TopicStatistics stats = history::summarise(tallies, {});
        const std::vector<int>& got = stats.find(1251)->weakest;
        QCOMPARE(QList<int>(got.begin(), got.end()), weakest);
    }

    void practiceOrderTakesGroupsAndClasses()
    {
        std::vector<exam::PracticeCandidate> all;
        for (int id = 1; id <= 40; ++id)
            all.push_back({ id, id, id <= 10, static_cast<exam::QuestionRecord>(id % 3) });
        ExamRandom random;
        random.seed(11);
        const auto first = exam::practiceOrder(all, 25, random);
        QCOMPARE(static_cast<int>(first.size()), 25);
        for (std::size_t p = 0; p < first.size(); ++p) {
            QCOMPARE(first[p].weakTopic, p < 10);
            if (p > 0 && first[p].weakTopic == first[p - 1].weakTopic)
                QVERIFY(first[p - 1].record <= first[p].record);
        }
        random.seed(11);
        const auto again = exam::practiceOrder(all, 25, random);
        random.seed(12);
        const auto other = exam::practiceOrder(all, 25, random);
        const auto ids = [](const std::vector<exam::PracticeCandidate>& v) {
            QList<int> out;
            for (const auto& c : v)
                out << c.questionId;
            return out;
        };
        QCOMPARE(ids(again), ids(first));
        QVERIFY(ids(other) != ids(first));
        QCOMPARE(static_cast<int>(exam::practiceOrder(all, 60, random).size()), 40);
    }

    void initTestCase()
    {
        folder = std::make_unique<fixture::ProgramFolder>();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        QCOMPARE(fixture::fixtureTopic(1251, 1), arithmetic);
        writeHistory();
    }

    void statisticsOfKnownAnswers()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        const history::TopicStatistics stats = history::readTopicStatistics(db, student);
        db.disconnect();
        const history::SubjectTopics* maths = stats.find(1251);
        QVERIFY(maths);
        QCOMPARE(static_cast<int>(maths->topics.size()), static_cast<int>(exam::subjectTopics(1251).size()));

        // The last five exams with questions of 1251 are 9 (general), 8 (practice), 7, 6 and 5.
        const history::TopicStats& a = topicOf(*maths, arithmetic);
        QCOMPARE(a.questions, 7);
        QCOMPARE(a.answered, 7);
        QCOMPARE(a.right, 7);
        QCOMPARE(a.recentQuestions, 3);
        QVERIFY(a.medianSeconds);
        QCOMPARE(*a.medianSeconds, 60.0);
        QCOMPARE(a.bankQuestions, 10);
        QCOMPARE(a.unseen, 3);
        QCOMPARE(history::trendText(a), QStringLiteral("= sin cambio"));

        // The practice counts; the question it repeats is seen once.
        const history::TopicStats& b = topicOf(*maths, algebra);
        QCOMPARE(b.questions, 8);
        QCOMPARE(b.right, 2);
        QCOMPARE(b.unseen, 3);
        QCOMPARE(b.recentQuestions, 4);
        QCOMPARE(b.recentRight, 0);
        QCOMPARE(b.earlierQuestions, 4);
        QCOMPARE(b.earlierRight, 2);
        QCOMPARE(history::trendText(b), QStringLiteral("▼ 50 puntos"));

        // A blank counts as not right and has no time in the median: (25 + 35) / 2, not 35.
        const history::TopicStats& g = topicOf(*maths, geometry);
        QCOMPARE(g.questions, 7);
        QCOMPARE(g.answered, 6);
        QCOMPARE(g.right, 6);
        QVERIFY(g.medianSeconds);
        QCOMPARE(*g.medianSeconds, 30.0);
        QCOMPARE(history::trendText(g), QStringLiteral("▼ 33 puntos"));

        // Topics without answers, and the other student's wrong answers, change nothing.
        const history::TopicStats& none = maths->topics.back();
        QCOMPARE(none.questions, 0);
        QVERIFY(!none.medianSeconds);
        QCOMPARE(history::trendText(none), QStringLiteral("—"));
        QCOMPARE(maths->questions, 22); // the retired question is left out

        QCOMPARE(weakestNames(*maths), (QStringList { algebra, geometry, arithmetic }));

        // The questions that came up, right or not the last time: Álgebra's 1 wrong in the practice.
        QCOMPARE(stats.rightLastTime.value(1251001, true), false);
        QCOMPARE(stats.rightLastTime.value(1251004), true);
        QVERIFY(!stats.rightLastTime.contains(1251022));
        // A general exam's question counts under its own subject; one question is too few to be weak.
        const history::SubjectTopics* analytical = stats.find(1252);
        QVERIFY(analytical);
        QCOMPARE(analytical->topics.front().questions, 1);
        QVERIFY(analytical->weakest.empty());
        QCOMPARE(stats.defaultSubject(), 1252);
        QVERIFY(!stats.empty());
    }

    void otherStudentsAndNewStudents()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        const history::TopicStatistics other = history::readTopicStatistics(db, otherStudent);
        const history::TopicStatistics nobody = history::readTopicStatistics(db, 99);
        db.disconnect();
        const history::SubjectTopics* maths = other.find(1251);
        QVERIFY(maths);
        QCOMPARE(maths->questions, 7);
        QCOMPARE(topicOf(*maths, arithmetic).questions, 5);
        QCOMPARE(topicOf(*maths, arithmetic).right, 0);
        QCOMPARE(topicOf(*maths, arithmetic).unseen, 5);
        QCOMPARE(weakestNames(*maths), QStringList { arithmetic }); // Álgebra has two, too few
        QVERIFY(nobody.empty());
        QCOMPARE(topicOf(*nobody.find(1251), geometry).unseen, 10);
    }

    // Exam 1 and 8 missed Álgebra's 1; 7, 10, 13, 16, 19 were wrong; 4 right. Unseen: 22, 25, 28.
    void practicePrefersWeakUnseenThenMissed()
    {
        Connection db(Connection::mainDatabase);
        ExamRandom random;
        random.seed(7);
        const exam::PracticeDraw draw = exam::drawPracticeExam(db, 1251, student, "1", { algebra }, random);
        QCOMPARE(draw.rows, 25);
        QCOMPARE(draw.fromWeakTopics, 10);
        db.connect();
        const ResultSet header = db.query(
            QStringLiteral("SELECT EXA_TIPO, EXA_USUA_ID FROM ADM_EXAMENES WHERE EXA_ID = %1").arg(draw.examId));
        QCOMPARE(header.integer(0, "EXA_TIPO"), exam::practiceExamType);
        QCOMPARE(header.integer(0, "EXA_USUA_ID"), student);
        const ResultSet rows = db.query(
            QStringLiteral("SELECT DEX_ID, DEX_REACTIVO FROM ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1 ORDER BY DEX_ID")
                .arg(draw.examId));
        db.disconnect();
        QCOMPARE(rows.count(), 25);
        // The student's records in 1251: Aritmética 3..21 right; Geometría 17 blank, 2..20 right.
        const QList<int> missedAlgebra { 1, 7, 10, 13, 16, 19 };
        const QList<int> rightLastTime { 4, 3, 6, 9, 12, 15, 18, 21, 2, 5, 8, 11, 14, 20 };
        const QList<int> missed = missedAlgebra + QList<int> { 17 };
        QList<int> numbers;
        for (int i = 0; i < rows.count(); ++i)
            numbers << rows.integer(i, "DEX_REACTIVO") - 1251000;
        QCOMPARE(QSet<int>(numbers.begin(), numbers.end()).size(), 25);
        for (int p = 0; p < 25; ++p) {
            const int n = numbers[p];
            const bool weak = n % 3 == 1;
            QCOMPARE(weak, p < 10);
        }
        // Within each group: unseen, then missed, then right.
        for (int p = 1; p < 25; ++p) {
            if ((p < 10) != (p - 1 < 10))
                continue;
            QVERIFY2(recordOf(missed, rightLastTime, numbers[p - 1]) <= recordOf(missed, rightLastTime, numbers[p]),
                qPrintable(QStringLiteral("positions %1 and %2: %3, %4")
                               .arg(p)
                               .arg(p + 1)
                               .arg(numbers[p - 1])
                               .arg(numbers[p])));
        }
        QCOMPARE(QSet<int>(numbers.begin(), numbers.begin() + 3), (QSet<int> { 22, 25, 28 }));
        QCOMPARE(
            QSet<int>(numbers.begin() + 3, numbers.begin() + 9), QSet<int>(missedAlgebra.begin(), missedAlgebra.end()));
        QCOMPARE(numbers[9], 4);
        db.connect();
        exam::emptyWorkTables(db, draw.examId);
        db.execute(QStringLiteral("DELETE FROM ADM_EXAMENES WHERE EXA_ID = %1").arg(draw.examId));
        db.disconnect();
    }

    // Graded as a practice, even with a grade in the subject's column, an exam stays out of the history.
    void practiceIsNoPartOfTheGradeHistory()
    {
        Connection db(Connection::mainDatabase);
        db.connect();
        QCOMPARE(static_cast<int>(history::gradedExams(db, 1251, student, "EXA_CALIF_MAT").size()), 0);
        db.execute("UPDATE ADM_EXAMENES SET EXA_CALIF_MAT = 6 WHERE EXA_ID IN (1, 2, 8)");
        const auto exams = history::gradedExams(db, 1251, student, "EXA_CALIF_MAT");
        QCOMPARE(static_cast<int>(exams.size()), 2);
        QCOMPARE(exams.front().date.date(), QDate(2016, 2, 2));
        QCOMPARE(exams.back().date.date(), QDate(2016, 2, 3));
        QCOMPARE(static_cast<int>(history::gradedExams(db, 1251, student, "EXA_CALIF_MAT", 2).size()), 2);
        db.execute("UPDATE ADM_EXAMENES SET EXA_CALIF_MAT = NULL");
        db.disconnect();

        const exam::GradingRules rules = exam::practiceRules(1251, 25);
        QVERIFY(rules.gradeColumns.isEmpty());
        QCOMPARE(rules.threshold, 10);
        QVERIFY(rules.keptForReview);
        QCOMPARE(exam::practiceRules(1251, 6).threshold, 6);
    }

    // A subject with fewer questions than a practice (the source check refuses such a bank; one cut
    // down afterwards): all of them, weak topics first. Last, as it takes questions away.
    void shortBank()
    {
        {
            Connection db(Connection::mainDatabase);
            db.connect();
            db.execute("DELETE FROM ADM_DETREACTIVO WHERE DRE_REACTIVO BETWEEN 1253013 AND 1253999");
            db.execute("DELETE FROM ADM_REACTIVOS WHERE REA_ID BETWEEN 1253013 AND 1253999");
            db.disconnect();
        }
        Connection db(Connection::mainDatabase);
        ExamRandom random;
        random.seed(3);
        const exam::PracticeDraw draw
            = exam::drawPracticeExam(db, 1253, student, "1", { geometry, exam::subjectTopics(1253).at(2) }, random);
        QCOMPARE(draw.rows, 12);
        QCOMPARE(draw.fromWeakTopics, 4);
        db.connect();
        const ResultSet rows = db.query(
            QStringLiteral("SELECT DEX_REACTIVO FROM ADM_EXAMENESDETALLE WHERE DEX_EXAMEN = %1 ORDER BY DEX_ID")
                .arg(draw.examId));
        db.disconnect();
        QCOMPARE(rows.count(), 12);
        for (int p = 0; p < 4; ++p)
            QCOMPARE((rows.integer(p, "DEX_REACTIVO") - 1253000) % 3, 2);
    }
};

QTEST_GUILESS_MAIN(TestTopics)
#include "test_topics.moc"
