#pragma once

#include "core/history/TopicStatistics.h"
#include "widgets/Screen.h"

#include <array>
#include <memory>

class Connection;
class GraphicButton;
class QBarCategoryAxis;
class QBarSet;
class QChart;
class QChartView;
class QFrame;
class QHorizontalBarSeries;
class QLabel;
class QValueAxis;

// How the logged-in student does in each topic of one subject, from the answer history of the
// student's own graded exams: the three weakest topics first (with the questions of the bank never
// seen and the median time against the pace), a chart of the share right per topic, overall and in
// the last exams, and a table of every topic. Its practice button starts a practice on the weakest
// topics on the subject exam's screen. Opened over the grade history chooser.
class TopicStatsScreen : public Screen {
    Q_OBJECT
public:
    TopicStatsScreen();
    ~TopicStatsScreen() override;

    static constexpr int tableRows = 8; // the most topics a subject has
    static constexpr int tableColumns = 7;

    QLabel* studentName; // Label1
    std::array<GraphicButton*, 4> subjectButtons {}; // gbTemasRLM, gbTemasMAT, gbTemasRV, gbTemasESP
    QFrame* weakBox; // panelDebiles
    QLabel* weakTitle; // lblDebiles
    std::array<QLabel*, 3> weakNames {}; // lblDebil1..3
    std::array<QLabel*, 3> weakDetails {}; // lblDebilDetalle1..3
    QLabel* weakNote; // lblDebilesNota: why no topic is named
    QChartView* chartView; // ChartTemas
    QChart* chart;
    QHorizontalBarSeries* bars;
    QBarSet* overallSet; // every exam
    QBarSet* recentSet; // the last exams that had the topic
    QBarCategoryAxis* topicAxis;
    QValueAxis* percentAxis;
    QLabel* chartNote; // lblGraficaNota: in the chart's place when the subject has no history
    QFrame* table; // tablaTemas
    std::array<QLabel*, tableColumns> headers {}; // encabezado1..7
    std::array<std::array<QLabel*, tableColumns>, tableRows> cells {}; // celda<row>_<column>, from 1
    QLabel* emptyNote; // lblSinHistoria: a student without any graded exam
    QLabel* practiceHint; // lblPractica
    GraphicButton* practiceButton; // gbpractica
    GraphicButton* backButton; // gb1

    const history::TopicStatistics& statistics() const { return stats; }
    int currentSubject() const { return subject; }
    // Shows the topics of `subjectCode` (what its button does).
    void chooseSubject(int subjectCode);
    // The practice button: a practice on the weakest topics of the subject on screen.
    void startPractice();

protected:
    void onShow() override;
    void onBringForward() override;
    void onClose() override;

private:
    void describeTableForReaders();
    void load();
    void fill();
    void fillWeakest(const history::SubjectTopics& s);
    void fillChart(const history::SubjectTopics& s);
    void fillTable(const history::SubjectTopics& s);

    std::unique_ptr<Connection> db;
    history::TopicStatistics stats;
    int subject = 0;
};
