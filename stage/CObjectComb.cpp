#include "CObjectComb.h"
