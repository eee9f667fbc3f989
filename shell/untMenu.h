#pragma once

#include "widgets/Screen.h"

class HelpViewer;
class SectionBar;

// Main menu: the bottom of every session. The section bar leads to the sections; the centre is the
// help viewer.
class TfrmMenu : public Screen {
    Q_OBJECT
public:
    TfrmMenu();
    SectionBar* bar;
    HelpViewer* viewer;

protected:
    void onShow() override;
};
