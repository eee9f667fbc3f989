/*
 * Passes text to the boxes, and the answer back, through shared variables: the text is set before
 * showModal(), and the answer is read once that call returns.
 */
#include "Notices.h"

#include "app/Screens.h"
#include "app/Variables.h"
#include "guidance/ConfirmBox.h"
#include "guidance/NoticeBox.h"

namespace guidance {

void notice(const QString& text)
{
    Variables::NoticeText = text;
    screens().noticeBox->showModal();
}

bool confirm(const QString& question)
{
    Variables::ConfirmText = question;
    createRemainingScreens(); // the question's box is not among the screens the start makes first
    screens().confirmBox->showModal();
    return Variables::ConfirmAnswer == 1;
}

void withdrawConfirm()
{
    // The box may not exist yet, since confirm() has it created on demand.
    if (screens().confirmBox && screens().confirmBox->isVisible())
        screens().confirmBox->closeScreen();
}

QString missingDatabaseNotice()
{
    return QStringLiteral("No se encontró la base de datos del programa (FBEMB.DLL) en su carpeta. "
                          "Debe instalar el OSKA de nuevo.");
}

}
