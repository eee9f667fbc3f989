/*
 * Turns raw samples into figures and figures into the text report. Growth comes from the logs of
 * paired medians, or from the two end figures when there are too few pairs; misses() holds medians
 * and growth against their limits, and table() prints each row with that verdict and counts the
 * rows that miss. machineLine and readMachineLines are two halves of one line format that carries
 * figures between runs, so a change in one needs the same change in the other.
 */
#include "Table.h"

#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace bench {

namespace {
    // 100000 → "100,000", as the table and its heading write sizes.
    QString thousands(int n)
    {
        // Commas go in from the right, so the places still to come do not shift: 100000 gets one
        // at 3, 1000 at 1, and 0 none. Meant for n of 0 or more, since a minus sign would count as
        // a digit.
        QString digits = QString::number(n);
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
        return digits;
    }
}

// `values` is a copy, so sorting leaves the caller's order alone. p runs from 0 to 1, and no
// samples give 0.
double percentile(Samples values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Linear interpolation between the two closest ranks.
    const double rank = p * static_cast<double>(values.size() - 1);
    // With 10, 20, 30, 40 and p = 0.5 the rank is 1.5, halfway between 20 and 30, so the result is
    // 25. The min keeps `high` inside the vector when the rank is the last one.
    const auto low = static_cast<std::size_t>(std::floor(rank));
    const auto high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (rank - static_cast<double>(low));
}

// Averages log ratios, so that a doubling and a halving cancel out. Pairs with a median of 0 or
// less are dropped, and `rounds` counts only the pairs kept. Pairs (10, 11) and (10, 12.1) give an
// estimate of +15.4 % with an interval from about −37 % to +111 %, so two rounds say little.
std::optional<Growth> pairedGrowth(const std::vector<std::pair<double, double>>& pairs)
{
    std::vector<double> logs;
    for (const auto& [first, last] : pairs)
        if (first > 0 && last > 0)
            logs.push_back(std::log(last / first));
    const auto n = logs.size();
    // One ratio has no spread to measure, and n − 1 below would be zero.
    if (n < 2)
        return std::nullopt;
    double mean = 0;
    for (double v : logs)
        mean += v;
    mean /= static_cast<double>(n);
    double squares = 0;
    for (double v : logs)
        squares += (v - mean) * (v - mean);
    const double sd = std::sqrt(squares / static_cast<double>(n - 1));
    // Student's t at 97.5 % for n − 1 degrees of freedom.
    static constexpr double t[] = { 0, 12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228, 2.201,
        2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086 };
    // The array is indexed by degrees of freedom, entry 0 being a filler; from 21 on, a formula
    // that nears 1.96 takes over (22 rounds give about 2.07).
    const double quantile = n - 1 < std::size(t) ? t[n - 1] : 1.96 + 2.5 / static_cast<double>(n);
    const double half = quantile * sd / std::sqrt(static_cast<double>(n));
    return Growth { std::exp(mean) - 1, std::exp(mean - half) - 1, std::exp(mean + half) - 1, static_cast<int>(n) };
}

std::optional<Growth> Row::growth() const
{
    if (auto g = pairedGrowth(pairedMedians))
        return g;
    const auto& first = figures.front();
    const auto& last = figures.back();
    if (!first || !last || first->median <= 0)
        return std::nullopt;
    // A single round: the one pair there is, with no interval.
    const double e = last->median / first->median - 1.0;
    // With `low` equal to the estimate, misses() holds the single ratio itself against the limit.
    return Growth { e, e, e, 1 };
}

// A failure counts even on a reference row, as it is added before the check on judged().
QStringList Row::misses() const
{
    QStringList out;
    if (!failure.isEmpty())
        out << failure;
    if (!judged())
        return out;
    for (int l = 0; l < levelCount; ++l) {
        const auto& f = figures[static_cast<std::size_t>(l)];
        if (!f) {
            out << QStringLiteral("not measured at %1").arg(thousands(levels[static_cast<std::size_t>(l)]));
            continue;
        }
        // A ratio or a count may equal its goal, the other units must stay below it: 50 ms misses
        // a goal of 50.
        const bool met = unit == Unit::Ratio || unit == Unit::Count ? f->median <= goal : f->median < goal;
        if (!met)
            out << QStringLiteral("goal at %1").arg(thousands(levels[static_cast<std::size_t>(l)]));
    }
    if (unit == Unit::Milliseconds) {
        // The low end decides: an interval of +8 % to +20 % passes, one of +12 % to +20 % misses.
        if (const auto g = growth(); g && g->low > growthLimit)
            out << QStringLiteral("growth");
    }
    return out;
}

// The key must hold no spaces, because the reader takes it as one run of non-space characters.
QString machineLine(const QString& key, int level, const Figure& f)
{
    return QStringLiteral("@oska-bench %1 %2 %3 %4 %5")
        .arg(key)
        .arg(level)
        .arg(f.median, 0, 'f', 4)
        .arg(f.p99, 0, 'f', 4)
        .arg(f.count);
}

QMap<QString, QMap<int, Figure>> readMachineLines(const QString& text)
{
    static const QRegularExpression line(QStringLiteral("^@oska-bench (\\S+) (\\d+) ([0-9.]+) ([0-9.]+) (\\d+)\\s*$"),
        QRegularExpression::MultilineOption);
    QMap<QString, QMap<int, Figure>> out;
    // A later line with the same key and level replaces the earlier one. The \s* in the pattern
    // lets a carriage return stand before the line end.
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out[m.captured(1)][m.captured(2).toInt()]
            = Figure { m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5).toInt() };
    }
    return out;
}

namespace {

    QString number(double v, Unit unit)
    {
        if (unit == Unit::Ratio)
            return QString::number(v, 'f', 2);
        if (unit == Unit::Mebibytes)
            return QString::number(v, 'f', 1);
        if (unit == Unit::Count)
            return QString::number(v, 'f', v == std::floor(v) ? 0 : 1);
        // About three digits at common sizes: 9.876 becomes 9.88, 45.67 becomes 45.7 and 234.6
        // becomes 235.
        return QString::number(v, 'f', v < 10 ? 2 : (v < 100 ? 1 : 0));
    }

    QString unitName(Unit unit)
    {
        switch (unit) {
        case Unit::Milliseconds:
            return QStringLiteral("ms");
        case Unit::Mebibytes:
            return QStringLiteral("MiB");
        case Unit::Ratio:
            return QStringLiteral("×");
        case Unit::Count:
            return QString();
        }
        return {};
    }

    QString goalText(const Row& r)
    {
        if (!r.judged())
            return QStringLiteral("(reference)");
        const QString limit = r.unit == Unit::Ratio ? QString::number(r.goal, 'f', 2) : QString::number(r.goal);
        const bool atMost = r.unit == Unit::Ratio || r.unit == Unit::Count;
        // A count has no unit name, so trimmed() takes off the space left at the end, as in "≤ 3".
        return QStringLiteral("%1 %2 %3")
            .arg(atMost ? QStringLiteral("≤") : QStringLiteral("<"), limit, unitName(r.unit))
            .trimmed();
    }

    QString signedNumber(double g) { return QStringLiteral("%1%2").arg(g >= 0 ? "+" : "").arg(g * 100, 0, 'f', 1); }

    QString percent(double g) { return signedNumber(g) + QStringLiteral(" %"); }

    QString beforeText(const Row& r, const QMap<QString, QMap<int, Figure>>& before)
    {
        const auto row = before.constFind(r.key);
        if (row == before.constEnd())
            return QStringLiteral("—");
        const auto first = row->constFind(levels.front());
        const auto last = row->constFind(levels.back());
        if (first == row->constEnd() || last == row->constEnd())
            return QStringLiteral("—");
        QString text = QStringLiteral("%1 → %2").arg(number(first->median, r.unit), number(last->median, r.unit));
        return text;
    }

}

QString table(const std::vector<Row>& rows, const QMap<QString, QMap<int, Figure>>& before, const QString& beforeName)
{
    // These are least widths: leftJustified pads but does not cut, so a longer text pushes the
    // rest of its line to the right.
    constexpr int actionWidth = 58;
    constexpr int goalWidth = 12;
    constexpr int cell = 8;
    constexpr int growthWidth = 22;
    constexpr int floorWidth = 8;
    constexpr int beforeWidth = 24;
    const bool withBefore = !before.isEmpty();

    QString out;
    QTextStream s(&out);
    s << "Oska07 benchmarks: medians and 99th percentiles (ms unless the goal says otherwise), at 0, 10,000 and "
         "100,000 earlier exams of 1,000 students; growth from 0 to 100,000 over paired rounds with its 95 % "
         "interval (missed when the whole interval lies above +"
      << growthLimit * 100
      << " %); floor: a trivial Qt window measured the same way in the same run; offscreen: the same action "
         "without a display (median at 0)\n";
    if (withBefore)
        s << "before: medians at 0 → 100,000 of " << beforeName << "\n";
    s << "\n";
    QString head1 = QString().leftJustified(actionWidth + goalWidth);
    QString head2
        = QStringLiteral("action").leftJustified(actionWidth) + QStringLiteral("goal").leftJustified(goalWidth);
    for (int level : levels) {
        head1 += QStringLiteral("%1 exams").arg(thousands(level)).leftJustified(2 * cell);
        head2 += QStringLiteral("median").leftJustified(cell) + QStringLiteral("p99").leftJustified(cell);
    }
    head1 += QString().leftJustified(growthWidth + 2 * floorWidth);
    head2 += QStringLiteral("growth [interval]").leftJustified(growthWidth)
        + QStringLiteral("floor").leftJustified(floorWidth) + QStringLiteral("offscr.").leftJustified(floorWidth);
    if (withBefore) {
        head1 += QString().leftJustified(beforeWidth);
        head2 += QStringLiteral("before").leftJustified(beforeWidth);
    }
    head2 += QStringLiteral("result");
    // trimmed() also removes the blank space over the first two columns, so it is put back in
    // front.
    s << head1.trimmed().prepend(QString(actionWidth + goalWidth, ' ')) << "\n" << head2 << "\n";
    s << QString(head2.size() + 12, QLatin1Char('-')) << "\n";

    int missed = 0;
    for (const Row& r : rows) {
        QString line = r.action.leftJustified(actionWidth) + goalText(r).leftJustified(goalWidth);
        for (const auto& f : r.figures) {
            if (f)
                line += number(f->median, r.unit).leftJustified(cell) + number(f->p99, r.unit).leftJustified(cell);
            else
                line += QStringLiteral("—").leftJustified(cell) + QStringLiteral("—").leftJustified(cell);
        }
        const auto g = r.growth();
        QString growthText = QStringLiteral("—");
        if (r.unit == Unit::Milliseconds && g)
            growthText = g->rounds > 1
                ? QStringLiteral("%1 [%2, %3]").arg(percent(g->estimate), signedNumber(g->low), signedNumber(g->high))
                : percent(g->estimate);
        line += growthText.leftJustified(growthWidth);
        line += (r.floor ? number(*r.floor, r.unit) : QStringLiteral("—")).leftJustified(floorWidth);
        line += (r.offscreen ? number(*r.offscreen, r.unit) : QStringLiteral("—")).leftJustified(floorWidth);
        if (withBefore)
            line += beforeText(r, before).leftJustified(beforeWidth);
        const QStringList misses = r.misses();
        // The dash is for a reference row without a failure; one that failed is reported as missed
        // and counted.
        if (!r.judged() && misses.isEmpty())
            line += QStringLiteral("—");
        else if (misses.isEmpty())
            line += QStringLiteral("ok");
        else {
            line += QStringLiteral("MISSED: ") + misses.join(QStringLiteral(", "));
            ++missed;
        }
        s << line << "\n";
    }
    s << "\n";
    if (missed == 0)
        s << "Every goal met.\n";
    else
        s << missed << (missed == 1 ? " row misses its goals.\n" : " rows miss their goals.\n");
    s.flush();
    return out;
}

}
