#include "Inicio.h"

#include "Screens.h"
#include "SingleInstance.h"
#include "data/Connection.h"
#include "data/SchemaVersion.h"
#include "guidance/Notices.h"
#include "shell/Ingreso.h"

#include <QApplication>

TfrmInicio::TfrmInicio()
    : Screen(QStringLiteral("TfrmInicio"))
    , instance(new InstanceServer(this))
{
    connect(instance, &InstanceServer::frontRequested, this, &TfrmInicio::bringToFront);
}

bool TfrmInicio::listenForSecondStart() { return instance->listen(); }

void TfrmInicio::bringToFront()
{
    // The screen the student works in is the top of the chain of screens opened from one another.
    if (Screen* target = Screen::topmost())
        target->showScreen();
    emit broughtToFront();
}

void TfrmInicio::start()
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
    screens().form1->showModal();
    app::terminate();
}

void TfrmInicio::onClose() { app::terminate(); }
