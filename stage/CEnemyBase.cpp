#include "CEnemyBase.h"
