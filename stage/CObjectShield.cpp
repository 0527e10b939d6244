#include "CObjectShield.h"
