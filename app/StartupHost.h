#pragma once

#include "widgets/Screen.h"

class InstanceServer;

// Start-up host: the program's main window, never shown. It listens for a second start and runs the
// session (the login, modally) once the message loop is up.
class StartupHost : public Screen {
    Q_OBJECT
public:
    StartupHost();

    // The show handler of the host: checks the installation, then opens the login modally; when the
    // login returns the program ends.
    void start();
    // Starts answering later starts of the program (the single-instance marker).
    bool listenForSecondStart();
    // Restores the program if minimised, otherwise brings it to the front.
    void bringToFront();

    // Set by main when start-up found a problem the student must be told about before ending.
    QString startupProblem;

signals:
    void broughtToFront();

protected:
    void onClose() override;

private:
    InstanceServer* instance;
};
