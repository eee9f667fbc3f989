/*
 * Draws the login form and turns a typed key into a session. The button, Enter and loginWith all
 * end in login(), which looks the key up in the main database and then takes one of three ways:
 * registration for an unknown key, a restart when the account's text size is not the running one,
 * or the main menu. The key, area and account id travel to the other screens through Variables, so
 * they are set before those screens are shown.
 */
#include "LoginScreen.h"

#include "MainMenuScreen.h"
#include "RegistrationScreen.h"
#include "app/Screens.h"
#include "app/TextSize.h"
#include "app/Variables.h"
#include "core/accounts/Accounts.h"
#include "exam/UnfinishedExamOffer.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"
#include "widgets/Notices.h"
#include "widgets/TextFilters.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSvgWidget>
#include <QTimer>

LoginScreen::LoginScreen()
    : Screen(QStringLiteral("TForm1"))
    , db(std::make_unique<Connection>(Connection::mainDatabase))
{
    setCloseGuard(true);
    setBandTitle(QStringLiteral("OSKA · Guía para el examen de admisión"));

    auto* logo = new QSvgWidget(QStringLiteral(":/assets/logo.svg"), this);
    // The form is centred on x = 400: here 352 + 96 / 2, for the key field 290 + 220 / 2, for the
    // enter button 320 + 160 / 2. A changed width needs a changed x.
    logo->setGeometry(352, 126, 96, 96);

    auto* prompt = makeLabel(QStringLiteral("Label1"), QStringLiteral("Escribe tu clave de usuario"),
        QRect(150, 240, 500, 30), 20, true, look::maroon);
    prompt->setAlignment(Qt::AlignCenter);

    keyField = new QLineEdit(this);
    keyField->setObjectName(QStringLiteral("Edit1"));
    keyField->setGeometry(290, 284, 220, 42);
    keyField->setValidator(new KeyValidator(8, keyField));
    keyField->setAlignment(Qt::AlignCenter);
    keyField->setFont(look::font(20, true));
    keyField->setStyleSheet(QStringLiteral("QLineEdit { color: rgb(122,28,42); background: white; border: 1px solid "
                                           "rgb(180,180,185); border-radius: 6px; }"
                                           "QLineEdit:focus { border: 2px solid rgb(0,128,128); }"));
    keyField->setAccessibleName(QStringLiteral("Clave de usuario"));

    auto* hint = makeLabel(QStringLiteral("Label2"),
        QStringLiteral("Si es la primera vez que usas OSKA en esta computadora, escribe la clave que quieras usar "
                       "(hasta 8 caracteres) y podrás registrarte."),
        QRect(200, 336, 400, 44), 13);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);

    enterButton = new GraphicButton(QStringLiteral("gb2"), QStringLiteral("Entrar"), this);
    enterButton->setGeometry(320, 400, 160, 42);
    exitButton = new GraphicButton(QStringLiteral("gb1"), QStringLiteral("Salir"), this);
    exitButton->setGeometry(640, 540, 140, 40);
    connectGuarded(enterButton, &GraphicButton::clicked, this, &LoginScreen::login);
    connectGuarded(exitButton, &GraphicButton::clicked, this, [this] {
        // The close guard is on for this screen, so closing is allowed before the program is told
        // to end.
        closeAllowed = true;
        app::terminate();
    });
}

// Without a focused widget the cast gives null as well, so Enter then logs in too. Other keys go
// on to Screen.
bool LoginScreen::previewKey(QKeyEvent* event)
{
    // Enter on a button the student reached with Tab presses that button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()
        && !qobject_cast<GraphicButton*>(focusWidget())) {
        login();
        return true;
    }
    return Screen::previewKey(event);
}

void LoginScreen::loginWith(const QString& key)
{
    // A login asked for while the form is hidden is dropped, key included.
    if (!isVisible())
        return;
    keyField->setText(key);
    login();
}

void LoginScreen::login()
{
    // The screens the login leads to are made once the login is drawn; a key given sooner (a start at
    // another text size logs in again at once) makes them now.
    createRemainingScreens();
    if (keyField->text().isEmpty()) {
        guidance::notice(QStringLiteral("Debes introducir una clave de usuario"));
        return;
    }
    if (!Connection::exists(Connection::mainDatabase)) {
        guidance::notice(guidance::missingDatabaseNotice());
        return;
    }
    db->connect();
    // Set before the lookup because registration, shown for an unknown key, fills its own key
    // field from it.
    Variables::UserName = keyField->text();
    const std::optional<accounts::Account> account = accounts::findAccount(*db, Variables::UserName);
    if (!account) {
        // Both outcomes of the lookup disconnect before another screen appears; registration and
        // the menu open connections of their own to the same database.
        db->disconnect();
        screens().registration->showModal();
        closeScreen();
        return;
    }
    db->disconnect();
    // Compared before AreaCode and UserId are set: on a restart they are left alone, and the login
    // made after it fills them in.
    if (account->textSize != text_size::running()) {
        // The student reads at another size: the program starts again at it and logs in again.
        text_size::requestRestart(account->textSize, Variables::UserName);
        return;
    }
    Variables::AreaCode = account->areaCode;
    Variables::UserId = account->id;
    // Once the menu is up: an exam left running by an accident is offered again over it.
    QTimer::singleShot(0, screens().mainMenu, guard::slot([] { unfinished_exam::offer(); }));
    screens().mainMenu->showModal();
    closeScreen();
}
