#include "CObjectBoss2.h"
