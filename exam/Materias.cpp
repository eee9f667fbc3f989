/*
 * Sets up the exams screen with its close guard and title.
 */
#include "Materias.h"

TForm4::TForm4()
    : Screen(QStringLiteral("TForm4"))
{
    setCloseGuard(true);
    setBandTitle(QStringLiteral("Exámenes"));
}
