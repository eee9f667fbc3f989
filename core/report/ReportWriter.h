#pragma once

#include "ClassReport.h"

#include <QString>
#include <vector>

// The class report written out: one HTML page that needs nothing else (no script, font, picture or
// style sheet from anywhere; the histograms are drawn with the page's own boxes), and CSV tables
// (RFC 4180: commas, double quotes, '.' for decimals, UTF-8 with a byte order mark so that
// spreadsheets read the accents).
namespace report {

QString html(const ClassReport& r);

struct CsvTable {
    QString fileName; // "estudiantes.csv" …
    QByteArray bytes;
};
std::vector<CsvTable> csv(const ClassReport& r);

// Texts shared by both: "7.20", "62 %", "-0.40", "48.5", "▲ 1.20", "2 h 05 min".
QString gradeText(std::optional<int> hundredths);
QString percentText(std::optional<double> share); // share 0..1
QString indexText(std::optional<double> index);
QString secondsText(std::optional<double> seconds);
QString trendText(std::optional<double> points);
QString durationText(qint64 milliseconds);
// "discriminación negativa; C elegida más que la clave", empty when the question is not flagged.
QString flagText(const QuestionFigure& q);

}
