// Entry points of the outline algorithms that the tool glue calls: offset
// contours, boolean operations on contours and the T-disconnector. Arguments
// by address, points from 1, status in the last argument.
#pragma once

#include "outline/outline_algorithm_entries.h"
