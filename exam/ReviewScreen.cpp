/*
 * Runs a second try at questions of a graded exam, one position at a time. onShow sizes the
 * per-position lists, loads position 1 and then reads the review entries; loadQuestion redraws the
 * sheet and the question, and chooseOption or the solution button ends the try through
 * showSolution. reviewAnswers, correctLetters and solutionShown are indexed by position from 1,
 * while entries starts at 0. Answers given here stay in memory, and onClose clears the review and
 * goes back to the exam home.
 */
#include "ReviewScreen.h"

#include "AnsweringScreen.h"
#include "ExamChooserScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/Pacing.h"
#include "core/exam/Review.h"
#include "widgets/Accessibility.h"
#include "widgets/ClickLabel.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QScopeGuard>
#include <QTextEdit>

namespace {
// The sheet is compact, so that the explanation fits beneath it without scrolling.
const ExamBoard::Layout reviewLayout { QStringLiteral("mipregunta"), 97, 81, 25, 5, 34, QRect(450, 112, 326, 236),
    410 };
// Ends at 392 + 148 = 540, 8 pixels above the button row at 548.
const QRect explanationArea(450, 392, 326, 148);

// Turns the stored "0" for no letter into an empty string, so callers can test isEmpty; "B" stays
// "B".
QString letterOf(const QString& s) { return s == QLatin1String("0") ? QString() : s; }

// ✔ for the correct option, ✗ for a wrong pick; coloured by palette (a style sheet per view is slow).
void setVerdict(QLabel* mark, bool right, const QString& letter)
{
    // The accessible name carries the option's letter, which neither the glyph nor the tooltip
    // tells.
    mark->setAccessibleName(right ? QStringLiteral("Respuesta correcta: opción %1").arg(letter)
                                  : QStringLiteral("Tu respuesta en el repaso: opción %1, incorrecta").arg(letter));
    mark->setText(right ? QStringLiteral("✔") : QStringLiteral("✗"));
    QPalette palette = mark->palette();
    palette.setColor(QPalette::WindowText, right ? QColor(0, 120, 60) : QColor(180, 30, 40));
    mark->setPalette(palette);
    mark->setToolTip(right ? QStringLiteral("Respuesta correcta") : QStringLiteral("Tu respuesta en el repaso"));
}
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
    board->sheetLegend->setGeometry(8, 204, 310, 30);
    board->sheetLegend->setFont(look::font(11));
    board->sheetLegend->setText(QStringLiteral("Haz clic en un número para ver su pregunta. Al contestarla, su "
                                               "casilla muestra ✓ si acertaste y ✗ si no; marco: la actual."));
    menuButton = new GraphicButton(QStringLiteral("gbmenu"), QStringLiteral("Menú"), this);
    menuButton->setGeometry(616, 548, 160, 40);
    solutionButton = new GraphicButton(QStringLiteral("gbsolucion"), QStringLiteral("Ver solución"), this);
    solutionButton->setGeometry(450, 548, 160, 40);
    // Where the exam screens have their clock: the position's place in the exam and the exam's answer.
    positionLabel = makeLabel(QStringLiteral("lblposicion"), {}, QRect(450, 16, 326, 64), 16, true, look::white);
    positionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    explanationBox = new QTextEdit(this);
    explanationBox->setObjectName(QStringLiteral("explicacion"));
    explanationBox->setGeometry(explanationArea);
    explanationBox->setReadOnly(true);
    explanationBox->setFocusPolicy(Qt::NoFocus);
    explanationBox->setTextInteractionFlags(Qt::NoTextInteraction);
    explanationBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    explanationBox->setFont(look::font(13));
    explanationBox->setStyleSheet(QStringLiteral("QTextEdit { background: rgb(250,248,240); color: rgb(48,48,54); "
                                                 "border: 1px solid rgb(210,200,170); border-radius: 8px; "
                                                 "padding: 2px 6px; }"));
    explanationBox->setAccessibleName(QStringLiteral("Solución"));
    explanationBox->hide();
    for (int i = 0; i < 4; ++i) {
        auto* mark = new QLabel(this);
        mark->setObjectName(QStringLiteral("marca%1").arg(exam::slotLetter(i)));
        // QRect::bottom() is the last row inside the badge, so + 1 puts the mark directly beneath
        // it: a badge with top 100 and height 30 has bottom 129 and its mark starts at 130. The
        // board must exist before this loop, since its badges give the places.
        const QRect badge = board->badges[static_cast<std::size_t>(i)]->geometry();
        mark->setGeometry(badge.left(), badge.bottom() + 1, badge.width(), 20);
        mark->setAlignment(Qt::AlignCenter);
        mark->setFont(look::font(16, true));
        mark->hide();
        verdictMarks[static_cast<std::size_t>(i)] = mark;
    }
    // Left of the buttons, never over them: a label over "Ver solución" would take its clicks.
    paceLabel = makeLabel(QStringLiteral("lblTiempo"), {}, QRect(24, 546, 416, 44), 13, false, look::body);
    paceLabel->setWordWrap(true);
    announcer = new readers::Announcer(this);
    // loadQuestion does not change currentPosition, so the click sets it here; otherwise the
    // keyboard would go on from the position before.
    connectGuarded(board, &ExamBoard::numberClicked, this, [this](int p) {
        currentPosition = p;
        loadQuestion(p);
    });
    connectGuarded(board, &ExamBoard::letterClicked, this, &ReviewScreen::chooseOption);
    // Puts back the value onShow starts with once the case is closed.
    connectGuarded(board, &ExamBoard::caseClosed, this, [] { Variables::SheetMode = 1; });
    connectGuarded(solutionButton, &GraphicButton::clicked, this, &ReviewScreen::showSolution);
    connectGuarded(menuButton, &GraphicButton::clicked, this, [this] {
        closeScreen();
        examHome()->showScreen();
    });
}

// The lists and the sheet must be reset to the new length before loadQuestion(1), which reads them
// for every cell.
void ReviewScreen::onShow()
{
    titleLabel->setText(Variables::ExamType == exam::practiceExamType ? QStringLiteral("PRÁCTICA DE TEMAS")
                                                                      : QStringLiteral("EXAMEN POR MATERIA"));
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
    // One entry more than the length lets position p index directly: 10 questions make 11 entries,
    // with entry 0 unused.
    reviewAnswers = QStringList(reviewLength + 1, QStringLiteral("0"));
    correctLetters = QStringList(reviewLength + 1, QStringLiteral("0"));
    solutionShown = QList<bool>(reviewLength + 1, false);
    // Emptied before the first load, so that position 1 cannot show an entry of an earlier review.
    entries.clear();
    currentPosition = 1;
    board->markLetter(QChar());
    board->resetSheet(reviewLength);
    hideSolution();
    // The readings of the review's start share one transaction.
    Connection::Hold reading(*db);
    examTimes = exam::readReviewTimes(*db, Variables::ExamId, reviewLength);
    loadQuestion(1);
    // Read after position 1 is loaded, so a correct letter recorded by that load is already in
    // correctLetters when it is passed on.
    entries = exam::readReviewEntries(*db, Variables::ExamId, correctLetters);
    reading.finish();
    // The call inside loadQuestion(1) found entries still empty and cleared the label, so it is
    // filled now.
    showPositionInfo(1);
}

// Takes a review position from 1; outside the entries it clears the label. The number shown is the
// question's place in the exam, not p: review position 1 with examPosition 7 and answer "B" reads
// "Pregunta 7 del examen" over "Tu respuesta: B".
void ReviewScreen::showPositionInfo(int p)
{
    if (p < 1 || p > static_cast<int>(entries.size())) {
        positionLabel->clear();
        return;
    }
    const exam::ReviewEntry& e = entries[static_cast<std::size_t>(p - 1)];
    const QString answer = letterOf(e.examAnswer);
    positionLabel->setText(
        QStringLiteral("Pregunta %1 del examen\n%2")
            .arg(e.examPosition)
            .arg(answer.isEmpty() ? QStringLiteral("Sin contestar") : QStringLiteral("Tu respuesta: %1").arg(answer)));
}

// Also disables the solution button; loadQuestion enables it again when the position still has its
// try.
void ReviewScreen::hideSolution()
{
    explanationBox->hide();
    for (QLabel* mark : verdictMarks)
        mark->hide();
    solutionButton->setEnabled(false);
}

// Works on loadedPosition, the last one whose load succeeded. Setting solutionShown makes
// chooseOption refuse further answers there and makes loadQuestion open the solution again on
// return.
void ReviewScreen::showSolution()
{
    const int p = loadedPosition;
    if (p < 1 || p > reviewLength)
        return;
    solutionShown[p] = true;
    solutionButton->setEnabled(false);
    const QString correct = letterOf(correctLetters.value(p));
    const QString picked = letterOf(reviewAnswers.value(p));
    for (int i = 0; i < 4; ++i) {
        QLabel* mark = verdictMarks[static_cast<std::size_t>(i)];
        const QString letter(exam::slotLetter(i));
        // The correct letter is tested first, so a right pick gets only the ✔. With B correct and
        // C picked, B shows ✔, C shows ✗, and A and D show nothing.
        if (letter == correct) {
            setVerdict(mark, true, letter);
            mark->show();
        } else if (letter == picked) {
            setVerdict(mark, false, letter);
            mark->show();
        } else {
            mark->hide();
        }
    }
    // Entries may not cover p, in which case the solution shows without an explanation.
    const QString explanation
        = p <= static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(p - 1)].explanation : QString();
    QString html = correct.isEmpty() ? QStringLiteral("<p><b>Sin respuesta correcta registrada.</b></p>")
                                     : QStringLiteral("<p><b>Respuesta correcta: %1</b></p>").arg(correct);
    if (!explanation.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(explanation);
    explanationBox->setHtml(html);
    explanationBox->show();
    QString spoken = correct.isEmpty() ? QStringLiteral("Sin respuesta correcta registrada.")
                                       : QStringLiteral("Respuesta correcta: opción %1.").arg(correct);
    // The student's own result is spoken first: picking C when B is correct gives "Elegiste la
    // opción C. Respuesta correcta: opción B." Without a pick, only the second sentence is heard.
    if (!picked.isEmpty())
        spoken = (picked == correct ? QStringLiteral("Acertaste. ")
                                    : QStringLiteral("Elegiste la opción %1. ").arg(picked))
            + spoken;
    // The box's first line repeats the correct option already in `spoken`, so section takes the
    // text from the second line on.
    announcer->announce(
        spoken + QLatin1Char(' ') + explanationBox->toPlainText().section(QLatin1Char('\n'), 1).trimmed());
}

// Serves clicks on the sheet, the keyboard and onShow. loadedPosition is set only after the
// database load returns, so a failed load leaves it at the position before.
void ReviewScreen::loadQuestion(int p)
{
    const QString answer = reviewAnswers.value(p, QStringLiteral("0"));
    board->beginLoad(answer != QLatin1String("0") ? answer.at(0) : QChar());
    // All cells are set again because the position being left still has the current mark: going
    // from 3 to 5 must give cell 3 back its verdict or its unanswered look. The current cell is
    // set after the loop so that the loop does not overwrite it.
    for (int i = 1; i <= reviewLength; ++i) {
        const QString a = reviewAnswers.value(i);
        board->setCell(i,
            a == QLatin1String("0") ? ExamBoard::Cell::Unanswered
                                    : (a == correctLetters.value(i) ? ExamBoard::Cell::Right : ExamBoard::Cell::Wrong));
    }
    board->setCell(p, ExamBoard::Cell::Current);
    // A load that fails leaves no passage of the position before on screen.
    auto failed = qScopeGuard([this] { board->clearPassage(); });
    const exam::ShownQuestion q = exam::loadQuestion(*db, exam::reviewRows, Variables::ExamId, p, ExamRandom::shared());
    failed.dismiss();
    // Only a question prepared by this very load, and with a correct letter, replaces the entry;
    // otherwise the letter already held stays.
    if (q.preparedNow && !q.correctLetter().isNull())
        correctLetters[p] = QString(q.correctLetter());
    loadedPosition = p;
    // Without a time for p, -1 is passed, the value for not recorded. The limit goes in seconds,
    // 50 minutes giving 3000, together with the full exam's question count rather than the
    // review's length.
    paceLabel->setText(exam::positionTimeText(
        p >= 0 && static_cast<std::size_t>(p) < examTimes.size() ? examTimes[static_cast<std::size_t>(p)] : -1,
        Variables::ExamMinutes.toInt() * 60, exam::subjectExamQuestions));
    board->finishLoad(q);
    showPositionInfo(p);
    announcer->announce(board->spokenQuestion() + QStringLiteral(". ")
        + positionLabel->text().replace(QLatin1Char('\n'), QStringLiteral(". ")));
    // A position answered or opened earlier comes back with its solution; one still untouched gets
    // the button enabled.
    if (solutionShown.value(p) || reviewAnswers.value(p) != QLatin1String("0"))
        showSolution();
    else {
        hideSolution();
        solutionButton->setEnabled(true);
    }
}

// Gives each position a single answer; a second letter, or one after the solution was opened, is
// ignored.
void ReviewScreen::chooseOption(QChar letter)
{
    const int p = loadedPosition;
    if (p < 1 || p > reviewLength || reviewAnswers.value(p) != QLatin1String("0") || solutionShown.value(p))
        return; // answered once already, or its solution is open
    if (!board->offers(letter))
        return; // no option under this letter: no answer, and the one try is kept
    // Stored before showSolution runs, since that reads it to mark a wrong pick and to word the
    // announcement.
    reviewAnswers[p] = QString(letter);
    board->setCell(p, correctLetters.value(p) != QString(letter) ? ExamBoard::Cell::Wrong : ExamBoard::Cell::Right);
    board->markLetter(letter);
    showSolution();
}

// Keys go through the same loadQuestion and chooseOption as clicks, so the single try holds for
// both; what the helper does not take goes to Screen.
bool ReviewScreen::previewKey(QKeyEvent* event)
{
    // The right arrow stops at the last review position; a letter answers only once per position.
    if (exam::handleAnsweringKey(
            event, board, currentPosition, reviewLength, [this](int p) { loadQuestion(p); },
            [this](QChar letter) { chooseOption(letter); }))
        return true;
    return Screen::previewKey(event);
}

// Variables::ExamId must still name the reviewed exam here, because clearReview works by it.
void ReviewScreen::onClose()
{
    exam::clearReview(*db, Variables::ExamId);
    reviewAnswers.clear();
    correctLetters.clear();
    solutionShown.clear();
    entries.clear();
    hideSolution();
    examHome()->showScreen();
}
