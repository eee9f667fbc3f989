/*
 * Works out, for one student, how each topic of each subject is going: questions, right answers,
 * recent change, median time and weakest topics. readTopicStatistics gathers the totals from
 * ADM_REACTIVOS_ALUMNO and the recent answers from ADM_RESPUESTAS, sorts both into topics through
 * the question bank, and hands them to summarise, which needs no database. refreshQuestionRecords
 * rebuilds the first table from the second; the two must agree, because the earlier figures are
 * the totals less the recent ones. The remaining functions build SQL for the student's exams or
 * write figures as text.
 */
#include "TopicStatistics.h"

#include "core/data/Connection.h"
#include "core/exam/Topics.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace history {

namespace {

    // No questions give 0 rather than a division by zero.
    double share(int right, int questions) { return questions > 0 ? 100.0 * right / questions : 0; }

    // The subject codes whose exams may hold answer history: the four subjects (subject exams and
    // practices) and the general exam.
    constexpr std::array<int, 5> examSubjects { 1251, 1252, 1253, 1254, 9998 };

}

double TopicStats::percentRight() const { return share(right, questions); }

double TopicStats::recentPercent() const { return share(recentRight, recentQuestions); }

// The change in percentage points: 6 of 10 recently against 10 of 20 before is 60 - 50 = 10.
// Without questions on both sides there is nothing to compare, which is not the same as a change
// of 0.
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

// The pointer leads into this object and is valid only as long as it is; an unknown subject gives
// nullptr.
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
    // Only a strictly newer exam replaces the choice, so the earlier subject wins a tie. Ties do
    // occur: one general exam can be the newest of several subjects. Without any exam the first
    // subject stays.
    for (const SubjectTopics& s : subjects)
        if (s.newestExam > newest->newestExam)
            newest = &s;
    return newest->subject;
}

// Multiplying crosswise avoids rounding: 3 of 5 against 5 of 8 compares 24 with 25, so the first
// is weaker. At equal shares the topic with more questions comes first, then the one with the
// lower place, so two different topics never tie and the sorted order is fixed.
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

// For example "1251/Álgebra". Whoever fills the extras must build the key here, as summarise looks
// them up with it.
QString extrasKey(int subject, const QString& topic) { return QString::number(subject) + QLatin1Char('/') + topic; }

TopicStatistics summarise(const std::vector<TopicTally>& tallies, const QHash<QString, TopicExtras>& extras)
{
    TopicStatistics out;
    // Every topic gets its entry first, in the order of subjectTopics, even when the student has
    // no question of it. The loop over the tallies relies on this: the index of a name in that
    // list is also its index in s.topics.
    for (std::size_t i = 0; i < topicSubjects.size(); ++i) {
        SubjectTopics& s = out.subjects[i];
        s.subject = topicSubjects[i];
        for (const QString& topic : exam::subjectTopics(s.subject)) {
            TopicStats t;
            t.subject = s.subject;
            t.topic = topic;
            // A topic without extras reads as default values, and unseen is kept from going below
            // 0.
            const TopicExtras e = extras.value(extrasKey(s.subject, topic));
            t.medianSeconds = e.medianSeconds;
            t.bankQuestions = e.bankQuestions;
            t.unseen = std::max(0, e.bankQuestions - e.seenQuestions);
            s.topics.push_back(t);
        }
    }
    // Tallies of the same topic add up; one with an unknown subject or topic is left out.
    for (const TopicTally& tally : tallies) {
        const auto at = std::find(topicSubjects.begin(), topicSubjects.end(), tally.subject);
        if (at == topicSubjects.end())
            continue;
        SubjectTopics& s = out.subjects[static_cast<std::size_t>(at - topicSubjects.begin())];
        const qsizetype topicIndex = exam::subjectTopics(tally.subject).indexOf(tally.topic);
        if (topicIndex < 0)
            continue;
        TopicStats& t = s.topics[static_cast<std::size_t>(topicIndex)];
        t.questions += tally.questions;
        t.answered += tally.answered;
        t.right += tally.right;
        t.recentQuestions += tally.recentQuestions;
        t.recentRight += tally.recentRight;
        // Recent questions are part of the totals: 30 questions with 10 recent ones leave 20
        // earlier. A tally that counted recent questions outside its totals would make this too
        // small.
        t.earlierQuestions = t.questions - t.recentQuestions;
        t.earlierRight = t.right - t.recentRight;
        s.questions += tally.questions;
    }
    // The weakest list holds indices into s.topics, so sorting and cutting it leaves the topics
    // themselves in place.
    for (SubjectTopics& s : out.subjects) {
        for (int i = 0; i < static_cast<int>(s.topics.size()); ++i)
            if (s.topics[static_cast<std::size_t>(i)].qualifies())
                s.weakest.push_back(i);
        std::sort(s.weakest.begin(), s.weakest.end(), [&s](int a, int b) {
            return weakerThan(s.topics[static_cast<std::size_t>(a)], a, s.topics[static_cast<std::size_t>(b)], b);
        });
        if (s.weakest.size() > static_cast<std::size_t>(weakestShown))
            s.weakest.resize(static_cast<std::size_t>(weakestShown));
        // The weakest first: when even it has every question right, no topic is weak.
        if (!s.weakest.empty()) {
            const TopicStats& first = s.topics[static_cast<std::size_t>(s.weakest.front())];
            // The list is sorted by share, so if its first topic has no wrong answer, neither has
            // any other topic that qualifies. allMastered is not set when no topic qualifies.
            if (first.right == first.questions) {
                s.weakest.clear();
                s.allMastered = true;
            }
        }
    }
    return out;
}

// One branch per subject code, each with plain equalities on subject and student. An exam has one
// subject, so UNION ALL repeats none. The brackets keep an OR inside the condition from reaching
// past it. Columns and condition go in as SQL text, and the columns must hold no %n marks, which
// the later arg calls would fill.
QString studentExamsSelect(int userId, const QString& columns, const QString& condition)
{
    QStringList branches;
    for (int code : examSubjects)
        branches << QStringLiteral("SELECT %1 FROM ADM_EXAMENES WHERE EXA_MATERIA = %2 AND EXA_USUA_ID = %3 AND (%4)")
                        .arg(columns)
                        .arg(code)
                        .arg(userId)
                        .arg(condition);
    return branches.join(QStringLiteral(" UNION ALL "));
}

// The outer brackets let the text stand where a statement takes a subquery.
QString studentExamsTable(int userId)
{
    QStringList branches;
    for (int code : examSubjects)
        branches << QStringLiteral("SELECT EXA_ID FROM ADM_EXAMENES WHERE EXA_MATERIA = %1 AND EXA_USUA_ID = %2")
                        .arg(code)
                        .arg(userId);
    return QStringLiteral("(") + branches.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(")");
}

QString examSubjectList()
{
    QStringList codes;
    for (int code : examSubjects)
        codes << QString::number(code);
    return codes.join(QStringLiteral(", "));
}

// The list of codes and the condition are filled in by one arg call, so a %n mark inside the
// condition stays as it is.
QString studentExamsByDate(int userId, const QString& columns, const QString& condition)
{
    // "+ 0" keeps the engine from adding the history index, whose leading column alone would bring
    // every exam of the five subjects, to the walk of the student's dates.
    return QStringLiteral("SELECT %1 FROM ADM_EXAMENES WHERE EXA_USUA_ID = %2 AND EXA_MATERIA + 0 IN (%3) AND (%4)")
        .arg(columns)
        .arg(userId)
        .arg(examSubjectList(), condition);
}

namespace {

    // Where a question of the bank belongs: subject index × 64 + topic index.
    struct Bank {
        // Question id to its place: subject index 2 and topic index 3 give 131, and 131 / 64 = 2
        // and 131 % 64 = 3 lead back, as subjectAt and topicAt do. This holds while no subject has
        // more than 64 topics. The indices follow the lists of the running program, so the number
        // is not one to store.
        QHash<int, int> topicOf;
        QHash<int, int> questions; // per topic
    };

    Bank readBank(Connection& db)
    {
        Bank bank;
        const ResultSet rs = db.query(QStringLiteral("SELECT REA_ID, REA_MATERIA, REA_TEMA FROM ADM_REACTIVOS"));
        bank.topicOf.reserve(rs.count());
        for (const QList<QVariant>& row : rs.rows) {
            const int subject = row.value(1).toInt();
            const auto at = std::find(topicSubjects.begin(), topicSubjects.end(), subject);
            const qsizetype t = exam::subjectTopics(subject).indexOf(row.value(2).toString());
            // A question whose subject or topic text is not in the lists counts nowhere, neither
            // in the bank nor in the student's figures.
            if (at == topicSubjects.end() || t < 0)
                continue;
            const int where = static_cast<int>(at - topicSubjects.begin()) * 64 + static_cast<int>(t);
            bank.topicOf.insert(row.value(0).toInt(), where);
            ++bank.questions[where];
        }
        return bank;
    }

    int subjectAt(int where) { return topicSubjects[static_cast<std::size_t>(where / 64)]; }
    const QString& topicAt(int where) { return exam::subjectTopics(subjectAt(where)).at(where % 64); }

    // The middle value, or the mean of the two middle ones.
    double median(std::vector<int> values)
    {
        // Needs at least one value, and takes a copy because nth_element reorders it. Afterwards
        // everything before the middle is no larger than it, so the largest of that part is the
        // other middle value: 4000, 1000, 3000, 2000 gives 3000 and 2000, hence 2500.
        const std::size_t half = values.size() / 2;
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
        double middle = values[half];
        if (values.size() % 2 == 0)
            middle
                = (middle + *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half))) / 2;
        return middle;
    }

    // Per question of the student's history: how often it came up, was answered and right, and
    // whether it was right the last time.
    ResultSet perQuestion(Connection& db, int userId)
    {
        // The readers take these columns by position, 0 to 4, so their order must not change.
        return db.query(QStringLiteral("SELECT RAL_REA_ID, RAL_VECES, RAL_CONTESTADAS, RAL_ACIERTOS, "
                                       "RAL_ULTIMA_CORRECTA FROM ADM_REACTIVOS_ALUMNO WHERE RAL_USUA_ID = :u"),
            { { "u", userId } });
    }

}

// Rebuilds the records of all students, not of one; between the two statements the table is empty.
// COUNT(R.RES_OPCION) skips NULL and so counts the answered ones only. For the last outcome, wrong
// in exam 7 gives 14 and right in exam 9 gives 19; the highest is 19, and 19 mod 2 = 1, right.
void refreshQuestionRecords(Connection& db)
{
    db.execute(QStringLiteral("DELETE FROM ADM_REACTIVOS_ALUMNO"));
    // A question comes up once in an exam: the highest exam id × 2 + outcome is the last time's.
    db.execute(QStringLiteral(
        "INSERT INTO ADM_REACTIVOS_ALUMNO (RAL_USUA_ID, RAL_REA_ID, RAL_VECES, RAL_CONTESTADAS, RAL_ACIERTOS, "
        "RAL_ULTIMO_EXA, RAL_ULTIMA_CORRECTA) "
        "SELECT E.EXA_USUA_ID, R.RES_REA_ID, COUNT(*), COUNT(R.RES_OPCION), SUM(R.RES_CORRECTA), "
        "MAX(R.RES_EXA_ID), MOD(MAX(R.RES_EXA_ID * 2 + R.RES_CORRECTA), 2) "
        "FROM ADM_RESPUESTAS R JOIN ADM_EXAMENES E ON E.EXA_ID = R.RES_EXA_ID "
        "WHERE E.EXA_USUA_ID IS NOT NULL GROUP BY E.EXA_USUA_ID, R.RES_REA_ID"));
}

// Holds only questions the student has had, including ones no longer in the bank. Looking up
// another question gives false as well, so ask contains() to tell "wrong" from "never asked".
QHash<int, bool> readRightLastTime(Connection& db, int userId)
{
    const ResultSet rs = perQuestion(db, userId);
    QHash<int, bool> out;
    out.reserve(rs.count());
    for (const QList<QVariant>& row : rs.rows)
        out.insert(row.value(0).toInt(), row.value(4).toInt() == 1);
    return out;
}

TopicStatistics readTopicStatistics(Connection& db, int userId)
{
    const Bank bank = readBank(db);
    QHash<int, TopicTally> byTopic;
    QHash<int, int> seen;
    QHash<int, bool> rightLastTime;
    const ResultSet questions = perQuestion(db, userId);
    rightLastTime.reserve(questions.count());
    for (const QList<QVariant>& row : questions.rows) {
        const int question = row.value(0).toInt();
        const auto where = bank.topicOf.constFind(question);
        if (where == bank.topicOf.cend())
            continue; // a question the bank no longer has: its topic is unknown
        TopicTally& t = byTopic[*where];
        t.questions += row.value(1).toInt();
        t.answered += row.value(2).toInt();
        t.right += row.value(3).toInt();
        ++seen[*where];
        rightLastTime.insert(question, row.value(4).toInt() == 1);
    }

    // The last exams of each subject: its subject exams and practices, and the general exams, which
    // have questions of every subject.
    std::array<QList<int>, topicSubjects.size()> recentExams;
    // Read once and merged into the list of every subject below.
    const ResultSet general = db.query(
        QStringLiteral("SELECT FIRST %1 EXA_ID FROM ADM_EXAMENES WHERE EXA_MATERIA = 9998 AND EXA_USUA_ID = %2 "
                       "ORDER BY EXA_ID DESC")
            .arg(trendExams)
            .arg(userId));
    QSet<int> wanted;
    std::array<int, topicSubjects.size()> newest {};
    for (std::size_t s = 0; s < topicSubjects.size(); ++s) {
        const ResultSet own = db.query(
            QStringLiteral("SELECT FIRST %1 EXA_ID FROM ADM_EXAMENES WHERE EXA_MATERIA = %2 AND EXA_USUA_ID = %3 "
                           "ORDER BY EXA_ID DESC")
                .arg(trendExams)
                .arg(topicSubjects[s])
                .arg(userId));
        QList<int> ids;
        // Each query brings its newest trendExams exams, so the newest trendExams of both together
        // are surely among them; sorting downwards and cutting leaves just those, with the newest
        // in front.
        for (const ResultSet* rs : { &own, &general })
            for (const QList<QVariant>& row : rs->rows)
                ids << row.value(0).toInt();
        std::sort(ids.begin(), ids.end(), std::greater<int>());
        ids = ids.mid(0, trendExams);
        newest[s] = ids.isEmpty() ? 0 : ids.front();
        recentExams[s] = ids;
        for (int id : ids)
            wanted.insert(id);
    }
    QHash<int, std::vector<int>> answeredMs;
    // Without exams the IN list would be empty, which is not valid SQL.
    if (!wanted.isEmpty()) {
        QStringList ids;
        for (int id : wanted)
            ids << QString::number(id);
        // Only integers made here.
        const ResultSet recent = db.query(
            QStringLiteral("SELECT RES_EXA_ID, RES_REA_ID, IIF(RES_OPCION IS NULL, 0, 1) + 2 * RES_CORRECTA, "
                           "CAST(RES_SEGUNDOS * 1000 AS INTEGER) FROM ADM_RESPUESTAS WHERE RES_EXA_ID IN (%1)")
                .arg(ids.join(',')));
        for (const QList<QVariant>& row : recent.rows) {
            const auto where = bank.topicOf.constFind(row.value(1).toInt());
            if (where == bank.topicOf.cend())
                continue;
            // The query covers the exams of all subjects together, so each answer is checked
            // against the list of its own question's subject. A general exam may be recent for one
            // subject and too old for another with more exams of its own.
            if (!recentExams[static_cast<std::size_t>(*where / 64)].contains(row.value(0).toInt()))
                continue; // a general exam older than this subject's last exams
            // Bit 1 says answered and bit 2 says right: 0 is unanswered, 1 answered wrong, 3
            // answered right. Unanswered questions count as recent questions, but their time stays
            // out of the median.
            const int outcome = row.value(2).toInt();
            TopicTally& t = byTopic[*where];
            ++t.recentQuestions;
            t.recentRight += (outcome & 2) ? 1 : 0;
            if (outcome & 1)
                answeredMs[*where].push_back(row.value(3).toInt());
        }
    }

    std::vector<TopicTally> tallies;
    tallies.reserve(static_cast<std::size_t>(byTopic.size()));
    // Subject and topic are filled in only now, from the key, since entries were made wherever a
    // place first came up.
    for (auto it = byTopic.begin(); it != byTopic.end(); ++it) {
        it->subject = subjectAt(it.key());
        it->topic = topicAt(it.key());
        tallies.push_back(*it);
    }
    QHash<QString, TopicExtras> extras;
    // Goes by the bank, so a topic the student has never met still gets its number of questions,
    // with 0 seen.
    for (auto it = bank.questions.cbegin(); it != bank.questions.cend(); ++it) {
        TopicExtras& e = extras[extrasKey(subjectAt(it.key()), topicAt(it.key()))];
        e.bankQuestions = it.value();
        e.seenQuestions = seen.value(it.key());
        const auto ms = answeredMs.constFind(it.key());
        // median needs a value to work on. It gives milliseconds as a double, so dividing by 1000
        // keeps the fraction: 12345 becomes 12.345 seconds.
        if (ms != answeredMs.cend() && !ms->empty())
            e.medianSeconds = median(*ms) / 1000;
    }
    TopicStatistics out = summarise(tallies, extras);
    // This comes after summarise, which creates the subjects and counts their questions. A subject
    // without questions gets 0, so a general exam alone does not make it the choice of
    // defaultSubject.
    for (std::size_t s = 0; s < out.subjects.size(); ++s)
        out.subjects[s].newestExam = out.subjects[s].questions > 0 ? newest[s] : 0;
    out.rightLastTime = std::move(rightLastTime);
    return out;
}

QString percentText(double percent) { return QStringLiteral("%1 %").arg(std::lround(percent)); }

QString trendText(const TopicStats& t)
{
    const std::optional<double> points = t.trendPoints();
    if (!points)
        return QStringLiteral("—");
    // Rounded before the sign is looked at, so 0.4 reads as no change and not as "▲ 0". The arrow
    // carries the sign: -1.2 gives "▼ 1 punto".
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
