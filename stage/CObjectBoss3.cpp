#include "CObjectBoss3.h"
