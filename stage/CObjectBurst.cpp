#include "CObjectBurst.h"
