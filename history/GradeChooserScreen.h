#pragma once

#include "widgets/Screen.h"

#include <array>
#include <memory>

class Connection;
class GraphicButton;
class QLabel;
class SectionBar;

namespace history {
struct Choice;
}

// Grade history chooser: the student picks a subject or the general exam; with two graded exams or
// more the chart opens over this screen, otherwise a notice tells why not.
class GradeChooserScreen : public Screen {
    Q_OBJECT
public:
    GradeChooserScreen();
    ~GradeChooserScreen() override;

    QLabel* heading; // Label1
    GraphicButton* analyticalButton; // gbRLM2
    GraphicButton* mathematicsButton; // gbMAT2
    GraphicButton* readingButton; // gbRV2
    GraphicButton* languageButton; // gbESP2
    GraphicButton* generalButton; // gbEGS2
    GraphicButton* topicsButton; // gbTemas: the topic statistics
    SectionBar* bar;

    // Opens the history of one row of the choice table (what its button does).
    void chooseHistory(const history::Choice& choice);

protected:
    void onShow() override;

private:
    std::unique_ptr<Connection> db;
};
