#pragma once

#include "widgets/Screen.h"

#include <array>

class GraphicButton;
class HelpViewer;
class QLabel;
class SectionBar;

// Main menu: the bottom of every session. The section bar leads to the sections; the centre is the
// help viewer; under its topics, the study plan and the days left to the exam.
class MainMenuScreen : public Screen {
    Q_OBJECT
public:
    MainMenuScreen();
    SectionBar* bar;
    HelpViewer* viewer;
    GraphicButton* planButton; // gbPlan: "Mi plan de estudio"
    QLabel* daysLeftLabel; // lblDiasExamen: the days left to the student's exam date
    // "Tamaño del texto": 100, 125 and 150 %, the student's own marked; another one is kept for the
    // student and the program starts again at it.
    QLabel* textSizeLabel; // lblTamano
    std::array<GraphicButton*, 3> textSizeButtons {}; // gbTexto100, gbTexto125, gbTexto150
    void chooseTextSize(int percent);

protected:
    void onShow() override;
    void onBringForward() override;

private:
    void showDaysLeft();
};
