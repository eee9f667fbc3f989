/*
 * Finds an exam the logged-in student left running, asks whether to continue it, and either
 * reopens the matching exam screen or drops the exam. The answer decides everything after the
 * search: a no ends in dropUnfinishedExam, a yes fills the shared Variables and the screen's
 * resume fields and only then shows it. Variables::UserId has to be set before offer is called.
 */
#include "UnfinishedExamOffer.h"

#include "GeneralExamScreen.h"
#include "SubjectExamScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamProgress.h"
#include "core/history/GradeHistory.h"
#include "widgets/Notices.h"

namespace unfinished_exam {

namespace {

    // Gives an empty title when no choice has this code.
    QString subjectTitle(int code)
    {
        for (const history::Choice& c : history::choices())
            if (c.subjectCode == code)
                return c.title;
        return {};
    }

    QString examTitle(const exam::UnfinishedExam& e)
    {
        if (e.type == exam::generalExamType)
            return QStringLiteral("Examen general");
        if (e.type == exam::practiceExamType)
            return QStringLiteral("Práctica de %1").arg(subjectTitle(e.subjectCode));
        return subjectTitle(e.subjectCode);
    }

}

bool offer()
{
    // Without the database file there can be no exam to resume, so no connection is opened.
    if (!Connection::exists(Connection::mainDatabase))
        return false;
    Connection db(Connection::mainDatabase);
    const std::optional<exam::UnfinishedExam> found = exam::findUnfinishedExam(db, Variables::UserId);
    if (!found)
        return false;
    if (!guidance::confirm(exam::unfinishedExamQuestion(*found, examTitle(*found)))) {
        exam::dropUnfinishedExam(db, found->examId);
        return false;
    }
    if (found->type == exam::generalExamType) {
        Variables::SubjectCode = exam::generalExamCode;
        screens().generalExam->resumeExamId = found->examId;
        screens().generalExam->showScreen();
        return true;
    }
    Variables::SubjectCode = found->subjectCode;
    Variables::SubjectTitle = subjectTitle(found->subjectCode);
    Variables::ExamMinutes = QStringLiteral("24");
    SubjectExamScreen* exam = screens().subjectExam;
    exam->resumeExamId = found->examId;
    // Assigned for both kinds of exam, so that a plain subject exam clears a true left by an
    // earlier practice.
    exam->resumePractice = found->type == exam::practiceExamType;
    exam->showScreen();
    return true;
}

}
