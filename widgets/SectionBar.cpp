/*
 * Lays out six link-style buttons in one row on a screen's header band and marks the one for the
 * section on view. The buttons and the bar are children of the screen, which deletes them with
 * itself.
 */
#include "SectionBar.h"

#include "GraphicButton.h"
#include "Screen.h"

SectionBar::SectionBar(Screen* screen, Section current)
    : QObject(screen)
{
    auto make = [screen](const char* name, const char* caption, int x, int w) {
        auto* b = new GraphicButton(
            QString::fromLatin1(name), QString::fromUtf8(caption), screen, GraphicButton::Style::Link);
        b->setOnBand(true);
        b->setGeometry(x, 58, w, 30);
        return b;
    };
    // Neighbours sit 6 pixels apart (20 + 120 + 6 = 146), except for the wide gap before the
    // credits.
    instructionsButton = make("gb4", "Instrucciones", 20, 120);
    careersButton = make("gb2", "Carreras", 146, 100);
    examsButton = make("gb5", "Exámenes", 252, 104);
    gradesButton = make("gb6", "Calificaciones", 362, 124);
    creditsButton = make("gbcreditos", "Créditos", 592, 96);
    exitButton = make("gbsalir", "Salir", 694, 86);
    exitButton->setToolTip(QStringLiteral("Salir"));
    // Section::None matches none of the four, so no button is marked.
    instructionsButton->setCurrent(current == Section::Instructions);
    careersButton->setCurrent(current == Section::Careers);
    examsButton->setCurrent(current == Section::Exams);
    gradesButton->setCurrent(current == Section::Grades);
}
