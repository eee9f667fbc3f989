#include "ReviewScreen.h"

#include "AnsweringScreen.h"
#include "ExamChooserScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/Review.h"
#include "widgets/ClickLabel.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QTextEdit>

namespace {
const ExamBoard::Layout reviewLayout { QStringLiteral("mipregunta"), 97, 81, 25, 5, 56, QRect(450, 112, 326, 392),
    410 };
}

ReviewScreen::ReviewScreen()
    : Screen(QStringLiteral("TForm7"))
    , db(std::make_unique<Connection>(Connection::mainDatabase))
{
    titleLabel = makeLabel(QStringLiteral("Label206"), QStringLiteral("EXAMEN POR MATERIA"), QRect(24, 12, 420, 32), 22,
        true, look::white);
    subjectLabel = makeLabel(QStringLiteral("Arealabel1"), {}, QRect(24, 50, 500, 30), 17, false, look::white);
    board = new ExamBoard(this, reviewLayout);
    // The review's cells tell right from wrong, not answered from unanswered.
    board->sheetLegend->setText(QStringLiteral("Haz clic en un número para ver su pregunta. Al contestarla, su "
                                               "casilla muestra ✓ si acertaste y ✗ si no; la pregunta actual lleva "
                                               "un marco verde azulado."));
    menuButton = new GraphicButton(QStringLiteral("gbmenu"), QStringLiteral("Menú"), this);
    menuButton->setGeometry(616, 548, 160, 40);
    connectGuarded(board, &ExamBoard::numberClicked, this, [this](int p) {
        currentPosition = p;
        loadQuestion(p);
    });
    connectGuarded(board, &ExamBoard::letterClicked, this, &ReviewScreen::chooseOption);
    connectGuarded(board, &ExamBoard::caseClosed, this, [] { Variables::SheetMode = 1; });
    connectGuarded(menuButton, &GraphicButton::clicked, this, [this] {
        closeScreen();
        screens().examChooser->showScreen();
    });
}

void ReviewScreen::onShow()
{
    titleLabel->setText(QStringLiteral("EXAMEN POR MATERIA"));
    subjectLabel->setText(Variables::SubjectTitle);
    Variables::SheetMode = 1;
    reviewLength = Variables::ReviewCount;
    board->sheetPanel->show();
    Variables::QuestionReady = 0;
    for (ClickLabel* l : board->letters)
        l->setEnabled(true);
    board->sheetButton->hide();
    board->caseViewer->hide();
    for (int i = 0; i < 4; ++i)
        board->badges[i]->hide();
    board->question->show();
    reviewAnswers = QStringList(reviewLength + 1, QStringLiteral("0"));
    correctLetters = QStringList(reviewLength + 1, QStringLiteral("0"));
    currentPosition = 1;
    board->markLetter(QChar());
    board->resetSheet(reviewLength);
    loadQuestion(1);

    exam::readCorrectLetters(*db, Variables::ExamId, correctLetters);
}

void ReviewScreen::loadQuestion(int p)
{
    const QString answer = reviewAnswers.value(p, QStringLiteral("0"));
    board->beginLoad(answer != QLatin1String("0") ? answer.at(0) : QChar());
    for (int i = 1; i <= reviewLength; ++i) {
        const QString a = reviewAnswers.value(i);
        board->setCell(i,
            a == QLatin1String("0") ? ExamBoard::Cell::Unanswered
                                    : (a == correctLetters.value(i) ? ExamBoard::Cell::Right : ExamBoard::Cell::Wrong));
    }
    board->setCell(p, ExamBoard::Cell::Current);
    const exam::ShownQuestion q = exam::loadQuestion(*db, exam::reviewRows, Variables::ExamId, p, ExamRandom::shared());
    if (q.preparedNow && !q.correctLetter().isNull())
        correctLetters[p] = QString(q.correctLetter());
    loadedPosition = p;
    board->finishLoad(q);
}

void ReviewScreen::chooseOption(QChar letter)
{
    const int p = loadedPosition;
    if (p < 1 || p > reviewLength || reviewAnswers.value(p) != QLatin1String("0"))
        return; // answered once already
    if (!board->offers(letter))
        return; // no option under this letter: no answer, and the one try is kept
    reviewAnswers[p] = QString(letter);
    board->setCell(p, correctLetters.value(p) != QString(letter) ? ExamBoard::Cell::Wrong : ExamBoard::Cell::Right);
    board->markLetter(letter);
}

bool ReviewScreen::previewKey(QKeyEvent* event)
{
    // The right arrow stops at the last review position; a letter answers only once per position.
    if (exam::handleAnsweringKey(
            event, board, currentPosition, reviewLength, [this](int p) { loadQuestion(p); },
            [this](QChar letter) { chooseOption(letter); }))
        return true;
    return Screen::previewKey(event);
}

void ReviewScreen::onClose()
{
    exam::clearReview(*db, Variables::ExamId);
    reviewAnswers.clear();
    correctLetters.clear();
    screens().examChooser->showScreen();
}
