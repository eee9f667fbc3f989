/*
 * Declares a screen that adds only its own constructor.
 */
#pragma once

#include "guidance/Screen.h"

class TfrmMatCalif : public Screen {
    Q_OBJECT
public:
    TfrmMatCalif();
};
