#pragma once

#include "core/plan/StudyCalendar.h"

#include <QWidget>

// The study calendar's heat map: one column per week (Monday at the top), one cell per day shaded by
// the questions answered that day, with the count written in it; today framed. Its accessible name
// says in words what it shows.
class StudyHeatMap : public QWidget {
    Q_OBJECT
public:
    static constexpr int cell = 22;
    static constexpr int gap = 3;

    explicit StudyHeatMap(QWidget* parent);
    void setCalendar(const plan::StudyCalendar& calendar);
    const plan::StudyCalendar& calendar() const { return shown; }
    // The cell of `day` inside the widget (empty outside the calendar).
    QRect cellRect(const QDate& day) const;
    static QColor shade(int level);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    plan::StudyCalendar shown;
};
