/*
 * Builds a Screen titled "Registro" with its close guard on.
 */
#include "Registro.h"

TForm2::TForm2()
    : Screen(QStringLiteral("TForm2"))
{
    setCloseGuard(true);
    setBandTitle(QStringLiteral("Registro"));
}
