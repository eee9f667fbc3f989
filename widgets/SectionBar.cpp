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
    gb4 = make("gb4", "Instrucciones", 20, 120);
    gb2 = make("gb2", "Carreras", 146, 100);
    gb5 = make("gb5", "Exámenes", 252, 104);
    gb6 = make("gb6", "Calificaciones", 362, 124);
    gbcreditos = make("gbcreditos", "Créditos", 592, 96);
    gbsalir = make("gbsalir", "Salir", 694, 86);
    gbsalir->setToolTip(QStringLiteral("Salir"));
    gb4->setCurrent(current == Section::Instructions);
    gb2->setCurrent(current == Section::Careers);
    gb5->setCurrent(current == Section::Exams);
    gb6->setCurrent(current == Section::Grades);
}
