/*
 * Shows the figures of a graded subject exam and leads on to the review or back to the exam home.
 * The screen computes nothing: it finds the results as ready text in Variables, and fill copies
 * them into the labels whenever the screen is shown or brought forward. From there back closes
 * this screen and the exam screen, while review first has the questions to repeat prepared in the
 * database and then opens the review screen. Both paths also close the subject exam screen, which
 * this one does not do when it is merely shown.
 */
#include "SubjectResultScreen.h"

#include "ExamChooserScreen.h"
#include "ReviewScreen.h"
#include "SubjectExamScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/Review.h"
#include "widgets/Accessibility.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"

#include <QFrame>
#include <QLabel>
#include <array>

SubjectResultScreen::SubjectResultScreen()
    : Screen(QStringLiteral("TForm6"))
    , db(std::make_unique<Connection>(Connection::mainDatabase))
{
    setBandTitle(QStringLiteral("RESULTADOS"));
    subjectCaption = makeLabel(
        QStringLiteral("Label1"), QStringLiteral("MATERIA :"), QRect(24, 52, 110, 30), 17, true, look::white);
    subjectName = makeLabel(QStringLiteral("Label8"), {}, QRect(134, 52, 620, 30), 17, false, look::white);
    timeOverNote = makeLabel(QStringLiteral("lblTiempo"), QStringLiteral("Se acabó el tiempo"), QRect(40, 100, 720, 36),
        22, true, look::maroon);
    timeOverNote->setAlignment(Qt::AlignCenter);
    timeOverNote->hide();

    // The same captions as on the general exam's result.
    static const char* captions[] = { "ACIERTOS", "ERRORES", "SIN CONTESTAR", "CALIFICACIÓN" };
    // Addresses of the members, in the same order as captions, so that the loop can store each
    // label it makes. The object names run from Label4 at i = 0 to Label7 at i = 3, the grade. A
    // change of order here has to be made in captions too.
    std::array<QLabel**, 4> values { &correctCount, &wrongCount, &unansweredCount, &gradeValue };
    for (int i = 0; i < 4; ++i) {
        // Cards are 168 wide with a gap of 16, so x runs 40, 224, 408, 592. The last card ends at
        // 760, level with the notes that start at 40 and are 720 wide.
        const int x = 40 + i * 184;
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("resultCard%1").arg(i + 1));
        card->setGeometry(x, 150, 168, 200);
        // QLabel derives from QFrame, so these selectors would also match labels made children of
        // the card and draw a second box around each text.
        card->setStyleSheet(i == 3
                ? QStringLiteral("QFrame { background: rgb(122,28,42); border-radius: 10px; }")
                : QStringLiteral(
                    "QFrame { background: white; border: 1px solid rgb(220,222,228); border-radius: 10px; }"));
        auto* caption = makeLabel(QStringLiteral("caption%1").arg(i + 1), QString::fromUtf8(captions[i]),
            QRect(x, 170, 168, 28), 16, true, i == 3 ? look::white : look::maroon);
        caption->setAlignment(Qt::AlignCenter);
        *values[i] = makeLabel(QStringLiteral("Label%1").arg(4 + i), {}, QRect(x, 220, 168, 90), i == 3 ? 44 : 52, true,
            i == 3 ? look::white : look::body);
        (*values[i])->setAlignment(Qt::AlignCenter);
        // A reader hears each figure with its caption: "ACIERTOS: 12".
        QLabel* value = *values[i];
        // The lambda holds the two labels, not their texts: the value is still empty here, and a
        // call after fill gives the new figure.
        readers::describe(value,
            { QAccessible::StaticText,
                [caption, value] { return caption->text() + QStringLiteral(": ") + value->text(); }, {} });
    }
    reviewHint = makeLabel(QStringLiteral("Label9"),
        QStringLiteral("Con «Repaso» vuelves a ver las preguntas que contestaste mal o dejaste sin contestar."),
        QRect(40, 380, 720, 30), 14);
    reviewHint->setAlignment(Qt::AlignCenter);

    reviewButton = new GraphicButton(QStringLiteral("gb2"), QStringLiteral("Repaso"), this);
    reviewButton->setGeometry(230, 440, 160, 44);
    backButton = new GraphicButton(QStringLiteral("gb1"), QStringLiteral("Regresar"), this);
    backButton->setGeometry(410, 440, 160, 44);
    paceNote = makeLabel(QStringLiteral("lblRitmo"), {}, QRect(40, 500, 720, 28), 14);
    paceNote->setAlignment(Qt::AlignCenter);
    practiceNote = makeLabel(QStringLiteral("lblPractica"),
        QStringLiteral("Práctica de temas débiles: esta calificación no entra en tu historial."),
        QRect(40, 112, 720, 28), 15, true, look::maroon);
    practiceNote->setAlignment(Qt::AlignCenter);
    connectGuarded(backButton, &GraphicButton::clicked, this, &SubjectResultScreen::back);
    connectGuarded(reviewButton, &GraphicButton::clicked, this, &SubjectResultScreen::review);
}

void SubjectResultScreen::onShow() { fill(); }

// A result already on screen shows the exam just graded too.
void SubjectResultScreen::onBringForward() { fill(); }

void SubjectResultScreen::fill()
{
    // Hidden first because the code below can only show the button; otherwise one left by an
    // earlier result would stay on screen.
    reviewButton->hide();
    reviewHint->hide();
    subjectName->setText(Variables::SubjectTitle);
    correctCount->setText(Variables::ResultCorrect);
    wrongCount->setText(Variables::ResultWrong);
    unansweredCount->setText(Variables::ResultUnanswered);
    gradeValue->setText(Variables::ResultGrade);
    paceNote->setText(Variables::ResultPace);
    practiceNote->setVisible(Variables::ExamType == exam::practiceExamType);
    timeOverNote->setVisible(Variables::ResultTimeOver);
    // An empty count means there is no result to review. The hint then follows the button through
    // isHidden, which reports the button's own state even while the screen is not yet visible,
    // when isVisible would be false. A grade of "8.00" shows both; "10.00" shows the button alone.
    if (!correctCount->text().isEmpty())
        reviewButton->show();
    // A perfect exam leaves nothing to review: its review button only goes back.
    reviewHint->setVisible(!reviewButton->isHidden() && Variables::ResultGrade != QLatin1String("10.00"));
}

void SubjectResultScreen::back()
{
    db->disconnect();
    closeScreen();
    screens().subjectExam->closeScreen();
    examHome()->showScreen();
}

void SubjectResultScreen::review()
{
    // The grade is compared as text, so only exactly "10.00" counts as perfect. fill makes the
    // same comparison for the hint, and the two have to agree.
    if (Variables::ResultGrade == QLatin1String("10.00")) {
        back(); // nothing to review
        return;
    }
    // Should the preparation throw, the count stays at 0 instead of keeping the number from an
    // earlier review.
    Variables::ReviewCount = 0;
    // The exam's work rows go with the copy, in its transaction: the exam screen's close has nothing
    // left to empty.
    Variables::ReviewCount = exam::prepareReviewInPlaceOfExam(*db, Variables::ExamId);
    // Comes before the exam screen is closed below, so that it already knows its rows are gone.
    screens().subjectExam->workRowsEmptied();
    screens().review->showScreen();
    screens().subjectExam->closeScreen();
    closeScreen();
}
