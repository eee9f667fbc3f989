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
        QString digits = QString::number(n);
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
        return digits;
    }
}

double percentile(Samples values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Linear interpolation between the two closest ranks.
    const double rank = p * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(std::floor(rank));
    const auto high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (rank - static_cast<double>(low));
}

std::optional<double> Row::growth() const
{
    const auto& first = figures.front();
    const auto& last = figures.back();
    if (!first || !last || first->median <= 0)
        return std::nullopt;
    return last->median / first->median - 1.0;
}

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
        const bool met = unit == Unit::Ratio ? f->median <= goal : f->median < goal;
        if (!met)
            out << QStringLiteral("goal at %1").arg(thousands(levels[static_cast<std::size_t>(l)]));
    }
    if (unit != Unit::Ratio) {
        if (const auto g = growth(); g && *g > growthLimit)
            out << QStringLiteral("growth");
    }
    return out;
}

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
        if (unit == Unit::Megabytes)
            return QString::number(v, 'f', 1);
        return QString::number(v, 'f', v < 10 ? 2 : (v < 100 ? 1 : 0));
    }

    QString unitName(Unit unit)
    {
        switch (unit) {
        case Unit::Milliseconds:
            return QStringLiteral("ms");
        case Unit::Megabytes:
            return QStringLiteral("MB");
        case Unit::Ratio:
            return QStringLiteral("×");
        }
        return {};
    }

    QString goalText(const Row& r)
    {
        if (!r.judged())
            return QStringLiteral("(reference)");
        const QString limit = r.unit == Unit::Ratio ? QString::number(r.goal, 'f', 2) : QString::number(r.goal);
        return QStringLiteral("%1 %2 %3")
            .arg(r.unit == Unit::Ratio ? QStringLiteral("≤") : QStringLiteral("<"), limit, unitName(r.unit));
    }

    QString percent(double g) { return QStringLiteral("%1%2 %").arg(g >= 0 ? "+" : "").arg(g * 100, 0, 'f', 1); }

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
        if (r.unit != Unit::Ratio && first->median > 0)
            text += QStringLiteral(" (%1)").arg(percent(last->median / first->median - 1.0));
        return text;
    }

}

QString table(const std::vector<Row>& rows, const QMap<QString, QMap<int, Figure>>& before, const QString& beforeName)
{
    constexpr int actionWidth = 52;
    constexpr int goalWidth = 12;
    constexpr int cell = 8;
    constexpr int growthWidth = 10;
    constexpr int beforeWidth = 24;
    const bool withBefore = !before.isEmpty();

    QString out;
    QTextStream s(&out);
    s << "Oska07 benchmarks: medians and 99th percentiles (ms unless the goal says otherwise), at 0, 10,000 and "
         "100,000 earlier exams of 1,000 students; growth from 0 to 100,000 (limit +"
      << growthLimit * 100 << " %)\n";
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
    head1 += QString().leftJustified(growthWidth);
    head2 += QStringLiteral("growth").leftJustified(growthWidth);
    if (withBefore) {
        head1 += QString().leftJustified(beforeWidth);
        head2 += QStringLiteral("before").leftJustified(beforeWidth);
    }
    head2 += QStringLiteral("result");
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
        line += (r.unit == Unit::Ratio || !g ? QStringLiteral("—") : percent(*g)).leftJustified(growthWidth);
        if (withBefore)
            line += beforeText(r, before).leftJustified(beforeWidth);
        const QStringList misses = r.misses();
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
