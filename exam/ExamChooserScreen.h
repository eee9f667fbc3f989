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
    QLabel* Label1;
    GraphicButton* gbRLM2;
    GraphicButton* gbMAT2;
    GraphicButton* gbRV2;
    GraphicButton* gbESP2;
    GraphicButton* gbEGS2;
    QLabel* JvBehaviorLabel1;
    SectionBar* bar;

    void startSubjectExam(int subjectCode, const QString& title);
    void startGeneralExam();

protected:
    void onShow() override;

private:
    QTimer* blink;
};
