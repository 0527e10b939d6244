#include "CObjectItem.h"
