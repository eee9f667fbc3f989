#include "ReviewScreen.h"

#include "AnsweringScreen.h"
#include "ExamChooserScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/Review.h"
#include "widgets/ClickLabel.h"
#include "widgets/GraphicButton.h"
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
    Label206 = makeLabel(QStringLiteral("Label206"), QStringLiteral("EXAMEN POR MATERIA"), QRect(24, 12, 420, 32), 22,
        true, look::white);
    Arealabel1 = makeLabel(QStringLiteral("Arealabel1"), {}, QRect(24, 50, 500, 30), 17, false, look::white);
    board = new ExamBoard(this, reviewLayout);
    // The review's cells tell right from wrong, not answered from unanswered.
    board->sheetLegend->setText(QStringLiteral("Haz clic en un número para ver su pregunta. Al contestarla, su "
                                               "casilla muestra ✓ si acertaste y ✗ si no; la pregunta actual lleva "
                                               "un marco verde azulado."));
    gbmenu = new GraphicButton(QStringLiteral("gbmenu"), QStringLiteral("Menú"), this);
    gbmenu->setGeometry(616, 548, 160, 40);
    connect(board, &ExamBoard::numberClicked, this, [this](int p) {
        currentPosition = p;
        load_question(p);
    });
    connect(board, &ExamBoard::letterClicked, this, &ReviewScreen::review_answer);
    connect(board, &ExamBoard::caseClosed, this, [] { Variables::SheetMode = 1; });
    connect(gbmenu, &GraphicButton::clicked, this, [this] {
        closeScreen();
        screens().examChooser->showScreen();
    });
}

void ReviewScreen::onShow()
{
    Label206->setText(QStringLiteral("EXAMEN POR MATERIA"));
    Arealabel1->setText(Variables::SubjectTitle);
    Variables::SheetMode = 1;
    reviewLength = Variables::ReviewCount;
    board->Panel23->show();
    Variables::QuestionReady = 0;
    for (ClickLabel* l : board->letters)
        l->setEnabled(true);
    board->gb_pregunta->hide();
    board->visor->hide();
    for (int i = 0; i < 4; ++i)
        board->badges[i]->hide();
    board->question->show();
    ReviewAnswers = QStringList(reviewLength + 1, QStringLiteral("0"));
    CorrectLetters = QStringList(reviewLength + 1, QStringLiteral("0"));
    currentPosition = 1;
    board->markLetter(QChar());
    board->resetSheet(reviewLength);
    load_question(1);

    exam::readCorrectLetters(*db, CorrectLetters);
}

void ReviewScreen::load_question(int p)
{
    const QString answer = ReviewAnswers.value(p, QStringLiteral("0"));
    board->beginLoad(answer != QLatin1String("0") ? answer.at(0) : QChar());
    for (int i = 1; i <= reviewLength; ++i) {
        const QString a = ReviewAnswers.value(i);
        board->setCell(i,
            a == QLatin1String("0") ? ExamBoard::Cell::Unanswered
                                    : (a == CorrectLetters.value(i) ? ExamBoard::Cell::Right : ExamBoard::Cell::Wrong));
    }
    board->setCell(p, ExamBoard::Cell::Current);
    const exam::ShownQuestion q = exam::loadQuestion(*db, exam::reviewRows, p, ExamRandom::shared());
    if (q.preparedNow && !q.correctLetter().isNull())
        CorrectLetters[p] = QString(q.correctLetter());
    loadedPosition = p;
    board->finishLoad(q);
}

void ReviewScreen::review_answer(QChar letter)
{
    const int p = loadedPosition;
    if (p < 1 || p > reviewLength || ReviewAnswers.value(p) != QLatin1String("0"))
        return; // answered once already
    if (!board->offers(letter))
        return; // no option under this letter: no answer, and the one try is kept
    ReviewAnswers[p] = QString(letter);
    board->setCell(p, CorrectLetters.value(p) != QString(letter) ? ExamBoard::Cell::Wrong : ExamBoard::Cell::Right);
    board->markLetter(letter);
}

bool ReviewScreen::previewKey(QKeyEvent* event)
{
    // The right arrow stops at the last review position; a letter answers only once per position.
    if (exam::handleAnsweringKey(
            event, board, currentPosition, reviewLength, [this](int p) { load_question(p); },
            [this](QChar letter) { review_answer(letter); }))
        return true;
    return Screen::previewKey(event);
}

void ReviewScreen::onClose()
{
    exam::clearReview(*db);
    ReviewAnswers.clear();
    CorrectLetters.clear();
    screens().examChooser->showScreen();
}
