// The grade history against a real database: which exams count, the chooser's notices, the chart and
// its table of ten, and the comparison with last year's admission averages.

#include "support/Fixture.h"
#include "support/Gui.h"

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "careers/CareerCatalogueScreen.h"
#include "core/data/Connection.h"
#include "core/history/GradeHistory.h"
#include "exam/ExamChooserScreen.h"
#include "guidance/InstructionsScreen.h"
#include "guidance/NoticeBox.h"
#include "history/GradeChartScreen.h"
#include "history/GradeChooserScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Look.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>

namespace {

// One exam record as the tests store it: whose, of what, and the grade in one grade column
// (an invalid grade leaves the column empty, as for an exam never graded).
struct Exam {
    // Goes into EXA_USUA_ID. init() signs in student 1, so a row with 2 here belongs to somebody
    // else and must not count.
    int user;
    // Goes into EXA_MATERIA and has to agree with the subject code of the choice clicked: 1251 for
    // gbMAT2, 9998 for the general exam behind gbEGS2.
    int subject;
    QString column;
    // An invalid value and 0.0 make different rows: the first leaves the column out of the insert,
    // the second writes a zero. The chooser must treat both as no grade.
    QVariant grade;
};
using Exams = QList<Exam>;

// Both texts begin with a comma because the student's name goes before them: the whole notice
// reads "ANA, no tienes...". The tests compare it letter by letter.
const QString subjectNone = QStringLiteral(", no tienes calificaciones registradas para esta materia");
const QString generalNone = QStringLiteral(", no tienes calificaciones registradas en este examen");

// Shared by successive store() calls, so a second call in one test goes on numbering instead of
// repeating an EXA_ID.
int lastExamId = 0;

// Removes the exams of every student and restarts the numbering with them. Both must go together:
// store() derives the dates from the ids, and tablePaging expects the first exam to fall on the
// first date.
void clearExams()
{
    Connection db(Connection::mainDatabase);
    db.connect();
    db.execute("DELETE FROM ADM_EXAMENES");
    db.disconnect();
    lastExamId = 0;
}

// Inserts the exams in list order with rising ids, each dated one day after the one before. After
// clearExams() the third exam gets EXA_ID 3 and, by default, 3 January 2016 at 9:00.
void store(const Exams& exams, const QDateTime& firstDate = QDateTime(QDate(2016, 1, 1), QTime(9, 0)))
{
    Connection db(Connection::mainDatabase);
    db.connect();
    for (const Exam& e : exams) {
        ++lastExamId;
        Values v { { "EXA_ID", lastExamId }, { "EXA_USUA_ID", e.user }, { "EXA_MATERIA", e.subject },
            { "EXA_TITULO", e.subject }, { "EXA_TIPO", 1 }, { "EXA_AREA", 1 },
            { "EXA_FECHAALTA", firstDate.addDays(lastExamId - 1) } };
        // The grade joins the row only when there is one, under the column the test named, so an
        // exam can also be graded in a column that does not fit its subject.
        if (e.grade.isValid())
            v << qMakePair(e.column, e.grade);
        db.append("ADM_EXAMENES", v);
    }
    db.disconnect();
}

// Grade of the k-th exam of a paging test: every one different, all above 0.
double gradeOf(int k) { return (k % 10) + 0.25 + (k / 10) * 0.01; }

// Looks a choice up by the name of its button, so the tests take subject and column from the
// program's own table. The result refers to an element of that table and is not a copy.
const history::Choice& choiceOf(const QString& button)
{
    for (const auto& c : history::choices())
        if (c.button == button)
            return c;
    // qFatal ends the program, so no return is needed after the loop. A button name that matches
    // no choice is a mistake in the test itself.
    qFatal("no choice %s", qPrintable(button));
}

// Keeps only the heights of the points, in series order. The horizontal positions are checked
// separately where they matter.
QList<double> valuesOf(const QLineSeries* s)
{
    QList<double> v;
    for (const QPointF& p : s->points())
        v << p.y();
    return v;
}

// Values read back from NUMERIC columns, compared to the last bit that matters.
bool sameValues(const QList<double>& got, const QList<double>& wanted)
{
    // The sizes are compared first, since the loop indexes both lists by the length of the first.
    if (got.size() != wanted.size())
        return false;
    // The tolerance takes in the rounding of decimal fractions: an average of 78.5 brought down to
    // 7.85 need not give the same double as the literal 7.85.
    for (int i = 0; i < got.size(); ++i)
        if (qAbs(got[i] - wanted[i]) > 1e-9)
            return false;
    return true;
}

// Seventeen significant digits tell any two different doubles apart, so a failure message shows
// even a difference that shorter text would round away.
QString listText(const QList<double>& v)
{
    QStringList parts;
    for (double d : v)
        parts << QString::number(d, 'g', 17);
    return parts.join(' ');
}

// A macro, so that a failure is reported at the line of the test and leaves the calling function,
// which must return void. Put a braced list in parentheses, because the preprocessor splits
// arguments at commas inside braces. Both arguments appear twice in the expansion, so they should
// have no side effects.
#define COMPARE_VALUES(got, wanted)                                                                                    \
    QVERIFY2(sameValues(got, wanted), qPrintable(listText(got) + " / " + listText(wanted)))

}

// Lets QtTest carry a whole list of exams in a data column, for addColumn<Exams> and QFETCH. It
// specialises a Qt template and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Exams)

class TestHistory : public QObject {
    Q_OBJECT
    std::unique_ptr<fixture::ProgramFolder> folder;
    // Taken from screens() in initTestCase() and not owned here; destroyScreens() ends its life.
    GradeChooserScreen* chooser = nullptr;
    // One chart serves all the tests, so whatever a test leaves in it is still there for the next
    // unless init(), cleanup() or showing the chart again resets it.
    GradeChartScreen* chart = nullptr;

    // Clicks a choice of the chooser; returns the notice it showed (empty: none).
    QString choose(const QString& button)
    {
        // The order matters: the answer to a notice is prepared before the click that may raise
        // it, and cancelled afterwards because a choice with two or more grades shows none.
        // Otherwise it would still be waiting at the next click.
        QString notice;
        gui::acceptNextNotice(&notice);
        gui::click(chooser, button);
        gui::cancelPending();
        return notice;
    }

    // Opens the chart of `button` with `n` graded exams of the student, dated a day apart.
    void openChartWith(const QString& button, int n)
    {
        // Subject and column come from the choice, so the same helper serves all the buttons. n
        // must be at least 2, since fewer grades bring a notice instead of the chart. gradeOf()
        // stays above 0 even at round numbers (the 10th is 0.26), so no exam is dropped as
        // ungraded.
        const history::Choice& c = choiceOf(button);
        Exams exams;
        for (int k = 1; k <= n; ++k)
            exams << Exam { 1, c.subjectCode, c.gradeColumn, gradeOf(k) };
        store(exams);
        // An empty notice means that the click went straight to the chart.
        QCOMPARE(choose(button), QString());
        QVERIFY(chart->isVisible());
    }

    // Picks a zone by its visible text. Setting the index from code emits the box's index-changed
    // signal, but not activated(), and only when the index really changes.
    void chooseRegion(const QString& name)
    {
        const int i = chart->regionBox->findText(name);
        // findText() gives -1 for an unknown name, and setting that index would silently clear the
        // choice instead of failing.
        QVERIFY2(i >= 0, qPrintable(name));
        chart->regionBox->setCurrentIndex(i);
    }

    // The names stand in the order of the box, so a position found with indexOf() in this list is
    // also a valid index for careerBox.
    QStringList careerBox() const
    {
        QStringList names;
        for (int i = 0; i < chart->careerBox->count(); ++i)
            names << chart->careerBox->itemText(i);
        return names;
    }

private slots:
    // Runs once, before the tests. The careers added here stay for the whole run, because
    // clearExams() empties only the exam table; changing them changes the lists and lines that
    // later tests expect.
    void initTestCase()
    {
        folder = gui::openScreens();
        // When initTestCase() fails QtTest runs none of the tests, so they can rely on the folder
        // and the screens being there.
        QVERIFY2(folder->ok(), qPrintable(folder->error));
        chooser = screens().gradeChooser;
        chart = screens().gradeChart;
        Connection db(Connection::mainDatabase);
        db.connect();
        // Careers of area 1 besides the content's: one without averages, two of one name, and two
        // names whose order depends on their accents.
        const int base = db.query("Select max(CALCAR_ID) as M from ADM_CALIFICACIONESDECARRERAS").integer(0, "M");
        // Ids count up from the highest one in the content, so they cannot clash with it. This
        // career fills in no average column at all; choosing it must draw a line at 0.
        db.append("ADM_CALIFICACIONESDECARRERAS",
            { { "CALCAR_ID", base + 1 }, { "CALCAR_REGION", 1 }, { "CALCAR_AREAS", 1 },
                { "CALCAR_NOMBRE", "Carrera sin datos" } });
        // Two careers with the same name in the same region but averages of 90 and 20, so the line
        // drawn shows which of them was looked up.
        db.append("ADM_CALIFICACIONESDECARRERAS",
            { { "CALCAR_ID", base + 2 }, { "CALCAR_REGION", 3 }, { "CALCAR_AREAS", 1 },
                { "CALCAR_NOMBRE", "Carrera repetida" }, { "CALCAR_MAT", 90 } });
        db.append("ADM_CALIFICACIONESDECARRERAS",
            { { "CALCAR_ID", base + 3 }, { "CALCAR_REGION", 3 }, { "CALCAR_AREAS", 1 },
                { "CALCAR_NOMBRE", "Carrera repetida" }, { "CALCAR_MAT", 20 } });
        // Fisioterapia goes in before Física although it must be listed after it. With í taken as
        // i, the names differ first at c against o and Física leads; by bare character codes í
        // comes after i and the order would be reversed.
        db.append("ADM_CALIFICACIONESDECARRERAS",
            { { "CALCAR_ID", base + 4 }, { "CALCAR_REGION", 4 }, { "CALCAR_AREAS", 1 },
                { "CALCAR_NOMBRE", "Fisioterapia" }, { "CALCAR_MAT", 60 } });
        db.append("ADM_CALIFICACIONESDECARRERAS",
            { { "CALCAR_ID", base + 5 }, { "CALCAR_REGION", 4 }, { "CALCAR_AREAS", 1 }, { "CALCAR_NOMBRE", "Física" },
                { "CALCAR_MAT", 61 } });
        // An average of 100 is the highest mark, drawn at 10 on the upper edge of the scale. Its
        // id, base + 40, keeps clear of the loop below, which uses base + 6 to base + 19.
        db.append("ADM_CALIFICACIONESDECARRERAS",
            { { "CALCAR_ID", base + 40 }, { "CALCAR_REGION", 5 }, { "CALCAR_AREAS", 1 },
                { "CALCAR_NOMBRE", "Carrera perfecta" }, { "CALCAR_MAT", 100 } });
        // A long list of long names in one region, as the real regions have.
        for (int k = 1; k <= 14; ++k)
            db.append("ADM_CALIFICACIONESDECARRERAS",
                { { "CALCAR_ID", base + 5 + k }, { "CALCAR_REGION", 5 }, { "CALCAR_AREAS", 1 },
                    { "CALCAR_NOMBRE",
                        QStringLiteral("Licenciatura en Ingeniería de Sistemas Agroindustriales y Ambientales %1")
                            .arg(k, 2, 10, QLatin1Char('0')) } });
        db.disconnect();
    }
    // The screens go while the program folder still exists, since the folder member lives until
    // the test object is destroyed.
    void cleanupTestCase() { destroyScreens(); }

    // Runs before each test and each data row, so every case starts with no exams, student 1
    // called ANA, and area 1. The area has to be set again because regionsAndCareers() changes it
    // to 2.
    void init()
    {
        clearExams();
        Variables::UserId = 1;
        Variables::UserName = "ANA";
        Variables::AreaCode = "1";
        chart->hide();
        chooser->showScreen();
    }
    // QtTest calls this after a failed test too, so a chart left open by a failure is closed
    // properly and does not reach the next case.
    void cleanup()
    {
        gui::cancelPending();
        if (chart->isVisible())
            chart->closeScreen();
    }

    // --- the pure parts ---

    void contrastRatios_data()
    {
        // The wanted values agree with the WCAG formula, (lighter + 0.05) / (darker + 0.05) on
        // relative luminance: black and white give 1.05 / 0.05 = 21, and lime with its luminance
        // of 0.7152 gives 1.05 / 0.7652 = 1.37.
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same colour") << QColor(0, 128, 128) << QColor(0, 128, 128) << 1.0;
        QTest::newRow("lime on white") << QColor(0, 255, 0) << QColor(Qt::white) << 1.37;
        // Here the lighter colour comes first, unlike in the first row: the result must not depend
        // on the order of the arguments.
        QTest::newRow("either order") << QColor(Qt::white) << QColor(0, 0, 255) << 8.59;
        QTest::newRow("maroon on white") << QColor(122, 28, 42) << QColor(Qt::white) << 10.36;
    }
    void contrastRatios()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        const double got = look::contrastRatio(a, b);
        // The table holds ratios rounded to two decimals, hence the margin of 0.01.
        QVERIFY2(qAbs(got - ratio) < 0.01, qPrintable(QString::number(got)));
    }

    // --- the chooser ---

    void noGradeNotice_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Exams>("exams");
        QTest::addColumn<QString>("notice");
        // One row for each choice the program offers, so a choice added to the table is tested
        // too. Subject 9998, the general exam, has its own wording.
        for (const auto& c : history::choices())
            QTest::newRow(qPrintable(c.button + " without exams"))
                << c.button << Exams {} << "ANA" + (c.subjectCode == 9998 ? generalNone : subjectNone);
        // Two exams would be enough for a chart if a grade of 0 counted.
        QTest::newRow("only grades of 0")
            << "gbMAT2" << Exams { { 1, 1251, "EXA_CALIF_MAT", 0.0 }, { 1, 1251, "EXA_CALIF_MAT", 0.0 } }
            << "ANA" + subjectNone;
        QTest::newRow("exams never graded") << "gbRLM2"
                                            << Exams { { 1, 1252, "EXA_CALIF_RM", {} }, { 1, 1252, "EXA_CALIF_RM", {} },
                                                   { 1, 1252, "EXA_CALIF_RM", 0.0 } }
                                            << "ANA" + subjectNone;
        // Three good grades, all of student 2. If the query forgot the student, they would open
        // the chart.
        QTest::newRow("another student's exams")
            << "gbRV2"
            << Exams { { 2, 1254, "EXA_CALIF_RV", 8.0 }, { 2, 1254, "EXA_CALIF_RV", 9.0 },
                   { 2, 1254, "EXA_CALIF_RV", 6.0 } }
            << "ANA" + subjectNone;
        // The right column under the wrong subjects: gbESP2 belongs to 1253, and these exams are
        // of 1251 and 1252. Filtering by column alone would find two grades.
        QTest::newRow("another subject in the same column")
            << "gbESP2" << Exams { { 1, 1251, "EXA_CALIF_ESP", 8.0 }, { 1, 1252, "EXA_CALIF_ESP", 9.0 } }
            << "ANA" + subjectNone;
        // Covers both halves of the filter: two exams of subject 9998 without a grade in
        // EXA_CALIF_EGS, and one with that grade but under subject 1251. None meets both
        // conditions.
        QTest::newRow("general exams graded in another column")
            << "gbEGS2"
            << Exams { { 1, 9998, "EXA_CALIF_RM", 8.0 }, { 1, 9998, "EXA_CALIF_MAT", 7.0 },
                   { 1, 1251, "EXA_CALIF_EGS", 7.0 } }
            << "ANA" + generalNone;
    }
    void noGradeNotice()
    {
        QFETCH(QString, button);
        QFETCH(Exams, exams);
        QFETCH(QString, notice);
        // The exams must be stored before the click, because the click is what makes the chooser
        // look for them.
        store(exams);
        QCOMPARE(choose(button), notice);
        // A notice leaves the student where they were: no chart, and the chooser still open.
        QVERIFY(!chart->isVisible());
        QVERIFY(chooser->isVisible());
    }

    void oneGradeNotice_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Exams>("exams");
        QTest::addColumn<QString>("notice");
        const QString one = QStringLiteral("Sólo tienes una calificación para esta materia: ");
        // Only the third exam counts. The others fall out one by one: a grade of 0, another
        // student, another subject, and no grade. The 7.5 that remains is shown with two decimals.
        QTest::newRow("7.5 among others that do not count")
            << "gbMAT2"
            << Exams { { 1, 1251, "EXA_CALIF_MAT", 0.0 }, { 2, 1251, "EXA_CALIF_MAT", 9.0 },
                   { 1, 1251, "EXA_CALIF_MAT", 7.5 }, { 1, 1252, "EXA_CALIF_MAT", 6.0 },
                   { 1, 1251, "EXA_CALIF_MAT", {} } }
            << one + "7.50";
        QTest::newRow("a perfect grade") << "gbRV2" << Exams { { 1, 1254, "EXA_CALIF_RV", 10.0 } } << one + "10.00";
        QTest::newRow("analítico") << "gbRLM2" << Exams { { 1, 1252, "EXA_CALIF_RM", 4.4 } } << one + "4.40";
        QTest::newRow("lengua") << "gbESP2" << Exams { { 1, 1253, "EXA_CALIF_ESP", 9.0 } } << one + "9.00";
        // The general exam is not a subject, so its notice leaves out "para esta materia".
        QTest::newRow("general exam") << "gbEGS2" << Exams { { 1, 9998, "EXA_CALIF_EGS", 7.5 } }
                                      << QStringLiteral("Sólo tienes una calificación: 7.50");
    }
    void oneGradeNotice()
    {
        QFETCH(QString, button);
        QFETCH(Exams, exams);
        QFETCH(QString, notice);
        store(exams);
        QCOMPARE(choose(button), notice);
        QVERIFY(!chart->isVisible());
    }

    void twoGradesOpenTheChart_data()
    {
        // Each row ties a button to everything its choice stands for: the subject code and grade
        // column that select the exams, the career column used for the comparison, and the heading
        // of the chart.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("subject");
        QTest::addColumn<QString>("gradeColumn");
        QTest::addColumn<QString>("careerColumn");
        QTest::addColumn<QString>("title");
        QTest::newRow("gbRLM2") << "gbRLM2" << 1252 << "EXA_CALIF_RM"
                                << "CALCAR_RM"
                                << "Pensamiento Analítico";
        QTest::newRow("gbMAT2") << "gbMAT2" << 1251 << "EXA_CALIF_MAT"
                                << "CALCAR_MAT"
                                << "Pensamiento Matemático";
        QTest::newRow("gbRV2") << "gbRV2" << 1254 << "EXA_CALIF_RV"
                               << "CALCAR_RV"
                               << "CCE: Comprensión Lectora";
        QTest::newRow("gbESP2") << "gbESP2" << 1253 << "EXA_CALIF_ESP"
                                << "CALCAR_ESP"
                                << "CCE: Estructura de la Lengua";
        // The one choice whose two columns do not share an ending: EXA_CALIF_EGS is compared with
        // CALCAR_GLOBAL.
        QTest::newRow("gbEGS2") << "gbEGS2" << 9998 << "EXA_CALIF_EGS"
                                << "CALCAR_GLOBAL"
                                << "Examen General";
    }
    void twoGradesOpenTheChart()
    {
        QFETCH(QString, button);
        QFETCH(int, subject);
        QFETCH(QString, gradeColumn);
        QFETCH(QString, careerColumn);
        QFETCH(QString, title);
        // The other student's 9.5 lies between the two grades by id, so it would show up in the
        // middle of the series if it were let in.
        store(
            { { 1, subject, gradeColumn, 6.0 }, { 2, subject, gradeColumn, 9.5 }, { 1, subject, gradeColumn, 8.25 } });
        QCOMPARE(choose(button), QString());
        QVERIFY(chart->isVisible());
        QVERIFY(chooser->isVisible()); // stays underneath
        // The choice is left in the global Variables, so these four must hold the new values once
        // the chart is open.
        QCOMPARE(Variables::SubjectCode, subject);
        QCOMPARE(Variables::GradeColumn, gradeColumn);
        QCOMPARE(Variables::CareerGradeColumn, careerColumn);
        QCOMPARE(Variables::HistoryTitle, title);
        QCOMPARE(chart->subjectHeading->text(), title);
        QCOMPARE(chart->studentName->text(), QStringLiteral("ANA"));
        COMPARE_VALUES(valuesOf(chart->gradeSeries), (QList<double> { 6.0, 8.25 }));
    }

    void sectionBar_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("opens");
        QTest::newRow("instructions") << "gb4"
                                      << "TfrmInstruc";
        QTest::newRow("careers") << "gb2"
                                 << "TfrmCarreras";
        QTest::newRow("exams") << "gb5"
                               << "TForm4";
    }
    void sectionBar()
    {
        QFETCH(QString, button);
        QFETCH(QString, opens);
        gui::click(chooser, "gb6"); // this section: nothing happens
        QVERIFY(chooser->isVisible());
        gui::click(chooser, button);
        QWidget* target = nullptr;
        // The target is found by object name among the application's top-level widgets. That list
        // includes hidden windows, so finding it does not show that it opened; visibility is
        // checked afterwards.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == opens)
                target = w;
        QVERIFY(target && target->isVisible());
        QVERIFY(!chooser->isVisible());
        target->close();
        // Compared as a difference, because the count goes on from one data row to the next.
        const int before = gui::terminateCount();
        chooser->showScreen();
        gui::click(chooser, "gbsalir");
        QCOMPARE(gui::terminateCount(), before + 1);
    }

    // --- the chart and its table ---

    void chartShowsEveryExamInRecordOrder()
    {
        // Stored out of date order: the record order (EXA_ID) decides, and two exams of one day
        // share their label.
        const QDateTime day(QDate(2016, 3, 5), QTime(10, 30));
        Connection db(Connection::mainDatabase);
        db.connect();
        // Each pair is an EXA_ID and its date, listed in the order of insertion. Neither that
        // order nor the dates follow the ids, so the three possible orders give different series.
        const QList<QPair<int, QDateTime>> rows { { 7, day.addDays(3) }, { 3, day }, { 5, day.addSecs(3600) },
            { 9, day.addDays(-40) } };
        // Matched to the rows by position: exam 7 has 9.0 and exam 3 has 6.5. Sorted by id (3, 5,
        // 7, 9) they become 6.5, 7.25, 9.0, 8.0.
        const QList<double> grades { 9.0, 6.5, 7.25, 8.0 };
        for (int i = 0; i < rows.size(); ++i)
            db.append("ADM_EXAMENES",
                { { "EXA_ID", rows[i].first }, { "EXA_USUA_ID", 1 }, { "EXA_MATERIA", 1251 },
                    { "EXA_FECHAALTA", rows[i].second }, { "EXA_CALIF_MAT", grades[i] } });
        db.disconnect();
        QCOMPARE(choose("gbMAT2"), QString());
        COMPARE_VALUES(valuesOf(chart->gradeSeries), (QList<double> { 6.5, 7.25, 9.0, 8.0 }));
        QCOMPARE(chart->pointLabels(), (QStringList { "05/03/16", "05/03/16", "08/03/16", "25/01/16" }));
        // QCategoryAxis wants its labels unique, so a count of 4 shows that the second exam of 5
        // March still got a category of its own despite the repeated date.
        QCOMPARE(chart->bottomAxis->count(), 4);
        QCOMPARE(chart->dateCells[0]->text(), QStringLiteral("05/03/16"));
        QCOMPARE(chart->gradeCells[0]->text(), QStringLiteral("6.50"));
        QCOMPARE(chart->gradeCells[2]->text(), QStringLiteral("9.00"));
        QCOMPARE(chart->dateCells[3]->text(), QStringLiteral("25/01/16"));
        // With four exams the fifth column of the table has nothing to show and must be blank.
        QVERIFY(chart->dateCells[4]->text().isEmpty());
        QVERIFY(chart->gradeCells[4]->text().isEmpty());
    }

    void chartLooksAsDesigned()
    {
        openChartWith("gbRLM2", 3);
        QCOMPARE(chart->gradeSeries->name(), QStringLiteral("CALIFICACIONES"));
        QCOMPARE(chart->averageSeries->name(), QStringLiteral("PROMEDIO CARRERA 2015"));
        QCOMPARE(chart->gradeSeries->color(), QColor(0, 255, 0));
        QCOMPARE(chart->averageSeries->color(), QColor(0, 0, 255));
        QCOMPARE(chart->averageSeries->lightMarker().size(), QSize(3, 3));
        QCOMPARE(chart->gradeSeries->pen().width(), 2);
        QCOMPARE(chart->averageSeries->pen().width(), 2);
        QCOMPARE(chart->chart->legend()->alignment(), Qt::AlignTop);
        // The labels stand upright; the absolute value accepts a turn in either direction.
        QCOMPARE(qAbs(chart->bottomAxis->labelsAngle()), 90);
        QVERIFY(!chart->gradeSeries->pointLabelsVisible());
        QVERIFY(chart->averageSeries->points().isEmpty()); // until a career is chosen
    }

    void sameDayExamsAreToldApartInTheTable()
    {
        const QDate day(2016, 3, 5);
        Connection db(Connection::mainDatabase);
        db.connect();
        // By id, the first and third exams share 5 March, with one of the 6th between them, so
        // looking only at neighbours would not find the repeated day.
        const QList<QDateTime> dates { QDateTime(day, QTime(10, 30)), QDateTime(day.addDays(1), QTime(9, 0)),
            QDateTime(day, QTime(12, 45)) };
        for (int i = 0; i < dates.size(); ++i)
            db.append("ADM_EXAMENES",
                { { "EXA_ID", i + 1 }, { "EXA_USUA_ID", 1 }, { "EXA_MATERIA", 1251 }, { "EXA_FECHAALTA", dates[i] },
                    { "EXA_CALIF_MAT", 6.0 + i } });
        db.disconnect();
        QCOMPARE(choose("gbMAT2"), QString());
        QStringList shown;
        for (int k = 0; k < 3; ++k)
            shown << chart->dateCells[k]->text() + ' ' + chart->timeCells[k]->text();
        // The time appears only where the day is repeated. The exam of 6 March is alone on its
        // day, so its text ends at the space.
        QCOMPARE(shown, (QStringList { "05/03/16 10:30", "06/03/16 ", "05/03/16 12:45" }));
        // The time cell without text stays visible too; only its content differs.
        for (int k = 0; k < 3; ++k)
            QCOMPARE(chart->timeCells[k]->isVisible(), true);
        QVERIFY(chart->timeCells[3]->text().isEmpty());
    }

    // Marks at 10 and at 0 are drawn whole inside the plot, and the axis still reads 0 to 10.
    void marksAtTheEndsAreDrawnWhole()
    {
        // The grades alternate 5, 10, 5, 10 to reach the upper end. The lower end cannot be tested
        // with grades, since a 0 does not count as one; the line of a career without averages
        // serves for it further down.
        Exams exams;
        for (int k = 0; k < 4; ++k)
            exams << Exam { 1, 1251, "EXA_CALIF_MAT", k % 2 ? 10.0 : 5.0 };
        store(exams);
        QCOMPARE(choose("gbMAT2"), QString());
        // Lets the chart finish its layout before positions are read from it. The height check
        // that follows catches a plot area that has not been sized yet.
        QCoreApplication::processEvents();
        const QRectF plot = chart->chart->plotArea();
        QVERIFY(plot.height() > 100);
        // A mark is centred on its point, so half its height must fit on each side: one 3 pixels
        // high at grade 10 reaches 1.5 pixels above the line. Points of other values are skipped.
        // A failure inside returns only from this lambda, so the test asks currentTestFailed()
        // after each call.
        auto check = [&](QLineSeries* series, double value, int markerSize) {
            for (const QPointF& p : series->points()) {
                if (p.y() != value)
                    continue;
                const QPointF at = chart->chart->mapToPosition(p, series);
                QVERIFY2(at.y() - markerSize / 2.0 >= plot.top() && at.y() + markerSize / 2.0 <= plot.bottom(),
                    qPrintable(QStringLiteral("mark of %1 at %2, plot %3 to %4")
                                   .arg(value)
                                   .arg(at.y())
                                   .arg(plot.top())
                                   .arg(plot.bottom())));
            }
        };
        // Needed before the check: without marks the picture is null, its height is 0, and the
        // check would prove nothing about drawing them whole.
        QVERIFY(chart->gradeSeries->pointsVisible());
        check(chart->gradeSeries, 10.0, chart->gradeSeries->lightMarker().height());
        if (QTest::currentTestFailed())
            return;
        chooseRegion("Zona 5");
        chart->careerBox->setCurrentIndex(careerBox().indexOf("Carrera perfecta"));
        // Makes sure that the average line really lies at 10, since check() passes over points of
        // any other value.
        COMPARE_VALUES(valuesOf(chart->averageSeries), (QList<double> { 10.0, 10.0, 10.0, 10.0 }));
        check(chart->averageSeries, 10.0, chart->averageSeries->lightMarker().height());
        if (QTest::currentTestFailed())
            return;
        chooseRegion("Zona 1");
        chart->careerBox->setCurrentIndex(careerBox().indexOf("Carrera sin datos"));
        check(chart->averageSeries, 0.0, chart->averageSeries->lightMarker().height());
        if (QTest::currentTestFailed())
            return;
        // The labels of the grade axis are 0 to 10, nothing beyond.
        QStringList labels;
        // The labels are text items of the scene. Those that end to the left of the plot belong to
        // the grade axis, which leaves out the dates below and the legend above; hidden and empty
        // items are not read by the student and do not count.
        for (QGraphicsItem* item : chart->chart->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()
                && !text->toPlainText().isEmpty() && text->sceneBoundingRect().right() <= plot.left())
                labels << text->toPlainText();
        // The scene does not promise the order of the axis, so the labels are sorted. They sort as
        // text, which puts "10" before "2".
        labels.sort();
        QCOMPARE(labels, (QStringList { "0", "10", "2", "4", "6", "8" }));
    }

    // A series shows its marks while they stay apart; closer, only its line.
    void marksOnlyWhileTheyDoNotOverlap_data()
    {
        // "triangles" are the marks of the grades and "squares" those of the career average. The
        // squares are smaller, so at 60 exams they still fit while the triangles no longer do; at
        // 200 neither does.
        QTest::addColumn<int>("grades");
        QTest::addColumn<bool>("triangles");
        QTest::addColumn<bool>("squares");
        QTest::newRow("2") << 2 << true << true;
        QTest::newRow("25") << 25 << true << true;
        QTest::newRow("60") << 60 << false << true;
        QTest::newRow("200") << 200 << false << false;
    }
    void marksOnlyWhileTheyDoNotOverlap()
    {
        QFETCH(int, grades);
        QFETCH(bool, triangles);
        QFETCH(bool, squares);
        openChartWith("gbMAT2", grades);
        chooseRegion("Zona 5");
        chart->careerBox->setCurrentIndex(careerBox().indexOf("Carrera 001"));
        QCoreApplication::processEvents();
        // The distance in pixels between the first two exams, measured on the drawn chart after
        // events have run. Marks that are shown must be narrower than it.
        const qreal gap = chart->chart->mapToPosition(chart->gradeSeries->at(1), chart->gradeSeries).x()
            - chart->chart->mapToPosition(chart->gradeSeries->at(0), chart->gradeSeries).x();
        QCOMPARE(chart->gradeSeries->pointsVisible(), triangles);
        QCOMPARE(!chart->gradeSeries->lightMarker().isNull(), triangles); // a picture would be drawn anyway
        QCOMPARE(chart->averageSeries->pointsVisible(), squares);
        QCOMPARE(!chart->averageSeries->lightMarker().isNull(), squares);
        for (QLineSeries* s : { chart->gradeSeries, chart->averageSeries })
            if (s->pointsVisible())
                QVERIFY2(gap > s->lightMarker().width(), qPrintable(QString::number(gap)));
        // Hiding the marks must not thin out the data: both series keep one point for each exam.
        QCOMPARE(chart->gradeSeries->count(), grades);
        QCOMPARE(chart->averageSeries->count(), grades);
    }

    // The lines and marks stand out from the plot by 3:1 at least: the lime line and its triangles
    // by their dark rim, the blue line by itself.
    void chartContrast()
    {
        openChartWith("gbRLM2", 3);
        const QColor plot = chart->chart->plotAreaBackgroundBrush().color();
        // If the background were not painted, the brush colour would not be what lies behind the
        // lines and the ratios below would mean nothing.
        QVERIFY(chart->chart->isPlotAreaBackgroundVisible());
        // Lime alone does not reach 3:1 on a light ground (1.37 on white, as in contrastRatios),
        // so the rim has to provide the contrast.
        QVERIFY(look::contrastRatio(chart->gradeSeriesRim->pen().color(), plot) >= 3);
        // The rim is a wider line along the same points. More than one pixel of extra width leaves
        // over half a pixel showing on each side of the lime line.
        QVERIFY(chart->gradeSeriesRim->pen().widthF() > chart->gradeSeries->pen().widthF() + 1);
        QCOMPARE(chart->gradeSeriesRim->points(), chart->gradeSeries->points());
        QVERIFY(look::contrastRatio(chart->averageSeries->color(), plot) >= 3);
        // The triangle's outline: its darkest opaque pixel.
        const QImage marker = chart->gradeSeries->lightMarker();
        QVERIFY(!marker.isNull());
        // Starts at 1, the ratio of two equal colours and the lowest there is.
        double best = 1;
        for (int y = 0; y < marker.height(); ++y)
            for (int x = 0; x < marker.width(); ++x) {
                // Only opaque pixels count: a half-transparent one on the smoothed edge is seen
                // mixed with the background, not in its stored colour.
                const QColor c = marker.pixelColor(x, y);
                if (c.alpha() == 255)
                    best = std::max(best, look::contrastRatio(c, plot));
            }
        QVERIFY2(best >= 3, qPrintable(QString::number(best)));
        // The rim stays out of the legend.
        for (QLegendMarker* m : chart->chart->legend()->markers(chart->gradeSeriesRim))
            QVERIFY(!m->isVisible());
    }

    void tablePaging_data()
    {
        // Pages count from 0 and hold ten exams; jvg3 goes forward and jvg1 back. So 25 exams make
        // pages of 10, 10 and 5, and two clicks on jvg3 end on page 2 with five columns filled.
        QTest::addColumn<int>("grades");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("columns"); // filled columns
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("2 grades") << 2 << QStringList {} << 0 << 2 << false << false;
        QTest::newRow("10 grades: one page, no arrows") << 10 << QStringList {} << 0 << 10 << false << false;
        QTest::newRow("11 grades") << 11 << QStringList {} << 0 << 10 << false << true;
        QTest::newRow("11 grades, next") << 11 << QStringList { "jvg3" } << 1 << 1 << true << false;
        QTest::newRow("11 grades, next, previous") << 11 << QStringList { "jvg3", "jvg1" } << 0 << 10 << false << true;
        // Exactly two full pages: the forward arrow must disappear on the second instead of
        // leading to an empty third.
        QTest::newRow("20 grades, next") << 20 << QStringList { "jvg3" } << 1 << 10 << true << false;
        QTest::newRow("20 grades, next, previous") << 20 << QStringList { "jvg3", "jvg1" } << 0 << 10 << false << true;
        QTest::newRow("25 grades, next twice") << 25 << QStringList { "jvg3", "jvg3" } << 2 << 5 << true << false;
        QTest::newRow("25 grades, next twice, previous")
            << 25 << QStringList { "jvg3", "jvg3", "jvg1" } << 1 << 10 << true << true;
    }
    void tablePaging()
    {
        QFETCH(int, grades);
        QFETCH(QStringList, clicks);
        QFETCH(int, page);
        QFETCH(int, columns);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        openChartWith("gbESP2", grades);
        for (const QString& arrow : clicks)
            gui::click(chart, arrow);
        QCOMPARE(chart->page(), page);
        for (int k = 0; k < 10; ++k) {
            // Column 4 of page 2, for example, shows exam 2 * 10 + 4 + 1 = 25.
            const int exam = page * 10 + k + 1; // 1-based
            if (k < columns) {
                QCOMPARE(chart->gradeCells[k]->text(), history::gradeText(gradeOf(exam)));
                // Follows the rule of store(): the first exam on 1 January 2016 and one day more
                // for each after it. It holds because init() restarts the numbering.
                QCOMPARE(chart->dateCells[k]->text(),
                    history::dateText(QDateTime(QDate(2016, 1, 1), QTime(9, 0)).addDays(exam - 1)));
            } else {
                QVERIFY(chart->gradeCells[k]->text().isEmpty());
                QVERIFY(chart->dateCells[k]->text().isEmpty());
            }
        }
        // isHidden() asks about the button's own state, whatever the visibility of its parents.
        QCOMPARE(!chart->previousButton->isHidden(), previous);
        QCOMPARE(!chart->nextButton->isHidden(), next);
        // The chart is never paged.
        QCOMPARE(chart->gradeSeries->count(), grades);
        QList<double> all;
        for (int k = 1; k <= grades; ++k)
            all << gradeOf(k);
        COMPARE_VALUES(valuesOf(chart->gradeSeries), all);
    }

    // --- the comparison ---

    void regionsAndCareers()
    {
        openChartWith("gbMAT2", 3);
        QCOMPARE(chart->regionBox->count(), 5);
        QCOMPARE(chart->regionBox->itemText(0), QStringLiteral("Zona 1"));
        QCOMPARE(chart->regionBox->itemText(4), QStringLiteral("Zona 5"));
        // No zone is chosen on opening, so the career list is empty as well, and the keyboard
        // focus waits on the zone box.
        QCOMPARE(chart->regionBox->currentIndex(), -1);
        QCOMPARE(chart->careerBox->count(), 0);
        QCOMPARE(chart->focusWidget(), static_cast<QWidget*>(chart->regionBox));
        // Only the careers of the student's area in that region, by name in alphabetical order.
        chooseRegion("Zona 4");
        QCOMPARE(Variables::RegionId, QStringLiteral("4"));
        // Carrera 001 and 007 come with the content; the other two were added by initTestCase() to
        // test the order of accented names.
        QCOMPARE(careerBox(), (QStringList { "Carrera 001", "Carrera 007", "Física", "Fisioterapia" }));
        chooseRegion("Zona 2"); // no career offers places there
        QCOMPARE(careerBox(), QStringList {});
        // The area changes while the chart is open, and the next choice of a zone already lists
        // the careers of the new one, so it must be read at that moment. init() sets it back.
        Variables::AreaCode = "2";
        chooseRegion("Zona 1");
        QCOMPARE(careerBox(), (QStringList { "Carrera 002", "Carrera 008" }));
    }

    void careerAverageDrawsAFlatLine_data()
    {
        // The averages are stored out of 100 and the chart runs to 10, so each value here is a
        // tenth of the stored one. The buttons vary so that each choice reads its own career
        // column.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("career");
        QTest::addColumn<double>("value");
        QTest::newRow("78.5 draws 7.85") << "gbMAT2"
                                         << "Zona 5"
                                         << "Carrera 001" << 7.85;
        QTest::newRow("analítico") << "gbRLM2"
                                   << "Zona 1"
                                   << "Carrera 007" << 5.75;
        QTest::newRow("comprensión") << "gbRV2"
                                     << "Zona 4"
                                     << "Carrera 001" << 7.2;
        QTest::newRow("lengua") << "gbESP2"
                                << "Zona 3"
                                << "Carrera 007" << 4.3;
        QTest::newRow("general") << "gbEGS2"
                                 << "Zona 3"
                                 << "Carrera 001" << 4.15;
        QTest::newRow("an empty value draws 0") << "gbESP2"
                                                << "Zona 1"
                                                << "Carrera sin datos" << 0.0;
        // "#2" asks for the second entry with that name. Careers are looked up by name, so it
        // still draws the 90 of the first record as 9.0 and not the 20 of the other.
        QTest::newRow("a repeated name takes the first") << "gbMAT2"
                                                         << "Zona 3"
                                                         << "Carrera repetida#2" << 9.0;
    }
    void careerAverageDrawsAFlatLine()
    {
        QFETCH(QString, button);
        QFETCH(QString, region);
        QFETCH(QString, career);
        QFETCH(double, value);
        openChartWith(button, 12);
        chooseRegion(region);
        const QStringList parts = career.split('#');
        int index = -1;
        // "seen" goes up only when the name matches, because && stops before it otherwise. A
        // career without "#" takes the first match.
        for (int seen = 0, i = 0; i < chart->careerBox->count(); ++i)
            if (chart->careerBox->itemText(i) == parts[0] && ++seen == (parts.size() > 1 ? parts[1].toInt() : 1))
                index = i;
        QVERIFY2(index >= 0, qPrintable(career));
        chart->careerBox->setCurrentIndex(index);
        const QList<QPointF> line = chart->averageSeries->points();
        QCOMPARE(line.size(), 12);
        for (int i = 0; i < line.size(); ++i) {
            // The average has one point at the horizontal position of each exam, so its line runs
            // exactly as wide as the grades.
            QCOMPARE(line[i].x(), chart->gradeSeries->at(i).x());
            QVERIFY2(qAbs(line[i].y() - value) < 1e-9, qPrintable(QString::number(line[i].y())));
        }
        QCOMPARE(chart->gradeSeries->count(), 12);
    }

    // The zone and career lists open below their box, five rows at most, inside the window.
    void comparisonListsShowFiveRowsInsideTheWindow_data()
    {
        // 1 stands for the zone box and 2 for the career box.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("region");
        QTest::addColumn<int>("rows");
        QTest::newRow("zones") << 1 << "Zona 3" << 5;
        QTest::newRow("a short list of careers") << 2 << "Zona 4" << 4;
        QTest::newRow("a long list of careers") << 2 << "Zona 5" << 5;
    }
    void comparisonListsShowFiveRowsInsideTheWindow()
    {
        QFETCH(int, box);
        QFETCH(QString, region);
        QFETCH(int, rows);
        openChartWith("gbMAT2", 3);
        chooseRegion(region);
        QComboBox* list = box == 1 ? chart->regionBox : chart->careerBox;
        // The last career is chosen so that the list has to scroll to its current entry, the case
        // in which a popup is most likely to shift.
        if (box == 2)
            list->setCurrentIndex(list->count() - 1);
        // With the first entry chosen, a list that lines up its current row with the box would go
        // unnoticed.
        QVERIFY(list->currentIndex() > 0);
        // Opened twice, because the second opening must give the same place and size as the first.
        for (int attempt = 0; attempt < 2; ++attempt) {
            list->showPopup();
            QCoreApplication::processEvents();
            // The view sits inside a popup window of its own, and it is that window, frame
            // included, which has to fit.
            QWidget* popup = list->view()->window();
            QVERIFY(popup->isVisible());
            const QRect shown = popup->geometry();
            const QRect window = chart->geometry();
            QVERIFY2(window.contains(shown),
                qPrintable(QStringLiteral("list %1,%2 %3×%4 outside the window")
                               .arg(shown.x())
                               .arg(shown.y())
                               .arg(shown.width())
                               .arg(shown.height())));
            const int rowHeight = list->view()->sizeHintForRow(0);
            // sizeHintForRow() gives -1 for an empty list; this also protects the division that
            // follows.
            QVERIFY(rowHeight > 0);
            // Rounded, so that a few spare pixels in the viewport do not change the number of
            // rows.
            const int visible = qRound(static_cast<double>(list->view()->viewport()->height()) / rowHeight);
            QCOMPARE(visible, rows);
            QCOMPARE(list->view()->verticalScrollBar()->isVisible(), list->count() > 5); // the rest is reachable
            // Not over the box: a second click on the box opens the list again and picks nothing.
            const QRect boxArea(list->mapToGlobal(QPoint(0, 0)), list->size());
            QVERIFY(!shown.intersects(boxArea));
            list->hidePopup();
            QCoreApplication::processEvents();
        }
    }

    void anotherRegionKeepsTheLineUntilAnotherCareer()
    {
        openChartWith("gbMAT2", 4);
        chooseRegion("Zona 5");
        chart->careerBox->setCurrentIndex(careerBox().indexOf("Carrera 001"));
        COMPARE_VALUES(valuesOf(chart->averageSeries), (QList<double> { 7.85, 7.85, 7.85, 7.85 }));
        // A new zone refills the career list and clears its choice, but the line of the earlier
        // career stays, so the chart is not left without a comparison in between.
        chooseRegion("Zona 1");
        QCOMPARE(chart->careerBox->currentIndex(), -1);
        QVERIFY(careerBox().contains("Carrera 007"));
        COMPARE_VALUES(valuesOf(chart->averageSeries), (QList<double> { 7.85, 7.85, 7.85, 7.85 }));
        // Only now is the line replaced: Carrera 007 has 60 in mathematics, hence 6.0.
        chart->careerBox->setCurrentIndex(careerBox().indexOf("Carrera 007"));
        COMPARE_VALUES(valuesOf(chart->averageSeries), (QList<double> { 6.0, 6.0, 6.0, 6.0 }));
    }

    void leavingDisconnectsAndShowingAgainStartsAfresh()
    {
        // Twelve exams give a second page. Together with the arrow, the zone and the career chosen
        // next, this moves everything that the second opening must reset.
        openChartWith("gbMAT2", 12);
        gui::click(chart, "jvg3");
        chooseRegion("Zona 5");
        chart->careerBox->setCurrentIndex(0);
        // The chart holds a database connection while it is open; both ways of leaving must
        // release it.
        QVERIFY(chart->connected());
        gui::click(chart, "gb1");
        QVERIFY(!chart->isVisible());
        QVERIFY(!chart->connected());
        QVERIFY(chooser->isVisible());
        // The chooser was left as it was: the chart opens again from it.
        QCOMPARE(choose("gbMAT2"), QString());
        // Page, arrows, zone, careers and average line are all back at their starting state, while
        // the twelve grades are loaded again.
        QCOMPARE(chart->page(), 0);
        QVERIFY(chart->nextButton->isVisible());
        QVERIFY(!chart->previousButton->isVisible());
        QCOMPARE(chart->regionBox->currentIndex(), -1);
        QCOMPARE(chart->careerBox->count(), 0);
        QVERIFY(chart->averageSeries->points().isEmpty());
        QCOMPARE(chart->gradeSeries->count(), 12);
        // Closing the window any other way leaves the same way.
        chart->closeScreen();
        // closeScreen() must do the same as the gb1 button: drop the connection and leave the
        // chooser in view.
        QVERIFY(!chart->connected());
        QVERIFY(chooser->isVisible());
    }
};

// The .moc file is included below because the class with Q_OBJECT is declared in a source file and
// not in a header; without it the test would not link.
OSKA_GUI_TEST_MAIN(TestHistory)
#include "test_history.moc"
