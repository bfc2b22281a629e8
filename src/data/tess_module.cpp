#include "data/tess_module.h"

namespace data {

TDTTESS::TDTTESS() = default;

} // namespace data
