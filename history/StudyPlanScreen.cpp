/*
 * Shows the student's exam date, today's plan and the study calendar, and starts the plan's
 * activities. load() reads everything over one connection into date, planShown and calendarShown;
 * fill() only copies those into the widgets, so each change of data is a load() followed by a
 * fill(). startLine() turns a plan line into a general exam or into a practice with its own
 * questions. It passes these on through the shared Variables and the exam screen's practice
 * fields, which are set before that screen is shown.
 */
#include "StudyPlanScreen.h"

#include "StudyHeatMap.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/data/Connection.h"
#include "core/exam/ExamRandom.h"
#include "core/history/TopicStatistics.h"
#include "core/plan/ExamDate.h"
#include "core/plan/ReviewBoxes.h"
#include "core/plan/StudyClock.h"
#include "exam/ExamChooserScreen.h"
#include "exam/SubjectExamScreen.h"
#include "shell/MainMenuScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"
#include "widgets/Notices.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>

#include <cmath>

namespace {

// A subject exam's pace, 24 minutes for 25 questions: a practice's clock follows its length.
QString minutesFor(int questions)
{
    // Rounded up to whole minutes: 25 questions give 24, 10 give 9.6 and so 10, and one gives 0.96
    // and so 1. The lower bound keeps an empty list from giving 0.
    return QString::number(std::max(1, static_cast<int>(std::ceil(questions * 24.0 / 25))));
}

// The name also serves as the style's selector. A plain QFrame rule would reach every label inside
// the panel too, because QLabel is itself a QFrame.
QFrame* makePanel(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setGeometry(geometry);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid rgb(220,222,228); "
                                    "border-radius: 8px; }")
                         .arg(name));
    return f;
}

}

StudyPlanScreen::StudyPlanScreen()
    : Screen(QStringLiteral("TfrmPlan"))
    , db(std::make_unique<Connection>(Connection::mainDatabase))
{
    setBandTitle(QStringLiteral("Mi plan de estudio"));
    studentName = makeLabel(QStringLiteral("Label1"), {}, QRect(420, 10, 356, 40), 18, true, look::white);
    studentName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    dateCaption = makeLabel(QStringLiteral("lblFecha"), QStringLiteral("Fecha de tu examen:"), QRect(16, 106, 150, 30),
        14, true, look::maroon);
    dateEdit = new QDateEdit(this);
    dateEdit->setObjectName(QStringLiteral("dtFechaExamen"));
    dateEdit->setGeometry(170, 106, 140, 30);
    dateEdit->setFont(look::font(14));
    dateEdit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setAccessibleName(QStringLiteral("Fecha de tu examen"));
    dateCaption->setBuddy(dateEdit);
    saveDateButton = new GraphicButton(QStringLiteral("gbGuardarFecha"), QStringLiteral("Guardar fecha"), this);
    saveDateButton->setGeometry(320, 104, 140, 34);
    saveDateButton->setCaptionPixelSize(14);
    connectGuarded(saveDateButton, &GraphicButton::clicked, this, &StudyPlanScreen::saveDate);
    daysLeftLabel = makeLabel(QStringLiteral("lblDiasRestantes"), {}, QRect(476, 106, 308, 30), 16, true, look::maroon);
    daysLeftLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The panel is created before what lies on it: Qt paints later siblings over earlier ones, so
    // the row buttons would be hidden behind a panel made after them.
    planBox = makePanel(this, QStringLiteral("panelPlan"), QRect(16, 146, 468, 396));
    planTitle = makeLabel(QStringLiteral("lblPlanHoy"), QStringLiteral("Tu plan de hoy"), QRect(30, 154, 440, 26), 17,
        true, look::maroon);
    planNote = makeLabel(QStringLiteral("lblNotaPlan"), {}, QRect(30, 180, 440, 34), 12, false, look::body);
    planNote->setWordWrap(true);
    planNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // All rows are built once, at their places for a plan with a note; fill() later moves, fills
    // or hides them. The eighth row starts at 216 + 7 * 40 = 496 and ends at 534, just inside the
    // panel's lower edge at 542.
    for (int i = 0; i < planRows; ++i) {
        const int y = 216 + i * 40;
        auto* text
            = makeLabel(QStringLiteral("lblLinea%1").arg(i + 1), {}, QRect(30, y, 330, 38), 13, false, look::body);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        lineTexts[static_cast<std::size_t>(i)] = text;
        auto* b = new GraphicButton(QStringLiteral("gbLinea%1").arg(i + 1), QStringLiteral("Empezar"), this);
        b->setGeometry(368, y + 4, 104, 30);
        b->setCaptionPixelSize(13);
        // The row number is captured by value; what it stands for is looked up in planShown at the
        // click, so the button stays right after the plan is replaced.
        connectGuarded(b, &GraphicButton::clicked, this, [this, i] { startLine(i); });
        lineButtons[static_cast<std::size_t>(i)] = b;
    }

    calendarBox = makePanel(this, QStringLiteral("panelCalendario"), QRect(496, 146, 288, 396));
    calendarTitle = makeLabel(QStringLiteral("lblCalendario"), QStringLiteral("Tu calendario de estudio"),
        QRect(510, 154, 266, 26), 17, true, look::maroon);
    heatMap = new StudyHeatMap(this);
    // 18 and 16 are the heat map's weekday column and month row. Each cell with its gap takes 25
    // pixels, so seven weekdays make the height 16 + 175 = 191.
    heatMap->setGeometry(518, 188, 18 + plan::calendarWeeks * (StudyHeatMap::cell + StudyHeatMap::gap),
        16 + 7 * (StudyHeatMap::cell + StudyHeatMap::gap));
    streakLabel = makeLabel(QStringLiteral("lblRacha"), {}, QRect(510, 392, 266, 24), 15, true, look::maroon);
    weekLabel = makeLabel(QStringLiteral("lblTiempoSemana"), {}, QRect(510, 418, 266, 22), 13, false, look::body);
    totalLabel = makeLabel(QStringLiteral("lblTotalCalendario"), {}, QRect(510, 442, 266, 40), 13, false, look::body);
    totalLabel->setWordWrap(true);
    totalLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* legend = makeLabel(QStringLiteral("lblLeyenda"),
        QStringLiteral("Cada casilla es un día; el número, las preguntas que contestaste."), QRect(510, 490, 266, 40),
        11, false, look::body);
    legend->setWordWrap(true);
    legend->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ruleLabel = makeLabel(QStringLiteral("lblReglaPlan"),
        QStringLiteral("Primero lo que fallaste y tus temas más débiles; luego las preguntas que no has visto, "
                       "repartidas entre los días que faltan, y un examen general cada vez más seguido."),
        QRect(16, 548, 620, 44), 12, false, look::body);
    ruleLabel->setWordWrap(true);
    backButton = new GraphicButton(QStringLiteral("gb1"), QStringLiteral("Regresar"), this);
    backButton->setGeometry(654, 548, 130, 40);
    connectGuarded(backButton, &GraphicButton::clicked, this, [this] { closeScreen(); });
}

StudyPlanScreen::~StudyPlanScreen() = default;

void StudyPlanScreen::onShow()
{
    studentName->setText(Variables::UserName);
    // Must come before the date edit is set, which depends on the date that load() reads.
    load();
    const QDate today = study_clock::today();
    dateEdit->setMinimumDate(today);
    // A missing or past date is replaced by an assumed one, but only in the edit: the date member
    // keeps what was read, and nothing is stored until saveDate() runs.
    dateEdit->setDate(date.isValid() && date >= today ? date : today.addDays(plan::assumedDaysLeft));
    fill();
    dateEdit->setFocus();
}

// Back from a practice or an exam: the plan has learnt from it.
void StudyPlanScreen::onBringForward()
{
    // The date edit is left alone here, so a date picked but not yet saved survives the trip to a
    // practice.
    load();
    fill();
}

void StudyPlanScreen::onClose()
{
    if (MainMenuScreen* menu = screens().mainMenu)
        menu->showScreen();
}

// Reads the date, the plan and the calendar anew. The three members are emptied first, so without
// a database the screen shows an empty plan instead of figures from an earlier load.
void StudyPlanScreen::load()
{
    planShown = {};
    calendarShown = plan::makeCalendar({}, study_clock::today());
    date = QDate();
    if (!Connection::exists(Connection::mainDatabase)) {
        guidance::notice(guidance::missingDatabaseNotice());
        return;
    }
    const QDate today = study_clock::today();
    db->connect();
    // The date and the topic statistics are read first because the plan's inputs are built from
    // both.
    date = plan::readExamDate(*db, Variables::UserId);
    const history::TopicStatistics stats = history::readTopicStatistics(*db, Variables::UserId);
    planShown = plan::makePlan(plan::readPlanInputs(*db, Variables::UserId, today, date, stats));
    calendarShown = plan::readCalendar(*db, Variables::UserId, today);
    db->disconnect();
}

void StudyPlanScreen::fill()
{
    const QDate today = study_clock::today();
    const QString left = plan::daysLeftText(today, date);
    daysLeftLabel->setText(left.isEmpty() ? QStringLiteral("Sin fecha de examen") : left);
    planNote->setText(planShown.note);
    planNote->setVisible(!planShown.note.isEmpty());
    // The lines follow the note, or take its place.
    const int top = planShown.note.isEmpty() ? 184 : 216;
    // The plan may have fewer lines than there are rows; the rows left over are hidden, text and
    // button alike.
    for (std::size_t i = 0; i < lineTexts.size(); ++i) {
        const bool shown = i < planShown.lines.size();
        lineTexts[i]->setVisible(shown);
        lineButtons[i]->setVisible(shown);
        const int y = top + static_cast<int>(i) * 40;
        lineTexts[i]->move(30, y);
        lineButtons[i]->move(368, y + 4);
        if (!shown)
            continue;
        const plan::PlanLine& l = planShown.lines[i];
        lineTexts[i]->setText(l.text);
        // A general exam planned for a later day can be taken now, and its button says that this
        // brings it forward.
        lineButtons[i]->setText(l.activity == plan::Activity::GeneralExam && l.when > today
                ? QStringLiteral("Adelantar")
                : QStringLiteral("Empezar"));
        // The buttons share the same one or two words, so a screen reader gets the line's text as
        // well to tell them apart.
        lineButtons[i]->setAccessibleName(lineButtons[i]->text() + QStringLiteral(": ") + l.text);
    }

    heatMap->setCalendar(calendarShown);
    // One day needs the singular, and no streak becomes an invitation to start today.
    streakLabel->setText(calendarShown.streak > 1 ? QStringLiteral("Racha: %1 días seguidos").arg(calendarShown.streak)
            : calendarShown.streak == 1           ? QStringLiteral("Racha: 1 día")
                                                  : QStringLiteral("Racha: empieza hoy"));
    weekLabel->setText(
        QStringLiteral("Esta semana: %1 de estudio").arg(plan::studyTimeText(calendarShown.weekSeconds)));
    totalLabel->setText(QStringLiteral("En %1 semanas: %2 %3 contestadas, %4")
                            .arg(plan::calendarWeeks)
                            .arg(calendarShown.answered)
                            .arg(calendarShown.answered == 1 ? QStringLiteral("pregunta") : QStringLiteral("preguntas"))
                            .arg(plan::studyTimeText(calendarShown.seconds)));
}

// Stores the date in the edit, then loads again, because the plan is computed from the exam date
// and the old one no longer fits. Without a database it stops at the notice and the screen stays
// as it was.
void StudyPlanScreen::saveDate()
{
    if (!Connection::exists(Connection::mainDatabase)) {
        guidance::notice(guidance::missingDatabaseNotice());
        return;
    }
    db->connect();
    plan::writeExamDate(*db, Variables::UserId, dateEdit->date());
    db->disconnect();
    load();
    fill();
}

void StudyPlanScreen::startLine(int index)
{
    // There are always eight buttons but not always eight lines, and the method is public, so the
    // index is checked against the plan.
    if (index < 0 || index >= static_cast<int>(planShown.lines.size()))
        return;
    // Copied, so that the line does not depend on planShown, which load() replaces.
    const plan::PlanLine line = planShown.lines[static_cast<std::size_t>(index)];
    if (line.activity == plan::Activity::GeneralExam) {
        // The flag is shared and a plan practice sets it to true, so it is cleared here to keep a
        // general exam from passing for one.
        Variables::PlanPractice = false;
        screens().examChooser->startGeneralExam();
        return;
    }
    db->connect();
    // The questions are drawn at the click, not when the plan was made, so the result can turn out
    // empty or differ from what the line promised.
    const plan::ChosenPractice chosen
        = plan::choosePractice(*db, Variables::UserId, line, study_clock::today(), date, ExamRandom::shared());
    db->disconnect();
    if (chosen.questionIds.empty()) {
        guidance::notice(QStringLiteral("Ya no hay preguntas para esta práctica: tu plan se actualizó."));
        // Loads and fills again, so that the list catches up with what the database now holds.
        onBringForward();
        return;
    }
    Variables::SubjectCode = chosen.subject;
    // A review goes by its own title; other practices take the name of the subject they were drawn
    // from.
    Variables::SubjectTitle = line.activity == plan::Activity::Review ? QStringLiteral("Repaso del día")
                                                                      : plan::subjectName(chosen.subject);
    // The clock follows the number of questions really drawn, not the number planned.
    Variables::ExamMinutes = minutesFor(static_cast<int>(chosen.questionIds.size()));
    Variables::PlanPractice = true;
    SubjectExamScreen* examScreen = screens().subjectExam;
    // Handed over before showScreen, so that the exam screen has the questions and title when it
    // opens.
    examScreen->practiceQuestions = chosen.questionIds;
    examScreen->practiceTitle = chosen.title;
    examScreen->showScreen();
}
