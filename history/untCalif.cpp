/*
 * Sets up a grades screen with its object name and band title.
 */
#include "untCalif.h"

TfrmCalif::TfrmCalif()
    : Screen(QStringLiteral("TfrmCalif"))
{
    setBandTitle(QStringLiteral("Calificaciones"));
}
