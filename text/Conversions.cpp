#include "text/Exception.h"
