// The core without its windows: grading decisions and texts, the two exams' grading rules, the
// general exam's blocks, acceptance shares, paging by ten, the exam clock and the grade history's
// texts. This program links the core alone: no Qt Gui, no Qt Widgets, no display.

#include "core/Paging.h"
#include "core/careers/Acceptance.h"
#include "core/exam/ExamClock.h"
#include "core/exam/ExamGrading.h"
#include "core/exam/GeneralDraw.h"
#include "core/exam/Grading.h"
#include "core/exam/Pacing.h"
#include "core/history/GradeHistory.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QTest>

// Lets the enum travel in a QVariant, which is how addColumn and QFETCH carry table values. The
// macro must stand at global scope.
Q_DECLARE_METATYPE(exam::Refusal)

class TestCore : public QObject {
    Q_OBJECT
private slots:
    // --- grading ---

    // Nothing answered, fewer answers than the exam's minimum, or no answer right: no grade.
    void decide_data()
    {
        QTest::addColumn<int>("answered");
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<exam::Refusal>("refusal");
        QTest::addColumn<QString>("notice");
        const QString nothing = QStringLiteral("NO CONTESTASTE NADA");
        const QString tooFew = QStringLiteral("MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR");
        const QString noCorrect = QStringLiteral("NO TIENES ACIERTOS,\r\nNO SE TE PUEDE CALIFICAR");
        // With zero answers all three refusals would apply, since 0 is below 10 and nothing is
        // right. The expected one is NothingAnswered, so that test has to come first.
        QTest::newRow("subject: nothing") << 0 << 0 << 10 << exam::Refusal::NothingAnswered << nothing;
        // Nine right answers do not help: the number answered is checked before the number
        // correct.
        QTest::newRow("subject: 9 right of 9") << 9 << 9 << 10 << exam::Refusal::TooFew << tooFew;
        // Ten answers reach the threshold of 10, so the limit itself is enough and only the lack
        // of a right answer refuses the grade.
        QTest::newRow("subject: 10, none right") << 10 << 0 << 10 << exam::Refusal::NoCorrect << noCorrect;
        QTest::newRow("subject: 10, one right") << 10 << 1 << 10 << exam::Refusal::None << QString();
        QTest::newRow("subject: 25 of 25") << 25 << 25 << 10 << exam::Refusal::None << QString();
        QTest::newRow("general: nothing") << 0 << 0 << 25 << exam::Refusal::NothingAnswered << nothing;
        QTest::newRow("general: 24 right of 24") << 24 << 24 << 25 << exam::Refusal::TooFew << tooFew;
        QTest::newRow("general: 25, none right") << 25 << 0 << 25 << exam::Refusal::NoCorrect << noCorrect;
        QTest::newRow("general: 25, one right") << 25 << 1 << 25 << exam::Refusal::None << QString();
        QTest::newRow("general: 100 of 100") << 100 << 100 << 25 << exam::Refusal::None << QString();
    }
    void decide()
    {
        QFETCH(int, answered);
        QFETCH(int, correct);
        QFETCH(int, threshold);
        QFETCH(exam::Refusal, refusal);
        QFETCH(QString, notice);
        QCOMPARE(exam::decide(answered, correct, threshold), refusal);
        // The text is looked up from the refusal alone; None gives an empty string, so a caller
        // can tell from either value that a grade is due.
        QCOMPARE(exam::refusalText(refusal), notice);
    }

    void gradeText_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // The grade is on a scale of ten, with two decimals: 18 * 10 / 25 = 7.20.
        QTest::newRow("18 of 25") << 18 << 25 << "7.20";
        QTest::newRow("25 of 25") << 25 << 25 << "10.00";
        QTest::newRow("1 of 25") << 1 << 25 << "0.40";
        QTest::newRow("1 of 100") << 1 << 100 << "0.10";
        QTest::newRow("73 of 100") << 73 << 100 << "7.30";
    }
    void gradeText()
    {
        QFETCH(int, correct);
        QFETCH(int, count);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); // a decimal comma locale
        // The text must keep its point under this locale; formatting through the default locale
        // would give "7,20".
        QCOMPARE(exam::gradeText(correct, count), text);
        QLocale::setDefault(QLocale::c());
    }

    // What the two exams' grading differs in, as data.
    void gradingRules_data()
    {
        QTest::addColumn<int>("subject");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<bool>("perSubject");
        QTest::addColumn<bool>("reviewed");
        QTest::newRow("Pensamiento Matemático")
            << 1251 << 1251 << 25 << 10 << QStringList { "EXA_CALIF_MAT" } << false << true;
        QTest::newRow("Pensamiento Analítico")
            << 1252 << 1252 << 25 << 10 << QStringList { "EXA_CALIF_RM" } << false << true;
        QTest::newRow("Estructura de la Lengua")
            << 1253 << 1253 << 25 << 10 << QStringList { "EXA_CALIF_ESP" } << false << true;
        QTest::newRow("Comprensión Lectora")
            << 1254 << 1254 << 25 << 10 << QStringList { "EXA_CALIF_RV" } << false << true;
        // Subject 0 is this table's mark for the general exam, see the choice in gradingRules().
        // Its grade goes to two columns, and both flags are the reverse of the subject exams'.
        QTest::newRow("general exam") << 0 << 9998 << 100 << 25 << QStringList { "EXA_CALIF_GLOBAL", "EXA_CALIF_EGS" }
                                      << true << false;
    }
    void gradingRules()
    {
        QFETCH(int, subject);
        QFETCH(int, code);
        QFETCH(int, questions);
        QFETCH(int, threshold);
        QFETCH(QStringList, columns);
        QFETCH(bool, perSubject);
        QFETCH(bool, reviewed);
        // A nonzero subject goes through the lookup by code; 0 takes the general rules, which need
        // no argument.
        const exam::GradingRules r = subject ? exam::subjectExamRules(subject) : exam::generalExamRules();
        QCOMPARE(r.subjectCode, code);
        QCOMPARE(r.questionCount, questions);
        QCOMPARE(r.threshold, threshold);
        QCOMPARE(r.gradeColumns, columns);
        QCOMPARE(r.perSubject, perSubject);
        QCOMPARE(r.keptForReview, reviewed);
    }

    // The general exam counts each answer for the subject of its question number's block; a
    // position without an answer, or whose answer is wrong, counts as such.
    void generalScoreByBlock_data()
    {
        QTest::addColumn<QList<int>>("right"); // question numbers answered rightly
        QTest::addColumn<QList<int>>("wrong");
        QTest::addColumn<QStringList>("overall"); // correct, wrong, unanswered, grade
        QTest::addColumn<QStringList>("analytical"); // block 1: questions 1-25
        QTest::addColumn<QStringList>("reading"); // block 3: questions 51-75
        // Scoring does not refuse anything: an empty exam scores "0.00" here, and whether a grade
        // may be given at all is left to decide().
        QTest::newRow("nothing") << QList<int> {} << QList<int> {} << QStringList { "0", "0", "100", "0.00" }
                                 << QStringList { "0", "0", "25", "0.00" } << QStringList { "0", "0", "25", "0.00" };
        // The right answers sit on the first and last question of blocks 1 and 3, the wrong ones
        // on the edges of block 2. An error of one at a boundary would move a count into a
        // neighbouring block. Overall 4 of 100 gives 0.40, and 2 of 25 in a block gives 0.80.
        QTest::newRow("block edges") << QList<int> { 1, 25, 51, 75 } << QList<int> { 26, 50 }
                                     << QStringList { "4", "2", "94", "0.40" } << QStringList { "2", "0", "23", "0.80" }
                                     << QStringList { "2", "0", "23", "0.80" };
        QList<int> all;
        for (int n = 1; n <= 100; ++n)
            all << n;
        QTest::newRow("everything right")
            << all << QList<int> {} << QStringList { "100", "0", "0", "10.00" }
            << QStringList { "25", "0", "0", "10.00" } << QStringList { "25", "0", "0", "10.00" };
    }
    void generalScoreByBlock()
    {
        QFETCH(QList<int>, right);
        QFETCH(QList<int>, wrong);
        QFETCH(QStringList, overall);
        QFETCH(QStringList, analytical);
        QFETCH(QStringList, reading);
        std::vector<exam::RowScore> rows;
        // One row for each position, numbered from 1: the number, whether it was answered, and
        // whether the answer is right. A wrong answer is answered but not right; a number in
        // neither list is unanswered.
        for (int n = 1; n <= exam::generalExamQuestions; ++n)
            rows.push_back({ n, right.contains(n) || wrong.contains(n), right.contains(n) });
        const exam::GeneralScore score = exam::generalScore(rows);
        const exam::Totals& t = score.overall;
        // Wrong and unanswered are not stored but derived: with 6 answered and 4 correct, 6 - 4 =
        // 2 wrong and 100 - 6 = 94 unanswered. The outer parentheses keep the commas inside the
        // braces from splitting the macro's arguments.
        QCOMPARE((QStringList { QString::number(t.correct), QString::number(t.answered - t.correct),
                     QString::number(exam::generalExamQuestions - t.answered),
                     exam::gradeText(t.correct, exam::generalExamQuestions) }),
            overall);
        // The subjects are indexed by block from 0, so the third block, questions 51 to 75, is
        // index 2. The texts come in the same order as the overall ones.
        QCOMPARE(exam::subjectResultTexts(score.subjects[0]), analytical);
        QCOMPARE(exam::subjectResultTexts(score.subjects[2]), reading);
    }

    // The block of a question number decides the subject shown with it.
    void generalBlocks_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<int>("block");
        QTest::addColumn<QString>("title");
        // Question 0 needs its own check: (0 - 1) / 25 is 0 in integer division, which would put
        // it in the first block instead of giving -1.
        QTest::newRow("0, before the exam") << 0 << -1 << "";
        QTest::newRow("1") << 1 << 0 << "Pensamiento Analítico";
        QTest::newRow("25") << 25 << 0 << "Pensamiento Analítico";
        // Blocks hold 25 questions each, so 25 is the last of block 0 and 26 the first of block 1.
        QTest::newRow("26") << 26 << 1 << "Pensamiento Matemático";
        QTest::newRow("51") << 51 << 2 << "CCE: Comprensión Lectora";
        QTest::newRow("76") << 76 << 3 << "CCE: Estructura de la Lengua";
        QTest::newRow("100") << 100 << 3 << "CCE: Estructura de la Lengua";
        // A number outside 1 to 100 has block -1 and an empty title, so a caller must check the
        // block before using it as an index.
        QTest::newRow("101, after the exam") << 101 << -1 << "";
    }
    void generalBlocks()
    {
        QFETCH(int, question);
        QFETCH(int, block);
        QFETCH(QString, title);
        QCOMPARE(exam::generalBlockOf(question), block);
        QCOMPARE(exam::generalSubjectTitle(question), title);
    }

    // --- careers ---

    void acceptance_data()
    {
        QTest::addColumn<qint64>("places");
        QTest::addColumn<qint64>("applicants");
        QTest::addColumn<QString>("share");
        // The share is capped: 50 places for 40 applicants would be 125 percent.
        QTest::newRow("more places than applicants") << 50LL << 40LL << "100";
        QTest::newRow("as many as applicants") << 7LL << 7LL << "100";
        // Zero over zero is settled as "0", while places without applicants, further down, give
        // "100". Neither may reach the division.
        QTest::newRow("neither") << 0LL << 0LL << "0";
        // Exact halves round to the even neighbour, so 12.5 goes down to 12 and 37.5 up to 38.
        // Rounding halves up would give 13 here.
        QTest::newRow("12.5 to the even 12") << 1LL << 8LL << "12";
        QTest::newRow("37.5 to the even 38") << 3LL << 8LL << "38";
        QTest::newRow("62.5 to the even 62") << 5LL << 8LL << "62";
        QTest::newRow("87.5 to the even 88") << 7LL << 8LL << "88";
        QTest::newRow("0.5 to the even 0") << 1LL << 200LL << "0";
        QTest::newRow("1.5 to the even 2") << 3LL << 200LL << "2";
        QTest::newRow("a quarter") << 30LL << 120LL << "25";
        QTest::newRow("33.3 down") << 1LL << 3LL << "33";
        QTest::newRow("66.7 up") << 2LL << 3LL << "67";
        // Rounding may reach 100 although one place is short: 99.95 is nearer to 100 than to 99.
        QTest::newRow("99.95 up to 100") << 1999LL << 2000LL << "100";
        QTest::newRow("places without applicants") << 5LL << 0LL << "100";
        QTest::newRow("applicants without places") << 0LL << 9LL << "0";
        // Three thousand million does not fit in a signed 32-bit integer, so the figures must stay
        // 64-bit all the way through the calculation.
        QTest::newRow("large figures") << 2000000000LL << 3000000000LL << "67";
    }
    void acceptance()
    {
        QFETCH(qint64, places);
        QFETCH(qint64, applicants);
        QFETCH(QString, share);
        QCOMPARE(careers::acceptanceText(places, applicants), share);
    }

    // --- paging by ten ---

    void paging_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // An empty list still has one page, numbered 0. Its last index is -1, so that last - first
        // + 1 gives 0 entries and a loop from first to last does not run.
        QTest::newRow("empty list") << 0 << 0 << 1 << 0 << 0 << -1 << false << false;
        QTest::newRow("a negative count is empty") << -3 << 0 << 1 << 0 << 0 << -1 << false << false;
        QTest::newRow("one entry") << 1 << 0 << 1 << 0 << 0 << 0 << false << false;
        // A full page does not open another: 10 entries make one page, and the eleventh starts the
        // second.
        QTest::newRow("10: one page, no arrows") << 10 << 0 << 1 << 0 << 0 << 9 << false << false;
        QTest::newRow("11, first page") << 11 << 0 << 2 << 0 << 0 << 9 << false << true;
        QTest::newRow("11, second page") << 11 << 1 << 2 << 1 << 10 << 10 << true << false;
        QTest::newRow("20, second page") << 20 << 1 << 2 << 1 << 10 << 19 << true << false;
        QTest::newRow("25, middle page") << 25 << 1 << 3 << 1 << 10 << 19 << true << true;
        QTest::newRow("25, last page") << 25 << 2 << 3 << 2 << 20 << 24 << true << false;
        // A page number out of range is brought to the nearest page instead of failing: 7 becomes
        // 2, the last of three, and -1 in the next row becomes 0. The arrows follow the corrected
        // number, not the one asked for.
        QTest::newRow("past the end: the last page") << 25 << 7 << 3 << 2 << 20 << 24 << true << false;
        QTest::newRow("before the start: the first page") << 25 << -1 << 3 << 0 << 0 << 9 << false << true;
        // Page numbers count from 0, so 130 entries make 13 pages and the last is number 12, with
        // entries 120 to 129.
        QTest::newRow("130 careers, last page") << 130 << 12 << 13 << 12 << 120 << 129 << true << false;
    }
    void paging()
    {
        QFETCH(int, entries);
        QFETCH(int, asked);
        QFETCH(int, pages);
        QFETCH(int, number);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        const Paging paging(entries);
        QCOMPARE(paging.pageCount(), pages);
        QCOMPARE(paging.lastPage(), pages - 1);
        const Paging::Page p = paging.page(asked);
        QCOMPARE(p.number, number);
        QCOMPARE(p.first, first);
        QCOMPARE(p.last, last);
        // Both ends are included: the last page of 25 entries runs from 20 to 24, which is 5
        // entries.
        QCOMPARE(p.count, last - first + 1);
        QCOMPARE(p.previous, previous);
        QCOMPARE(p.next, next);
    }

    // --- the exam clock ---

    // A second drops from the display only once it is wholly gone; the display never goes below zero.
    void clock_data()
    {
        QTest::addColumn<int>("limit"); // seconds
        QTest::addColumn<qint64>("elapsed"); // milliseconds
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QString>("text");
        QTest::newRow("subject exam, at the start") << 24 * 60 << 0LL << 1440 << "00:24:00";
        // Only whole elapsed seconds are subtracted: 999 ms count as 0, so the display still shows
        // the full 24 minutes.
        QTest::newRow("999 ms") << 24 * 60 << 999LL << 1440 << "00:24:00";
        QTest::newRow("1000 ms") << 24 * 60 << 1000LL << 1439 << "00:23:59";
        QTest::newRow("a minute") << 24 * 60 << 60000LL << 1380 << "00:23:00";
        QTest::newRow("general exam, one second") << 120 * 60 << 1000LL << 7199 << "01:59:59";
        QTest::newRow("general exam, an hour") << 120 * 60 << 3600000LL << 3600 << "01:00:00";
        QTest::newRow("at zero") << 24 * 60 << 1440000LL << 0 << "00:00:00";
        // The two functions part here. 1500.4 s elapsed count as 1500, and 1440 - 1500 leaves -60;
        // the number keeps the overrun, while the text stops at zero.
        QTest::newRow("past zero") << 24 * 60 << 1500400LL << -60 << "00:00:00";
    }
    void clock()
    {
        QFETCH(int, limit);
        QFETCH(qint64, elapsed);
        QFETCH(int, remaining);
        QFETCH(QString, text);
        QCOMPARE(exam_clock::remainingSeconds(limit, elapsed), remaining);
        QCOMPARE(exam_clock::text(remaining), text);
    }

    // The pace is the limit over the questions; "slow" is strictly more than twice it, to the millisecond.
    void pacing_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("questions");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("pace");
        QTest::addColumn<QString>("line");
        // The pace is 1440 s over 25 questions, 57.6 s, so its double is 115.2 s.
        QTest::newRow("subject, quick") << 24 * 60 << 25 << 42'900LL << "57.6 s"
                                        << "Tiempo en esta pregunta: 42.9 s · ritmo: 57.6 s";
        // The limit itself is not slow. From a minute on the time is cut to whole seconds, so
        // 115.2 s reads 1 min 55 s.
        QTest::newRow("subject, exactly twice") << 24 * 60 << 25 << 115'200LL << "57.6 s"
                                                << "Tiempo en esta pregunta: 1 min 55 s · ritmo: 57.6 s";
        // 115.999 s reads "1 min 55 s", which is not more than twice 57.6 s: the words follow the figure.
        QTest::newRow("subject, reads as 1 min 55 s") << 24 * 60 << 25 << 115'999LL << "57.6 s"
                                                      << "Tiempo en esta pregunta: 1 min 55 s · ritmo: 57.6 s";
        // 116 s is the first whole second above 115.2 s, so the remark appears from here on.
        QTest::newRow("subject, reads as 1 min 56 s")
            << 24 * 60 << 25 << 116'000LL << "57.6 s"
            << "Tiempo en esta pregunta: 1 min 56 s · ritmo: 57.6 s (más del doble)";
        // 7200 s over 100 questions is 72 s. The pace stays in seconds and drops a zero tenth,
        // while the time spent changes to minutes.
        QTest::newRow("general, exactly twice") << 120 * 60 << 100 << 144'000LL << "72 s"
                                                << "Tiempo en esta pregunta: 2 min 24 s · ritmo: 72 s";
        // Exactly 0 means that the question was never shown and has words of its own; 40 ms, in
        // the next row, was shown and reads "0.0 s".
        QTest::newRow("general, never shown") << 120 * 60 << 100 << 0LL << "72 s"
                                              << "Tiempo en esta pregunta: no la viste · ritmo: 72 s";
        QTest::newRow("shown for a moment") << 24 * 60 << 25 << 40LL << "57.6 s"
                                            << "Tiempo en esta pregunta: 0.0 s · ritmo: 57.6 s";
        // A negative time stands for no record, and the whole line is then empty, pace included.
        QTest::newRow("not recorded") << 24 * 60 << 25 << -1LL << "57.6 s"
                                      << "";
    }
    void pacing()
    {
        QFETCH(int, limit);
        QFETCH(int, questions);
        QFETCH(qint64, ms);
        QFETCH(QString, pace);
        QFETCH(QString, line);
        QCOMPARE(exam::paceText(limit, questions), pace);
        QCOMPARE(exam::positionTimeText(ms, limit, questions), line);
    }
    void slowQuestionsAreCounted()
    {
        // Entry 0 is no position; 115 200 ms is twice 57.6 s and is not counted, nor is 115 999 ms,
        // which reads as 1 min 55 s; 116 000 ms is.
        const std::vector<std::int64_t> shown { 999'999, 115'200, 115'999, 116'000, 0, 300'000, 10'000 };
        // Only 116 000 and 300 000 count. The first entry would make it three if it were taken for
        // a question, because positions start at index 1.
        QCOMPARE(exam::slowCount(shown, 24 * 60, 25), 2);
        QCOMPARE(exam::slowQuestionsText(shown, 24 * 60, 25),
            QStringLiteral("Preguntas que te tomaron más del doble del ritmo (57.6 s): 2"));
        // An empty list, without even the unused entry 0, must give 0 and not be read at index 0
        // or 1.
        QCOMPARE(exam::slowCount({}, 24 * 60, 25), 0);
    }

    // A time as it reads, and the word that compares it with the pace as that reads: under a minute to
    // the tenth (a point, as the grades), from a minute on to the second.
    void timeTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("words");
        const int subject = 24 * 60;
        const int general = 120 * 60;
        QTest::newRow("a median of 1.83 s") << 1'830LL << subject << 25 << "1.8 s"
                                            << "más rápido";
        // A half tenth goes up: 1.85 s reads 1.9 s. Rounding to even, as the acceptance shares do,
        // would give 1.8.
        QTest::newRow("rounds to the tenth") << 1'850LL << subject << 25 << "1.9 s"
                                             << "más rápido";
        // A bare duration of 0 is a plain figure here; only positionTimeText() gives it the
        // meaning of a question never shown.
        QTest::newRow("nothing") << 0LL << subject << 25 << "0.0 s"
                                 << "más rápido";
        // The comparison works on what is displayed: 57.64 s is above the pace of 57.6 s but reads
        // the same, so it counts as being on pace.
        QTest::newRow("57.64 s reads as the pace") << 57'640LL << subject << 25 << "57.6 s"
                                                   << "al ritmo";
        QTest::newRow("57.66 s reads above it") << 57'660LL << subject << 25 << "57.7 s"
                                                << "más lento";
        QTest::newRow("57.54 s reads below it") << 57'540LL << subject << 25 << "57.5 s"
                                                << "más rápido";
        QTest::newRow("59.94 s") << 59'940LL << subject << 25 << "59.9 s"
                                 << "más lento";
        // Rounding comes before the choice of form: 59.96 s rounds to 60.0, which must read "1 min
        // 00 s" and not "60.0 s".
        QTest::newRow("59.96 s reads as a minute") << 59'960LL << subject << 25 << "1 min 00 s"
                                                   << "más lento";
        // From a minute on, seconds are cut and not rounded, and padded to two digits: 65.9 s
        // reads 1 min 05 s.
        QTest::newRow("a minute and five") << 65'900LL << subject << 25 << "1 min 05 s"
                                           << "más lento";
        // 72.9 s is cut to 72 s, which equals the general exam's pace. 71.9 s in the next row is
        // cut to 71 and so falls below it, though it is only a tenth of a second short.
        QTest::newRow("general: 72.9 s reads as the pace") << 72'900LL << general << 100 << "1 min 12 s"
                                                           << "al ritmo";
        QTest::newRow("general: 71.9 s") << 71'900LL << general << 100 << "1 min 11 s"
                                         << "más rápido";
        QTest::newRow("general: 73 s") << 73'000LL << general << 100 << "1 min 13 s"
                                       << "más lento";
    }
    void timeTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(int, limit);
        QFETCH(int, questions);
        QFETCH(QString, time);
        QFETCH(QString, words);
        QCOMPARE(exam::durationText(ms), time);
        QCOMPARE(exam::paceComparisonText(ms, limit, questions), words);
    }

    // Tests move time on through the clock's source; without one it is the time since boot.
    void clockSourceCanBeReplaced()
    {
        std::int64_t now = 5000;
        // The source holds a reference to the local variable, so adding to it moves the clock
        // without setting the source again.
        exam_clock::setSource([&now] { return now; });
        QCOMPARE(exam_clock::nowMs(), 5000);
        now += 1500;
        QCOMPARE(exam_clock::nowMs(), 6500);
        // Null brings back the default source. This has to happen before the method ends, because
        // the lambda refers to a variable that dies with it.
        exam_clock::setSource(nullptr);
        const std::int64_t a = exam_clock::nowMs();
        const std::int64_t b = exam_clock::nowMs();
        // Two readings may fall in the same millisecond, so equal values are allowed; only going
        // backwards is an error.
        QVERIFY(b >= a);
    }

    // The clock counts the time the computer slept: read where the time since boot is 100 000 s ahead
    // of the monotonic time (as after a long suspend), it follows the time since boot.
    void clockCountsTheTimeTheComputerSlept()
    {
        QProcess probe;
        // Runs the probe in a time namespace of its own, whose boot time is shifted by 100 000 s.
        // The fork is needed because a new time namespace applies to the children of the process
        // that creates it, not to that process itself.
        probe.start(QStringLiteral("unshare"),
            { QStringLiteral("--time"), QStringLiteral("--boottime"), QStringLiteral("100000"),
                QStringLiteral("--fork"), QCoreApplication::applicationDirPath() + QStringLiteral("/clock_probe") });
        // This also returns false when the command could not be started, so a machine without
        // unshare fails here and is not skipped.
        QVERIFY2(probe.waitForFinished(10000), "the clock probe did not end");
        const QByteArray problem = probe.readAllStandardError();
        // Only a refusal of the namespace skips the test; any other nonzero exit fails it below,
        // with the probe's error output as the message.
        if (probe.exitCode() != 0 && problem.contains("Operation not permitted"))
            QSKIP("this machine refuses a time namespace (unshare --time needs CAP_SYS_ADMIN)");
        QVERIFY2(probe.exitCode() == 0, problem.constData());
        const QList<QByteArray> figures = probe.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(figures.size(), 2);
        // Both figures are in milliseconds, so a shift of 100 000 s is a lead of 100 000 000. The
        // margin of two seconds leaves room for the time that passes between the two readings.
        const qint64 ahead = figures[0].toLongLong() - figures[1].toLongLong();
        QVERIFY2(std::abs(ahead - 100'000'000) < 2000, QByteArray::number(ahead).constData());
    }

    // --- grade history ---

    void gradeAndDateTexts_data()
    {
        QTest::addColumn<double>("grade");
        QTest::addColumn<QString>("text");
        // This function formats a finished grade, unlike exam::gradeText(), which works it out
        // from counts; both print two decimals with a point.
        QTest::newRow("7.5") << 7.5 << "7.50";
        QTest::newRow("9") << 9.0 << "9.00";
        QTest::newRow("10") << 10.0 << "10.00";
        QTest::newRow("0.4") << 0.4 << "0.40";
        QTest::newRow("7.85") << 7.85 << "7.85";
    }
    void gradeAndDateTexts()
    {
        QFETCH(double, grade);
        QFETCH(QString, text);
        // A decimal comma locale must not turn the point into a comma.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        const QString got = history::gradeText(grade);
        // The locale is put back before the first comparison: a failing QCOMPARE leaves the method
        // at once, and the Spanish default would otherwise reach the tests that follow.
        QLocale::setDefault(before);
        QCOMPARE(got, text);
        // Day first, two digits for each part, and the time left out: one minute before midnight
        // still belongs to the 5th.
        QCOMPARE(history::dateText(QDateTime(QDate(2016, 3, 5), QTime(23, 59))), QStringLiteral("05/03/16"));
        QCOMPARE(history::dateText(QDateTime(QDate(2009, 12, 29), QTime(0, 0))), QStringLiteral("29/12/09"));
    }

    void timeMarksTellSameDayExamsApart_data()
    {
        QTest::addColumn<QList<QDateTime>>("dates");
        QTest::addColumn<QStringList>("marks");
        const QDate day(2016, 3, 5);
        QTest::newRow("each on its own day")
            << QList<QDateTime> { QDateTime(day, QTime(9, 0)), QDateTime(day.addDays(1), QTime(9, 0)) }
            << QStringList { "", "" };
        // The marks follow the order of the input, and exams of one day are found even when
        // another stands between them.
        QTest::newRow("two on one day, one alone") << QList<QDateTime> { QDateTime(day, QTime(10, 30)),
            QDateTime(day.addDays(2), QTime(8, 0)), QDateTime(day, QTime(17, 5)) }
                                                   << QStringList { "10:30", "", "17:05" };
        // Seconds appear only where the minute is shared as well. The exam at 11:00 shares the day
        // but not the minute, so hours and minutes are enough for it.
        QTest::newRow("two in one minute") << QList<QDateTime> { QDateTime(day, QTime(10, 30, 5)),
            QDateTime(day, QTime(10, 30, 50)), QDateTime(day, QTime(11, 0)) }
                                           << QStringList { "10:30:05", "10:30:50", "11:00" };
        // Equal times on different days need no mark, since the date already tells them apart.
        QTest::newRow("the same time on two days")
            << QList<QDateTime> { QDateTime(day, QTime(10, 30)), QDateTime(day.addDays(1), QTime(10, 30)) }
            << QStringList { "", "" };
        // Two missing dates are equal to each other but do not count as one day, so they get no
        // mark.
        QTest::newRow("no date") << QList<QDateTime> { QDateTime(), QDateTime() } << QStringList { "", "" };
    }
    void timeMarksTellSameDayExamsApart()
    {
        QFETCH(QList<QDateTime>, dates);
        QFETCH(QStringList, marks);
        // Each exam gets the same grade, so differences between the marks can come from the dates
        // alone.
        std::vector<history::GradedExam> exams;
        for (const QDateTime& d : dates)
            exams.push_back({ d, 7.0 });
        QCOMPARE(history::timeMarks(exams), marks);
    }
};

// Creates a QCoreApplication, which applicationDirPath() in the clock test relies on, and needs no
// display. The moc include after it is required because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(TestCore)
#include "test_core.moc"
