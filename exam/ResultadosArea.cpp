/*
 * Sets up the results screen, giving its band a title.
 */
#include "ResultadosArea.h"

TForm6::TForm6()
    : Screen(QStringLiteral("TForm6"))
{
    setBandTitle(QStringLiteral("Resultados"));
}
