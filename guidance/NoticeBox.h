#pragma once

#include "widgets/Screen.h"

class GraphicButton;
namespace readers {
class Announcer;
}
class QLabel;

// Notice box: shows NoticeText until the student accepts it.
class NoticeBox : public Screen {
    Q_OBJECT
public:
    NoticeBox();
    QLabel* message; // Label1
    GraphicButton* acceptButton; // GB1
    readers::Announcer* announcer; // what a screen reader hears at once

protected:
    void onShow() override;
    bool previewKey(QKeyEvent* event) override;
};
