/*
 * Registers a student whose key the login did not find. The key arrives in Variables::UserName and
 * is shown locked; the student confirms it, gives a name and picks an area. registerStudent()
 * checks the form, stores the account, puts its id and area in Variables and moves on to the main
 * menu, so a new student does not pass through login again. The screen object is reused, so
 * onShow() resets the form at each showing.
 */
#include "RegistrationScreen.h"

#include "LoginScreen.h"
#include "MainMenuScreen.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "core/accounts/Accounts.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"
#include "widgets/Notices.h"
#include "widgets/TextFilters.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Gives the three text fields one look. The grey disabled style serves the key field, which onShow
// locks. The parent owns the returned field.
QLineEdit* makeField(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(geometry);
    e->setFont(look::font(17, true));
    e->setStyleSheet(
        QStringLiteral("QLineEdit { color: rgb(122,28,42); background: white; border: 1px solid rgb(180,180,185); "
                       "border-radius: 5px; padding: 0 6px; }"
                       "QLineEdit:focus { border: 2px solid rgb(0,128,128); }"
                       "QLineEdit:disabled { background: rgb(238,240,243); }"));
    return e;
}

}

// The order of these names matters: a name's position becomes the button id, and that id plus one
// becomes the area code handed to the account.
const QStringList& RegistrationScreen::areaCaptions() { return accounts::areaNames(); }

RegistrationScreen::RegistrationScreen()
    : Screen(QStringLiteral("TForm2"))
    , db(std::make_unique<Connection>(Connection::mainDatabase))
{
    setCloseGuard(true);
    setBandTitle(QStringLiteral("Registro de estudiante"));
    makeLabel(QStringLiteral("Label1"), QStringLiteral("Clave de usuario:"), QRect(110, 128, 260, 34), 16, true,
        look::maroon);
    makeLabel(QStringLiteral("Label2"), QStringLiteral("Confirmar clave de usuario:"), QRect(110, 176, 260, 34), 16,
        true, look::maroon);
    makeLabel(
        QStringLiteral("Label3"), QStringLiteral("Nombre completo:"), QRect(110, 224, 260, 34), 16, true, look::maroon);
    makeLabel(QStringLiteral("Label4"), QStringLiteral("Elige el área que corresponde a tu carrera:"),
        QRect(110, 278, 580, 30), 16, true, look::maroon);

    keyField = makeField(this, QStringLiteral("Edit1"), QRect(380, 128, 200, 34));
    // Same validator and limit of 8 as the login's key field, so a key that could be typed there
    // can be typed again here.
    keyField->setValidator(new KeyValidator(8, keyField));
    confirmationField = makeField(this, QStringLiteral("Edit2"), QRect(380, 176, 200, 34));
    confirmationField->setValidator(new KeyValidator(8, confirmationField));
    nameField = makeField(this, QStringLiteral("Edit3"), QRect(380, 224, 310, 34));
    // Long enough for any name; the stored, enciphered form must fit its column.
    nameField->setMaxLength(5000);
    nameField->setValidator(new NameValidator(nameField));
    // The filter drops accented letters and "ñ" without a word: the line under the field says so.
    nameNote = makeLabel(QStringLiteral("lblNombreNota"),
        QStringLiteral("Solo guarda letras de la A a la Z y espacios: sin acentos ni ñ."), QRect(380, 259, 380, 18),
        12);

    keyField->setAccessibleName(QStringLiteral("Clave de usuario"));
    confirmationField->setAccessibleName(QStringLiteral("Confirmar clave de usuario"));
    nameField->setAccessibleName(QStringLiteral("Nombre completo"));

    areaGroup = new QGroupBox(this);
    areaGroup->setObjectName(QStringLiteral("JvRadioGroup1"));
    areaGroup->setAccessibleName(QStringLiteral("Área de tu carrera"));
    areaGroup->setGeometry(110, 312, 580, 130);
    areaGroup->setStyleSheet(
        QStringLiteral("QGroupBox { background: white; border: 1px solid rgb(200,200,205); border-radius: 6px; }"
                       "QRadioButton { color: rgb(96,96,100); font-size: 15px; }"));
    auto* grid = new QGridLayout(areaGroup);
    areaButtons = new QButtonGroup(this);
    for (int i = 0; i < areaCaptions().size(); ++i) {
        auto* r = new QRadioButton(areaCaptions()[i], areaGroup);
        r->setObjectName(QStringLiteral("area%1").arg(i + 1));
        // The id is the zero-based index while the object name counts from 1: the first button has
        // id 0 and is named area1.
        areaButtons->addButton(r, i);
        // Fills the grid down the columns, three rows deep: index 2 goes to row 2 of column 0,
        // index 3 to row 0 of column 1.
        grid->addWidget(r, i % 3, i / 3);
    }
    // Starts with an area chosen, because checkedId() gives -1 while no button is checked and
    // registerStudent would turn that into code 0.
    setAreaIndex(0);

    acceptButton = new GraphicButton(QStringLiteral("gb2"), QStringLiteral("Aceptar"), this);
    acceptButton->setGeometry(320, 470, 160, 42);
    exitButton = new GraphicButton(QStringLiteral("gb1"), QStringLiteral("Salir"), this);
    exitButton->setGeometry(640, 540, 140, 40);
    connectGuarded(acceptButton, &GraphicButton::clicked, this, &RegistrationScreen::registerStudent);
    connectGuarded(exitButton, &GraphicButton::clicked, this, [this] {
        // The close guard is on here too, so closing is allowed before the program ends.
        closeAllowed = true;
        app::terminate();
    });
}

int RegistrationScreen::areaIndex() const { return areaButtons->checkedId(); }

// An index without a button leaves the present choice as it is.
void RegistrationScreen::setAreaIndex(int index)
{
    if (QAbstractButton* b = areaButtons->button(index))
        b->setChecked(true);
}

void RegistrationScreen::onShow()
{
    // The key typed at login is carried over and locked, so a mistyped one shows up as a mismatch
    // with the confirmation. To use another key, the student has to start from the login again.
    keyField->setText(Variables::UserName);
    keyField->setEnabled(false);
    confirmationField->clear();
    nameField->clear();
    setAreaIndex(0);
    // The first field the student can fill, as the key field above it is disabled.
    confirmationField->setFocus();
}

// Enter registers from the text fields and from the area buttons alike, since those are not
// GraphicButtons; with no focused widget it does so too.
bool RegistrationScreen::previewKey(QKeyEvent* event)
{
    // Enter on a button the student reached with Tab presses that button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()
        && !qobject_cast<GraphicButton*>(focusWidget())) {
        registerStudent();
        return true;
    }
    return Screen::previewKey(event);
}

// The checks run from the top of the form down and stop at the first failure, with one notice and
// the typed text kept. The database is opened after all of them have passed.
void RegistrationScreen::registerStudent()
{
    if (keyField->text() != confirmationField->text()) {
        guidance::notice(QStringLiteral("Tu clave de usuario no coincide. Intenta de nuevo"));
        confirmationField->setFocus();
        return;
    }
    if (nameField->text().isEmpty()) {
        guidance::notice(QStringLiteral("Debes teclear tu nombre"));
        nameField->setFocus();
        return;
    }
    if (!Connection::exists(Connection::mainDatabase)) {
        guidance::notice(guidance::missingDatabaseNotice());
        return;
    }
    db->connect();
    const QString key = keyField->text();
    // Area ids start at 0 and codes at 1, so the third button, id 2, is passed as the text "3".
    const accounts::Account account
        = accounts::registerAccount(*db, key, nameField->text(), QString::number(areaIndex() + 1));
    db->disconnect();
    // Filled in before the menu is shown, because its onShow reads UserId to find the exam date,
    // and a later change of text size needs both UserId and UserName.
    Variables::AreaCode = account.areaCode;
    Variables::UserId = account.id;
    Variables::UserName = key;
    screens().mainMenu->showModal();
    closeScreen();
}
