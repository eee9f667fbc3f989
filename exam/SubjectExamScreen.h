#pragma once

#include "AnsweringScreen.h"

// Subject exam: 25 questions of one subject against a countdown. Showing the screen draws a new
// exam; the answers live in memory until grading writes them.
class SubjectExamScreen : public AnsweringScreen {
    Q_OBJECT
public:
    SubjectExamScreen();

protected:
    void onShow() override;
    int positionCount() const override;
    int limitSeconds() const override;
    exam::GradingRules gradingRules() const override;
    Screen* resultScreen() const override;
};
