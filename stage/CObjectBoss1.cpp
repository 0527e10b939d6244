#include "CObjectBoss1.h"
