#include "CObjectHitSpark.h"
