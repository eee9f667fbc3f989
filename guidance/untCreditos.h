#pragma once

#include "widgets/Screen.h"

class GraphicButton;

// Credits page, shown over the current screen.
class TfrmCreditos : public Screen {
    Q_OBJECT
public:
    TfrmCreditos();
    GraphicButton* gb1;
};
