// Loads the credential provider library and asks it for the general database's login.
#pragma once

#include "data/config.h"
#include "data/connections.h"

namespace data {

// The provider named by the configuration, or the default one installed beside the program.
// Throws DatabaseError when the configuration file was not read (Config::requireFile), when it or
// the library may be changed by others than their owners, when the library cannot be loaded or
// when it gives no login. The values are passed on to the connection only.
Login generalLogin(const Config &config);

// File name of the default provider library.
QString defaultCredentialProvider();

} // namespace data
