#include "CObjectBoss5.h"
