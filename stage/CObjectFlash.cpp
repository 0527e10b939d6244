#include "CObjectFlash.h"
