#pragma once

#include "AnsweringScreen.h"

// Subject exam: 25 questions of one subject against a countdown. Showing the screen draws a new
// exam; the answers live in memory until grading writes them.
class TForm5 : public AnsweringScreen {
    Q_OBJECT
public:
    TForm5();
    void grade() override;

protected:
    void onShow() override;
    int positionCount() const override;
    int limitSeconds() const override;
};
