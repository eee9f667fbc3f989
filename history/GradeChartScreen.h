#pragma once

#include "core/history/GradeHistory.h"
#include "widgets/Screen.h"

#include <QImage>
#include <QList>
#include <array>
#include <memory>
#include <vector>

class Connection;
class GraphicButton;
class QComboBox;
class QFrame;
class QLabel;
class QChart;
class QChartView;
class QLineSeries;
class QCategoryAxis;
class QValueAxis;

// Grade history chart: the student's graded exams of one subject as a line chart and as a table of
// ten at a time, with a flat line for last year's admission average of a chosen career and region.
// The connection stays open from the show until the screen is left.
class GradeChartScreen : public Screen {
    Q_OBJECT
public:
    GradeChartScreen();
    ~GradeChartScreen() override;

    QLabel* Label1; // student's name
    QLabel* Label2; // subject heading
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QComboBox* JvDBLookupCombo1; // regions
    QComboBox* JvDBLookupCombo2; // careers of the region and the student's area
    QChartView* Chart1;
    QChart* chart;
    QLineSeries* series1; // CALIFICACIONES
    QLineSeries* series1Rim; // the dark rim under series 1, outside the legend
    QLineSeries* series2; // PROMEDIO CARRERA 2015
    QValueAxis* leftAxis;
    QCategoryAxis* bottomAxis = nullptr;
    QFrame* Panel1;
    std::array<QLabel*, 10> dateCells {}; // Panel2..Panel11
    std::array<QLabel*, 10> gradeCells {}; // Panel12..Panel21
    std::array<QLabel*, 10> timeCells {}; // the time under the date of exams that share their day
    QLabel* Panel22;
    GraphicButton* jvg1; // previous ten
    GraphicButton* jvg3; // next ten
    GraphicButton* gb1; // back to the chooser

    int page() const; // kept in Panel1's tag
    const std::vector<history::GradedExam>& exams() const { return grades; }
    // The date labels of the points, as the student reads them.
    const QStringList& pointLabels() const { return labels; }
    bool connected() const;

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

    std::unique_ptr<Connection> db;
    QImage marker1; // lime triangle
    QImage marker2; // blue 3 × 3 square
    std::vector<history::GradedExam> grades;
    QStringList labels;
    QStringList times; // history::timeMarks of the grades
    QList<int> regionIds;
    QList<int> careerIds;
};
