#include "TopicStatistics.h"

#include "core/data/Connection.h"
#include "core/exam/Topics.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace history {

namespace {

    double share(int right, int questions) { return questions > 0 ? 100.0 * right / questions : 0; }

    // The subject codes whose exams may hold answer history: the four subjects (subject exams and
    // practices) and the general exam.
    constexpr std::array<int, 5> examSubjects { 1251, 1252, 1253, 1254, 9998 };

}

double TopicStats::percentRight() const { return share(right, questions); }

double TopicStats::recentPercent() const { return share(recentRight, recentQuestions); }

std::optional<double> TopicStats::trendPoints() const
{
    if (earlierQuestions == 0 || recentQuestions == 0)
        return std::nullopt;
    return share(recentRight, recentQuestions) - share(earlierRight, earlierQuestions);
}

bool TopicStatistics::empty() const
{
    return std::all_of(subjects.begin(), subjects.end(), [](const SubjectTopics& s) { return s.questions == 0; });
}

const SubjectTopics* TopicStatistics::find(int subject) const
{
    for (const SubjectTopics& s : subjects)
        if (s.subject == subject)
            return &s;
    return nullptr;
}

int TopicStatistics::defaultSubject() const
{
    const SubjectTopics* newest = &subjects.front();
    for (const SubjectTopics& s : subjects)
        if (s.newestExam > newest->newestExam)
            newest = &s;
    return newest->subject;
}

bool weakerThan(const TopicStats& a, int placeA, const TopicStats& b, int placeB)
{
    // Shares compared exactly: a.right / a.questions < b.right / b.questions.
    const long long left = static_cast<long long>(a.right) * b.questions;
    const long long rightSide = static_cast<long long>(b.right) * a.questions;
    if (left != rightSide)
        return left < rightSide;
    if (a.questions != b.questions)
        return a.questions > b.questions;
    return placeA < placeB;
}

QString extrasKey(int subject, const QString& topic) { return QString::number(subject) + QLatin1Char('/') + topic; }

TopicStatistics summarise(const std::vector<TopicExamTally>& tallies, const QHash<QString, TopicExtras>& extras)
{
    TopicStatistics out;
    for (std::size_t i = 0; i < topicSubjects.size(); ++i) {
        SubjectTopics& s = out.subjects[i];
        s.subject = topicSubjects[i];
        for (const QString& topic : exam::subjectTopics(s.subject)) {
            TopicStats t;
            t.subject = s.subject;
            t.topic = topic;
            const TopicExtras e = extras.value(extrasKey(s.subject, topic));
            t.medianSeconds = e.medianSeconds;
            t.bankQuestions = e.bankQuestions;
            t.unseen = std::max(0, e.bankQuestions - e.seenQuestions);
            s.topics.push_back(t);
        }
    }
    // The tallies of each topic, newest exam first.
    std::map<std::pair<int, int>, std::vector<const TopicExamTally*>> byTopic;
    for (const TopicExamTally& tally : tallies) {
        const int subjectIndex = static_cast<int>(
            std::find(topicSubjects.begin(), topicSubjects.end(), tally.subject) - topicSubjects.begin());
        if (subjectIndex >= static_cast<int>(topicSubjects.size()))
            continue;
        const int topicIndex = static_cast<int>(exam::subjectTopics(tally.subject).indexOf(tally.topic));
        if (topicIndex < 0 || tally.questions <= 0)
            continue;
        byTopic[{ subjectIndex, topicIndex }].push_back(&tally);
    }
    for (auto& [where, list] : byTopic) {
        std::sort(list.begin(), list.end(),
            [](const TopicExamTally* a, const TopicExamTally* b) { return a->examId > b->examId; });
        SubjectTopics& s = out.subjects[static_cast<std::size_t>(where.first)];
        TopicStats& t = s.topics[static_cast<std::size_t>(where.second)];
        for (std::size_t k = 0; k < list.size(); ++k) {
            const TopicExamTally& tally = *list[k];
            t.questions += tally.questions;
            t.answered += tally.answered;
            t.right += tally.right;
            if (k < static_cast<std::size_t>(trendExams)) {
                t.recentQuestions += tally.questions;
                t.recentRight += tally.right;
            } else {
                t.earlierQuestions += tally.questions;
                t.earlierRight += tally.right;
            }
            s.newestExam = std::max(s.newestExam, tally.examId);
        }
        t.exams = static_cast<int>(list.size());
        s.questions += t.questions;
    }
    for (SubjectTopics& s : out.subjects) {
        for (int i = 0; i < static_cast<int>(s.topics.size()); ++i)
            if (s.topics[static_cast<std::size_t>(i)].qualifies())
                s.weakest.push_back(i);
        std::sort(s.weakest.begin(), s.weakest.end(), [&s](int a, int b) {
            return weakerThan(s.topics[static_cast<std::size_t>(a)], a, s.topics[static_cast<std::size_t>(b)], b);
        });
        if (s.weakest.size() > static_cast<std::size_t>(weakestShown))
            s.weakest.resize(static_cast<std::size_t>(weakestShown));
    }
    return out;
}

QString studentExamsTable(int userId)
{
    QStringList branches;
    for (int code : examSubjects)
        branches << QStringLiteral("SELECT EXA_ID FROM ADM_EXAMENES WHERE EXA_MATERIA = %1 AND EXA_USUA_ID = %2")
                        .arg(code)
                        .arg(userId);
    return QStringLiteral("(") + branches.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(")");
}

TopicStatistics readTopicStatistics(Connection& db, int userId)
{
    const QString answers = QStringLiteral("%1 E JOIN ADM_RESPUESTAS R ON R.RES_EXA_ID = E.EXA_ID "
                                           "JOIN ADM_REACTIVOS Q ON Q.REA_ID = R.RES_REA_ID")
                                .arg(studentExamsTable(userId));
    const ResultSet perExam = db.query(
        QStringLiteral("SELECT Q.REA_MATERIA AS MATERIA, Q.REA_TEMA AS TEMA, R.RES_EXA_ID AS EXAMEN, "
                       "COUNT(*) AS PREGUNTAS, COUNT(R.RES_OPCION) AS CONTESTADAS, SUM(R.RES_CORRECTA) AS ACIERTOS "
                       "FROM %1 GROUP BY Q.REA_MATERIA, Q.REA_TEMA, R.RES_EXA_ID")
            .arg(answers));
    std::vector<TopicExamTally> tallies;
    tallies.reserve(static_cast<std::size_t>(perExam.count()));
    for (int i = 0; i < perExam.count(); ++i)
        tallies.push_back({ perExam.integer(i, QStringLiteral("MATERIA")), perExam.text(i, QStringLiteral("TEMA")),
            perExam.integer(i, QStringLiteral("EXAMEN")), perExam.integer(i, QStringLiteral("PREGUNTAS")),
            perExam.integer(i, QStringLiteral("CONTESTADAS")), perExam.integer(i, QStringLiteral("ACIERTOS")) });

    // The median time of the answered questions of each topic: the middle one, or the mean of the two
    // middle ones; and how many distinct questions came up.
    const ResultSet perTopic = db.query(
        QStringLiteral("SELECT MATERIA, TEMA, COUNT(DISTINCT REA) AS VISTAS, "
                       "AVG(IIF(A = 1 AND RN IN ((N + 1) / 2, (N + 2) / 2), S, NULL)) AS MEDIANA FROM ("
                       "SELECT Q.REA_MATERIA AS MATERIA, Q.REA_TEMA AS TEMA, R.RES_REA_ID AS REA, "
                       "R.RES_SEGUNDOS AS S, IIF(R.RES_OPCION IS NULL, 0, 1) AS A, "
                       "ROW_NUMBER() OVER (PARTITION BY Q.REA_MATERIA, Q.REA_TEMA, IIF(R.RES_OPCION IS NULL, 0, 1) "
                       "ORDER BY R.RES_SEGUNDOS) AS RN, "
                       "COUNT(*) OVER (PARTITION BY Q.REA_MATERIA, Q.REA_TEMA, IIF(R.RES_OPCION IS NULL, 0, 1)) AS N "
                       "FROM %1) GROUP BY MATERIA, TEMA")
            .arg(answers));
    QHash<QString, TopicExtras> extras;
    for (int i = 0; i < perTopic.count(); ++i) {
        TopicExtras& e = extras[extrasKey(
            perTopic.integer(i, QStringLiteral("MATERIA")), perTopic.text(i, QStringLiteral("TEMA")))];
        e.seenQuestions = perTopic.integer(i, QStringLiteral("VISTAS"));
        if (!perTopic.isNull(i, QStringLiteral("MEDIANA")))
            e.medianSeconds = perTopic.number(i, QStringLiteral("MEDIANA"));
    }
    const ResultSet bank = db.query(QStringLiteral("SELECT REA_MATERIA AS MATERIA, REA_TEMA AS TEMA, COUNT(*) AS BANCO "
                                                   "FROM ADM_REACTIVOS GROUP BY REA_MATERIA, REA_TEMA"));
    for (int i = 0; i < bank.count(); ++i)
        extras[extrasKey(bank.integer(i, QStringLiteral("MATERIA")), bank.text(i, QStringLiteral("TEMA")))]
            .bankQuestions
            = bank.integer(i, QStringLiteral("BANCO"));
    return summarise(tallies, extras);
}

QString percentText(double percent) { return QStringLiteral("%1 %").arg(std::lround(percent)); }

QString trendText(const TopicStats& t)
{
    const std::optional<double> points = t.trendPoints();
    if (!points)
        return QStringLiteral("—");
    const long rounded = std::lround(*points);
    if (rounded == 0)
        return QStringLiteral("= sin cambio");
    const long size = std::labs(rounded);
    return QStringLiteral("%1 %2 %3")
        .arg(rounded > 0 ? QStringLiteral("▲") : QStringLiteral("▼"))
        .arg(size)
        .arg(size == 1 ? QStringLiteral("punto") : QStringLiteral("puntos"));
}

}
