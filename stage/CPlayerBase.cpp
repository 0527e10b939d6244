#include "CPlayerBase.h"
