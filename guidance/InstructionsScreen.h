#pragma once

#include "widgets/Screen.h"

class HelpViewer;
class SectionBar;

// Instructions section: the help viewer on a screen of its own, back at the first page every time
// it is opened.
class InstructionsScreen : public Screen {
    Q_OBJECT
public:
    InstructionsScreen();
    SectionBar* bar;
    HelpViewer* viewer;

protected:
    void onShow() override;
};
