#pragma once

#include "core/data/Connection.h"
#include "widgets/Screen.h"

#include <memory>

class GraphicButton;
class QLineEdit;

// Login: the student's key alone opens the local account; an unknown key leads to registration.
class LoginScreen : public Screen {
    Q_OBJECT
public:
    LoginScreen();
    QLineEdit* Edit1;
    GraphicButton* gb2; // enter
    GraphicButton* gb1; // exit

    void login();

protected:
    bool previewKey(QKeyEvent* event) override;

private:
    std::unique_ptr<Connection> db;
};
