#include "Notices.h"

#include "app/Screens.h"
#include "app/Variables.h"
#include "guidance/untAviso.h"
#include "guidance/untAviso3.h"

namespace guidance {

void notice(const QString& text)
{
    Variables::NoticeText = text;
    screens().aviso->showModal();
}

bool confirm(const QString& question)
{
    Variables::ConfirmText = question;
    screens().aviso3->showModal();
    return Variables::ConfirmAnswer == 1;
}

void withdrawConfirm()
{
    if (screens().aviso3 && screens().aviso3->isVisible())
        screens().aviso3->closeScreen();
}

QString missingDatabaseNotice()
{
    return QStringLiteral("No se encontró la base de datos del programa (FBEMB.DLL) en su carpeta. "
                          "Debe instalar el OSKA de nuevo.");
}

}
