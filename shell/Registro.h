/*
 * Declares a Screen subclass that adds only its own constructor.
 */
#pragma once

#include "guidance/Screen.h"

class TForm2 : public Screen {
    Q_OBJECT
public:
    TForm2();
};
