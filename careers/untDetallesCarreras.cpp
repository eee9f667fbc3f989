/*
 * Passes its name to Screen, then titles the band "Carrera".
 */
#include "untDetallesCarreras.h"

TfrmDetallesCarreras::TfrmDetallesCarreras()
    : Screen(QStringLiteral("TfrmDetallesCarreras"))
{
    setBandTitle(QStringLiteral("Carrera"));
}
