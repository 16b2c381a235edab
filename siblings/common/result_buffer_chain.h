// A result-buffer chain the host handed out, released with acutRelRb when its holder goes: for our own code (the
// stand-ins of the family's modules and the tests), where a chain must be given back on every path. The product
// releases its chains where its functions say.
#pragma once

#include <memory>

#include "ads.h"

namespace qx {

struct ReleaseResultBuffers {
    void operator()(resbuf* chain) const { acutRelRb(chain); }
};
using RbChain = std::unique_ptr<resbuf, ReleaseResultBuffers>;

}  // namespace qx
