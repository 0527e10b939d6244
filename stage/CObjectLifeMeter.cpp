#include "CObjectLifeMeter.h"
