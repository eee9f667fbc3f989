/*
 * Sets up an entry screen with the close guard on.
 */
#include "Ingreso.h"

TForm1::TForm1()
    : Screen(QStringLiteral("TForm1"))
{
    setCloseGuard(true);
    setBandTitle(QStringLiteral("Ingreso"));
}
