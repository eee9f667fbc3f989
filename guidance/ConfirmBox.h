#pragma once

#include "widgets/Screen.h"

class GraphicButton;
class QLabel;

// Yes/no box: shows ConfirmText; yes sets ConfirmAnswer to 1, no to 0.
class ConfirmBox : public Screen {
    Q_OBJECT
public:
    ConfirmBox();
    QLabel* Label1;
    GraphicButton* gb2; // yes
    GraphicButton* gb1; // no

protected:
    void onShow() override;
};
