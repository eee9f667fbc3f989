/*
 * Sets up a screen named TfrmMatCalif with the band title Calificaciones.
 */
#include "Materias_Calif.h"

TfrmMatCalif::TfrmMatCalif()
    : Screen(QStringLiteral("TfrmMatCalif"))
{
    setBandTitle(QStringLiteral("Calificaciones"));
}
