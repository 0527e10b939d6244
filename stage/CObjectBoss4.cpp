#include "CObjectBoss4.h"
