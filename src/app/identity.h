// The computer's identity files, read as the data layer reads them for every program.
#pragma once

#include "data/identity_file.h"

namespace app {

using data::IdentityValue;
using data::readIdentityFile;

} // namespace app
