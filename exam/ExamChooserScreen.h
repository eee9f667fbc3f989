#pragma once

#include "widgets/Screen.h"

class GraphicButton;
class QLabel;
class QTimer;
class SectionBar;

// The exams section: the four subject exams and the general exam.
class ExamChooserScreen : public Screen {
    Q_OBJECT
public:
    ExamChooserScreen();
    QLabel* heading; // Label1
    GraphicButton* analyticalButton; // gbRLM2
    GraphicButton* mathematicsButton; // gbMAT2
    GraphicButton* readingButton; // gbRV2
    GraphicButton* languageButton; // gbESP2
    GraphicButton* generalButton; // gbEGS2
    QLabel* generatingLabel; // JvBehaviorLabel1
    SectionBar* bar;

    void startSubjectExam(int subjectCode, const QString& title);
    void startGeneralExam();

protected:
    void onShow() override;

private:
    QTimer* blinkTimer;
};
