#include "GeneralExamScreen.h"

#include "GeneralResultScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/GeneralDraw.h"
#include "core/exam/Grading.h"
#include "widgets/Notices.h"

#include <QLabel>
#include <QTimer>

namespace {

constexpr int examSeconds = 120 * 60; // the general exam always lasts two hours

const ExamBoard::Layout generalLayout { QStringLiteral("mipregunta"), 201, 201, exam::generalExamQuestions, 13, 28,
    QRect(404, 112, 372, 392), 366 };

}

GeneralExamScreen::GeneralExamScreen()
    : AnsweringScreen(QStringLiteral("TForm8"), QStringLiteral("EXAMEN GENERAL"), generalLayout)
{
}

int GeneralExamScreen::positionCount() const { return exam::generalExamQuestions; }

int GeneralExamScreen::limitSeconds() const { return examSeconds; }

void GeneralExamScreen::beforeLoad(int position) { subjectLabel->setText(exam::generalSubjectTitle(position)); }

void GeneralExamScreen::onShow()
{
    prepareShowing();
    buildExam([this] {
        const exam::GeneralDraw draw
            = exam::drawGeneralExam(*db, Variables::UserId, Variables::AreaCode, ExamRandom::shared());
        if (!draw.started()) {
            abandonShowing(exam::shortSubjectsText(draw.shortSubjects));
            return;
        }
        Variables::ExamId = draw.examId;
        startAnswering(exam::generalExamQuestions);
    });
}

void GeneralExamScreen::grade()
{
    if (!isVisible() || answers.isEmpty())
        return; // closed while a notice was up
    if (Variables::ExamGraded == 1)
        return; // graded once: its grade is stored and its result is up
    Variables::AnsweredCount = 0;
    Variables::CorrectCount = 0;
    db->connect();
    const exam::GeneralScore score = exam::scoreGeneralExam(*db, answers);
    Variables::AnsweredCount = score.overall.answered;
    Variables::CorrectCount = score.overall.correct;
    const exam::Refusal refusal = exam::decide(score.overall.answered, score.overall.correct, exam::generalThreshold);
    if (refusal != exam::Refusal::None) {
        db->disconnect();
        guidance::notice(exam::refusalText(refusal));
        if (timeOver == 1 && isVisible())
            backToChooser();
        return; // with time left the exam goes on as it was
    }
    exam::storeGeneralGrade(*db, Variables::ExamId, score);
    const int answered = score.overall.answered;
    const int correct = score.overall.correct;
    Variables::ResultCorrect = QString::number(correct);
    Variables::ResultWrong = QString::number(answered - correct);
    Variables::ResultUnanswered = QString::number(exam::generalExamQuestions - answered);
    Variables::ResultGrade = exam::gradeText(correct, exam::generalExamQuestions);
    for (std::size_t s = 0; s < Variables::SubjectResult.size(); ++s)
        Variables::SubjectResult[s] = exam::subjectResultTexts(score.subjects[s]);
    clockTimer->stop();
    db->disconnect();
    Variables::ExamGraded = 1;
    // Nothing of a general exam is reviewed: its work rows go before the result shows.
    closeScreen();
    screens().generalResult->showScreen();
}

void GeneralExamScreen::onClose()
{
    AnsweringScreen::onClose();
    for (int i = 1; i <= exam::generalExamQuestions; ++i)
        board->setCell(i, ExamBoard::Cell::Unanswered);
}
