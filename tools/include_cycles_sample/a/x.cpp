// A source that needs b/y, whose source needs a/x back: a two-way knot.
#include "a/x.h"
#include "b/y.h"
