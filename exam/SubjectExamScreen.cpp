/*
 * Runs either a subject exam or a practice on the shared answering screen. Callers set the
 * practice fields before showing it; onShow takes and empties them, settles the practice flag, and
 * hands buildExam a callback that resumes an exam or draws a new one and starts answering. The
 * flag must be settled before gradingRules is asked, as it picks between exam and practice rules.
 */
#include "SubjectExamScreen.h"

#include "SubjectResultScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/PracticeDraw.h"

#include <QLabel>
#include <utility>

namespace {
const ExamBoard::Layout subjectLayout { QStringLiteral("mipregunta2"), 81, 81, 25, 5, 56, QRect(450, 112, 326, 392),
    410 };
}

SubjectExamScreen::SubjectExamScreen()
    : AnsweringScreen(QStringLiteral("TForm5"), QStringLiteral("EXAMEN POR MATERIA"), subjectLayout)
{
}

int SubjectExamScreen::positionCount() const { return Variables::QuestionCount; }

// Minutes to seconds: 50 gives 3000.
int SubjectExamScreen::limitSeconds() const { return Variables::ExamMinutes.toInt() * 60; }

void SubjectExamScreen::onShow()
{
    prepareShowing();
    // std::exchange empties each field as it is read, so the next showing is a plain exam unless
    // the caller sets them again.
    const QStringList topics = std::exchange(practiceTopics, {});
    const QHash<int, bool> records = std::exchange(practiceRecords, {});
    const std::vector<int> chosen = std::exchange(practiceQuestions, {});
    const QString chosenTitle = std::exchange(practiceTitle, {});
    // The exchange comes first in the condition, so resumePractice is cleared even when
    // resumeExamId is 0.
    const bool resumingPractice = std::exchange(resumePractice, false) && resumeExamId != 0;
    practice = !topics.isEmpty() || !chosen.empty() || resumingPractice;
    Variables::ExamType = practice ? exam::practiceExamType : exam::subjectExamType;
    if (practice)
        titleLabel->setText(
            chosen.empty() || chosenTitle.isEmpty() ? QStringLiteral("PRÁCTICA DE TEMAS") : chosenTitle);
    subjectLabel->setText(Variables::SubjectTitle);
    setScreenName(practice ? QStringLiteral("Práctica de %1").arg(Variables::SubjectTitle)
                           : QStringLiteral("Examen de %1").arg(Variables::SubjectTitle));
    // The lists are captured by copy, so the callback does not depend on onShow's locals.
    buildExam([this, topics, records, chosen] {
        // Resuming comes first: when it succeeds, nothing new is drawn.
        if (resumeAnswering())
            return;
        if (!practice) {
            const exam::Draw draw = exam::drawSubjectExam(
                *db, Variables::SubjectCode, Variables::UserId, Variables::AreaCode, ExamRandom::shared());
            Variables::ExamId = draw.examId;
            startAnswering(exam::subjectExamQuestions);
            return;
        }
        // Chosen questions take precedence over topics when both were set.
        const exam::PracticeDraw draw = chosen.empty()
            ? exam::drawPracticeExam(*db, Variables::SubjectCode, Variables::UserId, Variables::AreaCode, topics,
                records, ExamRandom::shared())
            : exam::drawChosenPractice(
                *db, Variables::SubjectCode, Variables::UserId, Variables::AreaCode, chosen, ExamRandom::shared());
        Variables::ExamId = draw.examId;
        // A practice can find no questions; the showing is then abandoned with a message instead
        // of starting with zero positions.
        if (draw.rows == 0) {
            abandonShowing(QStringLiteral("No hay preguntas de esta materia para practicar."));
            return;
        }
        startAnswering(draw.rows);
    });
}

exam::GradingRules SubjectExamScreen::gradingRules() const
{
    return practice ? exam::practiceRules(Variables::SubjectCode, positionCount())
                    : exam::subjectExamRules(Variables::SubjectCode, positionCount());
}

Screen* SubjectExamScreen::resultScreen() const { return screens().subjectResult; }
