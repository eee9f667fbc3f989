/*
 * Paints a study calendar as columns of weeks with one shaded cell per day. setCalendar keeps its
 * own copy of the calendar, rewrites the accessible description and asks for a repaint; paintEvent
 * then draws from that copy alone. Dates become pixels only in cellRect, which callers can use
 * too, and levels become colours only in shade.
 */
#include "StudyHeatMap.h"

#include "widgets/Look.h"

#include <QPainter>

namespace {
// StudyPlanScreen sizes this widget with the same 18 and 16 written as numbers, so a change to
// these two margins must be made there as well.
constexpr int dayColumn = 18; // the weekday letters
constexpr int monthRow = 16; // the months over the weeks
const char* const weekdayLetters[] = { "L", "M", "M", "J", "V", "S", "D" };
const char* const monthShort[] = { "ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic" };
}

StudyHeatMap::StudyHeatMap(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mapaEstudio"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Levels 1 to 4 run from pale to dark; 0 and anything out of range get the grey of an empty day.
QColor StudyHeatMap::shade(int level)
{
    switch (level) {
    case 1:
        return { 196, 226, 226 };
    case 2:
        return { 120, 190, 190 };
    case 3:
        return { 32, 146, 146 };
    case 4:
        return { 0, 96, 96 };
    default:
        return { 236, 237, 241 };
    }
}

QRect StudyHeatMap::cellRect(const QDate& day) const
{
    // An unset calendar has an invalid first day, and days after today have no cell.
    if (!shown.first.isValid() || day < shown.first || day > shown.today)
        return {};
    // Nine days after the first day gives week 1, weekday 2, hence x = 18 + 25 = 43 and y = 16 +
    // 50 = 66. The rows match the weekday letters only when the first day is a Monday.
    const qint64 n = shown.first.daysTo(day);
    const int week = static_cast<int>(n / 7);
    const int weekday = static_cast<int>(n % 7);
    return { dayColumn + week * (cell + gap), monthRow + weekday * (cell + gap), cell, cell };
}

void StudyHeatMap::setCalendar(const plan::StudyCalendar& calendar)
{
    shown = calendar;
    int studied = 0;
    for (const plan::StudyDay& d : shown.days)
        studied += d.answered > 0 ? 1 : 0;
    setAccessibleName(QStringLiteral("Calendario de estudio"));
    // Weeks are rounded up, so 80 days count as 86 / 7 = 12 weeks. The last day of the list is
    // taken as today.
    setAccessibleDescription(
        QStringLiteral("Últimas %1 semanas: estudiaste %2 días y contestaste %3 preguntas; hoy llevas %4.")
            .arg((shown.days.size() + 6) / 7)
            .arg(studied)
            .arg(shown.answered)
            .arg(shown.days.empty() ? 0 : shown.days.back().answered));
    update();
}

void StudyHeatMap::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(look::font(10, true));
    p.setPen(look::body);
    for (int w = 0; w < 7; ++w)
        p.drawText(QRect(0, monthRow + w * (cell + gap), dayColumn - 4, cell), Qt::AlignRight | Qt::AlignVCenter,
            QLatin1String(weekdayLetters[w]));
    int lastMonth = 0;
    for (const plan::StudyDay& d : shown.days) {
        const QRect r = cellRect(d.date);
        // A month is named over the first column whose Monday falls in it: if the 1st is a
        // Wednesday, the name waits for Monday the 6th.
        if (d.date.dayOfWeek() == 1 && d.date.month() != lastMonth) {
            lastMonth = d.date.month();
            p.setPen(look::body);
            p.setFont(look::font(10, true));
            p.drawText(QRect(r.left(), 0, 3 * cell, monthRow - 2), Qt::AlignLeft | Qt::AlignBottom,
                QLatin1String(monthShort[d.date.month() - 1]));
        }
        const int level = shown.level(d);
        p.setPen(Qt::NoPen);
        p.setBrush(shade(level));
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        if (d.answered > 0) {
            // The count itself, so the shade is never the only mark.
            p.setPen(level >= 3 ? look::white : QColor(20, 60, 60));
            // Three digits need the smaller font to fit the 22-pixel cell.
            p.setFont(look::font(d.answered >= 100 ? 8 : 10, level >= 3));
            p.drawText(r, Qt::AlignCenter, QString::number(d.answered));
        }
        // Drawn after the shade and the count, and without a brush, since a filled frame would
        // cover both.
        if (d.date == shown.today) {
            p.setPen(QPen(look::maroon, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 4, 4);
        }
    }
}
