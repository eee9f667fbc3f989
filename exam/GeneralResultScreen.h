#pragma once

#include "widgets/Screen.h"

#include <array>

class GraphicButton;
class QLabel;

// Result of a graded general exam: the whole exam's figures and those of each subject. It reads only
// what the grading left in the session variables.
class GeneralResultScreen : public Screen {
    Q_OBJECT
public:
    GeneralResultScreen();
    // The whole exam.
    QLabel* correctCount; // Label4
    QLabel* wrongCount; // Label5
    QLabel* unansweredCount; // Label6
    QLabel* gradeValue; // Label7
    std::array<QLabel*, 16> subjectFields {}; // JvStaticText1..16 at index 0..15
    GraphicButton* menuButton; // gb1: back to the exams
    QLabel* paceNote; // lblRitmo: the questions that took more than twice the pace
    QLabel* timeOverNote; // lblTiempo: "Se acabó el tiempo" when the clock ended the exam

    // The four fields of the subject row `row` (0..3, top to bottom).
    std::array<QLabel*, 4> subjectRow(int row) const;

    void back();

protected:
    void onShow() override;
    // A close by the window system is "MENÚ".
    bool onWindowSystemClose() override
    {
        return instead([this] { back(); });
    }
    void onBringForward() override;
    void onClose() override;

private:
    void fill();
};
