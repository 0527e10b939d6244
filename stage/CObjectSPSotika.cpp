#include "CObjectSPSotika.h"
