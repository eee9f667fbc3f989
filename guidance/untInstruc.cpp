/*
 * Sets only the band title; size and background come from Screen's defaults.
 */
#include "untInstruc.h"

TfrmInstruc::TfrmInstruc()
    : Screen(QStringLiteral("TfrmInstruc"))
{
    setBandTitle(QStringLiteral("Instrucciones"));
}
