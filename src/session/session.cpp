/*
 * Owns the single Session, built with its defaults on first use.
 */
#include "session/session.h"

namespace session {

Session &current()
{
    static Session s;
    return s;
}

} // namespace session
