#pragma once

#include "core/data/Connection.h"
#include "widgets/Screen.h"

#include <memory>

class GraphicButton;
class QLabel;

// Result of a graded subject exam; its review button prepares the review of the wrong and
// unanswered questions.
class SubjectResultScreen : public Screen {
    Q_OBJECT
public:
    SubjectResultScreen();
    QLabel* subjectCaption; // Label1
    QLabel* subjectName; // Label8
    QLabel* correctCount; // Label4
    QLabel* wrongCount; // Label5
    QLabel* unansweredCount; // Label6
    QLabel* gradeValue; // Label7
    GraphicButton* backButton; // gb1
    GraphicButton* reviewButton; // gb2
    QLabel* reviewHint; // Label9: what the review button does
    QLabel* paceNote; // lblRitmo: the questions that took more than twice the pace
    QLabel* practiceNote; // lblPractica: a practice's grade stays out of the grade history
    QLabel* timeOverNote; // lblTiempo: "Se acabó el tiempo" when the clock ended the exam

    void back();
    void review();

protected:
    void onShow() override;
    // A close by the window system is "Regresar".
    bool onWindowSystemClose() override
    {
        return instead([this] { back(); });
    }
    void onBringForward() override;

private:
    void fill();
    std::unique_ptr<Connection> db;
};
