#pragma once

#include "AnsweringScreen.h"

#include <QHash>
#include <vector>

// Subject exam: 25 questions of one subject against a countdown. Showing the screen draws a new
// exam; the answers live in memory until grading writes them.
class SubjectExamScreen : public AnsweringScreen {
    Q_OBJECT
public:
    SubjectExamScreen();

    // Set before showing the screen for a practice on these weak topics of Variables::SubjectCode
    // instead of an exam; the show takes them.
    QStringList practiceTopics;
    // With resumeExamId: the exam taken up is a practice.
    bool resumePractice = false;
    // With them, the student's record of every question that came up (right the last time or not).
    QHash<int, bool> practiceRecords;
    // Or set for a practice of these questions, in this order (the study plan's), with its title.
    std::vector<int> practiceQuestions;
    QString practiceTitle;
    // The exam on screen is a practice.
    bool practising() const { return practice; }

protected:
    void onShow() override;
    int positionCount() const override;
    int limitSeconds() const override;
    exam::GradingRules gradingRules() const override;
    Screen* resultScreen() const override;

private:
    bool practice = false;
};
