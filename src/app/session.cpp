/*
 * Holds the program's one Session, built at the first call.
 */
#include "app/session.h"

namespace app {

Session &session()
{
    static Session s;
    return s;
}

} // namespace app
