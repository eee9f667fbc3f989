#include "AnsweringScreen.h"

#include "app/ErrorReport.h"

#include "ExamChooserScreen.h"
#include "GradingSummaryBox.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/exam/ExamClock.h"
#include "core/exam/ExamDraw.h"
#include "core/exam/ExamRandom.h"
#include "core/exam/Pacing.h"
#include "widgets/Accessibility.h"
#include "widgets/ClickLabel.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"
#include "widgets/Notices.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTimer>
#include <utility>

namespace exam {

bool handleAnsweringKey(QKeyEvent* event, ExamBoard* board, int& current, int last,
    const std::function<void(int)>& load, const std::function<void(QChar)>& answer)
{
    const int key = event->key();
    const bool letter = key >= Qt::Key_A && key <= Qt::Key_D;
    if (Variables::SheetMode == 1) {
        if (Variables::QuestionReady != 1)
            return letter || key == Qt::Key_Left || key == Qt::Key_Right;
        if (key == Qt::Key_Left) {
            if (current != 1)
                --current;
            load(current);
            return true;
        }
        if (key == Qt::Key_Right) {
            if (current < last)
                ++current;
            load(current);
            return true;
        }
    } else {
        if (key == Qt::Key_Escape && board->caseViewer->isVisible()) {
            board->closeCase();
            return true;
        }
        if (board->caseViewer->isVisible() && board->scrollPassage(key))
            return true;
        if (key == Qt::Key_Left || key == Qt::Key_Right)
            return true; // the passage is up: the sideways arrows do nothing
    }
    if (letter) {
        answer(QChar(char16_t(u'A' + (key - Qt::Key_A))));
        return true;
    }
    return false;
}

}

namespace {

// The time left as a reader says it: "23 minutos 5 segundos", "1 hora 2 minutos".
QString spokenTime(int seconds)
{
    seconds = std::max(seconds, 0);
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 % 60;
    const int secs = seconds % 60;
    auto unit = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
    };
    QStringList parts;
    if (hours > 0)
        parts << unit(hours, "hora", "horas");
    if (minutes > 0)
        parts << unit(minutes, "minuto", "minutos");
    if (secs > 0 || parts.isEmpty())
        parts << unit(secs, "segundo", "segundos");
    return parts.join(QLatin1Char(' '));
}

}

AnsweringScreen::AnsweringScreen(const QString& className, const QString& title, const ExamBoard::Layout& layout)
    : Screen(className)
    , db(std::make_unique<Connection>(Connection::mainDatabase))
    , heading(title)
{
    titleLabel = makeLabel(QStringLiteral("Label206"), heading, QRect(24, 12, 420, 32), 22, true, look::white);
    subjectLabel = makeLabel(QStringLiteral("Arealabel1"), {}, QRect(24, 50, 560, 30), 17, false, look::white);
    clockLabel = makeLabel(
        QStringLiteral("relojlabel1"), QStringLiteral("00:00:00"), QRect(626, 22, 150, 50), 26, true, look::clock);
    clockLabel->setAlignment(Qt::AlignCenter);
    // Read on demand: the value, not only what the label is for.
    readers::describe(clockLabel,
        { QAccessible::StaticText,
            [this] {
                return remainingShown < 0 ? QStringLiteral("Tiempo restante")
                                          : QStringLiteral("Tiempo restante: %1").arg(spokenTime(remainingShown));
            },
            {} });
    setClockColour(look::clock);

    // Always in sight, also while a passage covers the sheet.
    progressLabel = makeLabel(QStringLiteral("lblcontestadas"), {}, QRect(430, 36, 184, 24), 16, true, look::white);
    progressLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Between the heading and the question: neither a click nor a key goes to it.
    timeWarning = makeLabel(QStringLiteral("lblaviso"), {}, QRect(476, 82, 300, 26), 15, true, look::white);
    timeWarning->setAlignment(Qt::AlignCenter);
    timeWarning->setStyleSheet(QStringLiteral("QLabel { background: rgb(200,0,0); border-radius: 6px; }"));
    timeWarning->setAttribute(Qt::WA_TransparentForMouseEvents);
    timeWarning->setFocusPolicy(Qt::NoFocus);
    timeWarning->hide();

    board = new ExamBoard(this, layout);
    announcer = new readers::Announcer(this);
    const int buttonsLeft = layout.sheet.right() + 1 - 2 * 160 - 6;
    flagButton = new GraphicButton(QStringLiteral("gbmarca"), QStringLiteral("Marcar para después (M)"), this);
    flagButton->setGeometry(24, 548, 220, 40);
    flagButton->setToolTip(QStringLiteral("Marca esta pregunta para volver a ella; no cambia tu calificación"));
    gradeButton = new GraphicButton(QStringLiteral("gb2"), QStringLiteral("Calificar"), this);
    gradeButton->setGeometry(buttonsLeft, 548, 160, 40);
    menuButton = new GraphicButton(QStringLiteral("gbmenu"), QStringLiteral("Menú"), this);
    menuButton->setGeometry(buttonsLeft + 166, 548, 160, 40);

    clockTimer = new QTimer(this);
    clockTimer->setObjectName(QStringLiteral("Timer1"));
    clockTimer->setInterval(1000);
    // A coarse timer may fire up to 5 % early: the first tick would then still show the full time, and
    // the first second would last almost two. A precise one never fires before its second is over.
    clockTimer->setTimerType(Qt::PreciseTimer);

    connectGuarded(board, &ExamBoard::numberClicked, this, [this](int p) {
        currentPosition = p;
        loadQuestion(p);
    });
    connectGuarded(board, &ExamBoard::letterClicked, this, &AnsweringScreen::chooseOption);
    connectGuarded(board, &ExamBoard::caseClosed, this, [] { Variables::SheetMode = 1; });
    connectGuarded(gradeButton, &GraphicButton::clicked, this, &AnsweringScreen::askToGrade);
    connectGuarded(flagButton, &GraphicButton::clicked, this, &AnsweringScreen::toggleFlag);
    connectGuarded(menuButton, &GraphicButton::clicked, this, &AnsweringScreen::leaveExam);
    connectGuarded(clockTimer, &QTimer::timeout, this, &AnsweringScreen::tick);
}

void AnsweringScreen::setClockColour(const QColor& c)
{
    clockLabel->setStyleSheet(QStringLiteral("QLabel { color: rgb(%1,%2,%3); background: white; border-radius: 8px; }")
                                  .arg(c.red())
                                  .arg(c.green())
                                  .arg(c.blue()));
}

void AnsweringScreen::prepareShowing()
{
    titleLabel->setText(heading);
    timeOver = 0;
    Variables::SheetMode = 1;
    Variables::QuestionCount = 0;
    Variables::QuestionReady = 0;
    board->sheetPanel->show();
    board->caseViewer->hide();
    board->sheetButton->hide();
    for (int i = 0; i < 4; ++i)
        board->badges[i]->hide();
    board->question->show();
    board->markLetter(QChar());
    Variables::ExamGraded = 0;
    Variables::ExamType = 0;
    Variables::ResultTimeOver = false;
    currentPosition = 1;
    progressLabel->clear();
    timeWarning->hide();
    warnedAt = 0;

    // The time spent building the exam counts against the limit.
    setClockColour(look::clock);
    clockLabel->setText(QStringLiteral("00:00:00"));
    remainingShown = -1;
    clockStart = exam_clock::nowMs();
    clockTimer->start();
    shownMs.clear();
    visitPosition = 0;
    visitStart = clockStart;

    Variables::AnsweredCount = 0;
    Variables::CorrectCount = 0;
    Variables::ExamId = 0;
    ExamRandom::shared().seedFromClock();
}

void AnsweringScreen::startAnswering(int count)
{
    Variables::QuestionCount = count;
    // What the exam is graded as is taken now, with the draw: the session variables it comes from may
    // say something else by the time it is graded.
    rules = gradingRules();
    answers = QStringList(count + 1, QStringLiteral("0"));
    flags = QList<bool>(count + 1, false);
    shownQuestions.clear();
    shownMs.assign(static_cast<std::size_t>(count) + 1, 0);
    visitPosition = 1; // from the start of the clock
    board->resetSheet(count);
    refreshProgress();
    loadQuestion(1);
    board->markLetter(board->markedLetter());
}

bool AnsweringScreen::resumeAnswering()
{
    const int examId = std::exchange(resumeExamId, 0);
    if (examId == 0)
        return false;
    const exam::SavedProgress saved = exam::readProgress(*db, examId);
    Variables::ExamId = examId;
    Variables::QuestionCount = saved.positions;
    answers = saved.answers;
    flags = saved.flags;
    shownQuestions.clear();
    shownMs = saved.shownMs;
    // The clock goes on from the time that was left.
    const std::int64_t now = exam_clock::nowMs();
    clockStart = now - (std::int64_t(limitSeconds()) * 1000 - saved.remainingMs);
    visitPosition = 1;
    visitStart = now;
    // The warnings already given before the accident are not given again.
    for (int at : warningSeconds)
        if (saved.remainingMs / 1000 <= at)
            warnedAt = at;
    board->resetSheet(saved.positions);
    for (int p = 1; p <= saved.positions; ++p)
        board->setFlag(p, flags.value(p));
    refreshProgress();
    tick();
    loadQuestion(1);
    board->markLetter(board->markedLetter());
    return true;
}

std::int64_t AnsweringScreen::remainingMs() const
{
    return std::int64_t(limitSeconds()) * 1000 - (exam_clock::nowMs() - clockStart);
}

void AnsweringScreen::saveProgress(int p)
{
    if (p < 1 || p >= answers.size() || Variables::ExamId == 0)
        return;
    std::int64_t ms = static_cast<std::size_t>(p) < shownMs.size() ? shownMs[static_cast<std::size_t>(p)] : 0;
    if (p == visitPosition)
        ms += exam_clock::nowMs() - visitStart;
    exam::writeProgress(*db, { Variables::ExamId, p, answers[p], flags.value(p), ms, remainingMs() });
}

void AnsweringScreen::refreshSheet(int p)
{
    auto letterOf = [this](int i) {
        const QString& a = answers.value(i);
        return a.size() == 1 && a != QLatin1String("0") ? a.at(0) : QChar();
    };
    for (int i = 1; i <= positionCount(); ++i)
        board->setCell(i,
            answers.value(i) != QLatin1String("0") ? ExamBoard::Cell::Answered : ExamBoard::Cell::Unanswered,
            letterOf(i));
    board->setCell(p,
        answers.value(p) != QLatin1String("0") ? ExamBoard::Cell::CurrentAnswered : ExamBoard::Cell::Current,
        letterOf(p));
}

int AnsweringScreen::answeredCount() const
{
    int n = 0;
    for (int p = 1; p < answers.size(); ++p)
        n += answers[p] != QLatin1String("0") ? 1 : 0;
    return n;
}

void AnsweringScreen::refreshProgress()
{
    progressLabel->setText(QStringLiteral("%1/%2 contestadas").arg(answeredCount()).arg(positionCount()));
}

void AnsweringScreen::toggleFlag()
{
    const int p = loadedPosition;
    if (Variables::QuestionReady != 1 || p < 1 || p >= flags.size() || Variables::ExamGraded == 1)
        return;
    flags[p] = !flags[p];
    board->setFlag(p, flags[p]);
    flagButton->setText(flags[p] ? QStringLiteral("Quitar la marca (M)") : QStringLiteral("Marcar para después (M)"));
    flagButton->setAccessibleName(flagButton->text());
    saveProgress(p);
    announcer->announce(flags[p] ? QStringLiteral("Pregunta %1 marcada para después").arg(p)
                                 : QStringLiteral("Pregunta %1 sin marca").arg(p));
}

void AnsweringScreen::switchVisit(int next)
{
    const std::int64_t now = exam_clock::nowMs();
    if (visitPosition > 0 && static_cast<std::size_t>(visitPosition) < shownMs.size())
        shownMs[static_cast<std::size_t>(visitPosition)] += now - visitStart;
    visitPosition = next;
    visitStart = now;
}

void AnsweringScreen::loadQuestion(int p)
{
    switchVisit(p);
    beforeLoad(p);
    const QString answer = answers.value(p, QStringLiteral("0"));
    const int slot = answer.size() == 1 ? exam::slotOf(answer.at(0)) : -1;
    board->beginLoad(slot >= 0 && slot < 4 ? answer.at(0) : QChar());
    refreshSheet(p);
    const auto kept = shownQuestions.find(p);
    // A load that fails leaves no passage of the position before on screen.
    auto failed = qScopeGuard([this] { board->clearPassage(); });
    const exam::ShownQuestion q = kept != shownQuestions.end()
        ? kept->second
        : exam::loadQuestion(*db, exam::examRows, Variables::ExamId, p, ExamRandom::shared());
    failed.dismiss();
    if (kept == shownQuestions.end() && q.exists) {
        exam::ShownQuestion later = q;
        later.preparedNow = false;
        shownQuestions.emplace(p, std::move(later));
    }
    loadedPosition = p;
    board->setPassageQuestion(p, positionCount());
    board->finishLoad(q);
    const bool flagged = flags.value(p);
    flagButton->setText(flagged ? QStringLiteral("Quitar la marca (M)") : QStringLiteral("Marcar para después (M)"));
    flagButton->setAccessibleName(flagButton->text());
    announcer->announce(board->spokenQuestion());
}

void AnsweringScreen::chooseOption(QChar letter)
{
    const int p = loadedPosition;
    if (p < 1 || p > positionCount() || p >= answers.size())
        return;
    // A letter whose option is not on screen (D on a three-option question) would mark the cell as
    // answered while the grading counts it as no answer: it does nothing.
    if (!board->offers(letter))
        return;
    const bool changed = answers[p] != QString(letter);
    answers[p] = QString(letter);
    board->markLetter(letter);
    board->setCell(p, ExamBoard::Cell::CurrentAnswered, letter);
    refreshProgress();
    if (changed)
        saveProgress(p);
    announcer->announce(
        QStringLiteral("Opción %1 elegida en la pregunta %2. %3").arg(letter).arg(p).arg(progressLabel->text()));
}

bool AnsweringScreen::previewKey(QKeyEvent* event)
{
    // M marks the question for later, with the sheet or a passage up; no other key of the exam uses it.
    if (event->key() == Qt::Key_M && !answers.isEmpty()) {
        toggleFlag();
        return true;
    }
    if (exam::handleAnsweringKey(
            event, board, currentPosition, positionCount(), [this](int p) { loadQuestion(p); },
            [this](QChar letter) { chooseOption(letter); }))
        return true;
    return Screen::previewKey(event);
}

QString AnsweringScreen::warningText(int secondsLeft)
{
    const int minutes = secondsLeft / 60;
    return minutes == 1 ? QStringLiteral("Queda 1 minuto") : QStringLiteral("Quedan %1 minutos").arg(minutes);
}

void AnsweringScreen::showWarnings(int remaining)
{
    for (int at : warningSeconds) {
        if (remaining > at || (warnedAt != 0 && warnedAt <= at))
            continue;
        warnedAt = at;
        // A label on the screen, not a box: the clock goes on and the keys stay with the exam.
        timeWarning->setText(warningText(at));
        timeWarning->show();
        timeWarning->raise();
        emit timeWarned(timeWarning->text());
    }
    if (timeWarning->isVisible() && remaining <= warnedAt - warningShownSeconds)
        timeWarning->hide();
}

void AnsweringScreen::tick()
{
    const int remaining = exam_clock::remainingSeconds(limitSeconds(), exam_clock::nowMs() - clockStart);
    const int before = remainingShown;
    remainingShown = remaining;
    announceTimeLeft(before, remaining);
    clockLabel->setText(exam_clock::text(remaining));
    clockLabel->repaint();
    if (remaining > 0)
        showWarnings(remaining);
    if (remaining <= 0) {
        clockTimer->stop();
        timeOver = 1;
        timeWarning->hide();
        // The exit question or the summary may be up (ticks go on while they wait): they go before
        // the grading, whose result or notice must not open beneath them.
        guidance::withdrawConfirm();
        GradingSummaryBox::withdraw();
        grade();
    }
    if (remaining <= 30) {
        QApplication::beep();
        setClockColour(QColor(200, 0, 0));
    }
}

void AnsweringScreen::announceTimeLeft(int before, int now)
{
    // Each warning once, when the clock passes it (a late tick still gives it).
    struct Warning {
        int seconds;
        const char* text;
    };
    static const Warning warnings[] = {
        { 300, "Quedan 5 minutos" },
        { 60, "Queda 1 minuto" },
        { 30, "Quedan 30 segundos" },
    };
    if (before < 0 || now <= 0)
        return;
    for (const Warning& w : warnings)
        if (before > w.seconds && now <= w.seconds) {
            announcer->announce(QString::fromUtf8(w.text));
            return;
        }
}

void AnsweringScreen::backToChooser()
{
    clockTimer->stop();
    db->disconnect();
    closeScreen();
    examHome()->showScreen();
}

void AnsweringScreen::abandonShowing(const QString& notice)
{
    clockTimer->stop();
    if (!notice.isEmpty())
        guidance::notice(notice);
    QTimer::singleShot(0, this, guard::slot([this] {
        if (isVisible())
            backToChooser();
    }));
}

void AnsweringScreen::buildExam(const std::function<void()>& work)
{
    if (!Connection::exists(Connection::mainDatabase)) {
        abandonShowing(guidance::missingDatabaseNotice());
        return;
    }
    try {
        work();
    } catch (const std::exception& e) {
        // The notice (and the log) first, then back to the chooser: the student reads why no exam
        // started, whatever screen comes next.
        clockTimer->stop();
        error_report::report(e);
        abandonShowing();
    }
}

void AnsweringScreen::askToGrade()
{
    if (!isVisible() || answers.isEmpty() || Variables::ExamGraded == 1 || timeOver == 1)
        return;
    const exam::GradingSummary summary = exam::GradingSummary::of(answers, flags);
    if (summary.complete()) {
        grade();
        return;
    }
    const GradingSummaryBox::Choice choice = GradingSummaryBox::ask(summary, this, [this] {
        const auto drawAgain = qScopeGuard([this] { setUpdatesEnabled(true); });
        if (isVisible() && timeOver != 1 && Variables::ExamGraded != 1)
            grade();
    });
    if (choice.grade)
        return;
    if (!isVisible() || timeOver == 1 || Variables::ExamGraded == 1)
        return; // the time ran out while the summary was up: the grading has taken over
    // The keys belong to the exam again, not to whichever window the desktop chose after the box.
    showScreen();
    if (choice.position > 0) {
        if (board->caseShown())
            board->closeCase();
        currentPosition = choice.position;
        loadQuestion(choice.position);
    }
}

void AnsweringScreen::grade()
{
    if (!isVisible() || answers.isEmpty())
        return; // closed while a notice was up
    if (Variables::ExamGraded == 1)
        return; // graded once: its grade is stored and its result is up
    Variables::AnsweredCount = 0;
    Variables::CorrectCount = 0;
    Variables::ResultCorrect.clear();
    Variables::ResultWrong.clear();
    Variables::ResultUnanswered.clear();
    Variables::ResultGrade.clear();
    Variables::ResultPace.clear();
    switchVisit(visitPosition); // the time up to now counts; a refused exam goes on with the same visit
    db->connect();
    const exam::Grading grading = exam::gradeExam(*db, Variables::ExamId, answers, rules, shownMs);
    Variables::AnsweredCount = grading.overall.answered;
    Variables::CorrectCount = grading.overall.correct;
    if (!grading.graded()) {
        db->disconnect();
        setUpdatesEnabled(true); // the exam stays: it is drawn under the notice (the summary turned it off)
        GradingSummaryBox::giveWay(); // the notice goes over the exam, not over the box
        guidance::notice(exam::refusalText(grading.refusal));
        if (timeOver == 1 && isVisible())
            backToChooser();
        return; // with time left the exam goes on as it was
    }
    Variables::ResultCorrect = grading.resultTexts.value(0);
    Variables::ResultWrong = grading.resultTexts.value(1);
    Variables::ResultUnanswered = grading.resultTexts.value(2);
    Variables::ResultGrade = grading.resultTexts.value(3);
    Variables::ResultPace = exam::slowQuestionsText(shownMs, limitSeconds(), rules.questionCount);
    if (rules.perSubject)
        Variables::SubjectResult = grading.subjectTexts;
    Variables::ResultTimeOver = timeOver == 1;
    clockTimer->stop();
    db->disconnect();
    Variables::ExamGraded = 1;
    // An exam that is not reviewed takes its work rows with it before the result shows. The summary
    // that asked for the grading goes once the result is over it, so that what it covered is not
    // uncovered and drawn in between.
    if (!rules.keptForReview)
        closeScreen();
    resultScreen()->showScreen();
    GradingSummaryBox::giveWay();
}

bool AnsweringScreen::gradingTookOver() const { return timeOver == 1 || Variables::ExamGraded == 1; }

void AnsweringScreen::leaveExam()
{
    if (gradingTookOver())
        return;
    if (!guidance::confirm(QStringLiteral("¿Estás seguro que deseas salir?")))
        return; // the clock keeps running
    if (gradingTookOver() || !isVisible())
        return; // the time ran out while the question was up: the grading decides where the student goes
    backToChooser();
}

bool AnsweringScreen::onWindowSystemClose()
{
    if (answers.isEmpty())
        return true; // no exam runs on it
    return instead([this] { leaveExam(); });
}

void AnsweringScreen::onClose()
{
    clockTimer->stop();
    clockLabel->setText(QStringLiteral("00:00:00"));
    timeWarning->hide();
    answers.clear();
    for (int p = 1; p < flags.size(); ++p)
        board->setFlag(p, false);
    flags.clear();
    progressLabel->clear();
    if (std::exchange(workRowsGone, false) || !Connection::exists(Connection::mainDatabase))
        return;
    db->connect();
    exam::emptyWorkTables(*db, Variables::ExamId);
    db->commit();
    db->disconnect();
}
