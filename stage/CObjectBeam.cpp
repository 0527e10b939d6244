#include "CObjectBeam.h"
