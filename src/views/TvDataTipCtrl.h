// The data tip of the views is the shell's small control (app/controls/TvDataTipCtrl.h).
#pragma once

#include "app/controls/TvDataTipCtrl.h"
