/*
 * Passes its name to Screen and sets the band title "Carreras".
 */
#include "untCarreras.h"

TfrmCarreras::TfrmCarreras()
    : Screen(QStringLiteral("TfrmCarreras"))
{
    setBandTitle(QStringLiteral("Carreras"));
}
