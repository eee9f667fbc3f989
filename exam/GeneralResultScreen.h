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
    QLabel* Label4; // whole exam: correct, wrong, unanswered, grade
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    std::array<QLabel*, 16> JvStaticText {}; // JvStaticText1..16 at index 0..15
    GraphicButton* gb1; // back to the exams

    // The four fields of the subject row `row` (0..3, top to bottom).
    std::array<QLabel*, 4> subjectRow(int row) const;

    void back();

protected:
    void onShow() override;
    void onBringForward() override;
    void onClose() override;

private:
    void fill();
};
