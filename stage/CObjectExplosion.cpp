#include "CObjectExplosion.h"
