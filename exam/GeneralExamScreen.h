#pragma once

#include "AnsweringScreen.h"

// General exam: 100 questions of the four subjects in blocks of 25 against a two-hour countdown.
// Showing the screen composes a new exam; the answers live in memory until grading writes them, and
// a graded exam closes this screen before its result is shown.
class GeneralExamScreen : public AnsweringScreen {
    Q_OBJECT
public:
    GeneralExamScreen();

protected:
    void onShow() override;
    void onClose() override;
    int positionCount() const override;
    int limitSeconds() const override;
    void beforeLoad(int position) override;
    exam::GradingRules gradingRules() const override;
    Screen* resultScreen() const override;
};
