/*
 * Turns a class's exams into the figures of a report: a line per student, the grades per subject,
 * the topics and how each question behaved. read() loads the rows, deciphers names and texts and
 * narrows by area and dates alone; compute() works on those rows without the database and applies
 * the whole filter itself. It makes one pass over the kept exams in date order to fill tallies,
 * then turns them into means, medians, trends and discrimination. The tallies are tied to students
 * and questions by index, so the results may be sorted only after the tallies have been used.
 */
#include "ClassReport.h"

#include "core/accounts/Accounts.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/data/RowReader.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/GeneralDraw.h"
#include "core/exam/Topics.h"
#include "core/history/GradeHistory.h"
#include "core/history/TopicStatistics.h"
#include "core/settings/Settings.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace report {

// Both limits are included and compared by day, so any hour of the last day counts. An exam
// without a valid date passes only when the filter sets no limit.
bool Filter::includes(const QDateTime& when) const
{
    if (!when.isValid())
        return !from && !to;
    if (from && when.date() < *from)
        return false;
    if (to && when.date() > *to)
        return false;
    return true;
}

QString Filter::describe() const
{
    QStringList parts;
    const QString day = QStringLiteral("dd/MM/yyyy");
    if (from && to)
        parts << QStringLiteral("del %1 al %2").arg(from->toString(day), to->toString(day));
    else if (from)
        parts << QStringLiteral("desde el %1").arg(from->toString(day));
    else if (to)
        parts << QStringLiteral("hasta el %1").arg(to->toString(day));
    else
        parts << QStringLiteral("todas las fechas");
    parts << (subject ? subjectName(subject) : QStringLiteral("todas las materias"));
    parts << (area.isEmpty() ? QStringLiteral("todas las áreas") : QStringLiteral("área %1").arg(areaName(area)));
    return parts.join(QStringLiteral(" · "));
}

std::optional<double> TopicFigure::percentRight() const
{
    if (questions == 0)
        return std::nullopt;
    return 100.0 * right / questions;
}

QString subjectName(int code)
{
    for (const history::Choice& c : history::choices())
        if (c.subjectCode == code)
            return c.title;
    return QString::number(code);
}

// Codes count from 1. Text that is not a number makes toInt give 0, which fails the range test, so
// it comes back unchanged.
QString areaName(const QString& code)
{
    const int n = code.toInt();
    const QStringList& names = accounts::areaNames();
    return n >= 1 && n <= names.size() ? names[n - 1] : code;
}

namespace {

    struct Group {
        double criterion = 0;
        int exams = 0;
        int right = 0;
    };

    // Sorts the exams from the highest criterion to the lowest and compares the share right among
    // the top k with that among the bottom k. Empty with fewer than two exams, where there is no
    // top and bottom to compare.
    std::optional<Discrimination> fromGroups(std::vector<Group> groups)
    {
        std::sort(
            groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.criterion > b.criterion; });
        // Equal criteria make one group, however they were tallied.
        std::vector<Group> merged;
        for (const Group& g : groups) {
            // Comparing doubles with == works here because equal fractions divide to the same
            // value: 3 of 4 and 6 of 8 arrive under different keys and both give 0.75.
            if (!merged.empty() && merged.back().criterion == g.criterion) {
                merged.back().exams += g.exams;
                merged.back().right += g.right;
            } else {
                merged.push_back(g);
            }
        }
        int n = 0;
        for (const Group& g : merged)
            n += g.exams;
        if (n < 2)
            return std::nullopt;
        // At least 1, so a small class still compares one exam with another and the division by k
        // holds.
        const int k = std::max(1, static_cast<int>(std::lround(groupShare * n)));
        // Fills k places from one end. A group that does not fit whole adds its average share, so
        // ties do not depend on order: with k = 3, a group of 2 with 2 right and then one of 4
        // with 1 right give 2 + 1/4, and 2.25 / 3 = 0.75.
        const auto shareRight = [k](auto begin, auto end) {
            int remaining = k;
            double right = 0;
            for (auto it = begin; it != end && remaining > 0; ++it) {
                const int take = std::min(remaining, it->exams);
                right += static_cast<double>(take) / it->exams * it->right;
                remaining -= take;
            }
            return right / k;
        };
        Discrimination d;
        d.groupSize = k;
        d.upperRight = shareRight(merged.begin(), merged.end());
        d.lowerRight = shareRight(merged.rbegin(), merged.rend());
        d.index = d.upperRight - d.lowerRight;
        return d;
    }

    // The criterion of one block of an exam: its right answers and its questions, as one key.
    struct CriterionTally {
        // Two counts in one integer make the lookup in compute() a single comparison; 7 of 10
        // becomes 7 × 65536 + 10 = 458762. Each count must stay below 65536.
        quint32 key = 0; // right << 16 | questions
        int exams = 0;
        int right = 0;
    };

    // Needs at least one value and reorders the list it is given. nth_element leaves the smaller
    // values before the middle, so for an even count the other middle is their maximum: 4, 1, 3, 2
    // gives 3, then 2, and 2.5 as the median.
    double median(std::vector<int>& values)
    {
        const std::size_t half = values.size() / 2;
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
        double middle = values[half];
        if (values.size() % 2 == 0)
            middle
                = (middle + *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half))) / 2;
        return middle;
    }

    double medianOf(std::vector<int> values) { return median(values); }

    // Where a topic stands among all topics: subject index × 64 + its place in the subject's list.
    int topicPlace(int subject, const QString& topic)
    {
        // The result is −1 when the subject or the topic is not in the lists; compute() then keeps
        // the question out of the topic figures.
        const auto at = std::find(history::topicSubjects.begin(), history::topicSubjects.end(), subject);
        const qsizetype t = exam::subjectTopics(subject).indexOf(topic);
        if (at == history::topicSubjects.end() || t < 0)
            return -1;
        return static_cast<int>(at - history::topicSubjects.begin()) * 64 + static_cast<int>(t);
    }
    // These two undo topicPlace: 133 is subject index 133 / 64 = 2 and topic 133 % 64 = 5. They
    // must not be given −1.
    int placeSubject(int place) { return history::topicSubjects[static_cast<std::size_t>(place / 64)]; }
    QString placeTopic(int place) { return exam::subjectTopics(placeSubject(place)).at(place % 64); }

    struct Tally {
        int questions = 0;
        int right = 0;
    };

    struct ItemWork {
        QuestionFigure figure;
        std::vector<int> answeredMs;
        std::vector<std::pair<int, int>> chosen; // option id, times
        std::vector<CriterionTally> criteria;
    };

    struct StudentWork {
        std::vector<int> grades; // in date order, subject and general exams the filter keeps
        std::map<int, Tally> topics; // by place
    };

    // Cross-multiplied in 64 bits, which avoids rounding: 3 missed of 10 against 2 of 6 compares
    // 18 with 20, so the second goes first. Equal shares put the question that came up more often
    // first, and the id settles the rest.
    bool moreMissed(const QuestionFigure& a, const QuestionFigure& b)
    {
        // Shares compared exactly: (a.cameUp - a.right) / a.cameUp > (b.cameUp - b.right) / b.cameUp.
        const long long left = static_cast<long long>(a.cameUp - a.right) * b.cameUp;
        const long long rightSide = static_cast<long long>(b.cameUp - b.right) * a.cameUp;
        if (left != rightSide)
            return left > rightSide;
        if (a.cameUp != b.cameUp)
            return a.cameUp > b.cameUp;
        return a.id < b.id;
    }

}

std::optional<Discrimination> discrimination(std::vector<CriterionSample> samples)
{
    std::vector<Group> groups;
    groups.reserve(samples.size());
    for (const CriterionSample& s : samples)
        groups.push_back({ s.criterion, 1, s.right ? 1 : 0 });
    return fromGroups(std::move(groups));
}

ClassReport compute(const Rows& rows, const Filter& filter, const QDateTime& made)
{
    ClassReport out;
    out.filter = filter;
    out.made = made;
    const auto subjectKept = [&filter](int subject) { return filter.subject == 0 || subject == filter.subject; };

    // Every topic of the four subjects gets a slot; every question of the bank an index.
    std::vector<int> topicPlaces;
    for (int subject : history::topicSubjects)
        for (const QString& topic : exam::subjectTopics(subject))
            topicPlaces.push_back(topicPlace(subject, topic));
    // Places are spread out, 64 to a subject; slots number them without gaps, so that tallies fit
    // in plain vectors.
    const auto slotOf = [&topicPlaces](int place) {
        const auto at = std::find(topicPlaces.begin(), topicPlaces.end(), place);
        return at == topicPlaces.end() ? -1 : static_cast<int>(at - topicPlaces.begin());
    };
    const std::size_t topicCount = topicPlaces.size();
    QHash<int, int> indexOf;
    indexOf.reserve(static_cast<qsizetype>(rows.questions.size()));
    std::vector<int> slotOfQuestion;
    // The size before the push is the question's own index. A slot of −1 marks a topic outside the
    // lists.
    for (const QuestionRow& q : rows.questions) {
        indexOf.insert(q.id, static_cast<int>(slotOfQuestion.size()));
        slotOfQuestion.push_back(slotOf(topicPlace(q.subject, q.topic)));
    }
    QHash<int, std::vector<const OptionRow*>> optionsOf;
    for (const OptionRow& o : rows.options)
        optionsOf[o.question].push_back(&o);
    // The letters A, B, C and so on are later given in this order.
    for (auto& list : optionsOf)
        std::sort(list.begin(), list.end(), [](const OptionRow* a, const OptionRow* b) { return a->id < b->id; });

    QHash<int, std::size_t> lineOf;
    for (const StudentRow& s : rows.students) {
        if (!filter.area.isEmpty() && s.area != filter.area)
            continue;
        // Taken before the push, so it is the index the new line will have. Students outside the
        // area get no entry, which drops their exams below.
        lineOf.insert(s.id, out.students.size());
        StudentLine line;
        line.id = s.id;
        line.name = s.name;
        line.area = s.area;
        out.students.push_back(line);
    }
    std::vector<StudentWork> work(out.students.size());
    std::vector<Tally> studentTopics(out.students.size() * topicCount);

    std::vector<std::pair<qint64, const ExamRow*>> kept;
    for (const ExamRow& e : rows.exams) {
        // A general exam holds every subject; the others hold their own.
        if (lineOf.contains(e.student) && filter.includes(e.date)
            && (subjectKept(e.subject) || e.subject == exam::generalExamCode))
            kept.push_back({ e.date.toMSecsSinceEpoch(), &e });
    }
    // Date order matters: the last grade and the trend are read from the order in which exams
    // arrive. The id settles equal times.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->id < b.second->id;
    });

    std::array<std::vector<int>, gradeSubjects.size()> classGrades;
    std::vector<Tally> classTopics(topicCount);
    std::vector<ItemWork> items(rows.questions.size());
    for (const auto& [order, e] : kept) {
        const std::size_t at = lineOf.value(e->student);
        StudentLine& line = out.students[at];
        StudentWork& student = work[at];
        Tally* ownTopics = studentTopics.data() + at * topicCount;
        const bool practice = e->type == exam::practiceExamType;
        ++(practice ? line.practices : line.exams);
        ++(practice ? out.practices : out.exams);
        if (e->answers.empty())
            ++out.examsWithoutAnswers;
        // With one of the four subjects chosen, a general exam is still in the loop for its
        // answers, but its grade is left out here because it covers every subject.
        if (!practice && subjectKept(e->subject)) {
            const auto column = std::find(gradeSubjects.begin(), gradeSubjects.end(), e->subject);
            if (column != gradeSubjects.end()) {
                const std::size_t c = static_cast<std::size_t>(column - gradeSubjects.begin());
                GradeSummary& g = line.grades[c];
                ++g.exams;
                g.last = e->gradeHundredths;
                g.best = std::max(g.best.value_or(e->gradeHundredths), e->gradeHundredths);
                student.grades.push_back(e->gradeHundredths);
                classGrades[c].push_back(e->gradeHundredths);
            }
        }

        // Each block's share right: the whole exam, or each subject's block of a general exam.
        const bool general = e->subject == exam::generalExamCode;
        // These totals need a pass of their own: an answer's criterion uses its whole block, so
        // the block must be counted before the loop below starts. Answers count here even when the
        // filter or the bank leaves their question out.
        std::array<int, exam::generalBlockCount> blockQuestions {}, blockRight {};
        const auto blockOf = [general](int position) { return general ? exam::generalBlockOf(position) : 0; };
        for (const PackedAnswer& a : e->answers) {
            const int b = blockOf(a.position);
            if (b < 0)
                continue;
            ++blockQuestions[static_cast<std::size_t>(b)];
            blockRight[static_cast<std::size_t>(b)] += a.right ? 1 : 0;
        }
        for (const PackedAnswer& a : e->answers) {
            const auto found = indexOf.constFind(a.question);
            const int qi = found == indexOf.cend() ? -1 : *found;
            const QuestionRow* q = qi >= 0 ? &rows.questions[static_cast<std::size_t>(qi)] : nullptr;
            // A question missing from the bank has no known subject, so it counts only when the
            // filter keeps every subject, and then just for its time.
            if (q ? !subjectKept(q->subject) : filter.subject != 0)
                continue;
            line.milliseconds += a.milliseconds;
            if (!q)
                continue; // a question the bank no longer has: no topic, no statement
            if (const int slot = slotOfQuestion[static_cast<std::size_t>(qi)]; slot >= 0) {
                for (Tally* t : { &classTopics[static_cast<std::size_t>(slot)], ownTopics + slot }) {
                    ++t->questions;
                    t->right += a.right ? 1 : 0;
                }
            }
            const int b = blockOf(a.position);
            // Practices stop here: they count for time and topics, but not for how a question
            // behaves in exams.
            if (practice || b < 0)
                continue;
            ItemWork& item = items[static_cast<std::size_t>(qi)];
            QuestionFigure& f = item.figure;
            ++f.cameUp;
            f.right += a.right ? 1 : 0;
            // Option 0 is a blank. It stays in cameUp, so a blank lowers the facility, but it
            // gives no time to the median.
            if (a.option != 0) {
                ++f.answered;
                item.answeredMs.push_back(a.milliseconds);
                auto c = std::find_if(
                    item.chosen.begin(), item.chosen.end(), [&a](const auto& p) { return p.first == a.option; });
                if (c == item.chosen.end())
                    item.chosen.push_back({ a.option, 1 });
                else
                    ++c->second;
            } else {
                ++f.blank;
            }
            // The criterion is the student's result in the block that holds this question, the
            // question itself included.
            const quint32 key = quint32(blockRight[static_cast<std::size_t>(b)]) << 16
                | quint32(blockQuestions[static_cast<std::size_t>(b)]);
            auto t = std::find_if(
                item.criteria.begin(), item.criteria.end(), [key](const CriterionTally& c) { return c.key == key; });
            if (t == item.criteria.end())
                item.criteria.push_back({ key, 1, a.right ? 1 : 0 });
            else {
                ++t->exams;
                t->right += a.right ? 1 : 0;
            }
        }
    }
    // Done before the students are sorted, while i still finds the same student in both tables.
    for (std::size_t i = 0; i < work.size(); ++i)
        for (std::size_t slot = 0; slot < topicCount; ++slot)
            if (studentTopics[i * topicCount + slot].questions > 0)
                work[i].topics[topicPlaces[slot]] = studentTopics[i * topicCount + slot];

    // The students.
    for (std::size_t i = 0; i < out.students.size(); ++i) {
        StudentLine& line = out.students[i];
        const std::vector<int>& grades = work[i].grades;
        // Strictly more than trendExams, so that at least one earlier exam remains to divide by.
        // Grades are in hundredths: a recent mean of 750 against 680 gives a trend of +0.7.
        if (grades.size() > static_cast<std::size_t>(trendExams)) {
            const auto split = grades.end() - trendExams;
            const double recent = std::accumulate(split, grades.end(), 0.0) / trendExams;
            const double earlier
                = std::accumulate(grades.begin(), split, 0.0) / static_cast<double>(grades.size() - trendExams);
            line.trend = (recent - earlier) / 100;
        }
        std::vector<std::pair<int, history::TopicStats>> candidates;
        for (const auto& [place, t] : work[i].topics) {
            history::TopicStats s;
            s.questions = t.questions;
            s.right = t.right;
            if (s.qualifies())
                candidates.push_back({ place, s });
        }
        std::sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return history::weakerThan(a.second, a.first, b.second, b.first); });
        for (std::size_t w = 0; w < candidates.size() && w < static_cast<std::size_t>(history::weakestShown); ++w)
            line.weakest.push_back({ placeSubject(candidates[w].first), placeTopic(candidates[w].first),
                candidates[w].second.questions, candidates[w].second.right });
    }
    // From here on the indexes in lineOf and work no longer match out.students. The id fixes the
    // order of students with the same name.
    std::sort(out.students.begin(), out.students.end(), [](const StudentLine& a, const StudentLine& b) {
        const int byName = QString::localeAwareCompare(a.name, b.name);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });

    // The class: grades per subject, topics.
    for (std::size_t c = 0; c < gradeSubjects.size(); ++c) {
        if (!subjectKept(gradeSubjects[c]))
            continue;
        GradeDistribution d;
        d.subject = gradeSubjects[c];
        d.exams = static_cast<int>(classGrades[c].size());
        // Whole points choose the bin: 685 goes to bin 6. A grade of 1000 would give 10 and is
        // held in bin 9 with the nines.
        for (int g : classGrades[c])
            ++d.bins[static_cast<std::size_t>(std::clamp(g / 100, 0, 9))];
        if (d.exams > 0) {
            d.mean = std::accumulate(classGrades[c].begin(), classGrades[c].end(), 0.0) / d.exams / 100;
            d.median = medianOf(classGrades[c]) / 100;
        }
        out.distributions.push_back(d);
    }
    for (int subject : history::topicSubjects) {
        if (!subjectKept(subject))
            continue;
        for (const QString& topic : exam::subjectTopics(subject)) {
            // The slot is always found, as topicPlaces was filled from these same lists. A topic
            // that did not come up is still listed, with zeros.
            const Tally t = classTopics[static_cast<std::size_t>(slotOf(topicPlace(subject, topic)))];
            out.topics.push_back({ subject, topic, t.questions, t.right });
        }
    }

    // The questions.
    for (std::size_t qi = 0; qi < items.size(); ++qi) {
        ItemWork& item = items[qi];
        QuestionFigure& f = item.figure;
        // Questions that came up in no kept exam, practices aside, get no figure.
        if (f.cameUp == 0)
            continue;
        const QuestionRow* q = &rows.questions[qi];
        f.id = q->id;
        f.subject = q->subject;
        f.topic = q->topic;
        f.statement = q->statement;
        int keyChosen = 0;
        int listed = 0;
        const std::vector<const OptionRow*> options = optionsOf.value(f.id);
        for (std::size_t i = 0; i < options.size(); ++i) {
            OptionFigure o;
            o.id = options[i]->id;
            o.letter = QChar(char16_t(u'A' + i));
            o.text = options[i]->text;
            const auto c
                = std::find_if(item.chosen.begin(), item.chosen.end(), [&o](const auto& p) { return p.first == o.id; });
            o.chosen = c == item.chosen.end() ? 0 : c->second;
            o.key = o.id == q->key;
            if (o.key) {
                f.keyLetter = o.letter;
                keyChosen = o.chosen;
            }
            listed += o.chosen;
            f.options.push_back(o);
        }
        // Answers whose option is not among the question's listed ones: 20 answered with 18 on
        // listed options leave 2.
        f.otherOption = f.answered - listed;
        f.facility = static_cast<double>(f.right) / f.cameUp;
        std::vector<Group> groups;
        // The count of questions cannot be zero, since the block holds at least this answer.
        for (const CriterionTally& c : item.criteria)
            groups.push_back({ static_cast<double>(c.key >> 16) / (c.key & 0xffff), c.exams, c.right });
        if (const std::optional<Discrimination> d = fromGroups(std::move(groups))) {
            f.discrimination = d->index;
            f.upperRight = d->upperRight;
            f.lowerRight = d->lowerRight;
            f.groupSize = d->groupSize;
        }
        if (!item.answeredMs.empty())
            f.medianSeconds = median(item.answeredMs) / 1000;
        if (f.cameUp >= flagMinimum) {
            f.negativeDiscrimination = f.discrimination && *f.discrimination < 0;
            // Without a key letter keyChosen is still 0, and any option chosen once would be
            // flagged. An option chosen as often as the key is not flagged.
            if (!f.keyLetter.isNull())
                for (const OptionFigure& o : f.options)
                    if (!o.key && o.chosen > keyChosen)
                        f.distractorsAboveKey.push_back(o.letter);
        }
        out.questions.push_back(std::move(f));
    }
    // Flagged questions first, then those with a discrimination from the lowest up, then those
    // without; the id settles ties.
    std::sort(out.questions.begin(), out.questions.end(), [](const QuestionFigure& a, const QuestionFigure& b) {
        if (a.flagged() != b.flagged())
            return a.flagged();
        if (a.discrimination.has_value() != b.discrimination.has_value())
            return a.discrimination.has_value();
        if (a.discrimination && *a.discrimination != *b.discrimination)
            return *a.discrimination < *b.discrimination;
        return a.id < b.id;
    });
    // Holds positions in out.questions, so it must be built after the sort above, and sorting that
    // list again would break it.
    std::vector<int> missed;
    for (int i = 0; i < static_cast<int>(out.questions.size()); ++i)
        if (out.questions[static_cast<std::size_t>(i)].cameUp >= flagMinimum)
            missed.push_back(i);
    std::sort(missed.begin(), missed.end(), [&out](int a, int b) {
        return moreMissed(out.questions[static_cast<std::size_t>(a)], out.questions[static_cast<std::size_t>(b)]);
    });
    if (missed.size() > static_cast<std::size_t>(missedShown))
        missed.resize(static_cast<std::size_t>(missedShown));
    out.mostMissed = std::move(missed);
    return out;
}

namespace {

    // A statement or an option as plain text: pictures named, powers and indices kept readable, other
    // markup dropped.
    QString plainText(QString text)
    {
        static const QRegularExpression picture(
            QStringLiteral("<img[^>]*>"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression sup(
            QStringLiteral("<sup>(.*?)</sup>"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression sub(
            QStringLiteral("<sub>(.*?)</sub>"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression lineBreak(
            QStringLiteral("<br\\s*/?>|</p>"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        static const QRegularExpression spaces(QStringLiteral("\\s+"));
        // The order of these steps matters. Pictures, powers and indices must be rewritten before
        // the general tag rule erases them, so an x with a raised 2 becomes x^2 and not x2.
        // Entities come after the tags, or an escaped less-than sign could open a false tag and
        // take text with it.
        text.replace(picture, QStringLiteral(" [imagen] "));
        text.replace(sup, QStringLiteral("^\\1"));
        text.replace(sub, QStringLiteral("_\\1"));
        text.replace(lineBreak, QStringLiteral(" "));
        text.replace(tag, QString());
        text.replace(QLatin1String("&lt;"), QLatin1String("<"));
        text.replace(QLatin1String("&gt;"), QLatin1String(">"));
        text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        // Last of the entities: replaced earlier, an escaped ampersand in front of another
        // entity's name would be decoded twice.
        text.replace(QLatin1String("&amp;"), QLatin1String("&"));
        return text.replace(spaces, QStringLiteral(" ")).trimmed();
    }

}

// The area and the dates go into the queries; the subject is left to compute(). Questions and
// options are loaded whole, whatever the filter.
Rows read(Connection& db, const Filter& filter, const Settings& settings)
{
    Rows rows;
    Values studentParams;
    QString studentWhere;
    if (!filter.area.isEmpty()) {
        studentWhere = QStringLiteral(" WHERE ALU_AREA = :area");
        studentParams << qMakePair(QStringLiteral("area"), QVariant(filter.area));
    }
    const ResultSet students = db.query(
        QStringLiteral("SELECT ALU_ID, ALU_NOMBRE, ALU_AREA FROM V_INFORME_ALUMNOS") + studentWhere, studentParams);
    rows.students.reserve(static_cast<std::size_t>(students.count()));
    // Names, questions and options each take their own passphrase setting, and questions use
    // another cipher kind, so the three decode calls are not interchangeable.
    for (const QList<QVariant>& r : students.rows)
        rows.students.push_back({ r.value(0).toInt(),
            cipher::decode_text(settings.keyPassphrase, cipher::Kind::Twofish, r.value(1).toString().toLatin1()),
            r.value(2).toString().trimmed() });

    // Many thousands of rows: read from the client library's buffer, each unpacked as it comes. The
    // days are integers made here: days since 17 November 1858, the engine's own day zero.
    const auto engineDay = [](const QDate& d) { return d.toJulianDay() - 2400001; };
    QStringList examWhere;
    if (filter.from)
        examWhere << QStringLiteral("INE_FECHA >= DATEADD(%1 DAY TO DATE '1858-11-17')").arg(engineDay(*filter.from));
    // The day after the last one is excluded, so any hour of the last day is in: a limit on day
    // 60000 reads everything below day 60001.
    if (filter.to)
        examWhere << QStringLiteral("INE_FECHA < DATEADD(%1 DAY TO DATE '1858-11-17')").arg(engineDay(*filter.to) + 1);
    // The numbers passed to r follow the order of the SELECT, so both must change together. The
    // grade is multiplied before the cast, which keeps two decimals: 8.75 arrives as 875.
    RowReader::forEach(db,
        QStringLiteral("SELECT INE_ID, INE_ALUMNO, INE_TIPO, INE_MATERIA, INE_FECHA, CAST(INE_CALIF * 100 AS INTEGER), "
                       "INE_RESPUESTAS FROM V_INFORME_EXAMENES")
            + (examWhere.isEmpty() ? QString() : QStringLiteral(" WHERE ") + examWhere.join(QStringLiteral(" AND "))),
        [&rows](const RowReader::Row& r) {
            ExamRow e;
            e.id = static_cast<int>(r.integer(0));
            e.student = static_cast<int>(r.integer(1));
            e.type = static_cast<int>(r.integer(2));
            e.subject = static_cast<int>(r.integer(3));
            e.date = r.timestamp(4);
            e.gradeHundredths = static_cast<int>(r.integer(5));
            // A null leaves the list empty, and compute() counts such an exam, if kept, among
            // those without answers.
            if (!r.isNull(6))
                e.answers = unpackExamAnswers(r.bytes(6));
            rows.exams.push_back(std::move(e));
        });

    const ResultSet questions = db.query(
        QStringLiteral("SELECT INR_ID, INR_MATERIA, INR_TEMA, INR_TEXTO, INR_CLAVE FROM V_INFORME_REACTIVOS"));
    rows.questions.reserve(static_cast<std::size_t>(questions.count()));
    // Decoded first and cleaned second, because plainText works on the readable markup.
    for (const QList<QVariant>& r : questions.rows)
        rows.questions.push_back({ r.value(0).toInt(), r.value(1).toInt(), r.value(2).toString(),
            plainText(cipher::decode_text(settings.questionPassphrase, cipher::Kind::Des, r.value(3).toByteArray())),
            r.value(4).toInt() });
    const ResultSet options
        = db.query(QStringLiteral("SELECT INO_ID, INO_REACTIVO, INO_TEXTO FROM V_INFORME_OPCIONES"));
    rows.options.reserve(static_cast<std::size_t>(options.count()));
    for (const QList<QVariant>& r : options.rows)
        rows.options.push_back({ r.value(0).toInt(), r.value(1).toInt(),
            plainText(
                cipher::decode_text(settings.optionPassphrase, cipher::Kind::Twofish, r.value(2).toByteArray())) });
    return rows;
}

}
