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
    QLineEdit* keyField; // Edit1
    GraphicButton* enterButton; // gb2
    GraphicButton* exitButton; // gb1

    void login();
    // The login with `key` as if typed (the program started again at a student's text size).
    void loginWith(const QString& key);

protected:
    bool previewKey(QKeyEvent* event) override;

private:
    std::unique_ptr<Connection> db;
};
