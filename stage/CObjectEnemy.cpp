#include "CObjectEnemy.h"
