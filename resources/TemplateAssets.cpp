#include "resources/TemplateAssets.h"

// Placeholder: being written.
