#pragma once

#include "core/history/GradeHistory.h"
#include "widgets/Screen.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class Connection;
class GraphicButton;
class QComboBox;
class QFrame;
class QLabel;
class QChart;
class QChartView;
class QLineSeries;
class QAreaSeries;
class QCategoryAxis;
class QValueAxis;

// Grade history chart: the student's graded exams of one subject as a line chart and as a table of
// ten at a time, with a flat line for last year's admission average of a chosen career and region,
// and where the grade is heading: the least-squares line of the last exams with its spread, carried
// on to the student's exam date, and a sentence saying it in words.
// The connection stays open from the show until the screen is left.
class GradeChartScreen : public Screen {
    Q_OBJECT
public:
    GradeChartScreen();
    ~GradeChartScreen() override;

    QLabel* studentName; // Label1
    QLabel* subjectHeading; // Label2
    QLabel* regionCaption; // Label3
    QLabel* careerCaption; // Label4
    QLabel* comparisonCaption; // Label5
    QComboBox* regionBox; // JvDBLookupCombo1
    QComboBox* careerBox; // JvDBLookupCombo2: careers of the region and the student's area
    QChartView* chartView; // Chart1
    QChart* chart;
    QLineSeries* gradeSeries; // CALIFICACIONES
    QLineSeries* gradeSeriesRim; // the dark rim under the grades, outside the legend
    QLineSeries* averageSeries; // PROMEDIO CARRERA 2015
    QLineSeries* trendSeries; // TENDENCIA: the line of the last exams, to the exam date
    QAreaSeries* spreadBand; // the line give or take its spread
    QLabel* trendSentence; // lblTendencia
    QValueAxis* leftAxis;
    QCategoryAxis* bottomAxis = nullptr;
    QFrame* table; // Panel1
    std::array<QLabel*, 10> dateCells {}; // Panel2..Panel11
    std::array<QLabel*, 10> gradeCells {}; // Panel12..Panel21
    std::array<QLabel*, 10> timeCells {}; // the time under the date of exams that share their day
    QLabel* gradeCaption; // Panel22
    GraphicButton* previousButton; // jvg1
    GraphicButton* nextButton; // jvg3
    GraphicButton* backButton; // gb1: back to the chooser

    int page() const; // kept in Panel1's tag
    const std::vector<history::GradedExam>& exams() const { return grades; }
    // The date labels of the points, as the student reads them.
    const QStringList& pointLabels() const { return labels; }
    bool connected() const;
    // The slot after the exams' where the line is carried to the exam date, or as far toward it as
    // the exams reach (-1 without).
    int examDateSlot() const { return dateSlot; }

    void nextTen();
    void previousTen();

protected:
    void onShow() override;
    void onClose() override;

private:
    void setPage(int page);
    void fillTable();
    void rebuildChart();
    void updateMarkers();
    void chooseRegion(int index);
    void chooseCareer(int index);
    void drawTrend();
    void updateTrendSentence();

    std::unique_ptr<Connection> db;
    QImage gradeMarker; // lime triangle
    QImage averageMarker; // blue 3 × 3 square
    std::vector<history::GradedExam> grades;
    QStringList labels;
    QStringList times; // history::timeMarks of the grades
    QList<int> regionIds;
    QList<int> careerIds;
    QDate examDate;
    int dateSlot = -1;
    QDate projectedDay; // the exam date, or the furthest day the line reaches before it
    QString careerName;
    std::optional<double> careerAverageShown;
};
