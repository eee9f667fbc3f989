/*
 * Asks one yes/no question and leaves the answer in a shared variable. The caller puts the text in
 * Variables::ConfirmText before showing the box and reads Variables::ConfirmAnswer once it has
 * closed.
 */
#include "ConfirmBox.h"

#include "app/Variables.h"
#include "widgets/GraphicButton.h"
#include "widgets/Guard.h"
#include "widgets/Look.h"

#include <QLabel>

ConfirmBox::ConfirmBox()
    : Screen(QStringLiteral("TfrmAviso3"), { 383, 242 }, QStringLiteral("box.svg"))
{
    // Blocks input to the program's other windows while the question is open.
    setWindowModality(Qt::ApplicationModal);
    question = makeLabel(QStringLiteral("Label1"), {}, QRect(24, 44, 335, 120), 15, true, look::maroon);
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    yesButton = new GraphicButton(QStringLiteral("gb2"), QStringLiteral("Sí"), this);
    yesButton->setGeometry(40, 180, 140, 40);
    noButton = new GraphicButton(QStringLiteral("gb1"), QStringLiteral("No"), this);
    noButton->setGeometry(203, 180, 140, 40);
    connectGuarded(yesButton, &GraphicButton::clicked, this, [this] {
        // The answer is stored before the box closes, so that code waiting for the close finds it
        // already there.
        Variables::ConfirmAnswer = 1;
        closeScreen();
    });
    connectGuarded(noButton, &GraphicButton::clicked, this, [this] {
        Variables::ConfirmAnswer = 0;
        closeScreen();
    });
}

void ConfirmBox::onShow()
{
    // Whatever takes the box down other than "Sí" (the window system, a withdrawal) answers no.
    Variables::ConfirmAnswer = 0;
    question->setText(Variables::ConfirmText);
    noButton->setFocus();
}

bool ConfirmBox::onWindowSystemClose()
{
    Variables::ConfirmAnswer = 0;
    return true;
}
