#include "CObjectTimeOver.h"
