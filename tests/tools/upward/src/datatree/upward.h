// The data tree reaching up into the application.
#include "app/QZEBApplication.h"
