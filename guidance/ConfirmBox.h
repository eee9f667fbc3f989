#pragma once

#include "widgets/Screen.h"

class GraphicButton;
class QLabel;

// Yes/no box: shows ConfirmText; yes sets ConfirmAnswer to 1, no to 0.
class ConfirmBox : public Screen {
    Q_OBJECT
public:
    ConfirmBox();
    QLabel* question; // Label1
    GraphicButton* yesButton; // gb2
    GraphicButton* noButton; // gb1

protected:
    // The question starts with "No" focused, so that a stray Enter keeps things as they are.
    void onShow() override;
    // A close by the window system answers no.
    bool onWindowSystemClose() override;
};
