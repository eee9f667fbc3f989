#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <optional>
#include <vector>

// The figures of the benchmarks: samples of one action at each size of the exam table, their median
// and 99th percentile, the goal the median must stay under, the growth from the smallest table to the
// largest, and the one table that reports them all.
namespace bench {

// The sizes of the exam table the actions are measured at: earlier exam records of 1,000 students.
inline constexpr std::array<int, 3> levels { 0, 10000, 100000 };
inline constexpr int levelCount = static_cast<int>(levels.size());
// The growth every goal row may show from the first size to the last.
inline constexpr double growthLimit = 0.10;

using Samples = std::vector<double>;

double percentile(Samples values, double p);
inline double median(const Samples& values) { return percentile(values, 0.5); }
inline double p99(const Samples& values) { return percentile(values, 0.99); }

// Milliseconds since `start`.
inline double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

enum class Unit { Milliseconds, Mebibytes, Ratio, Count };

struct Figure {
    double median = 0;
    double p99 = 0;
    int count = 0;
};

// The growth of a row from the first size to the last, judged on paired rounds: each round measures
// every size in turn, so the ratio of a round's medians is free of what the machine did between
// rounds. The interval is the 95 % confidence interval of the mean log ratio (Student's t).
struct Growth {
    double estimate = 0; // exp(mean log ratio) − 1
    double low = 0;
    double high = 0;
    int rounds = 0;
};
// The growth of paired medians (first size, last size), one pair a round; nothing with fewer than 2.
std::optional<Growth> pairedGrowth(const std::vector<std::pair<double, double>>& pairs);

struct Row {
    QString key; // short name in the machine-readable lines
    QString action; // what the table says
    Unit unit = Unit::Milliseconds;
    double goal = 0; // the median must stay under it (at most it, for a ratio or a count); 0: a reference row
    std::array<std::optional<Figure>, levelCount> figures;
    QString failure; // what went wrong while measuring, if anything
    QString floorKey; // the row of a trivial window measured the same way in the same run, if any
    std::optional<double> floor; // that row's median at the first size
    std::optional<double> offscreen; // the same action without a display (median at the first size)
    std::vector<std::pair<double, double>> pairedMedians; // a round's median at the first and last size

    bool judged() const { return goal > 0; }
    // Growth from the first size to the last (nothing while either is missing).
    std::optional<Growth> growth() const;
    // The reasons this row misses its goals; empty when it meets them.
    QStringList misses() const;
};

// "@oska-bench KEY LEVEL MEDIAN P99 COUNT": one line per row and size, for drivers and baselines.
QString machineLine(const QString& key, int level, const Figure& f);
// Reads the lines above out of any text; other lines are ignored. Keyed by row key, then level.
QMap<QString, QMap<int, Figure>> readMachineLines(const QString& text);

// The table: action, goal, median and p99 at each size, growth with its interval, the floor, the
// offscreen figure, the figures of an earlier run (`before`, when given) and whether the row meets
// its goals. A row misses on a median at or over its goal, or on a growth whose whole interval lies
// above the limit.
QString table(const std::vector<Row>& rows, const QMap<QString, QMap<int, Figure>>& before, const QString& beforeName);

}
