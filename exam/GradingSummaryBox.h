#pragma once

#include "core/exam/GradingSummary.h"
#include "widgets/Screen.h"

#include <QPointer>
#include <functional>
#include <vector>

class GraphicButton;
class QLabel;

// The box before an exam is graded: how many positions are answered, which are not and which are
// marked for later, each of their numbers a link back to its question, with "Calificar ahora" and
// "Seguir respondiendo" (also Esc). Modal over the exam; the exam's clock goes on while it is up.
class GradingSummaryBox : public Screen {
    Q_OBJECT
public:
    GradingSummaryBox();

    QLabel* heading; // Label1
    QLabel* answeredText; // lblContestadas
    QLabel* unansweredText; // lblSinContestar
    QLabel* flaggedText; // lblMarcadas
    GraphicButton* gradeButton; // gbCalificar: "Calificar ahora"
    GraphicButton* continueButton; // gbSeguir: "Seguir respondiendo"
    // The number links of the box on screen: gbSin<N> for the unanswered, gbMarca<N> for the marked.
    std::vector<GraphicButton*> unansweredLinks;
    std::vector<GraphicButton*> flaggedLinks;

    struct Choice {
        bool grade = false; // "Calificar ahora"
        int position = 0; // a number was chosen: go back to that question
    };
    // Shows the summary over `exam` and waits for the student's choice (nothing chosen: go on
    // answering). "Calificar ahora" runs `grading` while the box is still up, so that the result opens
    // over it and nothing beneath is uncovered in between, and then takes the box down; the exam's
    // updates are off from then on: the grading turns them on again.
    static Choice ask(const exam::GradingSummary& summary, QWidget* exam, std::function<void()> grading = {});
    // Takes the box down unanswered, as when the time runs out while it is up.
    static void withdraw();
    // Takes the box down keeping the choice made, as when the grading it started shows a notice.
    static void giveWay();

    bool previewKey(QKeyEvent* event) override;
    // The box's texts and links for `summary` (ask does it; the screenshots too).
    void fill(const exam::GradingSummary& summary);

private:
    // Number links for `positions` from `top`, named prefix<N>; returns the height they take.
    int placeLinks(const QList<int>& positions, const QString& prefix, int top, std::vector<GraphicButton*>& links);
    Choice choice;
    QPointer<QWidget> exam;
    std::function<void()> grading;
};
