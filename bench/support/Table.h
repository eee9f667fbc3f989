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

enum class Unit { Milliseconds, Megabytes, Ratio };

struct Figure {
    double median = 0;
    double p99 = 0;
    int count = 0;
};

struct Row {
    QString key; // short name in the machine-readable lines
    QString action; // what the table says
    Unit unit = Unit::Milliseconds;
    double goal = 0; // the median must stay under it (at most it, for a ratio); 0: a reference row
    std::array<std::optional<Figure>, levelCount> figures;
    QString failure; // what went wrong while measuring, if anything

    bool judged() const { return goal > 0; }
    // Growth of the median from the first size to the last (nothing while either is missing).
    std::optional<double> growth() const;
    // The reasons this row misses its goals; empty when it meets them.
    QStringList misses() const;
};

// "@oska-bench KEY LEVEL MEDIAN P99 COUNT": one line per row and size, for drivers and baselines.
QString machineLine(const QString& key, int level, const Figure& f);
// Reads the lines above out of any text; other lines are ignored. Keyed by row key, then level.
QMap<QString, QMap<int, Figure>> readMachineLines(const QString& text);

// The table: action, goal, median and p99 at each size, growth, the figures of an earlier run
// (`before`, when given) and whether the row meets its goals.
QString table(const std::vector<Row>& rows, const QMap<QString, QMap<int, Figure>>& before, const QString& beforeName);

}
