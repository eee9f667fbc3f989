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
    QLabel* Label1;
    QLabel* Label8;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    GraphicButton* gb1; // back
    GraphicButton* gb2; // review
    QLabel* hint; // what the review button does (Label9)

    void back();
    void review();

protected:
    void onShow() override;
    void onBringForward() override;

private:
    void fill();
    std::unique_ptr<Connection> db;
};
