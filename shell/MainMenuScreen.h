#pragma once

#include "widgets/Screen.h"

class HelpViewer;
class SectionBar;

// Main menu: the bottom of every session. The section bar leads to the sections; the centre is the
// help viewer.
class MainMenuScreen : public Screen {
    Q_OBJECT
public:
    MainMenuScreen();
    SectionBar* bar;
    HelpViewer* viewer;

protected:
    void onShow() override;
};
