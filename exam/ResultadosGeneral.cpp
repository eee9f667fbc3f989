/*
 * Sets up the general exam's results screen with its title.
 */
#include "ResultadosGeneral.h"

TForm9::TForm9()
    : Screen(QStringLiteral("TForm9"))
{
    setBandTitle(QStringLiteral("Resultados del examen general"));
}
