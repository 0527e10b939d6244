#include "CObjectBossWarning.h"
