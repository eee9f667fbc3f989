#pragma once

#include <QObject>

class GraphicButton;
class Screen;

// The bar of sections on the header band of the menu and of the section screens: instructions
// (gb4), careers (gb2), exams (gb5), grades (gb6), credits (gbcreditos) and exit (gbsalir).
class SectionBar : public QObject {
    Q_OBJECT
public:
    enum class Section { None, Instructions, Careers, Exams, Grades };

    SectionBar(Screen* screen, Section current);

    GraphicButton* instructionsButton; // gb4
    GraphicButton* careersButton; // gb2
    GraphicButton* examsButton; // gb5
    GraphicButton* gradesButton; // gb6
    GraphicButton* creditsButton; // gbcreditos
    GraphicButton* exitButton; // gbsalir
};
