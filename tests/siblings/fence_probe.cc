// A stand-in module that reaches for the host's internals, as the layer manager once did: it must not build.
#include "ads.h"
#include "core/document.h"
