#include "CObjectItemGet.h"
