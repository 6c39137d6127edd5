#include "card/Cp1251.h"

// Placeholder: being written.
