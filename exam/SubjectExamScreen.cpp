#include "SubjectExamScreen.h"

#include "SubjectResultScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamRandom.h"

#include <QLabel>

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

exam::GradingRules SubjectExamScreen::gradingRules() const
{
    return exam::subjectExamRules(Variables::SubjectCode, positionCount());
}

Screen* SubjectExamScreen::resultScreen() const { return screens().subjectResult; }
