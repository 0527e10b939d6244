#include "CPartList.h"
