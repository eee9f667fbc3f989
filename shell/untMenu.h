#pragma once

#include "guidance/Screen.h"

class TfrmMenu : public Screen {
    Q_OBJECT
public:
    TfrmMenu();
};
