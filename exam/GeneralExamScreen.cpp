/*
 * Fits the shared answering screen to the general exam. The overrides supply the question count,
 * time limit, grading rules and result screen, while onShow composes the exam inside buildExam and
 * hands it to startAnswering. A draw that can't start is abandoned with a text naming the short
 * subjects.
 */
#include "GeneralExamScreen.h"

#include "GeneralResultScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/GeneralDraw.h"

#include <QLabel>

namespace {

constexpr int examSeconds = 120 * 60; // the general exam always lasts two hours

QStringList blockTitles()
{
    // The titles follow the order of generalBlocks, so each lands on its own block of the sheet.
    QStringList titles;
    for (const exam::GeneralBlock& b : exam::generalBlocks())
        titles << QString::fromUtf8(b.shortTitle);
    return titles;
}

// Four labelled blocks of 25 (one subject each), five cells a row.
const ExamBoard::Layout generalLayout { QStringLiteral("mipregunta"), 201, 201, exam::generalExamQuestions, 5, 27,
    QRect(404, 112, 372, 392), 366, blockTitles(), exam::generalBlockSize };

}

GeneralExamScreen::GeneralExamScreen()
    : AnsweringScreen(QStringLiteral("TForm8"), QStringLiteral("EXAMEN GENERAL"), generalLayout)
{
}

int GeneralExamScreen::positionCount() const { return exam::generalExamQuestions; }

int GeneralExamScreen::limitSeconds() const { return examSeconds; }

// Sets the subject title from the position on each load, as it changes from block to block.
void GeneralExamScreen::beforeLoad(int position) { subjectLabel->setText(exam::generalSubjectTitle(position)); }

void GeneralExamScreen::onShow()
{
    prepareShowing();
    buildExam([this] {
        // When answering resumes, no new exam is drawn and Variables::ExamId keeps its value.
        if (resumeAnswering())
            return;
        const exam::GeneralDraw draw
            = exam::drawGeneralExam(*db, Variables::UserId, Variables::AreaCode, ExamRandom::shared());
        if (!draw.started()) {
            abandonShowing(exam::shortSubjectsText(draw.shortSubjects));
            return;
        }
        // Set only for a draw that started, and before answering begins.
        Variables::ExamId = draw.examId;
        startAnswering(exam::generalExamQuestions);
    });
}

exam::GradingRules GeneralExamScreen::gradingRules() const { return exam::generalExamRules(); }

Screen* GeneralExamScreen::resultScreen() const { return screens().generalResult; }

void GeneralExamScreen::onClose()
{
    // The base class closes first; then the cells are cleared, so no old answers remain on the
    // sheet.
    AnsweringScreen::onClose();
    for (int i = 1; i <= exam::generalExamQuestions; ++i)
        board->setCell(i, ExamBoard::Cell::Unanswered);
}
