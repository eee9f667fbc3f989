/*
 * Puts the help viewer and the section bar on one screen and connects the bar's buttons to the
 * other sections. Choosing careers, exams or grades hides the help, shows that section's screen
 * and closes this one. The viewer hangs on this screen as its Qt parent, which deletes it.
 */
#include "InstructionsScreen.h"

#include "CreditsScreen.h"
#include "HelpViewer.h"
#include "app/Screens.h"
#include "careers/CareerCatalogueScreen.h"
#include "exam/ExamChooserScreen.h"
#include "history/GradeChooserScreen.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/SectionBar.h"

InstructionsScreen::InstructionsScreen()
    : Screen(QStringLiteral("TfrmInstruc"))
{
    setBandTitle(QStringLiteral("Instrucciones"));
    bar = new SectionBar(this, SectionBar::Section::Instructions);
    viewer = new HelpViewer(this);
    connectGuarded(bar->careersButton, &GraphicButton::clicked, this, [this] {
        screens().careerCatalogue->showScreen();
        closeScreen();
        viewer->hidePages();
    });
    connectGuarded(bar->examsButton, &GraphicButton::clicked, this, [this] {
        viewer->hidePages();
        screens().examChooser->showScreen();
        closeScreen();
    });
    connectGuarded(bar->gradesButton, &GraphicButton::clicked, this, [this] {
        viewer->hidePages();
        screens().gradeChooser->showScreen();
        closeScreen();
    });
    // Credits open over the instructions, so this screen is not closed and the help page stays
    // where it was.
    connectGuarded(bar->creditsButton, &GraphicButton::clicked, this, [] { screens().credits->showScreen(); });
    connectGuarded(bar->exitButton, &GraphicButton::clicked, this, [] { app::terminate(); });
}

void InstructionsScreen::onShow() { viewer->reset(); }
