#pragma once

#include "ExamBoard.h"
#include "core/data/Connection.h"
#include "widgets/Screen.h"

#include "core/exam/Review.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class GraphicButton;
namespace readers {
class Announcer;
}
class QLabel;
class QTextEdit;

// Review of the wrong and unanswered questions of the last graded subject exam: each may be
// answered once more and its cell tells at once whether the answer is right; then the correct option
// is marked and the question's explanation shows. A position left unanswered shows them on request
// ("Ver solución"), which ends its one try. No clock, no grade.
class ReviewScreen : public Screen {
    Q_OBJECT
public:
    ReviewScreen();
    QLabel* titleLabel; // Label206
    QLabel* subjectLabel; // Arealabel1
    ExamBoard* board;
    GraphicButton* menuButton; // gbmenu
    GraphicButton* solutionButton; // gbsolucion
    QLabel* positionLabel; // lblposicion: "Pregunta 7 del examen" and "Tu respuesta: B" or "Sin contestar"
    QTextEdit* explanationBox; // explicacion: the correct option and the explanation
    // Beside the badges: ✔ on the correct option, ✗ on a wrong pick (shape, not colour alone).
    std::array<QLabel*, 4> verdictMarks {};
    readers::Announcer* announcer; // what a screen reader hears at once

    QStringList reviewAnswers; // entry p: letter answered in the review, "0" for none
    QStringList correctLetters; // entry p: letter of the slot holding the correct option
    QLabel* paceLabel; // lblTiempo: the time the position took in the exam, beside the pace
    std::vector<std::int64_t> examTimes; // entry p: ms on screen in the exam, -1 when not recorded
    int reviewLength = 0;
    int currentPosition = 1;
    int loadedPosition = 0;
    std::vector<exam::ReviewEntry> entries; // entry p - 1: review position p
    QList<bool> solutionShown; // entry p: the solution of position p is open

    // The correct option marked and the explanation shown for the loaded position (its try ends).
    void showSolution();

    void loadQuestion(int position);
    void chooseOption(QChar letter);
    bool previewKey(QKeyEvent* event) override;

protected:
    void onShow() override;
    void onClose() override;

private:
    void showPositionInfo(int p);
    void hideSolution();
    std::unique_ptr<Connection> db;
};
