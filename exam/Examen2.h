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

// General exam: 100 questions of the four subjects in blocks of 25 against a two-hour countdown.
// Showing the screen composes a new exam; the answers live in memory until grading writes them, and
// a graded exam closes this screen before its result is shown.
class TForm8 : public Screen {
    Q_OBJECT
public:
    TForm8();

    QLabel* Label206;
    QLabel* Arealabel1;
    QLabel* relojlabel1;
    ExamBoard* board;
    GraphicButton* gbmenu;
    GraphicButton* gb2;
    QTimer* Timer1;

    QStringList AnswerList; // entry n: letter of question n, "0" for none; entry 0 unused
    int currentQuestion = 1;
    int loadedQuestion = 0;
    int TimeOver = 0;

    void load_question(int question);
    void choose_option(QChar letter);
    void tick(); // one tick of the clock
    void grade(); // the grade button, or the clock at zero
    void leaveExam(); // the menu button

    bool previewKey(QKeyEvent* event) override;

protected:
    void onShow() override;
    void onClose() override;

private:
    void refreshSheet(int question);
    void backToChooser();
    std::unique_ptr<Connection> db;
    std::int64_t clockStart = 0;
};
