/*
 * Gives the two shared blocks their single storage, all zero until first filled.
 */
#include "algorithms/contouring_params.h"

CNPAR cnpar;
CNJOIN cnjoin;
