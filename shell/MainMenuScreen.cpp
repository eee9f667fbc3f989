#include "MainMenuScreen.h"

#include "app/Screens.h"
#include "careers/CareerCatalogueScreen.h"
#include "exam/ExamChooserScreen.h"
#include "guidance/CreditsScreen.h"
#include "guidance/HelpViewer.h"
#include "guidance/InstructionsScreen.h"
#include "history/GradeChooserScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/SectionBar.h"

MainMenuScreen::MainMenuScreen()
    : Screen(QStringLiteral("TfrmMenu"))
{
    setCloseGuard(true);
    setBandTitle(QStringLiteral("Menú principal"));
    bar = new SectionBar(this, SectionBar::Section::None);
    viewer = new HelpViewer(this);
    connect(bar->instructionsButton, &GraphicButton::clicked, this, [] { screens().instructions->showScreen(); });
    connect(bar->careersButton, &GraphicButton::clicked, this, [this] {
        screens().careerCatalogue->showScreen();
        viewer->hidePages();
    });
    connect(bar->examsButton, &GraphicButton::clicked, this, [this] {
        viewer->hidePages();
        screens().examChooser->showScreen();
    });
    connect(bar->gradesButton, &GraphicButton::clicked, this, [this] {
        screens().gradeChooser->showScreen();
        viewer->hidePages();
    });
    connect(bar->creditsButton, &GraphicButton::clicked, this, [] { screens().credits->showScreen(); });
    connect(bar->exitButton, &GraphicButton::clicked, this, [this] {
        closeAllowed = true;
        app::terminate();
    });
}

void MainMenuScreen::onShow() { viewer->reset(); }
