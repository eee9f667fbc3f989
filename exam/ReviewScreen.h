#pragma once

#include "ExamBoard.h"
#include "core/data/Connection.h"
#include "widgets/Screen.h"

#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class GraphicButton;
class QLabel;

// Review of the wrong and unanswered questions of the last graded subject exam: each may be
// answered once more and its cell tells at once whether the answer is right. No clock, no grade.
class ReviewScreen : public Screen {
    Q_OBJECT
public:
    ReviewScreen();
    QLabel* titleLabel; // Label206
    QLabel* subjectLabel; // Arealabel1
    ExamBoard* board;
    GraphicButton* menuButton; // gbmenu

    QStringList reviewAnswers; // entry p: letter answered in the review, "0" for none
    QStringList correctLetters; // entry p: letter of the slot holding the correct option
    QLabel* paceLabel; // lblTiempo: the time the position took in the exam, beside the pace
    std::vector<std::int64_t> examTimes; // entry p: ms on screen in the exam, -1 when not recorded
    int reviewLength = 0;
    int currentPosition = 1;
    int loadedPosition = 0;

    void loadQuestion(int position);
    void chooseOption(QChar letter);
    bool previewKey(QKeyEvent* event) override;

protected:
    void onShow() override;
    void onClose() override;

private:
    std::unique_ptr<Connection> db;
};
