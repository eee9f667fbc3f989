#pragma once

#include "ExamBoard.h"
#include "data/Connection.h"
#include "guidance/Screen.h"

#include <QStringList>
#include <cstdint>
#include <memory>

class GraphicButton;
class QLabel;
class QTimer;

// Subject exam: 25 questions of one subject against a countdown. Showing the screen draws a new
// exam; the answers live in memory until grading writes them.
class TForm5 : public Screen {
    Q_OBJECT
public:
    TForm5();

    QLabel* Label206;
    QLabel* Arealabel1;
    QLabel* relojlabel1;
    ExamBoard* board;
    GraphicButton* gbmenu;
    GraphicButton* gb2;
    QTimer* Timer1;

    QStringList AnswerList; // entry p: letter of position p, "0" for none; entry 0 unused
    int currentPosition = 1;
    int loadedPosition = 0;
    int TimeOver = 0;

    void load_question(int position);
    void choose_option(QChar letter);
    void tick(); // one tick of the clock
    void grade(); // the grade button, or the clock at zero
    void leaveExam(); // the menu button

    bool previewKey(QKeyEvent* event) override;

protected:
    void onShow() override;
    void onClose() override;

private:
    void refreshSheet(int position);
    void endAfterRefusal();
    std::unique_ptr<Connection> db;
    std::int64_t clockStart = 0;
};
