#pragma once

#include "widgets/Screen.h"

class GraphicButton;
class QLabel;

// Notice box: shows NoticeText until the student accepts it.
class NoticeBox : public Screen {
    Q_OBJECT
public:
    NoticeBox();
    QLabel* message; // Label1
    GraphicButton* acceptButton; // GB1

protected:
    void onShow() override;
    bool previewKey(QKeyEvent* event) override;
};
