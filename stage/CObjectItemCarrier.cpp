#include "CObjectItemCarrier.h"
