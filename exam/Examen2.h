#pragma once

#include "guidance/Screen.h"

class TForm8 : public Screen {
    Q_OBJECT
public:
    TForm8();
};
