#include "datatree/QZEBffNode.h"
