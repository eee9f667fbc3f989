#pragma once

#include "core/data/Connection.h"
#include "widgets/Screen.h"

#include <memory>

class GraphicButton;
class QButtonGroup;
class QGroupBox;
class QLineEdit;

// Student registration: confirms the key typed at login, takes the full name and the area, and
// stores the account with key and name enciphered.
class RegistrationScreen : public Screen {
    Q_OBJECT
public:
    RegistrationScreen();
    QLineEdit* Edit1; // key, shown disabled
    QLineEdit* Edit2; // confirmation
    QLineEdit* Edit3; // full name
    QGroupBox* JvRadioGroup1;
    QButtonGroup* areas;
    GraphicButton* gb2; // accept
    GraphicButton* gb1; // exit

    int itemIndex() const; // chosen area - 1
    void setItemIndex(int index);
    void registerStudent();

    static const QStringList& areaCaptions();

protected:
    void onShow() override;
    bool previewKey(QKeyEvent* event) override;

private:
    std::unique_ptr<Connection> db;
};
