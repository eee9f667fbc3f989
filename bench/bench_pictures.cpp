// Questions that show a picture, on the subject exam and the full bank: a position whose statement or
// passage shows an SVG picture, loaded and decoded, its pictures read from the database and drawn at
// the box's width and pixel density, and laid out; on its first view (the work row prepared) and on a
// repeat view, and a repeat view followed by a paint of the window. Goals: those of every question
// view, the first under 10 ms median and a repeat under 5 ms on the target machine. Positions without
// a picture are measured beside them, on the same screen.

#include "support/Fixture.h"
#include "support/Program.h"

#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/settings/Settings.h"
#include "exam/ExamChooserScreen.h"
#include "exam/SubjectExamScreen.h"
#include "widgets/Look.h"
#include "widgets/RichTextBox.h"

#include "support/Timing.h"
#include <QAbstractTextDocumentLayout>
#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Questions of 1252 whose statement or passage shows a picture (`pictured`), or shows none.
QList<int> questionsOf1252(bool pictured)
{
    const Settings& s = Settings::current();
    Connection db(Connection::mainDatabase);
    db.connect();
    const ResultSet q = db.query(QStringLiteral("SELECT REA_ID, REA_TEXTOPREGUNTA, CAS_CONTENIDO FROM ADM_REACTIVOS "
                                                "LEFT JOIN ADM_CASOS ON CAS_ID = REA_CASO WHERE REA_MATERIA = 1252 "
                                                "ORDER BY REA_ID"));
    db.disconnect();
    QList<int> ids;
    for (int i = 0; i < q.count(); ++i) {
        const QString statement
            = cipher::decode_text(s.questionPassphrase, cipher::Kind::Des, q.bytes(i, "REA_TEXTOPREGUNTA"));
        const QString passage
            = cipher::decode_text(s.casePassphrase, cipher::Kind::Twofish, q.bytes(i, "CAS_CONTENIDO"));
        if ((statement.contains(QLatin1String("<img ")) || passage.contains(QLatin1String("<img "))) == pictured)
            ids << q.integer(i, "REA_ID");
    }
    return ids;
}

// Work rows of the exam in progress, positions 1..n, made to hold `ids`, unprepared.
void placeQuestions(const QList<int>& ids)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    for (int p = 1; p <= ids.size() && p <= 25; ++p)
        db.execute(QStringLiteral("UPDATE ADM_EXAMENESDETALLE SET DEX_REACTIVO = :q, DEX_NOPC = 0 "
                                  "WHERE DEX_EXAMEN = :e AND DEX_ID = :p"),
            { { "q", ids[p - 1] }, { "e", Variables::ExamId }, { "p", p } });
    db.commit();
    db.disconnect();
}

// Positions 1..11 show a picture, 12..22 do not (questions spread over the subject's files).
constexpr int half = 11;
struct Exam {
    SubjectExamScreen* screen = nullptr;
    QList<int> ids;
};

Exam& pictured()
{
    static Exam e = [] {
        Exam made;
        const QList<int> with = questionsOf1252(true), without = questionsOf1252(false);
        for (int i = 0; i < half && i < with.size(); ++i)
            made.ids << with[i * with.size() / half];
        for (int i = 0; i < half && i < without.size(); ++i)
            made.ids << without[i * without.size() / half];
        Variables::SubjectCode = 1252;
        Variables::SubjectTitle = QStringLiteral("Pensamiento Analítico");
        made.screen = screens().subjectExam;
        made.screen->showScreen();
        placeQuestions(made.ids);
        return made;
    }();
    return e;
}

// Shows position p and lays out its boxes, as a paint would need them.
void show(SubjectExamScreen* screen, int p, bool paint)
{
    screen->currentPosition = p;
    screen->loadQuestion(p);
    benchmark::DoNotOptimize(screen->board->question->document()->documentLayout()->documentSize());
    if (screen->board->caseShown())
        benchmark::DoNotOptimize(screen->board->caseViewer->document()->documentLayout()->documentSize());
    if (paint) {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(screen->grab());
    }
}

// The next position of the half with pictures (or without), in turn.
int next(int& p, bool withPictures)
{
    p = p % half + 1;
    return withPictures ? p : half + p;
}

void BM_PictureFirstView(benchmark::State& state)
{
    Exam& e = pictured();
    static int p = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int position = next(p, true);
        if (p == 1)
            placeQuestions(e.ids); // every position unprepared again
        state.ResumeTiming();
        show(e.screen, position, false);
    }
}

void repeatViews(benchmark::State& state, bool withPictures, bool paint)
{
    Exam& e = pictured();
    static int p[2][2] {};
    for (auto _ : state)
        show(e.screen, next(p[withPictures][paint], withPictures), paint);
}

void BM_PictureRepeatView(benchmark::State& state) { repeatViews(state, true, false); }
void BM_PictureRepeatViewPainted(benchmark::State& state) { repeatViews(state, true, true); }
// The same positions' neighbours without pictures, for comparison.
void BM_PlainRepeatView(benchmark::State& state) { repeatViews(state, false, false); }
void BM_PlainRepeatViewPainted(benchmark::State& state) { repeatViews(state, false, true); }

}

OSKA_TIMED(BM_PictureFirstView, 100);
OSKA_TIMED(BM_PictureRepeatView, 100);
OSKA_TIMED(BM_PictureRepeatViewPainted, 100);
OSKA_TIMED(BM_PlainRepeatView, 100);
OSKA_TIMED(BM_PlainRepeatViewPainted, 100);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto program = program::openScreensOnTheRealBank(app);
    if (!program)
        return 1;
    Variables::ExamMinutes = QStringLiteral("240"); // the clock never runs out during the run
    if (pictured().ids.isEmpty()) {
        fprintf(stderr, "the bank has no question with a picture\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pictured().screen->hide();
    destroyScreens();
    return 0;
}
