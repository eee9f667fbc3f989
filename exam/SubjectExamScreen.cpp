#include "SubjectExamScreen.h"

#include "SubjectResultScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/Grading.h"
#include "widgets/Notices.h"

#include <QLabel>
#include <QTimer>

namespace {
const ExamBoard::Layout subjectLayout { QStringLiteral("mipregunta2"), 81, 81, 25, 5, 56, QRect(450, 112, 326, 392),
    410 };
}

SubjectExamScreen::SubjectExamScreen()
    : AnsweringScreen(QStringLiteral("TForm5"), QStringLiteral("EXAMEN POR MATERIA"), subjectLayout)
{
}

int SubjectExamScreen::positionCount() const { return Variables::QuestionCount; }

int SubjectExamScreen::limitSeconds() const { return Variables::ExamMinutes.toInt() * 60; }

void SubjectExamScreen::onShow()
{
    prepareShowing();
    subjectLabel->setText(Variables::SubjectTitle);
    buildExam([this] {
        const exam::Draw draw = exam::drawSubjectExam(
            *db, Variables::SubjectCode, Variables::UserId, Variables::AreaCode, ExamRandom::shared());
        Variables::ExamId = draw.examId;
        startAnswering(exam::subjectExamQuestions);
    });
}

void SubjectExamScreen::grade()
{
    if (!isVisible())
        return; // closed while a notice was up
    if (Variables::ExamGraded == 1)
        return; // graded once: its grade is stored and its result is up
    db->connect();
    const auto rows = exam::scoreWorkRows(*db, answers);
    const exam::Totals t = exam::totals(rows);
    Variables::AnsweredCount = t.answered;
    Variables::CorrectCount = t.correct;
    Variables::ResultCorrect.clear();
    Variables::ResultWrong.clear();
    Variables::ResultUnanswered.clear();
    Variables::ResultGrade.clear();
    const exam::Refusal refusal = exam::decide(t.answered, t.correct, 10);
    if (refusal != exam::Refusal::None) {
        db->disconnect();
        guidance::notice(exam::refusalText(refusal));
        if (timeOver == 1 && isVisible())
            backToChooser();
        return; // with time left the exam goes on as it was
    }
    const int count = Variables::QuestionCount;
    exam::storeGrade(
        *db, Variables::ExamId, Variables::SubjectCode, t, count, { exam::gradeColumn(Variables::SubjectCode) });
    Variables::ResultCorrect = QString::number(t.correct);
    Variables::ResultWrong = QString::number(t.answered - t.correct);
    Variables::ResultUnanswered = QString::number(count - t.answered);
    Variables::ResultGrade = exam::gradeText(t.correct, count);
    clockTimer->stop();
    db->disconnect();
    Variables::ExamGraded = 1;
    screens().subjectResult->showScreen();
}
