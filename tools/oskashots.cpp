// oskashots: shows every screen of the program against the program folder's databases and saves
// each as a PNG, so the whole program can be looked at without a display:
//
//   QT_QPA_PLATFORM=offscreen oskashots OUTDIR

#include "app/ErrorReport.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Cipher.h"
#include "core/data/Connection.h"
#include "core/data/Engine.h"
#include "core/data/FolderLock.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamGrading.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/Grading.h"
#include "core/exam/QuestionLoader.h"
#include "core/exam/Review.h"
#include "core/exam/Topics.h"
#include "core/history/GradeHistory.h"
#include "core/plan/ExamDate.h"
#include "core/plan/ReviewBoxes.h"
#include "core/settings/Settings.h"
#include "exam/ExamChooserScreen.h"
#include "exam/GeneralExamScreen.h"
#include "exam/GradingSummaryBox.h"
#include "exam/ReviewScreen.h"
#include "exam/SubjectExamScreen.h"
#include "exam/SubjectResultScreen.h"
#include "history/GradeChartScreen.h"
#include "history/GradeChooserScreen.h"
#include "history/StudyPlanScreen.h"
#include "history/TopicStatsScreen.h"
#include "shell/MainMenuScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Look.h"
#include "widgets/Screen.h"

#include <QComboBox>
#include <QFrame>
#include <QTextEdit>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// The first question of `subject` whose statement (or, with `inCase`, whose passage) shows a picture;
// 0 when the bank has none.
int firstWithPicture(int subject, bool inCase)
{
    const Settings& s = Settings::current();
    Connection db(Connection::mainDatabase);
    db.connect();
    const ResultSet q = db.query(QStringLiteral("SELECT REA_ID, REA_TEXTOPREGUNTA, CAS_CONTENIDO FROM ADM_REACTIVOS "
                                                "LEFT JOIN ADM_CASOS ON CAS_ID = REA_CASO WHERE REA_MATERIA = :m "
                                                "ORDER BY REA_ID"),
        { { "m", subject } });
    db.disconnect();
    for (int i = 0; i < q.count(); ++i) {
        const QString text = inCase
            ? cipher::decode_text(s.casePassphrase, cipher::Kind::Twofish, q.bytes(i, "CAS_CONTENIDO"))
            : cipher::decode_text(s.questionPassphrase, cipher::Kind::Des, q.bytes(i, "REA_TEXTOPREGUNTA"));
        if (text.contains(QLatin1String("<img ")))
            return q.integer(i, "REA_ID");
    }
    return 0;
}

// Puts bank question `questionId` at exam position `position` of the exam in progress, not yet
// prepared, so that its next view prepares and shows it.
void placeQuestion(int position, int questionId)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    db.execute(QStringLiteral("UPDATE ADM_EXAMENESDETALLE SET DEX_REACTIVO = :q, DEX_NOPC = 0 WHERE DEX_EXAMEN = :e "
                              "AND DEX_ID = :p"),
        { { "q", questionId }, { "e", Variables::ExamId }, { "p", position } });
    db.commit();
    db.disconnect();
}

// A statement with a picture and a passage with a picture at position `position` of `exam`, saved as
// NAME-picture.png and NAME-passage-picture.png.
void savePictureSamples(AnsweringScreen* exam, int subject, int position, const QDir& out, const QString& name)
{
    for (const bool inCase : { false, true }) {
        const int id = firstWithPicture(subject, inCase);
        if (id == 0)
            continue;
        placeQuestion(position, id);
        exam->currentPosition = position;
        exam->loadQuestion(position);
        QCoreApplication::processEvents();
        exam->grab().save(
            out.filePath(name + (inCase ? QStringLiteral("-passage-picture.png") : QStringLiteral("-picture.png"))));
        if (exam->board->caseShown())
            exam->board->closeCase();
    }
}

// The first `count` positions answered (A), and two of them and one unanswered position marked for
// later, so that the sheet shows every kind of cell and the count is under way.
void answerSome(AnsweringScreen* exam, int count)
{
    for (int p = 1; p <= count + 1; ++p) {
        exam->currentPosition = p;
        exam->loadQuestion(p);
        if (p <= count)
            exam->chooseOption('A');
        if (p == 2 || p == 5 || p == count + 1)
            exam->toggleFlag();
    }
}

// The subject exam once more for each subject, with the first question that uses notation (a power,
// a subscript, a symbol), the first that has a passage and the first whose passage or statement holds
// a table.
void saveExamSamples(SubjectExamScreen* exam, const QDir& out)
{
    static const std::pair<int, const char*> subjects[]
        = { { 1251, "Pensamiento Matemático" }, { 1252, "Pensamiento Analítico" },
              { 1253, "CCE: Estructura de la Lengua" }, { 1254, "CCE: Comprensión Lectora" } };
    for (const auto& [code, title] : subjects) {
        exam->hide();
        Variables::SubjectCode = code;
        Variables::SubjectTitle = QString::fromUtf8(title);
        exam->showScreen();
        answerSome(exam, 12);
        bool notation = false, passage = false, table = false;
        for (int p = 1; p <= 25 && !(notation && passage && table); ++p) {
            exam->loadQuestion(p);
            QCoreApplication::processEvents();
            const bool hasCase = exam->board->caseViewer->isVisible();
            const QString html = exam->board->question->toHtml();
            const bool rich = html.contains(QLatin1String("vertical-align")) || html.contains(QLatin1String("&#"));
            const bool tabled = html.contains(QLatin1String("<table"))
                || (hasCase && exam->board->caseViewer->toHtml().contains(QLatin1String("<table")));
            if (tabled && !table) {
                table = true;
                exam->grab().save(out.filePath(QStringLiteral("TForm5-%1-table.png").arg(code)));
            }
            if (hasCase && !passage) {
                passage = true;
                exam->grab().save(out.filePath(QStringLiteral("TForm5-%1-passage.png").arg(code)));
            } else if (!hasCase && rich && !notation) {
                notation = true;
                exam->grab().save(out.filePath(QStringLiteral("TForm5-%1-notation.png").arg(code)));
            }
            if (hasCase)
                exam->board->closeCase();
        }
        savePictureSamples(exam, code, 25, out, QStringLiteral("TForm5-%1").arg(code));
    }
}

// The review of an exam of `code` with positions 1-12 answered wrongly and the rest left: position 1
// after a pick (correct option and explanation shown), position 20 before and after "Ver solución".
void saveReviewSamples(int code, const char* title, const QDir& out)
{
    Connection db(Connection::mainDatabase);
    ExamRandom random;
    Variables::ExamId = exam::drawSubjectExam(db, code, Variables::UserId, Variables::AreaCode, random).examId;
    // Position 2, answered wrongly, shows a picture in the review when the subject has one.
    const int pictured = firstWithPicture(code, false);
    if (pictured != 0)
        placeQuestion(2, pictured);
    QStringList answers(26, QStringLiteral("0"));
    for (int p = 1; p <= 12; ++p) {
        const exam::ShownQuestion q = exam::loadQuestion(db, exam::examRows, p, random);
        answers[p] = q.correctLetter() == 'A' ? QStringLiteral("B") : QStringLiteral("A");
    }
    db.connect();
    exam::scoreWorkRows(db, answers);
    db.disconnect();
    Variables::ReviewCount = exam::prepareReview(db);
    Variables::SubjectCode = code;
    Variables::SubjectTitle = QString::fromUtf8(title);
    Variables::ExamType = exam::subjectExamType; // as the subject exam's screen sets it
    ReviewScreen* review = screens().review;
    review->showScreen();
    if (review->board->caseShown())
        review->board->closeCase();
    review->chooseOption(review->correctLetters.value(1) == QLatin1String("C") ? 'D' : 'C');
    QCoreApplication::processEvents();
    review->grab().save(out.filePath(QStringLiteral("TForm7-%1-picked.png").arg(code)));
    if (pictured != 0) {
        review->currentPosition = 2;
        review->loadQuestion(2);
        review->chooseOption(review->correctLetters.value(2) == QLatin1String("C") ? 'D' : 'C');
        QCoreApplication::processEvents();
        review->grab().save(out.filePath(QStringLiteral("TForm7-%1-picture.png").arg(code)));
    }
    review->currentPosition = 20;
    review->loadQuestion(20);
    if (review->board->caseShown())
        review->board->closeCase();
    QCoreApplication::processEvents();
    review->grab().save(out.filePath(QStringLiteral("TForm7-%1-unanswered.png").arg(code)));
    review->showSolution();
    QCoreApplication::processEvents();
    review->grab().save(out.filePath(QStringLiteral("TForm7-%1-solution.png").arg(code)));
    review->closeScreen();
    screens().examChooser->hide();
    db.connect();
    exam::emptyWorkTables(db, Variables::ExamId);
    db.commit();
    db.disconnect();
}

// A student with a history: `exams` graded subject exams of `code` in a copy of the main database,
// each topic answered right more or less often by its place in the subject's list, with times around
// the pace.
void gradeSampleExams(int code, int exams, ExamRandom& random)
{
    Connection db(Connection::mainDatabase);
    const QStringList& topics = exam::subjectTopics(code);
    for (int e = 0; e < exams; ++e) {
        const exam::Draw draw = exam::drawSubjectExam(db, code, Variables::UserId, Variables::AreaCode, random);
        QStringList answers(draw.rows + 1, QStringLiteral("0"));
        std::vector<std::int64_t> shownMs(static_cast<std::size_t>(draw.rows) + 1, 0);
        for (int p = 1; p <= draw.rows; ++p) {
            const exam::ShownQuestion q = exam::loadQuestion(db, exam::examRows, draw.examId, p, random);
            db.connect();
            const QString topic = db.query(QStringLiteral("SELECT REA_TEMA FROM ADM_REACTIVOS R JOIN "
                                                          "ADM_EXAMENESDETALLE D ON D.DEX_REACTIVO = R.REA_ID "
                                                          "WHERE D.DEX_EXAMEN = %1 AND D.DEX_ID = %2")
                                               .arg(draw.examId)
                                               .arg(p))
                                      .text(0, QStringLiteral("REA_TEMA"));
            db.disconnect();
            const int place = static_cast<int>(topics.indexOf(topic));
            // Later exams go a little better in the first topics.
            const int chance
                = 92 - 13 * ((place + 2) % std::max(1, static_cast<int>(topics.size()))) + (e > exams / 2 ? 8 : 0);
            const int roll = random.range(0, 100);
            if (roll < chance)
                answers[p] = QString(q.correctLetter());
            else if (roll < 96)
                answers[p] = q.correctLetter() == 'A' ? QStringLiteral("B") : QStringLiteral("A");
            shownMs[static_cast<std::size_t>(p)] = 20000 + random.range(0, 40000) + place * 9000;
        }
        db.connect();
        exam::gradeExam(db, draw.examId, answers, exam::subjectExamRules(code, draw.rows), shownMs);
        exam::emptyWorkTables(db, draw.examId);
        db.commit();
        db.disconnect();
    }
}

// The study plan, the menu's days left and the grade chart's trend of the student of the topic
// samples, whose exams are spread over the last weeks, with an exam date five weeks ahead.
void savePlanSamples(const QDir& out)
{
    Connection db(Connection::mainDatabase);
    db.connect();
    const ResultSet exams
        = db.query(QStringLiteral("SELECT EXA_ID FROM ADM_EXAMENES WHERE EXA_USUA_ID = :u ORDER BY EXA_ID DESC"),
            { { "u", Variables::UserId } });
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < exams.count(); ++i)
        db.execute(QStringLiteral("UPDATE ADM_EXAMENES SET EXA_FECHAALTA = :d WHERE EXA_ID = :e"),
            { { "d", now.addDays(-(i * 3 + i / 4)).addSecs(-3600 * (i % 5)) }, { "e", exams.integer(i, "EXA_ID") } });
    review::rebuildAll(db);
    plan::writeExamDate(db, Variables::UserId, now.date().addDays(36));
    db.disconnect();
    screens().mainMenu->showScreen();
    QCoreApplication::processEvents();
    screens().mainMenu->grab().save(out.filePath(QStringLiteral("TfrmMenu-plan.png")));
    StudyPlanScreen* planScreen = screens().studyPlan;
    planScreen->showScreen();
    QCoreApplication::processEvents();
    planScreen->grab().save(out.filePath(QStringLiteral("TfrmPlan-history.png")));
    planScreen->hide();
    screens().mainMenu->hide();
    // The chart of 1251 with the trend to the date, beside the first career of the first region.
    Variables::HistoryTitle = QStringLiteral("Pensamiento Matemático");
    Variables::GradeColumn = QStringLiteral("EXA_CALIF_MAT");
    Variables::CareerGradeColumn = QStringLiteral("CALCAR_MAT");
    Variables::SubjectCode = 1251;
    GradeChartScreen* chart = screens().gradeChart;
    chart->showScreen();
    chart->regionBox->setCurrentIndex(0);
    chart->careerBox->setCurrentIndex(0);
    QCoreApplication::processEvents();
    chart->grab().save(out.filePath(QStringLiteral("TfrmCalif-trend.png")));
    chart->hide();
}

// The topic statistics of a student with a history, its practice and the practice's result, in a copy
// of the program folder's main database.
void saveTopicSamples(const QDir& out)
{
    QTemporaryDir copy;
    const QString folder = Variables::AppFolder;
    if (!copy.isValid()
        || !QFile::copy(
            folder + QLatin1String(Connection::mainDatabase), copy.filePath(QLatin1String(Connection::mainDatabase))))
        throw std::runtime_error("no copy of the main database");
    Variables::AppFolder = copy.path() + QLatin1Char('/');
    auto restore = qScopeGuard([folder] { Variables::AppFolder = folder; });
    ExamRandom random;
    random.seed(2016);
    gradeSampleExams(1251, 12, random);
    gradeSampleExams(1254, 3, random);
    screens().gradeChooser->showScreen();
    TopicStatsScreen* topics = screens().topicStats;
    topics->showScreen();
    topics->chooseSubject(1251);
    QCoreApplication::processEvents();
    topics->grab().save(out.filePath(QStringLiteral("TfrmTemas-history.png")));
    topics->chooseSubject(1254);
    QCoreApplication::processEvents();
    topics->grab().save(out.filePath(QStringLiteral("TfrmTemas-few.png")));
    topics->chooseSubject(1253);
    QCoreApplication::processEvents();
    topics->grab().save(out.filePath(QStringLiteral("TfrmTemas-none.png")));
    topics->chooseSubject(1251);
    topics->startPractice();
    SubjectExamScreen* exam = screens().subjectExam;
    // Fourteen positions answered, two of every three right.
    Connection db(Connection::mainDatabase);
    for (int p = 1; p <= 14; ++p) {
        exam->currentPosition = p;
        exam->loadQuestion(p);
        const QChar right = exam::loadQuestion(db, exam::examRows, Variables::ExamId, p, random).correctLetter();
        exam->chooseOption(p % 3 != 0 ? right : (right == 'A' ? QChar('B') : QChar('A')));
    }
    QCoreApplication::processEvents();
    exam->grab().save(out.filePath(QStringLiteral("TForm5-practice.png")));
    exam->grade();
    QCoreApplication::processEvents();
    screens().subjectResult->grab().save(out.filePath(QStringLiteral("TForm6-practice.png")));
    screens().subjectResult->closeScreen();
    exam->closeScreen();
    QCoreApplication::processEvents();
    topics->grab().save(out.filePath(QStringLiteral("TfrmTemas-after-practice.png")));
    topics->closeScreen();
    screens().gradeChooser->hide();
    savePlanSamples(out);
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
}

}

int main(int argc, char** argv)
{
    OskaApplication app(argc, argv);
    look::applyToApplication(app);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "uso: oskashots CARPETA_DE_SALIDA\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    // The screens draw exams, grade them and register nothing else, but every row they write would
    // land among the students' own: they work on a copy of the program folder's databases and
    // settings, taken while the folder is held so that no running copy is half-way through a write.
    const QString programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QString problem;
    if (!engine::prepare(programFolder, &problem)) {
        err << problem << '\n';
        return 1;
    }
    QTemporaryDir work;
    {
        Variables::AppFolder = programFolder;
        folder_lock::Lock lock(folder_lock::Holder::Tool);
        if (!work.isValid() || !folder_lock::holdDatabases(lock, &problem)) {
            err << "oskashots: " << (problem.isEmpty() ? QStringLiteral("no hay carpeta temporal") : problem) << '\n';
            return 1;
        }
        for (const char* name : { Connection::mainDatabase, Connection::careersDatabase, Settings::fileName })
            if (QFileInfo::exists(programFolder + QLatin1String(name))
                && !QFile::copy(programFolder + QLatin1String(name), work.filePath(QLatin1String(name)))) {
                err << "oskashots: no se pudo copiar " << name << " a " << work.path() << '\n';
                return 1;
            }
    }
    Variables::AppFolder = work.path() + QLatin1Char('/');
    if (!Settings::load(Variables::AppFolder, Settings::current(), &problem)) {
        err << problem << '\n';
        return 1;
    }
    app::setTerminateHandler([] {});
    Variables::UserName = QStringLiteral("ANA");
    Variables::UserId = 1;
    Variables::AreaCode = QStringLiteral("1");
    Variables::SubjectCode = 1251;
    Variables::SubjectTitle = QStringLiteral("Pensamiento Matemático");
    Variables::ExamMinutes = QStringLiteral("24");
    Variables::NoticeText = QStringLiteral("MUY POCOS REACTIVOS CONTESTADOS,\r\nNO SE TE PUEDE CALIFICAR");
    Variables::ConfirmText = QStringLiteral("¿Estás seguro que deseas salir?");
    createScreens();
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        auto* screen = qobject_cast<Screen*>(w);
        if (!screen || screen->objectName() == QLatin1String("TfrmInicio"))
            continue;
        try {
            screen->showScreen();
            QCoreApplication::processEvents();
            screen->grab().save(out.filePath(screen->objectName() + QStringLiteral(".png")));
            // The focus frame, on the first visible graphic button of the login and the menu.
            if (screen->objectName() == QLatin1String("TForm1") || screen->objectName() == QLatin1String("TfrmMenu")) {
                for (GraphicButton* b : screen->findChildren<GraphicButton*>())
                    if (b->isVisible()) {
                        screen->activateWindow();
                        b->setFocus(Qt::TabFocusReason);
                        QCoreApplication::processEvents();
                        screen->grab().save(out.filePath(screen->objectName() + QStringLiteral("-focus.png")));
                        break;
                    }
            }
            if (auto* exam = qobject_cast<SubjectExamScreen*>(screen))
                saveExamSamples(exam, out);
            if (auto* general = qobject_cast<GeneralExamScreen*>(screen)) {
                answerSome(general, 30);
                QCoreApplication::processEvents();
                general->grab().save(out.filePath(QStringLiteral("TForm8-progress.png")));
                // The summary of that exam before grading, with two positions marked.
                QList<bool> marks(general->answers.size(), false);
                marks[3] = marks[41] = true;
                GradingSummaryBox* summary = screens().gradingSummary;
                summary->fill(exam::GradingSummary::of(general->answers, marks));
                summary->show();
                QCoreApplication::processEvents();
                summary->grab().save(out.filePath(QStringLiteral("TfrmResumen-general.png")));
                summary->hide();
                savePictureSamples(general, 1252, 20, out, QStringLiteral("TForm8")); // in the block of 1252
            }
            screen->hide();
        } catch (const std::exception& e) {
            err << screen->objectName() << ": " << e.what() << '\n';
        }
    }
    try {
        saveTopicSamples(out);
    } catch (const std::exception& e) {
        err << "TfrmTemas: " << e.what() << '\n';
    }
    for (const auto& [code, title] : { std::pair<int, const char*> { 1251, "Pensamiento Matemático" },
             std::pair<int, const char*> { 1252, "Pensamiento Analítico" },
             std::pair<int, const char*> { 1254, "CCE: Comprensión Lectora" } }) {
        try {
            saveReviewSamples(code, title, out);
        } catch (const std::exception& e) {
            err << "TForm7: " << e.what() << '\n';
        }
    }
    destroyScreens();
    return 0;
}
