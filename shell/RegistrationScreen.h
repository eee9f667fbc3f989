#pragma once

#include "core/data/Connection.h"
#include "widgets/Screen.h"

#include <memory>

class GraphicButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;

// Student registration: confirms the key typed at login, takes the full name and the area, and
// stores the account with key and name enciphered.
class RegistrationScreen : public Screen {
    Q_OBJECT
public:
    RegistrationScreen();
    QLineEdit* keyField; // Edit1: key, shown disabled
    QLineEdit* confirmationField; // Edit2
    QLineEdit* nameField; // Edit3
    QLabel* nameNote; // lblNombreNota: which characters the name keeps
    QGroupBox* areaGroup; // JvRadioGroup1
    QButtonGroup* areaButtons;
    GraphicButton* acceptButton; // gb2
    GraphicButton* exitButton; // gb1

    int areaIndex() const; // chosen area - 1
    void setAreaIndex(int index);
    void registerStudent();

    static const QStringList& areaCaptions();

protected:
    void onShow() override;
    bool previewKey(QKeyEvent* event) override;

private:
    std::unique_ptr<Connection> db;
};
