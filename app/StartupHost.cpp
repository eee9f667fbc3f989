#include "StartupHost.h"

#include "Screens.h"
#include "SingleInstance.h"
#include "core/data/SchemaVersion.h"
#include "core/settings/PassphraseCheck.h"
#include "shell/LoginScreen.h"
#include "widgets/Guard.h"
#include "widgets/Notices.h"

#include <QApplication>

StartupHost::StartupHost()
    : Screen(QStringLiteral("TfrmInicio"))
    , instance(new InstanceServer(this))
{
    connectGuarded(instance, &InstanceServer::frontRequested, this, &StartupHost::bringToFront);
}

bool StartupHost::listenForSecondStart() { return instance->listen(); }

void StartupHost::bringToFront()
{
    // The screen the student works in is the top of the chain of screens opened from one another.
    if (Screen* target = Screen::topmost())
        target->showScreen();
    emit broughtToFront();
}

void StartupHost::start()
{
    if (!startupProblem.isEmpty()) {
        guidance::notice(startupProblem);
        QCoreApplication::exit(1);
        return;
    }
    // A database held by another process, or one of another version of the program, is reported now,
    // in words, rather than at the first click or in the middle of an exam.
    const QString problem = schema_version::startupProblem();
    if (!problem.isEmpty()) {
        guidance::notice(problem);
        QCoreApplication::exit(1);
        return;
    }
    // Settings that are not those of the database would send every student to register again and
    // show the questions as garbage: said now, before anyone logs in.
    if (const QString wrong = passphrase_check::startupProblem(); !wrong.isEmpty()) {
        guidance::notice(wrong);
        QCoreApplication::exit(1);
        return;
    }
    screens().login->showModal();
    app::terminate();
}

void StartupHost::onClose() { app::terminate(); }
