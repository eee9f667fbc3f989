#include "MainMenuScreen.h"

#include "app/Screens.h"
#include "careers/CareerCatalogueScreen.h"
#include "exam/ExamChooserScreen.h"
#include "guidance/CreditsScreen.h"
#include "guidance/HelpViewer.h"
#include "guidance/InstructionsScreen.h"
#include "history/GradeChooserScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/SectionBar.h"

MainMenuScreen::MainMenuScreen()
    : Screen(QStringLiteral("TfrmMenu"))
{
    setCloseGuard(true);
    setBandTitle(QStringLiteral("Menú principal"));
    bar = new SectionBar(this, SectionBar::Section::None);
    viewer = new HelpViewer(this);
    connectGuarded(
        bar->instructionsButton, &GraphicButton::clicked, this, [] { screens().instructions->showScreen(); });
    connectGuarded(bar->careersButton, &GraphicButton::clicked, this, [this] {
        screens().careerCatalogue->showScreen();
        viewer->hidePages();
    });
    connectGuarded(bar->examsButton, &GraphicButton::clicked, this, [this] {
        viewer->hidePages();
        screens().examChooser->showScreen();
    });
    connectGuarded(bar->gradesButton, &GraphicButton::clicked, this, [this] {
        screens().gradeChooser->showScreen();
        viewer->hidePages();
    });
    connectGuarded(bar->creditsButton, &GraphicButton::clicked, this, [] { screens().credits->showScreen(); });
    connectGuarded(bar->exitButton, &GraphicButton::clicked, this, [this] {
        closeAllowed = true;
        app::terminate();
    });
}

void MainMenuScreen::onShow() { viewer->reset(); }
