#pragma once

#include "guidance/Screen.h"

class TForm5 : public Screen {
    Q_OBJECT
public:
    TForm5();
};
