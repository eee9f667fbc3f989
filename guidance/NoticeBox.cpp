/*
 * Shows one message and waits for the student to dismiss it by button or key. The text is taken
 * from Variables::NoticeText at each showing, so it has to be set before the box is shown.
 */
#include "NoticeBox.h"

#include "app/Variables.h"
#include "widgets/Accessibility.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"

#include <QKeyEvent>
#include <QLabel>

NoticeBox::NoticeBox()
    : Screen(QStringLiteral("TfrmAviso"), { 381, 241 }, QStringLiteral("box.svg"))
{
    setWindowModality(Qt::ApplicationModal);
    message = makeLabel(QStringLiteral("Label1"), {}, QRect(24, 44, 333, 120), 15, true, look::maroon);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    acceptButton = new GraphicButton(QStringLiteral("GB1"), QStringLiteral("Aceptar"), this);
    acceptButton->setGeometry(110, 180, 160, 40);
    connectGuarded(acceptButton, &GraphicButton::clicked, this, [this] { closeScreen(); });
    announcer = new readers::Announcer(this);
}

void NoticeBox::onShow()
{
    message->setText(Variables::NoticeText);
    // A reader hears the notice as it opens (a refusal, a warning), whatever takes the focus.
    announcer->announce(Variables::NoticeText);
}

bool NoticeBox::previewKey(QKeyEvent* event)
{
    // Return is the main key and Enter the one on the keypad. Handling them here closes the box
    // whichever widget has the focus; other keys go on to Screen.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        closeScreen();
        return true;
    }
    return Screen::previewKey(event);
}
