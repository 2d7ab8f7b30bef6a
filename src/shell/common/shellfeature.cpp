#include "shell/common/shellfeature.h"

// The features' base has no work of its own; this file gives it its meta object.
