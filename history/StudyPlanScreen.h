#pragma once

#include "core/plan/StudyCalendar.h"
#include "core/plan/StudyPlan.h"
#include "widgets/Screen.h"

#include <array>
#include <memory>

class Connection;
class GraphicButton;
class QDateEdit;
class QFrame;
class QLabel;
class StudyHeatMap;

// The student's study plan toward the exam date: the date itself (kept per student) and the days
// left, today's plan as a short list whose every line starts its practice or exam with one click,
// and the calendar of the last weeks (questions answered per day, streak, time studied). Opened from
// the main menu; a practice started here comes back to it.
class StudyPlanScreen : public Screen {
    Q_OBJECT
public:
    StudyPlanScreen();
    ~StudyPlanScreen() override;

    static constexpr int planRows = 8;

    QLabel* studentName; // Label1
    QLabel* dateCaption; // lblFecha
    QDateEdit* dateEdit; // dtFechaExamen
    GraphicButton* saveDateButton; // gbGuardarFecha
    QLabel* daysLeftLabel; // lblDiasRestantes
    QFrame* planBox; // panelPlan
    QLabel* planTitle; // lblPlanHoy
    QLabel* planNote; // lblNotaPlan: what the plan assumes, or why it is empty
    std::array<QLabel*, planRows> lineTexts {}; // lblLinea1..8
    std::array<GraphicButton*, planRows> lineButtons {}; // gbLinea1..8
    QFrame* calendarBox; // panelCalendario
    QLabel* calendarTitle; // lblCalendario
    StudyHeatMap* heatMap; // mapaEstudio
    QLabel* streakLabel; // lblRacha
    QLabel* weekLabel; // lblTiempoSemana
    QLabel* totalLabel; // lblTotalCalendario
    QLabel* ruleLabel; // lblReglaPlan
    GraphicButton* backButton; // gb1

    const plan::StudyPlan& studyPlan() const { return planShown; }
    const QDate& examDate() const { return date; }
    // Keeps the date in the edit as the student's exam date and plans anew (what gbGuardarFecha does).
    void saveDate();
    // Starts the activity of line `index` (0-based; what its button does).
    void startLine(int index);

protected:
    void onShow() override;
    void onBringForward() override;
    void onClose() override;

private:
    void load();
    void fill();

    std::unique_ptr<Connection> db;
    QDate date;
    plan::StudyPlan planShown;
    plan::StudyCalendar calendarShown;
};
