// The topic statistics screen and the practice on weak topics, driven through the screens against a
// real database: the state of a student without history, the weakest topics, table and chart of a
// known history, and a practice from its draw through grading and review back to the statistics,
// without a trace in the grade history.

#include "support/ExamDriver.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/Topics.h"
#include "core/history/TopicStatistics.h"
#include "exam/ExamChooserScreen.h"
#include "exam/ReviewScreen.h"
#include "exam/SubjectExamScreen.h"
#include "exam/SubjectResultScreen.h"
#include "history/GradeChartScreen.h"
#include "history/GradeChooserScreen.h"
#include "history/TopicStatsScreen.h"
#include "widgets/GraphicButton.h"

#include <QLabel>
#include <QSet>
#include <QTest>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>

namespace {

// Each test writes rows straight into the exam and answer tables, opens the statistics from the
// grade chooser as a user would, and compares the labels, chart and follow-up screens with figures
// worked out by hand. The tests share one database, one set of screens and the global Variables,
// and Qt Test runs them in declaration order. The test of a student without history therefore has
// to come before those that write one. The later tests empty both tables before they write, so a
// practice stored by one does not count in the next.
constexpr int student = 1;

// Six subject exams of 1251 of the student, one question of each of the fixture's topics in each:
// Aritmética (n % 3 = 0) right, Álgebra (n % 3 = 1) wrong, Geometría (n % 3 = 2) right but blank in
// the first. The first two carry a grade in the subject's column. Another student has an exam of 1252.
void writeHistory()
{
    // Both tables are emptied for all students, which also removes exams that an earlier test took
    // through the screens.
    Connection db(Connection::mainDatabase);
    db.connect();
    db.execute("DELETE FROM ADM_RESPUESTAS");
    db.execute("DELETE FROM ADM_EXAMENES");
    // The lambda's name does not hide the namespace in exam::subjectExamType, because lookup
    // before :: skips variables.
    const auto exam = [&db](int id, int user, int subject, const QList<QPair<int, int>>& answers) {
        Values v { { "EXA_ID", id }, { "EXA_TITULO", subject }, { "EXA_TIPO", exam::subjectExamType },
            { "EXA_USUA_ID", user }, { "EXA_AREA", 1 }, { "EXA_MATERIA", subject }, { "EXA_CALIF", 5 },
            { "EXA_FECHAALTA", QDateTime(QDate(2016, 3, 1), QTime(10, 0)).addDays(id) } };
        // Exams 1 and 2 get the grades 6 and 7 in the subject's column; the others are written
        // without that column. The two grades are what the grade chart is expected to show later.
        if (id <= 2)
            v << qMakePair(QStringLiteral("EXA_CALIF_MAT"), QVariant(5 + id));
        db.append("ADM_EXAMENES", v);
        int position = 0;
        for (const auto& [n, outcome] : answers) {
            const int question = subject * 1000 + n;
            // The braced list is evaluated from left to right, so RES_SEGUNDOS sees the position
            // already raised by RES_POSICION: the first answer gets 21 s, the second 22 s, the
            // third 23 s. A wrong answer stores an option just as a right one does and differs by
            // RES_CORRECTA; a blank is a null option. Moving these pairs would change the expected
            // medians.
            db.append("ADM_RESPUESTAS",
                { { "RES_EXA_ID", id }, { "RES_POSICION", ++position }, { "RES_REA_ID", question },
                    { "RES_OPCION", outcome == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(question * 10 + 1) },
                    { "RES_CORRECTA", outcome == 1 ? 1 : 0 }, { "RES_SEGUNDOS", 20 + position } });
        }
    };
    // For k = 1 the questions are 3, 1 and 2, for k = 6 they are 18, 16 and 17. No question
    // repeats, so each topic ends with six questions seen.
    for (int k = 1; k <= 6; ++k)
        exam(k, student, 1251, { { 3 * k, 1 }, { 3 * k - 2, 2 }, { 3 * k - 1, k == 1 ? 0 : 1 } });
    // Five wrong answers of user 2 would show up under 1252 if the statistics did not filter by
    // student.
    exam(7, 2, 1252, { { 1, 2 }, { 2, 2 }, { 4, 2 }, { 5, 2 }, { 7, 2 } });
    // Comes after the last insert, so that the refresh sees the complete history.
    history::refreshQuestionRecords(db);
    db.disconnect();
}

// Returns one integer from the first row of the query, which has to name its column N. It serves
// for plain values such as EXA_TIPO AS N as well as for COUNT(*), and uses a connection of its
// own.
int count(const QString& sql)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    const int n = db.query(sql).integer(0, "N");
    db.disconnect();
    return n;
}

}

// Qt Test runs the private slots; the helpers before them are ordinary methods and are not taken
// for tests. A slot ending in _data supplies the rows for the slot of the same name. The folder is
// a member so that it outlives the screens, which cleanupTestCase destroys first.
class TestTopicScreen : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
    // Borrowed from screens() in initTestCase, not owned here.
    TopicStatsScreen* topics = nullptr;
    // The positions 0, 1 and 2 in the topic list are also the table rows in which these topics are
    // expected.
    const QString arithmetic = exam::subjectTopics(1251).at(0);
    const QString algebra = exam::subjectTopics(1251).at(1);
    const QString geometry = exam::subjectTopics(1251).at(2);

    // Takes the user's way through the chooser, which the back button is later expected to show
    // again. A failed QVERIFY returns from this helper alone; the calling test goes on with its
    // next line.
    void openTopics()
    {
        screens().gradeChooser->showScreen();
        QTest::mouseClick(screens().gradeChooser->topicsButton, Qt::LeftButton);
        QVERIFY(topics->isVisible());
    }

    // Hides whichever screens a test left open, so the next one starts from the chooser. The casts
    // give the braced list a single element type.
    void closeAll()
    {
        for (Screen* s : { static_cast<Screen*>(screens().review), static_cast<Screen*>(screens().subjectResult),
                 static_cast<Screen*>(screens().subjectExam), static_cast<Screen*>(screens().gradeChart),
                 static_cast<Screen*>(topics), static_cast<Screen*>(screens().gradeChooser),
                 static_cast<Screen*>(screens().examChooser) })
            if (s->isVisible())
                s->hide();
    }

    // The texts of row r from left to right: topic, questions, right, share, trend, median time,
    // unseen. A row beyond the subject's topics gives seven empty strings.
    QStringList tableRow(int r) const
    {
        QStringList texts;
        for (QLabel* cell : topics->cells[static_cast<std::size_t>(r)])
            texts << cell->text();
        return texts;
    }

private slots:
    void initTestCase()
    {
        folder = gui::openScreens();
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        // The screens exist only after openScreens(), so the pointer cannot be set earlier.
        topics = screens().topicStats;
        // Has to be the id under which the histories are written, or the screen would show another
        // student's statistics.
        Variables::UserId = student;
        Variables::UserName = QStringLiteral("ANA");
        Variables::AreaCode = QStringLiteral("1");
    }
    void cleanupTestCase() { destroyScreens(); }
    // Runs after each test and each data row, also when a check failed midway with screens still
    // open.
    void cleanup()
    {
        gui::cancelPending();
        closeAll();
    }

    // Relies on the fixture's database having no graded exams of this student, so it has to stay
    // ahead of the tests that write some.
    void studentWithoutHistory()
    {
        openTopics();
        QVERIFY(topics->emptyNote->isVisible());
        QVERIFY(topics->emptyNote->text().startsWith(QStringLiteral("Aún no tienes exámenes calificados.")));
        QVERIFY(topics->practiceButton->isHidden());
        QVERIFY(topics->table->isHidden());
        QVERIFY(topics->chartView->isHidden());
        QTest::mouseClick(topics->backButton, Qt::LeftButton);
        QVERIFY(!topics->isVisible());
        QVERIFY(screens().gradeChooser->isVisible());
    }

    // What the weakest topics and the practice say: a topic at 100 % is not called weak when every
    // topic that qualifies is at 100 %, and the hint states the rule that counts questions that came
    // up (blank ones too), not answers.
    void wordsOfTheWeakestAndThePractice_data()
    {
        QTest::addColumn<QList<int>>("outcomes"); // one question of Aritmética per exam: 1 right, 0 blank
        QTest::addColumn<QString>("title");
        // An empty note stands for a hidden label.
        QTest::addColumn<QString>("note");
        // An empty hint means that the practice button is enabled; otherwise the button is
        // disabled and the hint tells why.
        QTest::addColumn<QString>("hint");
        const QString rule = QStringLiteral("Podrás practicar cuando al menos 5 preguntas de un mismo tema te hayan "
                                            "salido en exámenes calificados (las que dejaste en blanco también "
                                            "cuentan).");
        // Five questions are enough to qualify, but 5 of 5 right leaves nothing to call weak.
        QTest::newRow("five right: all mastered")
            << QList<int> { 1, 1, 1, 1, 1 } << "Tus temas"
            << "Ningún tema débil: dominas todos los temas con al menos 5 preguntas, con el 100 % de aciertos en "
               "cada uno."
            << "No hay temas débiles que practicar: en todos llevas el 100 % de aciertos.";
        // One question short of five, so the topic is not judged even at 100 %.
        QTest::newRow("four right: none qualifies")
            << QList<int> { 1, 1, 1, 1 } << "Tus temas más débiles"
            << "Ningún tema tiene todavía 5 preguntas contestadas o dejadas en tus exámenes; sigue practicando para "
               "saber cuáles te cuestan más."
            << rule;
        // The blank brings the topic to five questions with 4 right, 80 %, so it qualifies and is
        // weak. If blanks were not counted, this row would read like the one above.
        QTest::newRow("four right and a blank: weak") << QList<int> { 1, 1, 0, 1, 1 } << "Tu tema más débil"
                                                      << ""
                                                      << "";
    }
    void wordsOfTheWeakestAndThePractice()
    {
        QFETCH(QList<int>, outcomes);
        QFETCH(QString, title);
        QFETCH(QString, note);
        QFETCH(QString, hint);
        {
            // The block ends before the screen opens, so the test's connection is closed by the
            // time the statistics are read.
            Connection db(Connection::mainDatabase);
            db.connect();
            db.execute("DELETE FROM ADM_RESPUESTAS");
            db.execute("DELETE FROM ADM_EXAMENES");
            for (int k = 0; k < outcomes.size(); ++k) {
                // Multiples of 3 are Aritmética: k = 0 gives 1251003, k = 4 gives 1251015. All
                // outcomes thus fall on one topic.
                const int question = 1251 * 1000 + 3 * (k + 1);
                db.append("ADM_EXAMENES",
                    { { "EXA_ID", k + 1 }, { "EXA_TITULO", 1251 }, { "EXA_TIPO", exam::subjectExamType },
                        { "EXA_USUA_ID", student }, { "EXA_AREA", 1 }, { "EXA_MATERIA", 1251 }, { "EXA_CALIF", 5 },
                        { "EXA_FECHAALTA", QDateTime(QDate(2016, 3, 1), QTime(10, 0)).addDays(k) } });
                db.append("ADM_RESPUESTAS",
                    { { "RES_EXA_ID", k + 1 }, { "RES_POSICION", 1 }, { "RES_REA_ID", question },
                        { "RES_OPCION",
                            outcomes[k] == 1 ? QVariant(question * 10 + 1) : QVariant(QMetaType(QMetaType::Int)) },
                        { "RES_CORRECTA", outcomes[k] }, { "RES_SEGUNDOS", 20 } });
            }
            history::refreshQuestionRecords(db);
            db.disconnect();
        }
        openTopics();
        QTest::mouseClick(topics->subjectButtons[1], Qt::LeftButton); // Pensamiento Matemático
        QCOMPARE(topics->weakTitle->text(), title);
        // A hidden label counts as an empty note, whatever text it may still hold.
        QCOMPARE(topics->weakNote->isVisible() ? topics->weakNote->text() : QString(), note);
        QCOMPARE(topics->practiceButton->isEnabled(), hint.isEmpty());
        if (!hint.isEmpty())
            QCOMPARE(topics->practiceHint->text(), hint);
        // The height the wrapped text needs at the label's present width must fit the label, or
        // the longer messages would be cut off.
        QVERIFY(topics->weakNote->heightForWidth(topics->weakNote->width()) <= topics->weakNote->height());
        QVERIFY(topics->practiceHint->heightForWidth(topics->practiceHint->width()) <= topics->practiceHint->height());
    }

    void knownHistory()
    {
        writeHistory();
        openTopics();
        QVERIFY(topics->emptyNote->isHidden());
        // No subject has been clicked yet: the screen has to open on 1251 by itself, the one
        // subject this student has exams in.
        QCOMPARE(topics->currentSubject(), 1251);
        QVERIFY(topics->subjectButtons[1]->isCurrent());
        QCOMPARE(topics->weakTitle->text(), QStringLiteral("Tus tres temas más débiles"));
        QCOMPARE(topics->weakNames[0]->text(), QStringLiteral("1. Álgebra — 0 % de aciertos"));
        QCOMPARE(topics->weakNames[1]->text(), QStringLiteral("2. Geometría — 83 % de aciertos"));
        // A topic at 100 % is still listed here because others that qualify are below it; the
        // title changes only when all of them are at 100 %.
        QCOMPARE(topics->weakNames[2]->text(), QStringLiteral("3. Aritmética — 100 % de aciertos"));
        // Each topic has ten questions in the bank and six came up, which leaves four unseen.
        QCOMPARE(topics->weakDetails[0]->text().section('\n', 0, 0),
            QStringLiteral("Acertaste 0 de 6 preguntas · 4 de 10 del banco sin ver"));
        // Álgebra is second in each exam, so each of its times is 20 + 2 = 22 s.
        QCOMPARE(topics->weakDetails[0]->text().section('\n', 1),
            QStringLiteral("Tiempo mediano: 22.0 s · ritmo: 57.6 s (más rápido)"));

        // The trend compares the last five exams, 2 to 6, with the earlier one, exam 1. Aritmética
        // is right in both parts and Álgebra wrong in both, so neither changes.
        QCOMPARE(tableRow(0), (QStringList { arithmetic, "6", "6", "100 %", "= sin cambio", "21.0 s", "4 de 10" }));
        QCOMPARE(tableRow(1), (QStringList { algebra, "6", "6", "0 %", "= sin cambio", "22.0 s", "4 de 10" }));
        // 5 of 6 right is 83 %. Geometría was blank in exam 1, 0 of 1, and right in exams 2 to 6,
        // 5 of 5, so it rises by 100 points.
        QCOMPARE(tableRow(2), (QStringList { geometry, "6", "5", "83 %", "▲ 100 puntos", "23.0 s", "4 de 10" }));
        QCOMPARE(tableRow(3).mid(1, 4), (QStringList { "0", "0", "—", "—" }));
        // The subject has five topics, so row 5 is a spare one and its seven cells must be blank.
        QCOMPARE(tableRow(5), (QStringList(7)));

        // The chart: the topics from the top in list order, every exam and the last five.
        const QStringList categories = topics->topicAxis->categories();
        QCOMPARE(categories.size(), 5);
        // The category axis counts from the bottom, so the first topic of the list is the last
        // category. The bars below are therefore looked up by topic name, not by list position.
        QCOMPARE(categories.back(), arithmetic);
        const int g = static_cast<int>(categories.indexOf(geometry));
        // The chart keeps the unrounded share, 83.33…, where the table shows 83 %, hence the
        // tolerance.
        QVERIFY(qAbs(topics->overallSet->at(g) - 500.0 / 6) < 1e-9);
        QCOMPARE(topics->recentSet->at(g), 100.0);
        QCOMPARE(topics->overallSet->at(static_cast<int>(categories.indexOf(algebra))), 0.0);

        // The other student's exam of 1252 is not this student's.
        QTest::mouseClick(topics->subjectButtons[0], Qt::LeftButton);
        QCOMPARE(topics->currentSubject(), 1252);
        QVERIFY(topics->weakNote->isVisible());
        QVERIFY(topics->weakNote->text().startsWith(QStringLiteral("Aún no tienes respuestas de esta materia.")));
        QVERIFY(topics->chartView->isHidden());
        QVERIFY(!topics->practiceButton->isEnabled());
        // The topics stay listed with zeros even when the subject has no answers.
        QCOMPARE(tableRow(0).mid(1, 2), (QStringList { "0", "0" }));
    }

    // The practice: unseen questions of the weak topics first, then the missed ones; graded and
    // reviewed on the subject exam's screens, back to the statistics, out of the grade history.
    void practiceFromWeakTopics()
    {
        writeHistory();
        openTopics();
        QTest::mouseClick(topics->subjectButtons[1], Qt::LeftButton);
        QVERIFY(topics->practiceButton->isEnabled());
        QTest::mouseClick(topics->practiceButton, Qt::LeftButton);
        // From here on exam is the screen, while exam:: still names the namespace.
        SubjectExamScreen* exam = screens().subjectExam;
        QVERIFY(exam->isVisible());
        QVERIFY(exam->practising());
        QCOMPARE(exam->titleLabel->text(), QStringLiteral("PRÁCTICA DE TEMAS"));
        QCOMPARE(exam->subjectLabel->text(), QStringLiteral("Pensamiento Matemático"));
        QCOMPARE(Variables::QuestionCount, 25);
        QCOMPARE(
            count(QStringLiteral("SELECT EXA_TIPO AS N FROM ADM_EXAMENES WHERE EXA_ID = %1").arg(Variables::ExamId)),
            exam::practiceExamType);

        const QList<int> drawn = exam_driver::drawnQuestions();
        QCOMPARE(drawn.size(), 25);
        QSet<int> unseen;
        // Exams 1 to 6 used numbers 1 to 18, so 19 to 30 are unseen, four in each topic. All three
        // topics are among the weakest, so all twelve belong to the practice's first choice.
        for (int n : { 19, 22, 25, 28, 21, 24, 27, 30, 20, 23, 26, 29 })
            unseen << 1251000 + n;
        // Geometría's 2 was left blank in exam 1, which counts as missed alongside the six wrong
        // ones of Álgebra: 1, 4, 7, 10, 13 and 16.
        QSet<int> missed { 1251002 };
        for (int k = 1; k <= 6; ++k)
            missed << 1251000 + 3 * k - 2;
        // Compared as sets, since the order inside a class is random. The 25 places go to 12
        // unseen, then 7 missed, and the last 6 to questions answered right the last time.
        QCOMPARE(QSet<int>(drawn.begin(), drawn.begin() + 12), unseen);
        QCOMPARE(QSet<int>(drawn.begin() + 12, drawn.begin() + 19), missed);

        // Just the twelve unseen questions are answered, all correctly; the other 13 stay blank.
        // The grade is 12 / 25 × 10 = 4.80.
        for (int p = 1; p <= 12; ++p) {
            exam_driver::show(p);
            exam_driver::answer(p, exam_driver::correctLetter(p));
        }
        exam_driver::gradeNow(exam);
        SubjectResultScreen* result = screens().subjectResult;
        QVERIFY(result->isVisible());
        QCOMPARE(result->gradeValue->text(), QStringLiteral("4.80"));
        QVERIFY(result->practiceNote->isVisible());
        const int practiceId = Variables::ExamId;
        // The blank questions are recorded too, so there are 25 rows and not 12.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) AS N FROM ADM_RESPUESTAS WHERE RES_EXA_ID = %1").arg(practiceId)),
            25);
        // The grade goes to EXA_CALIF, while the subject's own column, which the grade history
        // reads, stays null.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM ADM_EXAMENES WHERE EXA_ID = %1 AND EXA_MATERIA = 1251 "
                                      "AND EXA_CALIF_MAT IS NULL AND EXA_CALIF = 4.8")
                           .arg(practiceId)),
            1);

        // The review is the practice's, and leads back to the statistics, which have learnt from it.
        QTest::mouseClick(result->reviewButton, Qt::LeftButton);
        ReviewScreen* review = screens().review;
        QVERIFY(review->isVisible());
        QCOMPARE(review->titleLabel->text(), QStringLiteral("PRÁCTICA DE TEMAS"));
        QTest::mouseClick(review->menuButton, Qt::LeftButton);
        QVERIFY(!review->isVisible());
        QVERIFY(topics->isVisible());
        QVERIFY(!screens().examChooser->isVisible());
        QCOMPARE(topics->currentSubject(), 1251);
        // Six exams of three questions make 18, and the practice adds its 25, blanks included.
        QCOMPARE(topics->statistics().find(1251)->questions, 18 + 25);
        QCOMPARE(tableRow(0).at(6), QStringLiteral("0 de 10")); // every unseen Aritmética came up

        // Its grade is in no history: the chart of Pensamiento Matemático keeps its two grades.
        QTest::mouseClick(topics->backButton, Qt::LeftButton);
        QTest::mouseClick(screens().gradeChooser->mathematicsButton, Qt::LeftButton);
        QVERIFY(screens().gradeChart->isVisible());
        // The two are exams 1 and 2 of writeHistory(); the practice would be a third.
        QCOMPARE(static_cast<int>(screens().gradeChart->exams().size()), 2);
    }

    // After a practice, an ordinary exam is an ordinary exam again and leads back to the chooser.
    void ordinaryExamAfterAPractice()
    {
        // Also clears away the practice stored by the test before.
        writeHistory();
        openTopics();
        // Uses the subject the screen opens on, without choosing one first.
        QTest::mouseClick(topics->practiceButton, Qt::LeftButton);
        QVERIFY(screens().subjectExam->practising());
        exam_driver::leave();
        QVERIFY(!screens().subjectExam->isVisible());
        // Leaving a practice ungraded leads back to the statistics as well.
        QVERIFY(topics->isVisible());
        // The statistics have to be hidden first, or the last check could not tell whether leaving
        // the ordinary exam had opened them.
        closeAll();
        SubjectExamScreen* exam = exam_driver::start(1251);
        // The state of a practice must not carry over into the next exam: its flag, title and
        // stored type are each checked.
        QVERIFY(!exam->practising());
        QCOMPARE(exam->titleLabel->text(), QStringLiteral("EXAMEN POR MATERIA"));
        QCOMPARE(
            count(QStringLiteral("SELECT EXA_TIPO AS N FROM ADM_EXAMENES WHERE EXA_ID = %1").arg(Variables::ExamId)),
            exam::subjectExamType);
        exam_driver::leave();
        QVERIFY(screens().examChooser->isVisible());
        QVERIFY(!topics->isVisible());
    }
};

// The include after this line brings in Qt's meta-object code for the Q_OBJECT class declared in
// this source, so it has to follow the complete class.
OSKA_GUI_TEST_MAIN(TestTopicScreen)
#include "test_topicscreen.moc"
