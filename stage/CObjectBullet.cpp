#include "CObjectBullet.h"
