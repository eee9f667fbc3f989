#pragma once

#include "widgets/Screen.h"

class GraphicButton;

// Credits page, shown over the current screen.
class CreditsScreen : public Screen {
    Q_OBJECT
public:
    CreditsScreen();
    GraphicButton* backButton; // gb1
};
